#pragma once
// The perspective line: distances along one straight line of the photo that
// runs into its depth. Points 0, 1 and 2 carry known values; from their
// image positions a one-dimensional projective map between image distance
// along the line and real distance follows, and every measurement point
// (ids 3 and up) shows its real distance from point 0 through it.
//
// Every position is position 0 + distance × direction with a unit
// direction; every operation that moves points restores that, so a line is
// stored and rebuilt exactly from point 0, the direction and the distances.
//
// Dimension numbers are list positions; label and point numbers are ids.
// The render worker reads only the snapshot. Setters open their undo step
// before they take the mutex, and other elements are told of changes only
// with it released.
//
// An optional offset is added to every measured value; measurement points are
// added and removed, and a grid of whole steps runs up to the vanishing point.
// Bar, ticks and triangles render from GLTRefRenderData. Interaction_NewLTRef
// drags from the zero point and spreads points 1 to 3 over the dragged segment.

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/elements/perspline/PerspectiveLinePoint.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_ActivateObject.h"
#include "editcore/style/ElementColor.h"
#include "editcore/units/DimensionValue.h"

class ClipperDrawData;
class Dimension;
struct ElementKind;

class GPerspectiveLine : public GElement_Styled, public GElement_WithDistance {
 public:
  enum class LengthTransferState : int { Degenerate = 0, Undefined = 1, Valid = 2 };
  // Relative rounding within which a point counts as at the vanishing point:
  // q = C·s + D is computed from terms of magnitude |C·s| + |D|, so a q
  // within a few units in the last place of them has no sign to trust.
  static constexpr double kVanishingEpsilon = 8 * 2.220446049250313e-16;

  GPerspectiveLine();
  ~GPerspectiveLine() override;

  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();

  // ------------------------------------------------------------ points
  // Appends a point with this id at (0, 0), distance 0, with its label and interactions.
  void add_measurement_point(int id);
  // The context toolbar's "add" (mode 1: between the two farthest points;
  // mode 0: 100 units beyond the far end), as undo step
  // "perspline:add-measurement-point"; the new id.
  int insert_measurement_point(int mode);
  // Removes a measurement point (id above 2), as undo step "perspline:remove-measurement-point".
  void remove_measurement_point(int id);
  // Removes the first measurement point whose label is active; nothing without one.
  void remove_active_measurement_point();
  // Rebuilds the line: point i at origin + distances[i] × direction.
  // Points beyond the list are added with labels and interactions.
  void set_geometry(const std::vector<double>& distances, const GPoint& origin, const GVector& direction);
  // The list position of the point with this id, -1 when none.
  int index_of_point(int id) const;
  // Ids in increasing distance; with all false only those of positions 3 and up.
  std::vector<int> sorted_point_ids(bool all) const;
  void update_ends();
  // Anchors the label at list position.
  void place_label(int position);
  // Copies of the points (their positions and distances, labels and interactions shared).
  std::vector<PerspectiveLinePoint> get_line_points() const;
  GVector get_direction() const;
  int get_min_end() const;
  int get_max_end() const;

  // ------------------------------------------------------------ values
  // The length transfer and every measurement value.
  void update_values();
  LengthTransferState get_transfer_state() const;
  // (a, b, c, d) of the last valid build.
  std::array<double, 4> get_transfer() const;
  std::array<double, 4> get_inverse_transfer() const;
  // "perspline:offset": the value added to every measured value; empty removes it.
  void set_offset(const std::shared_ptr<Dimension>& offset);
  std::shared_ptr<Dimension> get_offset() const;
  // The label value of point id (undefined for an id the line does not hold).
  DimensionValue get_value(int id) const;
  // The first point without a value gets the only active label.
  void activate_first_undefined_label();
  // A label reported a change: measures again when a reference value changed.
  void on_value_changed();
  bool has_uniform_label_fonts() const;
  // update_values, tells the document, needs_redraw.
  void refresh();

