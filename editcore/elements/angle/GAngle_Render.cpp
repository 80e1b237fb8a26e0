// GAngle: snapshots, the legs and arc built on the render workers, and drawing.

#include "base/core/CrashLogContext.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/angle/AngleArc.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/elements/angle/GAngleRenderData.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"

std::shared_ptr<ClipperDrawData> GAngle::get_rendered_arc() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_arc_;
}

std::shared_ptr<GElementRenderData> GAngle::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Read under the same lock as the points, so the number belongs to exactly this state. It
  // travels with the snapshot and comes back in take_render_results.
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GAngleRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  data->points = points_;
  data->orientationCCW = orientation_ccw_;
  data->stroke_width = line_width_ * line_width_magnification_;
  data->outline_width = outline_width_;
  data->label_render_data = label_->create_render_data();
  return data;
}

// Compares with the last snapshot made, not with the last result taken, so a change that is
// already being rendered does not count as new.
bool GAngle::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return get_change_counter() != snapshot_counter_ || label_->has_changed_since_render();
}

// Works from the snapshot and holds the mutex only while fetching the label, so the angle can be
// edited during the build.
void GAngle::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  auto* snap = dynamic_cast<GAngleRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GAngle");
  // The label object may be replaced by a read on the GUI thread; the one of
  // the snapshot's time is the one taken under the lock.
  const auto label = get_angle_label();
  if (snap->label_render_data) label->renderGraphics(graphics, snap->label_render_data, flag);
  if (!snap->changed) return;
  const auto& p = snap->points;
  // The arc runs clockwise from the third point's leg to the first point's. Passing p[2] first
  // therefore draws the raw sweep from leg 0 to leg 2, and passing p[0] first draws the rest of
  // the circle, matching oriented(): 90° against 270°.
  snap->arc = snap->orientationCCW
                  ? make_angle_arc_draw_data(graphics, p[0], p[1], p[2], kMinLeg, snap->stroke_width,
                                             snap->outline_width)
                  : make_angle_arc_draw_data(graphics, p[2], p[1], p[0], kMinLeg, snap->stroke_width,
                                             snap->outline_width);
}

void GAngle::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GAngleRenderData*>(data.get());
  if (!snap) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Taken before the early return, because the label can have changed while the angle itself did
  // not.
  if (snap->label_render_data) label_->take_render_results(snap->label_render_data);
  if (!snap->changed) return;
  // A render that built nothing keeps the previous picture.
  if (snap->arc) rendered_arc_ = snap->arc;
  // Points and counter advance even when no arc was built, so a failed build is not repeated until
  // the next change.
  rendered_points_ = snap->points;
  set_taken_counter(snap->change_counter);
}

void GAngle::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  draw_reference_grid(graphics, flags);
  if (rendered_arc_) {
    // Without a host both layers are drawn: the stroke first, then its contour ring.
    if (!host || host->shows_primary_unit_label(flags, active)) {
      rendered_arc_->setLayerColor(1, color_.to_rgba(false, flags, active));
      rendered_arc_->drawLayer(1);
    }
    if (!host || host->shows_alternative_unit_label(flags, active)) {
      rendered_arc_->setLayerColor(2, color_.to_rgba(true, flags, active));
      rendered_arc_->drawLayer(2);
    }
    // The dragged leg is drawn on past its end to twice its length: from (0,0), an end at (100,0)
    // gives a line to (200,0). Dragging the vertex extends both legs.
    if (flags & 2) {
      const GPoint& v = rendered_points_[1];
      const bool d0 = drags_[0].get_state() == InteractionState::Active;
      const bool d1 = drags_[1].get_state() == InteractionState::Active;
      const bool d2 = drags_[2].get_state() == InteractionState::Active;
      if (d0 || d1) graphics.drawLineSegments({v, rendered_points_[0] + (rendered_points_[0] - v)}, 0xFFFFFFFFu);
      if (d1 || d2) graphics.drawLineSegments({v, rendered_points_[2] + (rendered_points_[2] - v)}, 0xFFFFFFFFu);
    }
  }
  // A displayed leg shorter than 40 hides the label. This covers the start of a new stroke and the
  // time before the first render results, when the displayed points coincide.
  if (!label_->is_hidden() && point_distance(rendered_points_[0], rendered_points_[1]) >= kMinLeg &&
      point_distance(rendered_points_[1], rendered_points_[2]) >= kMinLeg)
    label_->draw(graphics, flags);
}
