/*
 * Picks the crossing nearest to the tap and passes its chain and marker ids to the element, which
 * does the toggling.
 */
#include "editcore/elements/dimstring/Interaction_GChain_DoubleClick_Intersections.h"

#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionCategory.h"

uint32_t Interaction_GChain_DoubleClick_Intersections::get_category() const { return InteractionCategory::kModify; }

Interaction_DoubleClick_Base::Hit Interaction_GChain_DoubleClick_Intersections::hit_test(
    const GPoint& q, const EditCoreGraphics* graphics) {
  // Kept in a local for the whole call, because best points into it.
  const auto crossings = element_->get_display_intersections();
  const GDimString::Intersection* best = nullptr;
  double best_d = 0;
  for (const auto& x : crossings) {
    if (x.kind == 3) continue;  // a cumulative chain's origin
    const double d = point_distance(q, x.point);
    // At equal distances the earlier crossing wins.
    if (!best || d < best_d) {
      best = &x;
      best_d = d;
    }
  }
  if (!best) return {GDimString::kMissedDistance, nullptr};
  auto position = std::make_shared<DoubleClickPosition_Intersection>();
  position->chain_id = best->chain_id;
  position->marker_id = best->marker_id;
  // Scaled so that 1 is the edge of the tap area: 2 mm away gives 0.5.
  return {best_d / element_->display_mm_to_image(graphics, 4), position};
}

void Interaction_GChain_DoubleClick_Intersections::on_double_click(
    const std::shared_ptr<DoubleClickPosition>& position) {
  if (auto p = std::dynamic_pointer_cast<DoubleClickPosition_Intersection>(position)) element_->toggle_intersection(p);
}