  // ------------------------------------------------------------ style
  // "perspline:grid-visibility".
  void set_grid_visibility(GRectRef::GridVisibility visibility);
  GRectRef::GridVisibility get_grid_visibility() const;
  bool is_grid_visible() const;
  std::shared_ptr<ClipperDrawData> get_rendered_polygon() const;

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "perspective-line"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryMarker; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  void confirm() override;
  // A measurement point's active label removes that point; otherwise false.
  bool delete_selection() override;
  bool is_reference() const override { return false; }
  bool can_attach_to_reference() const override { return false; }
  void set_point(int id, const GPoint& point) override;
  GPoint get_point(int id) const override;
  GPoint get_display_point(int id) const override;
  int get_num_points() const override;
  void set_point_drag_state(int id, bool dragged) override;
  bool get_point_drag_state(int id) const override;
  OptionalBoundingBox get_bounding_box() const override;
  int get_num_dimensions() const override;
  std::shared_ptr<Dimension> get_dimension(int position) const override;
  void set_dimension(int position, const std::shared_ptr<Dimension>& dimension) override;
  int get_editable_dimension_index() const override;
  void on_dimension_value_set() override;
  // 0 up: the next point along the line; 1 down: the previous; others nothing.
  void nudge(int direction) override;
  std::shared_ptr<Label> get_label(int id) const override;
  std::shared_ptr<Label_Dimension> get_label_dimension(int id) const override;
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool include_hidden) const override;
  void replace_label(const std::shared_ptr<Label>& label) override;
  void request_value_entry(int id) override;
  void activate_label(int id) override;
  std::optional<int> get_active_label() const override;
  bool has_font() const override { return true; }
  MultiValue get_font_magnification_multi() const override;
  // Nothing: the labels are anchored by place_label.
  void update_label_layout() override {}
  std::shared_ptr<GElementRenderData> create_render_data() override;
  bool has_changed_since_render() const override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

  // ------------------------------------------------------------ GElement_WithDistance
  // Distance from the segment between the two ends (image units).
  double distance_to(const GPoint& point) const override;

 private:
  // The style block's hooks.
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed(StyleField field) override;
  std::vector<GElement*> style_font_labels_locked() const override;
  // The font getters answer with the label of point 0, when there is one.
  const GElement* style_font_label_locked() const override;
  // A passive op that keeps the labels' own steps quiet.
  UndoOp quiet_label_steps();
  // Every position from point 0, the direction and the distances.
  void rebuild_positions_locked();
  // Every distance from the positions, then the positions from the distances.
  void renew_distances_locked();
  void update_ends_locked();
  void place_label_locked(int position);
  std::vector<int> sorted_point_ids_locked(bool all) const;
  int index_of_point_locked(int id) const;
  int next_id_locked() const;
  // The reference values of positions 0, 1, 2.
  std::array<DimensionValue, 3> reference_values_locked() const;
  // Stops the running interactions of a point about to go.
  void end_point_interactions(const PerspectiveLinePoint& point);
  void subscribe(PerspectiveLinePoint& point);
  static void format_zero_label(Label_Dimension& label);

  mutable std::recursive_mutex mutex_;
  std::vector<PerspectiveLinePoint> points_;
  int min_end_ = 0;
  int max_end_ = 3;
  // A unit vector from the start: a stored new line reads back without a problem.
  GVector direction_{1, 0};
  std::shared_ptr<Dimension> offset_;
  LengthTransferState transfer_state_ = LengthTransferState::Degenerate;
  std::array<double, 4> transfer_{0, 0, 0, 0};
  std::array<double, 4> inverse_transfer_{0, 0, 0, 0};
  // Whether the transfer and its inverse are finite: the grid places nothing otherwise.
  bool transfer_finite_ = false;
  GRectRef::GridVisibility grid_visibility_ = GRectRef::grid_if_active;
  Interaction_ActivateObject activate_;
  std::shared_ptr<ClipperDrawData> rendered_polygon_;
  std::vector<GPoint> rendered_points_;
  int32_t snapshot_counter_ = 0;
  // The reference values the measurement values were last computed from.
  std::array<DimensionValue, 3> used_values_{};
  bool in_value_change_ = false;
};
