#pragma once
// One point of the photo tagged with a marker symbol and a label that shows
// a value typed in or sent by a Bluetooth tool (a height, a depth, a
// deviation at that spot). It measures nothing itself and never attaches to
// a reference. Eleven marker symbols in adjustable sizes; the label stands
// at one of eight places around the marker, or above the tilt symbols.
//
// Marker geometry, label layout and drawing are in GMeasurementPoint_Render.cpp:
// the tilt symbols lean with the value's sign, and the markers render from
// GSinglePointRenderData. The JSON reads older forms.
// Interaction_NewMeasurementPoint is its tool.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/interaction/Interaction_ClickOnSomething_Functions.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
struct ElementKind;
class GSinglePointRenderData;
class Label_Dimension;

class GMeasurementPoint : public GElement_Styled {
 public:
  // The kind as the class tables, the tools' prototypes and the tool
  // starters know it (GMeasurementPoint_Kind.cpp).
  static ElementKind kind();
  // The marker symbols (stored by name).
  enum Shape : int32_t {
    Shape_EncircledCross0 = 0,  // upright cross of half-arm 30 inside a circle of radius 20
    Shape_Cross0 = 1,           // upright cross of half-arm 15
    Shape_Cross45 = 2,          // diagonal cross
    Shape_Dot = 3,              // filled disc of radius 5
    Shape_ElevationUp = 4,      // bar with a wedge under it
    Shape_ElevationDown = 5,    // the same turned about the point
    Shape_TiltLeft = 6,         // dashed line, a tilt line after the value's sign, "L"
    Shape_TiltRight = 7,        // the same with "R"
    Shape_VTiltLeft = 8,        // dashed line, a V, "0" under the point, "L"
    Shape_VTiltRight = 9,       // the same with "R"
    Shape_NoSymbol = 10,        // nothing
  };
  // Where the label stands around the point (stored by name).
  enum LabelPlacement : int32_t {
    Placement_Top = 0,
    Placement_TopRight = 1,
    Placement_Right = 2,
    Placement_BottomRight = 3,
    Placement_Bottom = 4,
    Placement_BottomLeft = 5,
    Placement_Left = 6,
    Placement_TopLeft = 7,
  };

  // Shape "cross45", placement "right", line width 3, a "length" value label.
  GMeasurementPoint();
  ~GMeasurementPoint() override;

  // Binds the label to this element: its edit interaction, parent and the
  // listener that lays it out again on every label change.
  void initLabel();
  // The setters open the mergeable steps "measurement-point:shape",
  // "measurement-point:shape-magnification" and
  // "measurement-point:label-placement" and record nothing when the value
  // stays. A magnification that is not finite, or so large that the
  // marker's path coordinates would overflow, is ignored.
  void set_shape(Shape shape);
  Shape get_shape() const { return shape_; }
  void set_shape_magnification(double factor);
  double get_shape_magnification() const { return shape_magnification_; }
  void set_label_placement(LabelPlacement placement);
  LabelPlacement get_label_placement() const { return label_placement_; }
  // The placement the shape implies for the styling page, or none.
  std::optional<LabelPlacement> forced_label_placement() const;
  // Set by files whose style lacks the flag: the line width is then fixed.
  bool get_line_width_bug_fallback() const { return line_width_bug_fallback_; }
  // The marker polygons of the last finished rendering; empty before.
  std::shared_ptr<ClipperDrawData> get_marker_draw_data() const;
  // The label; empty only after replace_label with another kind of label.
  const std::shared_ptr<Label_Dimension>& get_value_label() const { return label_; }

  // Whether a factor (magnification, line width) can reach the marker's
  // fixed-point paths: finite and small enough for 64-bit coordinates.
  static bool is_usable_factor(double factor);

  // GElement
  // "measurement-point".
  std::string get_class_name() const override;
  void setEditCore(ElementHost* host) override;
  std::shared_ptr<GElement> new_instance() const override;
  // 2: a point.
  int get_category() const override;
  // From another point: flag 1 the position; 2, 4, 8 the style, shape,
  // magnification and placement; 128 the label's visibility; always the
  // label's settings.
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool is_reference() const override;
  bool can_attach_to_reference() const override;
  // Every index names the one point.
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override;
  // Corners, outlines, circles and intersections of the other elements.
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  // 30 × 30 image units about the point, joined with the shown label's box.
  OptionalBoundingBox get_bounding_box() const override;
  int get_num_dimensions() const override;
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  // 0 (the value can be typed or received) unless attached to a reference.
  int get_editable_dimension_index() const override;
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void replace_label(const std::shared_ptr<Label>& label) override;
  // Asks the user interface for the value entry of the length value.
  void request_value_entry(int index) override;
  std::optional<int> get_active_label() const override;
  bool has_font() const override;
  bool set_font_base_size(double size) override;
  // Undo step "measurement-point:font-magnification" after the label's answer.
  bool set_font_magnification(double factor) override;
  void update_label_layout() override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  // The style block's hooks.
  bool accepts_style_value(StyleField field, double value) const override;
  // The font getters answer with the label, when there is one.
  const GElement* style_font_label_locked() const override;
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed_locked(StyleField field) override;
  // The label's clearance from the marker: half the magnified line width
  // plus the outline.
  void update_label_clearance();
  // Whether the label's Dimension has a value, and which.
  bool label_value(double& value) const;
  // The tilt letters, translated at their first use.
  const std::string& tilt_text(bool right);

  mutable std::recursive_mutex mutex_;
  GPoint position_{0, 0};
  bool line_width_bug_fallback_ = false;
  Shape shape_ = Shape_Cross45;
  double shape_magnification_ = 1.0;
  LabelPlacement label_placement_ = Placement_Right;
  std::shared_ptr<ClipperDrawData> marker_draw_data_;
  GPoint display_position_{0, 0};
  std::string tilt_left_text_;
  std::string tilt_right_text_;
  std::shared_ptr<Label_Dimension> label_;
  Interaction_EditText edit_text_;
  std::shared_ptr<std::function<void(int)>> label_listener_;
  Interaction_DragPoint drag_point_;
  Interaction_ClickOnSomething_Functions click_;
  uint8_t point_drag_state_ = 0;
};
