#pragma once
// The text box: a turnable box of text on the photo with an optional frame
// and filled background, arrows from the box to the spots it describes, and
// two attachments kept as files of the data bundle, a detail image and an
// audio note. Lengths are image units unless said otherwise; the angle is in
// radians.
//
// The render worker reads only the snapshot that create_render_data copies
// under the element mutex: the text, the borders, the style and the image
// size included, since the GUI thread may replace any of them meanwhile.
//
// The attachments, the style setters and the "textbox" JSON with the first
// format version have files of their own; GTextRenderData is the snapshot.
// Interaction_NewText pulls a new box away from the spot its arrow points
// at; on an active box a tap opens the text entry (Interaction_EditGText),
// a drag across a vertical border draws an arrow (Interaction_DragVBorder)
// and a tap along an arrow selects it
// (Interaction_ToggleGTextArrowSelection).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/GVector.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/graphics/text/TextLayout.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/interaction/Interaction_Button.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_DragRectangle.h"
#include "editcore/elements/textbox/Interaction_DragVBorder.h"
#include "editcore/elements/textbox/Interaction_EditGText.h"
#include "editcore/elements/textbox/Interaction_ToggleGTextArrowSelection.h"
#include "editcore/style/ElementColor.h"

class AutoTexture;
class ClipperDrawData;
struct ElementKind;
class GTextRenderData;

class GText : public GElement_Styled {
 public:
  // Alignment of the lines in the box, stored by name.
  enum Alignment : uint8_t { align_left = 0, align_center = 1, align_right = 2, align_block = 3 };
  // Margin modes: a fixed length, or a factor of the font size.
  enum MarginMode : int32_t { margin_absolute = 0, margin_relative = 1 };
  // Point indices of the handles (arrows use 2i + 1 for the tip, 2i + 2 for the start).
  static constexpr int kPointRotation = -3;
  static constexpr int kPointRightBorder = -2;
  static constexpr int kPointLeftBorder = -1;
  static constexpr int kPointCenter = 0;
  // Widths and angles of a larger magnitude are damaged data and read as 0.
  static constexpr double kMaxStoredValue = 1e10;
  // Candidates tried for a new arrow's end before the last one is taken.
  static constexpr int kMaxArrowCandidates = 4000;

  // One arrow from the box to a spot of the image.
  struct Arrow {
    GPoint end_point;       // the tip, image coordinates
    GVector start_offset;   // where it leaves the box: half-extents of the laid-out box, box axes
    bool dragged = false;   // one of its points is being dragged
    std::unique_ptr<Interaction_DragPoint> end_drag;  // drags the tip
    std::unique_ptr<Interaction_ToggleGTextArrowSelection> toggle;  // selects it by a tap along it
  };
  // An arrow as the render worker sees it.
  struct ArrowGeometry {
    GPoint end_point;
    GVector start_offset;
  };
  // A laid-out arrow: its tip and where it leaves the box.
  struct ArrowLine {
    GPoint end;
    GPoint start;
  };

  GText();
  ~GText() override;

  // How the editing core's tables know the kind: its class and tool default.
  static ElementKind kind();
  // Whether a file name read from an annotation file may be used inside the
  // bundle folder: one bare path part, without "\".
  static bool is_safe_attachment_name(const std::string& name);
  // The start of an arrow in image coordinates: the rectangle's centre plus
  // (rx × width/2, ry × height/2) turned by angle.
  static GPoint arrow_start_point(const GVector& offset, const BoundingBox& rect, double angle);

  // ------------------------------------------------------------ own virtual operations
  virtual std::string get_text() const;
  // "gtext:text": stores text, evaluated once through the bundle's script
  // evaluator when it holds a reference in braces.
  virtual void set_text(const std::string& text);

  // ------------------------------------------------------------ setters (merged undo steps)
  // "gtext:text-color": an explicit text colour.
  void set_text_color(const ElementColor& color);
  // "gtext:automatic-text-color": the text colour follows the main colour.
  void set_automatic_text_color();
  // "gtext:background-color": an explicit background colour.
  void set_background_color(const ElementColor& color);
  // "gtext:automatic-background-color": the background contrasts the text.
  void set_automatic_background_color();
  // "gtext:set-background-opacity": 0 clear to 255 opaque.
  void set_background_opacity(uint8_t opacity);
  // "gtext:fill-background".
  void set_fill_background(bool fill);
  // "gtext:border".
  void set_show_border(bool show);
  // "gtext:arrows".
  void set_show_arrows(bool show);
  // "gtext:text-outline-width": glyph outline, image units.
  void set_text_outline_width(double width);
  // "gtext:text-alignment".
  void set_text_alignment(Alignment alignment);
  // "gtext:border-margin-mode".
  void set_border_margin_mode(int32_t mode);

