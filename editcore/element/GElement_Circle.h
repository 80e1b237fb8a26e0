#pragma once
// The second base of the circle elements: the outline that other elements
// snap to, in the plane of the circle's reference.

#include "editcore/geometry/GPoint.h"

class GElement_Circle {
 public:
  virtual ~GElement_Circle() = default;
  // The centre in the reference plane (plane units; image units without a reference).
  virtual GPoint get_plane_center() const = 0;
  // The radius in the reference plane (plane units); not above 0 when the points give no circle.
  virtual double get_plane_radius() const = 0;
  // The centre in image coordinates (the image of the plane centre).
  virtual GPoint get_center() const = 0;
};
