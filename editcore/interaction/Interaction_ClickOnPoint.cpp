/*
 * Measures a tap against the element's display point; the largest double makes a missing element
 * lose every comparison.
 */
#include "editcore/interaction/Interaction_ClickOnPoint.h"

#include <limits>

#include "editcore/element/GElement.h"
#include "editcore/geometry/PointMath.h"

double Interaction_ClickOnPoint::distance_to(const GPoint& point) {
  if (!element_) return std::numeric_limits<double>::max();
  return point_distance(point, element_->get_display_point(point_index_));
}
