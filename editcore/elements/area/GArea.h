#pragma once
// The area: a closed polygon of border points that shows its enclosed area,
// its perimeter and the length of each edge. Attached to a reference every
// value comes from the reference's own measuring; without one the perimeter
// is the sum of the edge lengths the user typed.
//
// Points carry ids (1, 2, ... never reused in one area); point operations
// take an id, -1 standing for the whole area at its centre. Label indices:
// 0 the area label, -1 the perimeter label, a point id that point's edge
// label (the edge to the next point, the last closing the polygon).
//
// Every member the render worker needs is copied into the snapshot under the
// element mutex. Setters open their undo step before they take the mutex;
// other elements are looked up only with the mutex released.
//
// Edge labels sit on the outer side and the arrow keys step through them. The
// JSON reads the first version's forms, and the outline goes to DXF drawings
// through DxfSink. The stroke, ring and inset fill render from GAreaRenderData,
// with dashes beside a point flagged for removal. Interaction_NewArea makes
// corners where a stroke turns; AreaInteractions drags a point (removing it on
// its neighbours' line), pulls an insertion out of an edge and toggles an edge
// label by double tap; AreaEditMode holds the two process-wide edit switches.

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/element/MixinGElementFillColor.h"
#include "editcore/elements/area/AreaInteractions.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
struct ElementKind;
class Label_Dimension;

class GArea : public GElement_Styled, public MixinGElementFillColor {
 public:
  // One border point with its edge label and interactions.
  struct CtrlPoint {
    int id = 0;
    GPoint pos;                // image coordinates
    bool dragged = false;      // being dragged
    bool remove_flag = false;  // a release now would remove the point
    std::shared_ptr<Interaction_DragAreaPoint> drag_interaction;
    std::shared_ptr<Label_Dimension> edge_label;  // label index = id
    std::shared_ptr<Interaction_EditText> edge_label_edit;
    std::shared_ptr<Interaction_ToggleEdgeLabel> toggle_edge_label;  // double tap on the edge
    std::shared_ptr<std::function<void(int)>> label_listener;  // held weakly by the label
  };
  class GAreaRenderData;

  // The style panel's label placement; the area keeps none.
  enum class LabelPlacement { Automatic = 0, Inside = 1, Outside = 2 };

  GArea();
  ~GArea() override;

  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();

  // ------------------------------------------------------------ border
  // The index in the border of the point with that id, -1 when none.
  int index_of_point(int id) const;
  // The id of the neighbour before / after, cyclically; -1 for an unknown id.
  int previous_point_id(int id) const;
  int next_point_id(int id) const;
  // Replaces the whole border; new ids, edge labels in the prototype's style.
  // Values are not measured again.
  void set_border_points(const std::vector<GPoint>& points);
  // Inserts a point after the point with id after_id; its edge label takes
  // the style of that point's label. Returns the new id, -1 for an unknown id.
  int insert_point(int after_id, const GPoint& position);
  // Removes the point with that id while more than three remain; whether it did.
  bool remove_point(int id);
  bool has_point(int id) const;
  // Whether the point with first_id or the one after it is dragged; false
  // when either id names no point.
  bool is_edge_dragged(int first_id, int second_id) const;
  // The drag of the point with that id, empty when none.
  std::shared_ptr<Interaction_DragAreaPoint> get_drag(int id) const;
  // Shows or hides the edge label of the point, as undo step
  // "area:toggle-edge-label", which merges with the area's previous toggles.
  void toggle_edge_label(int id);
  Interaction_AddAreaBorderPoint& get_add_point_interaction() { return add_point_interaction_; }
  // Copies of the border points.
  std::vector<CtrlPoint> get_ctrl_points() const;
  // Sets or clears a point's removal flag (its edges are drawn dashed).
  void set_remove_flag(int id, bool flag);
  // The id the next point gets.
  int get_next_new_point_id() const;
  bool is_self_intersecting() const;
  // Signed shoelace area of the border > 0: clockwise on the screen.
  bool is_clockwise() const;
  GPoint get_center() const;

  // ------------------------------------------------------------ derived state
  void update_self_intersection();
  // The same after only that corner (an index) moved.
  void update_self_intersection_after_move(size_t corner);
  // Recomputes and stores the centre: the centroid, else the mean; (NaN, NaN) without points.
  GPoint compute_center();
  // Anchors every label.
  void layout_labels();
  // Measures the area, perimeter and edges again.
  void update_measurements();
  // The pairs (id of point i, id of point i+1) of every edge, flattened.
  std::vector<int> get_insert_edges() const;
  // Outline width and every label's line clearance.
  void update_label_distances();
  // Binds the area and perimeter labels.
  void initLabel();
  // layout_labels, needs_redraw, update_measurements.
  void on_label_changed();

  // ------------------------------------------------------------ labels
  std::shared_ptr<Label_Dimension> get_area_label() const;
  std::shared_ptr<Label_Dimension> get_perimeter_label() const;
  std::shared_ptr<Label_Dimension> get_edge_label_prototype() const;
  // The edge label of the point with that id, empty when none.
  std::shared_ptr<Label_Dimension> get_edge_label(int id) const;
  int get_active_label_index() const;
  int get_last_edge_label() const;
  // 0 every edge label hidden, 2 none, 1 some; without points by the prototype.
  int get_edge_labels_check_state() const;
  // (uniform, median) of the visible edge labels' magnifications; (true, 1) without any.
  MultiValue get_edge_font_magnification() const;
  // The magnification every edge label shares, 0 when they differ; the prototype's without points.
  double get_common_edge_font_magnification() const;
  double get_edge_font_size() const;
  // The style panel's placement: always 0; setting it changes nothing.
  LabelPlacement get_label_placement() const { return LabelPlacement::Automatic; }
  void set_label_placement(LabelPlacement) {}

