#pragma once
// A free ellipse over the photo: a border band, solid or dashed, and a
// semi-transparent fill. It measures nothing, has no labels and is never
// attached to a reference; its geometry lives in image coordinates.
//
// The curve is C + a·cos t·d + b·sin t·p with the unit first-axis direction
// d and p = (d.y, −d.x). Control points: 0 the centre, 1 and 2 the ends of
// the first axis (C ± a·d), 3 and 4 those of the second (C ± b·p). A half
// axis may be negative after a drag past its opposite end: the same curve.
//
// The render worker reads the geometry from the snapshot and the style
// under the element mutex. Setters open their undo step before they take
// the mutex.
//
// Four axis-end drags and a move-rotate gesture that transforms the draw data
// in place; the dash pattern is stretched to a whole number of periods. The
// outline is tessellated, cut and filled from GEllipseRenderData.
// Interaction_NewEllipse draws a circle from the centre through the finger,
// kept above 0.1 image units.

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Styled.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/element/MixinGElementFillColor.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction_ActivateObject.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_MoveRotate.h"
#include "editcore/style/ElementColor.h"
#include "editcore/style/LinePattern.h"

class ClipperDrawData;
struct ElementKind;

class GEllipse : public GElement_Styled, public GElement_WithDistance, public MixinGElementFillColor {
 public:
  // Centre coordinates beyond this magnitude are read as 0 (image units).
  static constexpr double kMaxCenterCoordinate = 1e10;
  // Display millimetres within which an axis-end drag changes only its half axis.
  static constexpr double kNearDragMM = 8.0;

  GEllipse();
  ~GEllipse() override;

  // How the editing core's tables know the kind: its class, tool default and tool.
  static ElementKind kind();

  // ------------------------------------------------------------ geometry
  GPoint get_center() const;
  // The unit first-axis direction.
  GVector get_direction() const;
  // The two half-axis lengths (image units, possibly negative).
  double get_length1() const;
  double get_length2() const;
  // A circle around the centre through point; direction towards it, (1, 0) at the centre.
  void set_axes_through_point(const GPoint& point);
  // The tessellated outline around centre with half axes A and B (image
  // vectors): 2N points from angle 0 round to just before 2π, not closed.
  static std::vector<GPoint> outline_points(const GPoint& centre, const GVector& a, const GVector& b);

  // ------------------------------------------------------------ style
  // "ellipse:line-pattern".
  void set_line_pattern(const LinePattern& pattern);
  LinePattern get_line_pattern() const;
  // "ellipse:show-border", "ellipse:fill-background": stored and written, not drawn.
  void set_show_border(bool show);
  void set_fill_background(bool fill);
  bool get_show_border() const;
  bool get_fill_background() const;
  // The render output of the last taken results, or empty.
  std::shared_ptr<ClipperDrawData> get_rendered_output() const;
  // The embedded interactions, for tests and the editing core.
  Interaction_DragPoint& get_point_drag(int i) { return point_drags_[static_cast<size_t>((i - 1) & 3)]; }
  Interaction_MoveRotate& get_move_interaction() { return move_; }
  Interaction_ActivateObject& get_activation() { return activate_; }

  // ------------------------------------------------------------ GElement
  void setEditCore(ElementHost* host) override;
  std::string get_class_name() const override { return "ellipse"; }
  std::shared_ptr<GElement> new_instance() const override;
  int get_category() const override { return kCategoryAnnotation; }
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_active(bool active) override;
  // Only the geometry lock.
  uint8_t get_lockable_flags() const override { return kLockGeometry; }
  void apply_transform(const AffineTransform& transform) override;
  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  bool can_attach_to_reference() const override { return false; }
  void set_point(int index, const GPoint& point) override;
  GPoint get_point(int index) const override;
  GPoint get_display_point(int index) const override;
  int get_num_points() const override { return 5; }
  void set_point_drag_state(int index, bool dragged) override;
  // Whether point index moves along with the drag in progress.
  bool get_point_drag_state(int index) const override;
  OptionalBoundingBox get_bounding_box() const override;
  std::shared_ptr<GElementRenderData> create_render_data() override;
  void renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) override;
  void take_render_results(std::shared_ptr<GElementRenderData>& data) override;
  void draw(EditCoreGraphics& graphics, uint64_t flags) override;
  void draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) override;
  MagnifierDirection get_magnifier_direction(int index) const override;
  // Sets all three drag flags while the move interaction runs.
  void set_being_transformed(bool transformed) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

  // ------------------------------------------------------------ GElement_WithDistance
  // Distance from the outline (image units); the inside is not near.
  double distance_to(const GPoint& point) const override;

 private:
  // The style block's hooks.
  void follow_style_color_locked(const ElementColor& color) override;
  void style_changed(StyleField field) override;
  std::array<GPoint, 5> points_locked() const;
  // 8 display mm in image units; 0 (every drag the far case) without graphics.
  double near_drag_distance() const;

  mutable std::recursive_mutex mutex_;
  GPoint center_{0, 0};
  GVector direction_{1, 0};
  double length1_ = 0;
  double length2_ = 0;
  bool center_dragged_ = false;
  bool axis1_dragged_ = false;
  bool axis2_dragged_ = false;
  std::array<Interaction_DragPoint, 4> point_drags_;
  Interaction_MoveRotate move_;
  Interaction_ActivateObject activate_;
  std::shared_ptr<ClipperDrawData> rendered_;
  std::array<GPoint, 5> display_points_{};
  LinePattern line_pattern_;
  bool show_border_ = true;
  bool fill_background_ = false;
  int32_t snapshot_counter_ = 0;
};
