#pragma once
// A circle outline candidate (priority 2), kept in its reference plane so
// that a circle in a tilted plane snaps along its true outline.

#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/snapping/SnapElement.h"

class SnapElement_circle : public SnapElement {
 public:
  static constexpr int kPriority = 2;
  SnapElement_circle(const GPoint& centre, double radius, const PlaneTransform& transform)
      : centre(centre), radius(radius), transform(transform) {}
  void snap_point(SnapElementList& list, const GPoint& p) const override;

  GPoint centre;            // plane coordinates
  double radius;            // plane units
  PlaneTransform transform;  // image to the circle's plane
};