  // ------------------------------------------------------------ arrows
  // "gtext:add-arrow" (not merged): a new arrow whose tip lies on a spiral
  // around the box, at least 30 from every other tip; its tip's point index.
  int add_arrow();
  // "gtext:delete-arrow" (not merged): the selected arrow, else the last one.
  void delete_arrow();
  // Selects arrow index, or unselects it when it is the selected one.
  void set_selected_arrow(int index);
  // The start offset of the arrow owning point index ((index - 1) / 2).
  void set_arrow_start_relative(int index, double rx, double ry);
  // Rebinds the owned interactions after the geometry or the arrows changed.
  void update_interactions();

  // ------------------------------------------------------------ attachments
  // "gtext:set-image": copies the image file at path into the bundle under a
  // new "detail-" name and shows it, turned by its EXIF orientation; the
  // previous image's file stays. VNError_GText_CannotAddDetailImage with the
  // path and the cause when the file cannot be read, is no image the readers
  // know or cannot be written into the bundle (the box unchanged), or when
  // its texture cannot be asked for (the image set all the same).
  VNResult<void> set_image(const std::string& path);
  // "gtext:rotate-image": turns the detail image by degrees, kept in [0, 360).
  void rotate_image(int32_t degrees);
  // "gtext:delete-image": forgets the detail image; its file stays.
  void delete_image();
  // "gtext:set-audio": an audio note whose file is in the bundle already.
  VNResult<void> set_audio(const std::string& filename, int32_t duration_msecs);
  // "gtext:delete-audio": forgets the audio note; its file stays.
  void delete_audio();
  // Plays the audio note, or stops it while it plays.
  void toggle_audio_playback();
  // 1 while the note plays, else 0.
  int32_t get_playback_state() const;

