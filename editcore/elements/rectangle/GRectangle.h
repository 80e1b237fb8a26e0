#pragma once
// The measured rectangle: a true rectangle in the plane of its reference,
// drawn in the image as the quadrilateral that rectangle maps to. It shows
// the lengths of sides 0-1 and 0-3 (labels 0 and 1), its area (label 2) and
// its circumference (label 3). Without a reference the plane is the image
// itself and the side values are whatever was typed.
//
// Corners 0 and 2 and the angle of the plane axis u are the stored geometry;
// corners 1 and 3 always follow from them, so every operation ends by
// deriving the corners from those three, exactly as reading them back does.
//
// Points: 0..3 the corners in outline order, 4 the rotate handle, 5 the
// centre handle. Every member the render worker needs is copied into the
// snapshot under the element mutex; the reference is looked up only while
// the mutex is released.
//
// Area and circumference follow from the sides; side labels sit inside when
// they fit. Corner, side, rotate and centre drags round
// sides to the snap step. The JSON is "rectangle-measure" with the first
// version's forms. The band is cut open at the labels, with ring and inset
// fill, or discs at the corners when it cannot be drawn (GRectangleRenderData).
// Interaction_NewRectangle is its tool.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/element/MixinGElementFillColor.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/interaction/Interaction_DragLine.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/style/ElementColor.h"

class ClipperDrawData;
struct ElementKind;
class Label_Dimension;

class GRectangle : public GElement_Styled, public MixinGElementFillColor {
 public:
  class GRectangleRenderData;
  static constexpr int kRotatePoint = 4;  // the point of the rotate handle
  static constexpr int kCenterPoint = 5;  // the point of the centre handle

  GRectangle();
  ~GRectangle() override;

  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();
  // Registers the "rectangle-measure" class and the maker of its tool.
  // Idempotent; on the main thread at start-up.
  static void register_class();

  // ------------------------------------------------------------ geometry (image coordinates)
  // Stores corners 0 and 2 and the angle (radians) and derives the rest in
  // the reference's plane, taken anew.
  void set_geometry(const GPoint& corner0, const GPoint& corner2, double angle);
  // Takes the reference's plane anew and derives the corners in it.
  void refresh_plane_geometry();
  // Moves corner n (0..3) with the opposite corner fixed, the side lengths
  // rounded to the snap step when snap is set; 4 rotates, 5 moves the centre.
  void move_point(int n, bool snap, const GPoint& p);
  // Moves side k (0: 0-1, 1: 1-2, 2: 2-3, 3: 3-0) parallel to itself so that
  // it passes through p, at a snapped distance from the opposite side.
  void move_edge(int k, const GPoint& p);
  // Turns the rectangle about its centre so that the rotate handle points at p.
  void rotate_to(const GPoint& p);
  // Moves the rectangle so that its centre lies at p.
  void move_center_to(const GPoint& p);
  GPoint rotate_handle_position() const;
  GPoint center_position() const;
  // The four image corners.
  std::array<GPoint, 4> get_corners() const;
  // The four plane corners (the reference's units; image units without one).
  std::array<GPoint, 4> get_plane_corners() const;
  // Radians: direction of the plane axis u.
  double get_angle() const;

  // ------------------------------------------------------------ labels and values
  // Side values measured through the reference, area and circumference from them.
  void update_dimensions();
  // "width" / "height" for the side labels by their image direction.
  void update_label_types();
  // The first label without a value becomes the active one.
  void activate_first_undefined_label();
  // Label alignments, editors and change listeners.
  void initLabel();
  // Whether side label k (0, 1) fits inside its side, as of the last layout.
  bool get_edge_label_fits(int k) const;
  bool get_labels_within_line() const;
  // "rectangle:labels-within-line": whether side labels may sit inside the outline.
  void set_labels_within_line(bool within);

  // ------------------------------------------------------------ style setters
  // "rectangle:show-edge-lengths", "rectangle:show-area", "rectangle:show-circumference".
  void set_show_edge_lengths(bool show);
  void set_show_area(bool show);
  void set_show_circumference(bool show);

