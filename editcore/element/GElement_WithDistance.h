#pragma once
// The second base of elements that can be hit at their outline.

#include "editcore/geometry/GPoint.h"

class GElement_WithDistance {
 public:
  virtual ~GElement_WithDistance() = default;
  // The distance of an image point from the element, in image units.
  virtual double distance_to(const GPoint& point) const = 0;
};
