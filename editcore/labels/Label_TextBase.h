#pragma once
// A label that shows one line of text: the text, its colours with their
// automatic modes, the font size, the distance from its line, alignments,
// upright text and the background. Every change is an undo step named
// "label:..." and is told to the parent through label events.
//
// Layout and the snapshot run on the GUI thread, the background is built on
// a render worker from the snapshot alone, and the drawn state is written
// (take_render_results) and read (draw) only under the editing core's render
// mutex. The label takes no lock of its own.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/labels/Label.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
class Interaction_EditText;
struct TextStyle;

class Label_TextBase : public Label {
 public:
  // What is drawn behind the text.
  enum BackgroundMode : uint8_t { BackgroundMode_None = 0, BackgroundMode_SolidRectangle = 1 };

  // Added to every distance between text and line, in image units.
  static constexpr double kLineGap = 2.5;
  // Turn-over angles of upright text, in radians (−92.5° and 87.5°).
  static constexpr double kFlipBelow = -1.6144295580947547;
  static constexpr double kFlipAbove = 1.5271630954950384;

  Label_TextBase();
  ~Label_TextBase() override;

  // ------------------------------------------------------------ virtual operations
  // The chosen text colour, as undo step "label:text-color"; it is drawn only
  // while the automatic text colour is off.
  virtual void set_text_color(const ElementColor& color);
  // Whether the text takes the parent's colour, as undo step "label:automatic-text-color".
  virtual void set_automatic_text_color(bool automatic);

  // ------------------------------------------------------------ setters
  // The text shown, as undo step "label:set-text".
  void set_text(const std::string& text);
  // Alignment along the line: 0 start, 1 centre, 2 end at the anchor, as undo
  // step "label:set-h-alignment"; with record false no history entry results.
  void set_h_alignment(uint8_t alignment, bool record);
  // Alignment across the line, 0 to 5 (see update_layout), as "label:set-v-alignment".
  void set_v_alignment(uint8_t alignment, bool record);
  // Turns text that would read upside down, as undo step "label:upright-text".
  void set_upright_text(bool upright);
  // The chosen background colour, as undo step "label:background-color".
  void set_background_color(const ElementColor& color);
  // Whether the background takes the contrast colour of the text colour, as
  // undo step "label:automatic-background-color".
  void set_automatic_background_color(bool automatic);
  // BackgroundMode; no undo step.
  void set_background_mode(uint8_t mode);
  // The parent's new colour; taken as text colour while the automatic text colour is on.
  void follow_element_color(const ElementColor& color);

  // ------------------------------------------------------------ getters
  const std::string& get_text() const { return text_; }
  const ElementColor& get_chosen_text_color() const { return chosen_text_color_; }
  const ElementColor& get_chosen_background_color() const { return chosen_background_color_; }
  // The effective colours, which are drawn and written.
  const ElementColor& get_text_color() const { return text_color_; }
  const ElementColor& get_background_color() const { return background_color_; }
  bool is_automatic_text_color() const { return automatic_text_color_; }
  bool is_automatic_background_color() const { return automatic_background_color_; }
  // Glyph outline width: min(1, font size × 0.05).
  double get_text_outline_width() const { return outline_width_; }
  // Gap between line and text as a fraction of the font size.
  double get_text_distance() const { return text_distance_; }
  // The gap (image units, not stored) the owning element keeps between its
  // drawn line and the text, added to the text distance; kLineGap until set.
  double get_line_clearance() const { return line_clearance_; }
  // Stores a different clearance, flags the layout and redraws; false when
  // it did not change.
  bool set_line_clearance(double clearance);
  bool is_upright_text() const { return upright_text_; }
  uint8_t get_background_mode() const { return background_mode_; }
  uint8_t get_h_alignment() const { return h_alignment_; }
  uint8_t get_v_alignment() const { return v_alignment_; }

  // ------------------------------------------------------------ colour rule
  // Takes the parent's colour (automatic) or the chosen one, then the background.
  void update_colors();
  // The contrast colour of the text colour (automatic) or the chosen one.
  void update_background_color();
  // Recomputes the outline width from the font size and flags the layout.
  void update_outline_width();

  // ------------------------------------------------------------ layout
  // Runs the layout when it is flagged as needed; the parent calls it after
  // setting anchor and alignment.
  void update_layout();
  // Whether the layout must run before the next snapshot.
  bool is_layout_needed() const { return layout_needed_; }
  // Whether upright text turns a text running along direction.
  static bool text_needs_flip(const GVector& direction);
  // The text style of this label with the given colours (each channel 0 to 1).
  TextStyle make_text_style(uint32_t text_argb, uint32_t outline_argb) const;
  // The style of text of this size and outline width (image units) in these colours (ARGB).
  static TextStyle text_style(double size, double outline_width, uint32_t text_argb, uint32_t outline_argb);

