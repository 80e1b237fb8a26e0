#pragma once
// The circle: a true circle in the plane of its reference through three
// control points, seen in the photo as the projected ellipse. The points
// split it into three segments; a segment switched off turns the circle
// into a sector, drawn dashed there and left out of the values. Five labels
// show radius, area, circumference (arc length of a sector), sector angle
// and diameter: measured through the reference, or without one derived from
// the one value the user typed.
//
// Every member the render worker needs is copied into the snapshot under the
// element mutex; the worker builds the outline arcs into the snapshot and
// they come back under the mutex. Setters open their undo step before they
// take the mutex; other elements are looked up only with it released.
//
// The centre is built from the points' plane positions. Labels stay inside
// the circle; the JSON reads files from
// before segments or the diameter; three small triangles show where the points
// make no circle. The outline is sampled in the plane into CircleArcs and
// rendered from GCircleRenderData. Interaction_NewCircle takes the snapped
// press as centre; CircleInteractions moves the circle in its plane and
// switches a segment off or on by double tap.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/element/GElement_Circle.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/element/MixinGElementFillColor.h"
#include "editcore/elements/circle/CircleArc.h"
#include "editcore/elements/circle/CircleInteractions.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/interaction/Interaction_ActivateObject.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/style/ElementColor.h"
#include "editcore/units/DimensionValue.h"

class ClipperDrawData;
struct ElementKind;
class GCircleRenderData;
class Label_Dimension;

class GCircle : public GElement_Styled, public GElement_WithDistance, public MixinGElementFillColor, public GElement_Circle {
 public:
  // Label indices.
  enum LabelIndex { kRadius = 0, kArea = 1, kCircumference = 2, kAngle = 3, kDiameter = 4, kLabelCount = 5 };
  // The angular step of the outline in the plane (radians).
  static constexpr double kArcStep = 3.14159265358979323846 / 90;
  // Samples farther than this beyond the picture (image units) are not kept.
  static constexpr double kViewMargin = 1000.0;

  // What the outline is built from: a snapshot's copies.
  struct OutlineInput {
    std::array<GPoint, 3> points{};        // image
    std::array<GPoint, 3> plane_points{};  // plane
    std::array<double, 3> point_depths{};
    GPoint center;  // image
    bool is_valid = false;
    PlaneTransform transform;
    std::array<bool, 3> segment_enabled{{true, true, true}};
    bool has_host = false;
    std::optional<BoundingBox> image_area;
  };

  GCircle();
  ~GCircle() override;

  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();

  // ------------------------------------------------------------ geometry
  // Stores the three image points and everything that follows from them.
  void set_three_points(const std::array<GPoint, 3>& points);
  // Centre, radius and validity from the plane points.
  void compute_circle_from_points();
  // (q1 - q0) x (q2 - q0) > 0 in the plane.
  bool is_counter_clockwise() const;
  // The plane angle swept by segment i, in [0, 2π); 0 for an index outside 0..2.
  double segment_angle(int i) const;
  // The sum of the enabled segments' angles (radians).
  double swept_angle() const;
  // The plane angle in the middle of a sector's enabled arcs.
  double enabled_arc_mid_angle() const;
  void update_segment_boundaries();
  // The reference's transform, or the identity without a reference.
  PlaneTransform fetch_reference_transform() const;
  // Rebuilds the outline arcs from the given input; whether every arc was built.
  static bool build_outline_arcs(const OutlineInput& input, std::vector<CircleArc>& arcs);
  // Appends the visible polylines of the arc from a to b around c (image
  // points) under t; false when it cannot be completed.
  static bool tessellate_arc(std::vector<std::vector<GPoint>>& out, const PlaneTransform& t, const GPoint& a,
                             const GPoint& b, const GPoint& c, bool has_host,
                             const std::optional<BoundingBox>& image_area);
  // Whether a sample lies beyond the kept zone around the picture.
  static bool is_outside_view_area(const GPoint& p, bool has_host, const std::optional<BoundingBox>& image_area);
  // Rebuilds the arcs from the element's own state, under its mutex.
  void update_outline_arcs();

  // Rebuilds from the centre and the first control point: the other two
  // lie 120° and 240° further in the plane.
  void set_from_center_and_point(const GPoint& center, const GPoint& point);
  // Moves the centre (image) keeping the radius and the points' plane angles (radians).
  void move_center_keep_angles(const GPoint& center, const std::array<double, 3>& angles);
  // Switches segment s on or off, as undo step "circle:toggle-segment"; nothing outside 0..2.
  void toggle_segment(int s);
  // The snap targets for the centre of a new circle.
  void collect_snaps_new(SnapElementList& list);
  // Whether the plane angle lies on segment s.
  bool is_angle_in_segment(int s, double angle) const;
  // Image distance to segment s's arc at the same plane angle; 9999 off the segment.
  double distance_to_segment(const GPoint& point, int s) const;

  // ------------------------------------------------------------ values and labels
  void update_dimensions();
  // Derives the other values from value i, which the user typed.
  void on_dimension_entered(int i);
  void update_label_prefixes();
  void update_label_anchors();
  void initLabel();
  // The image points of smallest and largest y on the circle and their plane angles.
  void find_vertical_extremes(double* top_angle, GPoint* top, double* bottom_angle, GPoint* bottom) const;
  void activate_first_undefined_label();

