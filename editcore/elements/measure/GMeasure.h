#pragma once
// The length element: a straight line between two image points with a cap
// at each end, a dash pattern and one length label. An attached measure
// shows what its reference measures for the two ends; it never computes a
// length itself. With the preset "line" it is a plain annotation line with
// flat ends and a hidden label.
//
// Every field is guarded by the element mutex. The render worker reads only
// the snapshot of create_render_data, which copies every value it needs and
// shares the caps (which the measure never changes in place). A setter's undo
// step is opened before the mutex is taken, so that closing it, which
// snapshots the whole document under the document's lock, never happens while
// this element's mutex is held.
//
// The ends move in round-length steps; the length comes from the reference and
// its label goes along, above, below or beyond the line, kept inside the
// picture. The JSON reads older forms. The line is drawn as one union of dashes
// and caps with an outline ring from GMeasureRenderData. Interaction_NewMeasure
// is registered with register_class together with the "measure" class;
// DragLabel_Glue is the label drag's glue.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/interaction/Interaction_DragLine.h"
#include "editcore/interaction/Interaction_DragNew.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/style/LinePattern.h"

class ClipperDrawData;
struct ElementKind;
class EditCore;
class GElement_Reference;
class LineCap;

class GMeasure : public GElement_Styled {
 public:
  enum LabelMode : int { along_line = 0, at_end = 1, detached = 2 };
  enum LabelPlacement : int { above_line = 0, within_line = 1, below_line = 2 };
  enum LabelOrientation : int { rotated = 0, horizontal = 1 };
  enum SmallMeasureAlternative : int { alternative_above = 0, alternative_at_end = 1 };
  // Read from older files only.
  enum InvertedDrawing : int { inverted_never = 0, inverted_always = 1, inverted_when_too_narrow = 2 };

  // The preset name of the plain annotation line.
  static constexpr const char* kLinePreset = "line";

  // preset: the prototype name ("" or "line").
  explicit GMeasure(const std::string& preset = "");
  ~GMeasure() override;

  // Registers the "measure" class for the annotation reader and the maker of
  // the measure and line tools. Idempotent; on the main thread at start-up.
  static void register_class();
  // The kind as the class tables, the tools' prototypes and the tool
  // starters know it (GMeasure_Kind.cpp).
  static ElementKind kind();
  // The label-move mode of the context toolbar: while on, an active measure
  // offers its label drag. Process-wide.
  static void set_label_move_mode(bool on);
  static bool get_label_move_mode();

  // ------------------------------------------------------------ set-up
  // Binds the label to this element: edit interaction, parent, alignments, listener.
  void initLabel();
  // Flat caps at both ends and a hidden label.
  void apply_line_preset();

  // ------------------------------------------------------------ geometry
  // Sets end point index (0, 1); snap: step to round lengths (not for a line).
  // Coordinates that are not finite or beyond ±1e10 become 0 with a warning.
  void setPoint(int index, bool snap, double x, double y);
  // Both end points, without length snapping.
  void set_end_points(double x0, double y0, double x1, double y1);
  // Exchanges the ends as undo step "measure:swap-endpoints"; false while an end is dragged.
  bool swap_endpoints();
  // Offers the snap targets for a new measure's first end.
  void add_new_element_snaps(SnapElementList& list);
  // Appends the outline of the whole measure (image coordinates).
  void append_outline(std::vector<GPoint>& points) const;

  // ------------------------------------------------------------ style
  void set_line_pattern(const LinePattern& pattern);
  LinePattern get_line_pattern() const;
  // The cap at end index (0, 1); shared with nobody who changes it.
  void set_line_cap(int index, std::shared_ptr<LineCap> cap);
  std::shared_ptr<LineCap> get_line_cap(int index) const;
  // index 0, 1, or -1 for both.
  void set_line_cap_magnification(int index, double magnification);
  double get_line_cap_magnification(int index) const;
  void set_label_placement(LabelPlacement placement);
  void set_label_orientation(LabelOrientation orientation);
  void set_label_hidden(bool hidden);
  bool is_label_hidden() const;

  // Label position settings (no undo step of their own; the label drag and copy set them).
  LabelMode get_label_mode() const;
  void set_label_mode(LabelMode mode);
  LabelPlacement get_label_placement() const;
  LabelOrientation get_label_orientation() const;
  int get_end_at_point() const;
  void set_end_at_point(int end);
  // Fraction of the line from end point 0.
  double get_position_along_line() const;
  void set_position_along_line(double t);
  SmallMeasureAlternative get_small_measure_alternative() const;
  void set_small_measure_alternative(SmallMeasureAlternative alternative);
  bool get_keep_label_in_image() const;
  void set_keep_label_in_image(bool keep);

