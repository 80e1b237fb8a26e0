/*
 * Offers a fixed point as the target for a dragged point, or for an end or the inside of a dragged
 * segment.
 */
#include "editcore/snapping/SnapElement_point.h"

#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/snapping/SnapElement_lineSegment.h"

void SnapElement_point::snap_point(SnapElementList& list, const GPoint& p) const {
  if (!list.may_offer(this, kPriority)) return;
  list.offer(this, kPriority, point_distance(p, point), point);
}

void SnapElement_point::snap_segment(SnapElementList& list, const GPoint& p1, const GPoint& p2) const {
  if (list.may_offer(this, kPriority)) {
    const double f = point_distance(p1, point);
    const double g = point_distance(p2, point);
    if (f < g)
      list.offer(this, kPriority, f, point);
    else
      list.offer(this, kPriority, g, p1 - (p2 - point));
  }
  // Passing through the point ranks as a segment snap, so an end landing on it wins even from
  // farther away.
  constexpr int kThrough = SnapElement_lineSegment::kPriority;
  if (list.may_offer(this, kThrough)) {
    // A segment of zero length gives NaN here, which is never taken.
    const GPoint foot = p1 == p2 ? p1 : project_point_on_segment(point, p1, p2);
    // Shifts the whole segment sideways: for (0,0)–(10,0) and point (5,1) the foot is (5,0), so p1
    // becomes (0,1).
    list.offer(this, kThrough, point_distance(foot, point), p1 - (foot - point));
  }
}
