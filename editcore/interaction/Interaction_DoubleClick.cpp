/*
 * Scores a press by its distance over the reach: 10 units away with a reach of 20 gives 0.5.
 * radius_ must be above 0 because it is part of the divisor.
 */
#include "editcore/interaction/Interaction_DoubleClick.h"

#include <limits>

#include "editcore/element/GElement.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/DoubleClickPosition.h"
#include "editcore/input/InteractionConstants.h"

Interaction_DoubleClick_Base::Hit Interaction_DoubleClick::hit_test(const GPoint& point, const EditCoreGraphics*) {
  if (!element_) return {std::numeric_limits<double>::infinity(), nullptr};
  const double reach = radius_ * InteractionConstants::get().handle_reach_factor;
  return {point_distance(point, element_->get_point(point_index_)) / reach, nullptr};
}