  // ------------------------------------------------------------ render results
  bool is_geometry_drawable() const;
  bool has_render_results() const;
  std::shared_ptr<ClipperDrawData> get_draw_data() const;
  // The handle hooks of the rotate and centre points (display positions).
  void draw_rotate_handle(EditCoreGraphics* graphics, const GPoint& position);
  void draw_move_handle(EditCoreGraphics* graphics, const GPoint& position);

  // ------------------------------------------------------------ interactions
  Interaction_DragPoint& get_corner_drag(int i) { return corner_interactions_[static_cast<size_t>(i & 3)]; }
  Interaction_DragLine& get_edge_drag(int i) { return edge_interactions_[static_cast<size_t>(i & 3)]; }
  Interaction_DragPoint& get_rotate_drag() { return rotate_interaction_; }
  Interaction_DragPoint& get_move_drag() { return move_interaction_; }
  Interaction_ActivateAlongPolygon& get_activation() { return activate_interaction_; }

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "rectangle-measure"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryMeasurement; }
  // Never takes the source's document: a prototype keeps none.
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  uint8_t get_lockable_flags() const override { return 3; }
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool can_attach_to_reference() const override { return true; }
  void on_reference_changed(int32_t id) override;
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  // (0, 0) before the first render result.
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 6; }
  void add_snap_elements(SnapElementList& list, int index) override;
  void set_point_drag_state(int index, bool dragged) override;
  // True while any of the six points is dragged, whatever point is asked.
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  int get_num_dimensions() const override { return 2; }
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  // The first active label, -99999 when none is.
  int get_editable_dimension_index() const override;
  void on_dimension_value_set() override;
  std::shared_ptr<Label> get_label(int index) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int index) const override;
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void replace_label(const std::shared_ptr<Label>& label) override;
  void request_value_entry(int index) override;
  void activate_label(int index) override;
  bool has_font() const override { return true; }
  MultiValue get_font_magnification_multi() const override;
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
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed_locked(StyleField field) override;
  std::vector<GElement*> style_font_labels_locked() const override;
  // The font getters answer with label 0.
  const GElement* style_font_label_locked() const override;
  // A passive op that keeps the labels' own steps quiet.
  UndoOp quiet_label_steps();
  // The reference's plane: identity without a document or a reference, and
  // for an id that names no reference. Looked up without the element mutex.
  PlaneTransform lookup_reference_transform() const;
  // Under the mutex: axes from the angle, then every corner from corners 0
  // and 2 in the stored plane.
  void derive_locked(const GPoint& corner0, const GPoint& corner2, double angle);
  // Before a plane operation: the plane taken anew when it was never taken
  // with a document.
  void ensure_plane();
  // Labels, values and layout after a geometry change.
  void after_geometry_change();
  void on_label_changed();
  // Under the mutex: the side labels' line clearance from the line style.
  void update_line_clearances_locked();
  // A label index 0..3, or -1.
  static int label_slot(int index);

  mutable std::recursive_mutex mutex_;
  std::array<GPoint, 4> corners_{};
  double angle_ = 0;
  bool reference_transform_cached_ = false;
  GPoint axis_u_{1, 0};
  GPoint axis_v_{0, -1};
  std::array<GPoint, 4> plane_corners_{};
  GPoint plane_center_{0, 0};
  PlaneTransform reference_transform_;
  std::array<std::shared_ptr<Label_Dimension>, 4> labels_;
  std::array<bool, 2> edge_label_fits_{false, false};
  bool labels_within_line_ = true;
  std::array<std::shared_ptr<std::function<void(int)>>, 4> label_listeners_;
  std::array<Interaction_EditText, 4> label_editors_;
  std::array<Interaction_DragPoint, 4> corner_interactions_;
  Interaction_DragPoint rotate_interaction_;
  Interaction_DragPoint move_interaction_;
  std::array<Interaction_DragLine, 4> edge_interactions_;
  Interaction_ActivateAlongPolygon activate_interaction_;
  std::array<uint8_t, 6> point_drag_state_{};
  bool geometry_drawable_ = false;
  std::shared_ptr<ClipperDrawData> draw_data_;
  bool has_render_results_ = false;
  std::array<GPoint, 6> display_points_{};
  int32_t snapshot_counter_ = 0;
};