  // ------------------------------------------------------------ style
  // "circle:show-radius" and the others; the radius and diameter also draw their line.
  void set_show_radius(bool show);
  void set_show_diameter(bool show);
  void set_show_area(bool show);
  void set_show_circumference(bool show);
  void set_show_angle(bool show);
  bool get_show_radius() const;
  bool get_show_diameter() const;

  // ------------------------------------------------------------ state
  std::array<GPoint, 3> get_points_array() const;
  std::array<GPoint, 3> get_plane_points() const;
  std::array<double, 3> get_point_depths() const;
  bool is_valid() const;
  PlaneTransform get_plane_transform() const;
  std::array<bool, 3> get_segment_enabled() const;
  std::vector<int> get_segment_boundaries() const;
  // The outline as last built.
  std::vector<CircleArc> get_arcs() const;
  bool is_outline_valid() const;
  std::shared_ptr<ClipperDrawData> get_rendered_draw_data() const;
  Interaction_DragCircleCenter& get_center_drag() { return center_drag_; }
  Interaction_DoubleClick_CircleSegment& get_segment_click(int s) { return segment_clicks_[clamp_index(s)]; }
  Interaction_DragPoint& get_point_drag(int i) { return point_drags_[clamp_index(i)]; }

  // ------------------------------------------------------------ GElement_Circle
  GPoint get_plane_center() const override;
  // 0 while the points make no circle.
  double get_plane_radius() const override;
  GPoint get_center() const override;

  // ------------------------------------------------------------ GElement_WithDistance
  // Image distance to the full circle or to a radius line; NaN through a bad transform.
  double distance_to(const GPoint& point) const override;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "circle"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryMeasurement; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  void on_reference_changed(int32_t id) override;
  void set_point(int index, const GPoint& point) override;
  // Index 3: the centre.
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 3; }
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  // The distance to the circle; never a hit when it is no number.
  ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const override;
  int get_num_dimensions() const override { return kLabelCount; }
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  // 0 (the radius) without a reference, else -99999.
  int get_editable_dimension_index() const override;
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void hide_value_labels() override;
  // Takes the label into the slot of its type; it lives inside the circle.
  void replace_label(const std::shared_ptr<Label>& label) override;
  void request_value_entry(int index) override;
  void activate_label(int index) override;
  std::optional<int> get_active_label() const override;
  bool has_font() const override { return true; }
  MultiValue get_font_magnification_multi() const override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  void draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  // The style block's hooks.
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed_locked(StyleField field) override;
  // Under the mutex: every label's line clearance from the line style.
  void update_label_clearances_locked();
  std::vector<GElement*> style_font_labels_locked() const override;
  // The font getters answer with the radius label.
  const GElement* style_font_label_locked() const override;
  static size_t clamp_index(int i) { return static_cast<size_t>(i < 0 ? 0 : i > 2 ? 2 : i); }
  // A passive op that keeps the labels' own steps quiet.
  UndoOp quiet_label_steps();
  // A new label of the type whose undefined values are formatted at once.
  static std::shared_ptr<Label_Dimension> new_label(LabelType type);
  static LabelType label_type_of(int index);
  // Under the mutex.
  void store_point_locked(size_t i, const GPoint& p);
  double segment_angle_locked(int i) const;
  double swept_angle_locked() const;
  double plane_angle_of(size_t i) const;
  GPoint plane_on_circle(double angle) const;
  void set_label_value(int index, const DimensionValue& value);
  // The area and the arc length of a sector of radius r and angle theta (radians),
  // computed alike wherever a value follows from the radius.
  static double sector_area(double r, double theta) { return theta * r * r / 2; }
  static double arc_length(double r, double theta) { return theta * r; }
  // A defined value of the class, or an undefined one when v is no finite number.
  static DimensionValue finite_value(UnitClass unit_class, double v);
  // The show flag of a label kept in its hidden flag.
  void set_label_shown(const char* step, int index, bool show, bool init_labels);
  // Everything after a change of points: values, anchors, redraw.
  void after_geometry_change();
  OutlineInput outline_input_locked() const;
  std::optional<BoundingBox> background_area() const;

  mutable std::recursive_mutex mutex_;
  std::array<GPoint, 3> points_{};
  std::array<GPoint, 3> plane_points_{};
  std::array<double, 3> point_depths_{};
  GPoint center_{0, 0};
  GPoint plane_center_{0, 0};
  bool is_valid_ = false;
  double plane_radius_ = 0;
  std::array<bool, 3> segment_enabled_{{true, true, true}};
  std::vector<int> segment_boundaries_{0};
  PlaneTransform plane_transform_;
  bool outline_valid_ = false;
  std::vector<CircleArc> arcs_;
  std::shared_ptr<ClipperDrawData> rendered_draw_data_;
  std::array<GPoint, 3> display_points_{};
  GPoint display_center_{0, 0};
  bool show_radius_ = true;
  bool show_diameter_ = false;
  std::array<std::shared_ptr<Label_Dimension>, kLabelCount> labels_;
  std::array<Interaction_EditText, kLabelCount> label_entry_interactions_;
  std::array<std::shared_ptr<std::function<void(int)>>, kLabelCount> label_listeners_;
  std::array<Interaction_DragPoint, 3> point_drags_;
  Interaction_DragCircleCenter center_drag_;
  Interaction_ActivateObject activate_interaction_;
  std::array<Interaction_DoubleClick_CircleSegment, 3> segment_clicks_;
  std::array<bool, 3> point_drag_state_{{false, false, false}};
  int updating_dimensions_ = 0;
  int32_t snapshot_counter_ = 0;
};
