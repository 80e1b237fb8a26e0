#pragma once
// The rectangle reference: four image corners of a rectangle whose width and
// height the user gives. The corners and the two lengths define a projective
// map between the image and the rectangle's plane, in millimetres, through
// which the attached elements measure. It shows a width, a height and an
// (optional) area label.
//
// Every member the render worker needs is copied into the snapshot under the
// element mutex. Setters open their undo step before they take the mutex
// and tell the document of a changed plane only after releasing it, so the
// order of locks is always document, attached element, rectangle.
//
// The outline is built on the render workers into GRectRefRenderData and
// drawn with the plane's grid (draw_plane_grid of flatref/).
// Interaction_NewRect draws the rectangle from one drag in its known
// proportions and attaches the unattached elements to it.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/element/GElement_Reference.h"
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
class ReferenceObjectSize;

class GRectRef : public GElement_Styled, public GElement_Reference {
 public:
  enum GridMode : int { grid_none = 0, grid_subdivisions = 1, grid_fixed_size = 2 };
  enum GridVisibility : int { grid_never = 0, grid_if_active = 1, grid_always = 2 };
  // Subdivision counts are kept within this range: the grid walks 11 times
  // the count in each family, every frame.
  static constexpr int kMaxSubdivisions = 100;

  GRectRef();
  ~GRectRef() override;

  // Registers the "rectangle-reference" class and the maker of its tool.
  // Idempotent; on the main thread at start-up.
  static void register_class();
  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();
  // A count as it is kept: clamped to 0 … kMaxSubdivisions.
  static int clamp_subdivisions(int n);

  // ------------------------------------------------------------ setters (merged undo steps)
  // "rectref:label-placement": 1 places the side labels within their edge when they fit.
  void set_label_placement(int placement);
  // "rectref:grid-visibility".
  void set_grid_visibility(GridVisibility visibility);
  // "rectref:h-subdivisions": grid cells along the width (clamped).
  void set_h_subdivisions(int n);
  // "rectref:v-subdivisions": grid cells along the height (clamped).
  void set_v_subdivisions(int n);
  // "rectref:edge-labels": shows or hides the width and height labels.
  void set_edge_labels(bool show);
  // Shows or hides the area label (the label's own step).
  void set_show_area(bool show);
  // "rectref:set-standard-size": the longer side of the object goes to the
  // side that looks longer in the photo.
  void set_standard_size(const ReferenceObjectSize& size);

  // ------------------------------------------------------------ state
  GridMode get_grid_mode() const;
  void set_grid_mode(GridMode mode);
  GridVisibility get_grid_visibility() const;
  int get_h_subdivisions() const;
  int get_v_subdivisions() const;
  bool get_labels_within_line() const;
  // Whether side label i (0 width, 1 height) is placed within its edge.
  bool is_label_within_line(int i) const;
  // never: no; always: yes; if-active: while active.
  bool is_grid_visible() const;
  std::array<GPoint, 4> get_corners() const;
  // The outline of the last taken render results, or empty.
  std::shared_ptr<ClipperDrawData> get_rendered_outline() const;
  Interaction_DragPoint& get_corner_drag(int i) { return corner_drags_[static_cast<size_t>(i & 3)]; }
  Interaction_DragLine& get_edge_drag(int i) { return edge_drags_[static_cast<size_t>(i & 3)]; }
  Interaction_ActivateAlongPolygon& get_activation() { return activate_; }
  // Whether a side (0 width, 1 height) has a finite length above 0.
  bool side_is_usable(int i) const;

  // ------------------------------------------------------------ GElement_Reference
  // Both sides are finite lengths above 0 and the plane's matrices are finite.
  bool is_valid() const override;
  DimensionValue measure_length(const GPoint& p, const GPoint& q) const override;
  // Radians in the plane at vertex p from r to q.
  DimensionValue measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const override;
  // The absolute plane area.
  DimensionValue measure_area(const std::vector<GPoint>& polygon) const override;
  GPoint image_to_plane(double x, double y) const override;
  GPoint plane_to_image(double x, double y) const override;
  const PlaneTransform& get_plane_transform() const override { return transform_; }
  void draw_grid(EditCoreGraphics& graphics, uint64_t flags) override;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "rectangle-reference"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryReference; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool is_reference() const override { return true; }
  bool can_attach_to_reference() const override { return false; }
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 4; }
  void set_point_drag_state(int index, bool dragged) override;
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  int get_num_dimensions() const override { return 2; }
  // 0 width, 1 height, 2 area; empty for other indices.
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  // "grectref:set-dimension" on label 0 or 1; other indices do nothing.
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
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

  // ------------------------------------------------------------ internal steps
  // Recomputes the plane from the corners and the sides, then tells the
  // document (outside the element mutex).
  void update_transform();
  // The area label's value: width × height, undefined unless both sides are usable.
  void update_area_value();
  // A change reported by label i.
  void on_label_changed(int i);
  // The first visible label with an undefined value becomes the active one.
  void activate_first_undefined_label();
  void update_label_anchor(int i);
  void set_label_alignments();

 private:
  // The style block's hooks.
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed_locked(StyleField field) override;
  std::vector<GElement*> style_font_labels_locked() const override;
  // The font getters answer with label 0 (the width label).
  const GElement* style_font_label_locked() const override;
  // A passive op that keeps the labels' own steps quiet.
  UndoOp quiet_label_steps();
  void set_corner_locked(int index, const GPoint& point);
  // Under the mutex: the side labels' line clearance from the line style.
  void update_line_clearances_locked();
  void subscribe_labels_locked();
  void set_label_types_locked();
  DimensionValue side_value(int i) const;
  // Whether the sides differ from those the plane was last computed with.
  bool sides_changed() const;
  PlaneTransform transform_copy() const;

  mutable std::recursive_mutex mutex_;
  std::array<GPoint, 4> corners_{};
  PlaneTransform transform_;
  // The plane's sides (mm, 1 for an unusable side) as last computed.
  std::array<double, 2> plane_sides_{0, 0};
  bool plane_sides_valid_ = false;
  GridMode grid_mode_ = grid_subdivisions;
  GridVisibility grid_visibility_ = grid_if_active;
  int h_subdivisions_ = 2;
  int v_subdivisions_ = 2;
  std::array<std::shared_ptr<Label_Dimension>, 3> labels_;
  std::array<std::shared_ptr<std::function<void(int)>>, 3> label_listeners_;
  std::array<bool, 2> label_within_line_{false, false};
  bool labels_within_line_ = true;
  std::array<Interaction_EditText, 3> label_edit_interactions_;
  std::array<Interaction_DragPoint, 4> corner_drags_;
  std::array<Interaction_DragLine, 4> edge_drags_;
  Interaction_ActivateAlongPolygon activate_;
  std::array<uint8_t, 4> corner_drag_state_{};
  std::shared_ptr<ClipperDrawData> rendered_outline_;
  std::array<GPoint, 4> rendered_corners_{};
  int32_t snapshot_counter_ = 0;
  bool in_label_change_ = false;
};

// Names of the stored enumerations.
const std::map<int, std::string>& rectref_grid_mode_names();
const std::map<int, std::string>& rectref_grid_visibility_names();
