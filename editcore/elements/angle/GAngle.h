#pragma once
// The angle: two legs from a vertex, point 0 – vertex (point 1) – point 2,
// and one label showing the angle in degrees. Attached to a reference it
// measures in the reference's plane, through the reference only; without
// one, or when the reference cannot measure, in the image. The orientation
// picks which of the two sweeps between the legs is shown.
//
// Every member the render worker needs is copied into the snapshot under the
// element mutex. Setters open their undo step before they take the mutex.
//
// The legs and the arc round the vertex (AngleArc) are built on the render
// workers and drawn from GAngleRenderData. Interaction_NewAngle draws the
// angle in one stroke through the vertex; Interaction_ToggleAngleOrientation
// shows the other sweep on a double tap at the vertex.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/elements/angle/Interaction_ToggleAngleOrientation.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
struct ElementKind;
class Label_Dimension;

class GAngle : public GElement_Styled {
 public:
  // Shortest leg (image units) that set_point keeps; the arc's radius.
  static constexpr double kMinLeg = 40.0;

  GAngle();
  ~GAngle() override;

  // Registers the "angle" class and the maker of its tool. Idempotent; on
  // the main thread at start-up.
  static void register_class();
  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();

  // Binds the label: parent, edit interaction, alignments.
  void initLabel();
  // The label at 48 units from the vertex along the bisector of the shown sweep.
  void update_label_anchor();
  // The raw sweep in radians, clockwise on the screen from leg 0 to leg 2;
  // sets value_defined.
  double measure_angle();
  // Measures, applies the orientation and writes the label's value.
  void update_angle_value();
  // Shows the other sweep.
  void toggle_orientation();

  // ------------------------------------------------------------ state
  bool get_orientation_ccw() const;
  // The shown angle in radians, 0 … 2π.
  double get_angle() const;
  bool is_value_defined() const;
  std::array<GPoint, 3> get_points_array() const;
  std::shared_ptr<Label_Dimension> get_angle_label() const;
  // The legs and arc of the last taken render results, or empty.
  std::shared_ptr<ClipperDrawData> get_rendered_arc() const;
  Interaction_DragPoint& get_drag(int i) { return drags_[static_cast<size_t>(i < 0 ? 0 : i > 2 ? 2 : i)]; }
  Interaction_ToggleAngleOrientation& get_toggle() { return toggle_; }

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "angle"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryMarker; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  // A mirroring transform also turns the orientation, so the same sweep stays shown.
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  void on_reference_changed(int32_t id) override;
  // Keeps the moved point's leg at least kMinLeg long; the other points never move.
  void set_point(int index, const GPoint& point) override;
  // Stores the points as they are.
  void set_points(const std::map<int, GPoint>& points) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  // The vertex alone.
  std::vector<GPoint> get_points() const override;
  int get_num_points() const override { return 3; }
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  int get_num_dimensions() const override { return 1; }
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  // 0 without a reference, else -99999.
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
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  // The style block's hooks.
  // The font getters answer with the angle label.
  const GElement* style_font_label_locked() const override;
  void follow_style_color_locked(const ElementColor& color) override;
  // A passive op that keeps the label's own steps quiet.
  UndoOp quiet_label_steps();
  // Under the mutex.
  double oriented(double raw) const;
  void remeasure_unless_typed();

  mutable std::recursive_mutex mutex_;
  std::array<GPoint, 3> points_{};
  std::array<GPoint, 3> rendered_points_{};
  bool orientation_ccw_ = true;
  double angle_ = 0;
  bool value_defined_ = true;
  std::shared_ptr<Label_Dimension> label_;
  Interaction_EditText label_edit_interaction_;
  std::array<bool, 3> point_drag_states_{false, false, false};
  std::array<Interaction_DragPoint, 3> drags_;
  Interaction_ToggleAngleOrientation toggle_;
  std::shared_ptr<ClipperDrawData> rendered_arc_;
  int32_t snapshot_counter_ = 0;
};
