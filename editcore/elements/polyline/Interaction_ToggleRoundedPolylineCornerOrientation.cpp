#include "editcore/elements/polyline/Interaction_ToggleRoundedPolylineCornerOrientation.h"

#include "editcore/elements/polyline/GRoundedPolyline.h"

namespace {
// Reach of the double tap around the corner's handle, image units.
constexpr double kReach = 24;
}  // namespace

Interaction_ToggleRoundedPolylineCornerOrientation::Interaction_ToggleRoundedPolylineCornerOrientation(
    GRoundedPolyline* element, uint32_t corner_id)
    : element_(element), corner_id_(corner_id) {
  set_point(element, static_cast<int32_t>(corner_id), kReach);
}

void Interaction_ToggleRoundedPolylineCornerOrientation::on_double_click(const std::shared_ptr<DoubleClickPosition>&) {}