  // Results of the last layout, in image coordinates.
  const GVector& get_text_direction() const { return text_direction_; }
  const GPoint& get_text_origin() const { return text_origin_; }
  // C0 top start, C1 top end, C2 bottom end, C3 bottom start, relative to the anchor.
  const std::array<GPoint, 4>& get_corners() const { return corners_; }
  // The text box relative to the anchor.
  const BoundingBox& get_box() const { return box_; }
  // The measured text width; −1 before a layout.
  double get_text_width() const { return text_width_; }
  // Where a click hits the text: the segment p0–p1 and its radius.
  const GPoint& get_capsule_p0() const { return capsule_p0_; }
  const GPoint& get_capsule_p1() const { return capsule_p1_; }
  double get_capsule_radius() const { return capsule_radius_; }

  // The parent's edit-text interaction for this label (not owned), or null.
  void set_parent_edit_text_interaction(Interaction_EditText* interaction) { parent_edit_text_ = interaction; }
  // An edit-text interaction the label owns, or null.
  void set_own_edit_text_interaction(std::shared_ptr<Interaction_EditText> interaction);
  const std::shared_ptr<Interaction_EditText>& get_own_edit_text_interaction() const { return own_edit_text_; }

  // What the last finished render showed.
  const GPoint& get_drawn_origin() const { return drawn_origin_; }
  const GVector& get_drawn_direction() const { return drawn_direction_; }
  const std::string& get_drawn_text() const { return drawn_text_; }
  const std::shared_ptr<ClipperDrawData>& get_background_drawer() const { return background_drawer_; }

  // ------------------------------------------------------------ GElement and Label
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  void update_label_layout() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  bool has_font() const override { return true; }
  double get_font_base_size() const override { return font_base_size_; }
  double get_font_magnification() const override { return font_magnification_; }
  // As undo step "label:font-base-size"; whether it changed.
  bool set_font_base_size(double size) override;
  // As undo step "label:font-magnification"; whether it changed.
  bool set_font_magnification(double factor) override;
  // The common keys, then with flag bit 2 the text label keys.
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  // The common keys, then the text label keys; always true.
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;
  // Stores a different parent and applies the colour rule.
  void set_parent(GElement* parent) override;
  // Label::set_anchor, then the layout is flagged as needed.
  void set_anchor(const GPoint& position, const GVector& direction) override;

 private:
  void run_layout();

  std::string text_;
  ElementColor chosen_text_color_ = ElementColor::from_index(0);
  ElementColor chosen_background_color_ = ElementColor::from_index(0);
  bool automatic_text_color_ = true;
  bool automatic_background_color_ = true;
  ElementColor text_color_ = ElementColor::from_index(1);
  ElementColor background_color_ = ElementColor::from_index(0);
  double font_base_size_ = 24.0;
  double font_magnification_ = 1.0;
  double outline_width_ = 1.0;
  double text_distance_ = 0.1;
  double line_clearance_ = kLineGap;
  bool upright_text_ = true;
  uint8_t background_mode_ = BackgroundMode_None;
  uint8_t h_alignment_ = 1;
  uint8_t v_alignment_ = 3;
  bool layout_needed_ = true;

  // Layout results.
  GVector text_direction_{1, 0};
  GPoint text_origin_;
  std::array<GPoint, 4> corners_{};
  BoundingBox box_;
  double text_width_ = -1;
  GPoint capsule_p0_;
  GPoint capsule_p1_;
  double capsule_radius_ = 0;
  Interaction_EditText* parent_edit_text_ = nullptr;
  std::shared_ptr<Interaction_EditText> own_edit_text_;
  // Gives the capsule to the edit-text interaction (the parent's, else the
  // own one); defined beside the interaction, in Label_TextBase_EditText.cpp.
  void pass_capsule_to_edit_text();
  int32_t snapshot_counter_ = 0;

  // Drawn state, under the render mutex.
  double drawn_font_size_ = 0;      // of the snapshot taken last
  double drawn_outline_width_ = 0;  // of the snapshot taken last
  GPoint drawn_origin_;
  GVector drawn_direction_{1, 0};
  std::string drawn_text_;
  std::shared_ptr<ClipperDrawData> background_drawer_;
};