  // ------------------------------------------------------------ layout results
  struct LayoutCache {
    LabelMode mode = along_line;
    LabelOrientation orientation = rotated;
    LabelPlacement placement = within_line;
    int end = 1;
    double position = 0.5;
    double label_center = -1;  // distance along the line from end point 0; −1 after a reset
    double label_space = -1;   // length of line the label needs
    float end_extension_factor = 8.0f;
    float label_gap_factor = 0.3f;
    float end_clearance_factor = 3.0f;
  };
  LayoutCache get_layout_cache() const;
  bool get_label_fits() const;
  std::array<GPoint, 2> get_label_track() const;
  std::shared_ptr<ClipperDrawData> get_draw_data() const;
  Interaction_DragNew& get_drag_label() { return drag_label_; }
  Interaction_DragPoint& get_drag_point(int index) { return index == 0 ? drag_point_0_ : drag_point_1_; }
  Interaction_DragLine& get_drag_line() { return drag_line_; }

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  int get_kind_code() const override { return kKindCodeMeasure; }
  // "measure".
  std::string get_class_name() const override { return "measure"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override;
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  void confirm() override;
  void on_reference_changed(int32_t id) override;
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 2; }
  // index: the end that is about to move; the other one stays.
  void add_snap_elements(SnapElementList& list, int index) override;
  void prepare_line_drag_snapping(SnapElementList& list) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const override;
  int get_num_dimensions() const override { return 1; }
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  int get_editable_dimension_index() const override;
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void replace_label(const std::shared_ptr<Label>& label) override;
  void request_value_entry(int index) override;
  std::optional<int> get_active_label() const override;
  bool has_font() const override { return true; }
  bool set_font_base_size(double size) override;
  bool set_font_magnification(double factor) override;
  void update_label_layout() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  void draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) override;
  MagnifierDirection get_magnifier_direction(int index) const override;
  double get_size_limit() const override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  // The style block's hooks.
  // The font getters answer with the label, when there is one.
  const GElement* style_font_label_locked() const override;
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed_locked(StyleField field) override;
  // The two ends, read under the element lock.
  std::array<GPoint, 2> locked_points() const;
  // Under the mutex, inside the step of open_reference_step.
  void measure_through_reference();
  // measure_through_reference, then one label layout: the label's own
  // relayout for its new text is left to the one that follows.
  void measure_through_reference_and_lay_out();
  // The reference the label measures through, or null. Under the mutex.
  const GElement_Reference* measuring_reference() const;
  // Before the mutex is taken: an undo step when there is a reference to
  // measure through, so that the label's steps (new text, end of the text
  // mode) close inside it; else none.
  UndoOp open_reference_step();
  // Under the mutex: the label laid out again for the line's width.
  void update_label_gap_locked();
  EditCore* editcore() const;
  double keep_in_image(double s, double L, double w, double gap, double T, double c0, double c1) const;

  mutable std::recursive_mutex mutex_;
  std::array<GPoint, 2> points_{GPoint(0, 0), GPoint(0, 0)};
  std::array<std::shared_ptr<LineCap>, 2> line_caps_;
  LinePattern line_pattern_;
  LabelMode label_mode_ = along_line;
  LabelPlacement label_placement_ = within_line;
  LabelOrientation label_orientation_ = rotated;
  int end_at_point_ = 1;
  double position_along_line_ = 0.5;
  bool keep_label_in_image_ = true;
  SmallMeasureAlternative small_measure_alternative_ = alternative_at_end;

  LayoutCache layout_;
  std::array<GPoint, 2> label_track_{};
  bool label_fits_ = false;

  std::shared_ptr<ClipperDrawData> draw_data_;
  std::array<GPoint, 2> display_points_{GPoint(0, 0), GPoint(0, 0)};
  int32_t snapshot_counter_ = 0;

  std::shared_ptr<Label_Dimension> label_;
  Interaction_EditText edit_text_;
  std::shared_ptr<std::function<void(int)>> label_listener_;
  // Set under the mutex while a label layout is sure to follow the label's change.
  bool label_layout_follows_ = false;
  Interaction_DragPoint drag_point_0_;
  Interaction_DragPoint drag_point_1_;
  Interaction_DragLine drag_line_;
  Interaction_DragNew drag_label_;
  std::array<bool, 2> point_dragged_{false, false};

  static std::atomic<bool> label_move_mode_;
};
