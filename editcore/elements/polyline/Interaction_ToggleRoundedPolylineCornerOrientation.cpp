/*
 * Measures how near a double tap falls to one corner and reverses that corner within a single undo
 * step.
 */
#include "editcore/elements/polyline/Interaction_ToggleRoundedPolylineCornerOrientation.h"

#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/PointMath.h"

Interaction_ToggleRoundedPolylineCornerOrientation::Interaction_ToggleRoundedPolylineCornerOrientation(
    GRoundedPolyline* element, uint32_t corner_id)
    : element_(element), corner_id_(corner_id) {
  set_point(element, static_cast<int32_t>(corner_id), 0);
}

Interaction_DoubleClick_Base::Hit Interaction_ToggleRoundedPolylineCornerOrientation::hit_test(
    const GPoint& point, const EditCoreGraphics*) {
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(radius_copy_ > 0)) return {std::numeric_limits<double>::infinity(), nullptr};
  const double d = point_distance(point, element_->get_point(static_cast<int>(corner_id_)));
  // With a radius of 5, a tap 4 away scores 0.4 and one 10 away scores 1.
  return {d / (2 * radius_copy_), nullptr};
}

void Interaction_ToggleRoundedPolylineCornerOrientation::on_double_click(const std::shared_ptr<DoubleClickPosition>&) {
  UndoOp step;
  // Without an editor the step stays empty and the corner is still reversed.
  if (editcore_) step = editcore_->get_undo_history().begin_step(true, "toggle-rounded-polyline-corner-orientation", element_);
  element_->toggle_corner_orientation(corner_id_);
}