  // ------------------------------------------------------------ style
  // "area:edge-font-size": every edge label and the prototype; whether anything changed.
  bool set_edge_font_size(double size);
  // "area:edge-font-magnification": every edge label and the prototype.
  void set_edge_font_magnification(double factor);
  // "area:show-edge-labels": 0 hides, 2 shows every edge label and the prototype, 1 changes none.
  void set_show_edge_labels(int state);
  // "area:show-perimeter", "area:show-area".
  void set_show_perimeter(bool show);
  void set_show_area(bool show);
  // Activates the first visible edge label stepping by step from the active one; whether one was.
  bool activate_next_visible_edge_label(int step);
  // The last taken render results.
  std::shared_ptr<ClipperDrawData> get_rendered_outline() const;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  int get_kind_code() const override { return kKindCodeArea; }
  std::string get_class_name() const override { return "area"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryMeasurement; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  void confirm() override;
  void on_reference_changed(int32_t id) override;
  // Id -1 moves the whole area so that its centre lands on point.
  void set_point(int id, const GPoint& point) override;
  void set_points(const std::map<int, GPoint>& points) override;
  GPoint get_point(int id) const override;
  GPoint get_display_point(int id) const override;
  std::vector<GPoint> get_points() const override;
  int get_num_points() const override;
  void add_snap_elements(SnapElementList& list, int id) override;
  void set_point_drag_state(int id, bool dragged) override;
  // True when the point or a neighbour is dragged; id -1: any point.
  bool get_point_drag_state(int id) const override;
  OptionalBoundingBox get_bounding_box() const override;
  ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const override;
  int get_num_dimensions() const override { return 1; }
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  // -99999 attached to a reference, else the active label.
  int get_editable_dimension_index() const override;
  void on_dimension_value_set() override;
  // 0 up, 1 down, 2 left, 3 right.
  void nudge(int direction) override;
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  // Edge labels of an edge mask, the prototype last when include_prototype.
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_prototype) const override;
  void replace_label(const std::shared_ptr<Label>& label) override;
  void request_value_entry(int index) override;
  void activate_label(int index) override;
  std::optional<int> get_active_label() const override;
  bool has_font() const override { return true; }
  MultiValue get_font_magnification_multi() const override;
  bool set_font_base_size(double size) override;
  bool set_font_magnification(double factor) override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  void draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;
  // The outline as one closed polyline in plane units, through a valid
  // reference only and only when every mapped point is finite.
  void write_dxf(DxfSink& sink, double tolerance) const override;

 private:
  // The style block's hooks.
  // The font getters answer with the area label.
  const GElement* style_font_label_locked() const override;
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed_locked(StyleField field) override;
  // A passive op that keeps the labels' own steps quiet.
  UndoOp quiet_label_steps();
  // A new label of the type whose undefined values are formatted at once, as
  // reading it back does, so that what a new label writes reads back the same.
  static std::shared_ptr<Label_Dimension> new_label(LabelType type);
  // A point with a new id, edge label styled from style_source (the prototype when null).
  CtrlPoint make_point(const GPoint& position, const std::shared_ptr<Label_Dimension>& style_source);
  // A point for a read edge label (or a default one); the edge label's id is the point id.
  void bind_point(CtrlPoint& point);
  void attach_callbacks(CtrlPoint& point);
  // Binds the area (index 0) or perimeter label (-1); the label keeps its index as its id.
  void bind_main_label(const std::shared_ptr<Label_Dimension>& label, int index,
                       std::shared_ptr<std::function<void(int)>>& listener, Interaction_EditText& edit);
  // Under the mutex.
  std::vector<GPoint> positions_locked() const;
  int index_of_point_locked(int id) const;
  std::shared_ptr<Label_Dimension> label_locked(int index) const;
  void after_border_change_locked();
  // Every label but the prototype.
  std::vector<std::shared_ptr<Label_Dimension>> all_labels() const;
  static bool has_no_value(const Label_Dimension& label);
  void resolve_active_labels();
  // The move handle at the centre, with the border in the crash-log context
  // when the centre is undefined.
  void draw_move_handle(EditCoreGraphics* graphics);

  mutable std::recursive_mutex mutex_;
  int next_new_point_id_ = 1;
  std::shared_ptr<Interaction_DragAreaPoint> removed_drag_interaction_;
  std::vector<CtrlPoint> points_;
  bool self_intersecting_ = false;
  // The border self_intersecting_ was found for: a corner move from it tests
  // only the two edges at the corner.
  std::vector<GPoint> intersection_checked_;
  GPoint center_{0, 0};
  double edge_font_size_ = 0;
  std::shared_ptr<Label_Dimension> edge_label_prototype_;
  std::shared_ptr<Label_Dimension> area_label_;
  Interaction_EditText area_label_edit_interaction_;
  std::shared_ptr<std::function<void(int)>> area_label_listener_;
  std::shared_ptr<Label_Dimension> perimeter_label_;
  Interaction_EditText perimeter_label_edit_interaction_;
  std::shared_ptr<std::function<void(int)>> perimeter_label_listener_;
  Interaction_AddAreaBorderPoint add_point_interaction_;
  Interaction_DragPoint move_interaction_;
  int active_label_ = 0;
  int last_edge_label_ = -1;
  std::shared_ptr<ClipperDrawData> rendered_outline_;
  std::vector<CtrlPoint> rendered_points_;
  int32_t snapshot_counter_ = 0;
};
