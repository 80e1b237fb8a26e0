/*
 * Leaves both the search and the toggling to the element; the position found by hit_test comes
 * back in on_double_click.
 */
#include "editcore/elements/dimstring/Interaction_GChain_DoubleClick_Segments.h"

#include "editcore/interaction/InteractionCategory.h"

uint32_t Interaction_GChain_DoubleClick_Segments::get_category() const { return InteractionCategory::kModify; }

Interaction_DoubleClick_Base::Hit Interaction_GChain_DoubleClick_Segments::hit_test(const GPoint& q,
                                                                                   const EditCoreGraphics* graphics) {
  auto position = element_->segment_position_at(q);
  if (!position.first) return {GDimString::kMissedDistance, nullptr};
  // The distance is divided by 2 mm in image units, so a tap 1 mm away gives 0.5.
  return {position.second / element_->display_mm_to_image(graphics, 2), position.first};
}

void Interaction_GChain_DoubleClick_Segments::on_double_click(const std::shared_ptr<DoubleClickPosition>& position) {
  if (auto p = std::dynamic_pointer_cast<DoubleClickPosition_Segment>(position)) element_->toggle_segment(p);
}
