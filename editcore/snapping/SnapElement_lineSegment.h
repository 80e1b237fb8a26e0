#pragma once
// A segment candidate (priority 2): an outline edge of another element.

#include "editcore/geometry/GPoint.h"
#include "editcore/snapping/SnapElement.h"

class SnapElement_lineSegment : public SnapElement {
 public:
  static constexpr int kPriority = 2;
  SnapElement_lineSegment(const GPoint& a, const GPoint& b) : a(a), b(b) {}
  void snap_point(SnapElementList& list, const GPoint& p) const override;
  // The nearer end of the moving segment lands on this one.
  void snap_segment(SnapElementList& list, const GPoint& p1, const GPoint& p2) const override;

  GPoint a, b;  // end points, image coordinates
};
