/*
 * Offers the spot on a fixed segment nearest to a dragged point, or to one end of a dragged
 * segment.
 */
#include "editcore/snapping/SnapElement_lineSegment.h"

#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/snapping/SnapElementList.h"

namespace {

// The point of a–b nearest to p; the end itself for a segment of zero length.
GPoint nearest_on(const GPoint& p, const GPoint& a, const GPoint& b) {
  return a == b ? a : project_point_on_segment(p, a, b);
}

}  // namespace

void SnapElement_lineSegment::snap_point(SnapElementList& list, const GPoint& p) const {
  if (!list.may_offer(this, kPriority)) return;
  const GPoint q = nearest_on(p, a, b);
  list.offer(this, kPriority, point_distance(p, q), q);
}

void SnapElement_lineSegment::snap_segment(SnapElementList& list, const GPoint& p1, const GPoint& p2) const {
  if (!list.may_offer(this, kPriority)) return;
  const GPoint q1 = nearest_on(p1, a, b);
  const GPoint q2 = nearest_on(p2, a, b);
  const double e = point_distance(p1, q1);
  const double f = point_distance(p2, q2);
  // The list expects the new p1, so when p2 is as near or nearer its offset is applied to p1. With
  // p1 (0,0), p2 (10,0) and q2 (10,2), p1 becomes (0,2) and p2 lands on q2.
  if (e < f)
    list.offer(this, kPriority, e, q1);
  else
    list.offer(this, kPriority, f, p1 - (p2 - q2));
}
