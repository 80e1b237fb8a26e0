#pragma once
// A point candidate (priority 3): a corner or an intersection.

#include "editcore/geometry/GPoint.h"
#include "editcore/snapping/SnapElement.h"

class SnapElement_point : public SnapElement {
 public:
  static constexpr int kPriority = 3;
  explicit SnapElement_point(const GPoint& point) : point(point) {}
  void snap_point(SnapElementList& list, const GPoint& p) const override;
  // The segment lands with its nearer end on the point, or passes through it (priority 2).
  void snap_segment(SnapElementList& list, const GPoint& p1, const GPoint& p2) const override;

  GPoint point;  // image coordinates
};