  // ------------------------------------------------------------ state
  GPoint get_center() const;
  float get_left_border() const;
  float get_right_border() const;
  float get_angle() const;
  size_t get_num_arrows() const;
  // The arrow's geometry; (0, 0) for an index past the list.
  ArrowGeometry get_arrow(size_t index) const;
  int get_selected_arrow() const;
  BoundingBox get_layout_rect() const;
  int32_t get_border_margin_mode() const;
  double get_border_size_relative() const;
  double get_border_size_absolute() const;
  // The margin between frame and text.
  double get_border_size() const;
  bool get_fill_background() const;
  bool get_automatic_background_color() const;
  // The stored colour, or the contrast of the text colour while automatic.
  ElementColor get_background_color() const;
  uint8_t get_background_opacity() const;
  ElementColor get_text_color() const;
  bool get_automatic_text_color() const;
  double get_text_outline_width() const;
  Alignment get_text_alignment() const;
  bool get_show_border() const;
  bool get_show_arrows() const;
  // Font size and glyph outline; the colours are filled in when drawn.
  TextStyle get_text_style() const;
  std::string get_recording_filename() const;
  int32_t get_recording_duration_msecs() const;
  std::string get_image_filename() const;
  int32_t get_image_rotation() const;
  int32_t get_image_exif_rotation() const;
  int32_t get_image_width() const;
  int32_t get_image_height() const;
  // The last taken polygons, or empty.
  std::shared_ptr<ClipperDrawData> get_polygon_draw_data() const;
  // The last taken text layout.
  TextLayout get_text_layout() const;
  // The owned interactions, for the editing core and tests.
  Interaction_DragRectangle& get_move_drag() { return move_drag_; }
  Interaction_DragPoint& get_rotation_drag() { return rotation_drag_; }
  Interaction_DragVBorder& get_border_drag(int i) { return i == 0 ? left_drag_ : right_drag_; }
  // The audio note's play button; placed and shown when the box is drawn.
  Interaction_Button& get_play_button() { return play_button_; }
  // The selected arrow's start drag, or null.
  Interaction_DragPoint* get_start_drag() { return start_drag_.get(); }
  Interaction_ActivateAlongPolygon& get_activation() { return activate_; }
  Interaction_EditGText& get_text_opener() { return edit_text_; }
  // The selection toggle of arrow i, or null past the list.
  Interaction_ToggleGTextArrowSelection* get_arrow_toggle(size_t i);

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  int get_kind_code() const override { return kKindCodeText; }
  std::string get_class_name() const override { return "textbox"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryAnnotation; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool can_attach_to_reference() const override { return false; }
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override;
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const override;
  bool has_font() const override { return true; }
  // "gtext:font-size".
  bool set_font_base_size(double size) override;
  // "gtext:font-magnification".
  bool set_font_magnification(double factor) override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  void draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;
  // Audio first, then the detail image; names that are no bare file name are left out.
  std::vector<AuxiliaryFile> get_auxiliary_files() const override;
  // Asks textures for the detail image's texture when there is none yet;
  // VNError_EditCore_CannotLoadAuxiliary_Data when its file is missing from
  // the bundle folder or its name is no bare file name.
  VNResult<void> request_auxiliary_textures(AutoTextureManager& textures) override;
  // The detail image is uploaded again on its next draw.
  void reset_auxiliary_textures() override;
  // The detail image's texture, or empty.
  std::shared_ptr<AutoTexture> get_detail_image_texture() const;
  void on_audio_playback_stopped(const std::string& filename) override;

  // The text box of format version 1.
  void read_version1_json(JsonParser& parser, uint32_t flags);
  // Builds the frame, arrow and background polygons of a laid-out box.
  static std::shared_ptr<ClipperDrawData> drawTextElement(EditCoreGraphics* graphics, const BoundingBox& rect,
                                                          const std::vector<std::vector<GPoint>>& arrows,
                                                          int selected_arrow, bool show_border, double angle,
                                                          double w, double outline_width, bool fill_background);

 private:
  // The style block's hooks.
  void follow_style_color_locked(const ElementColor& color) override;
  // The playback state and the button's symbol with it.
  void set_playback_state(int32_t state);
  // Places the play button by the layout and shows it where it may be pressed.
  void place_play_button_locked(EditCoreGraphics& graphics);
  // The document's mutex, held while the owned interactions change: a frame
  // collects and draws them under it. Empty without a document.
  std::unique_lock<std::recursive_mutex> lock_document() const;
  void set_point_locked(int index, const GPoint& point);
  GPoint get_point_locked(int index) const;
  Arrow make_arrow() const;
  void ensure_arrows_locked(size_t count);
  // Binds the start drag to the selected arrow, or drops it.
  void bind_start_drag_locked();
  // The name if it may be used in the bundle folder, else "" with a crash-log report.
  static std::string usable_attachment_name(const std::string& name, const char* what);
  std::string placeholder_text_locked() const;

  mutable std::recursive_mutex mutex_;
  // Geometry.
  GPoint center_{0, 0};
  float left_border_ = -150.0f;
  float right_border_ = 150.0f;
  std::unique_ptr<Interaction_DragPoint> start_drag_;  // the selected arrow's start
  std::vector<Arrow> arrows_;
  int selected_arrow_ = -1;
  // Style.
  int32_t border_margin_mode_ = margin_relative;
  double border_size_relative_ = static_cast<double>(0.66f);
  double border_size_absolute_ = 12.0;
  bool fill_background_ = false;
  ElementColor background_color_ = ElementColor::from_index(0);
  bool automatic_background_color_ = true;
  uint8_t background_opacity_ = 255;
  ElementColor text_color_ = ElementColor::from_index(0);
  bool automatic_text_color_ = true;
  double text_outline_width_ = 1.0;
  Alignment text_alignment_ = align_center;
  BoundingBox layout_rect_{0, 0, 1, 1};
  std::string text_;
  bool show_border_ = true;
  bool show_arrows_ = true;
  // Layout results, written only when render results are taken.
  float layout_angle_ = 0.0f;
  TextLayout text_layout_;
  std::vector<ArrowLine> arrow_lines_;
  std::shared_ptr<ClipperDrawData> polygon_draw_data_;
  // Handles.
  Interaction_DragPoint rotation_drag_;
  float angle_ = 0.0f;
  float border_handle_width_mm_ = 3.0f;
  Interaction_DragVBorder left_drag_;
  Interaction_DragVBorder right_drag_;
  bool left_dragged_ = false;
  bool right_dragged_ = false;
  Interaction_DragRectangle move_drag_;
  Interaction_ActivateAlongPolygon activate_;
  Interaction_EditGText edit_text_;
  // Attachments.
  std::string recording_filename_;
  int32_t recording_duration_msecs_ = 0;
  Interaction_Button play_button_;
  std::shared_ptr<std::function<void()>> play_action_;  // the button holds it weakly
  int32_t playback_state_ = 0;
  std::string image_filename_;
  int32_t image_rotation_ = 0;
  int32_t image_exif_rotation_ = 0;
  int32_t image_width_ = 0;
  int32_t image_height_ = 0;
  std::shared_ptr<AutoTexture> detail_image_texture_;  // shared by boxes that copied it
};
