/*
 * Offers the foot of the perpendicular from the searched point as the snap target, and draws the
 * line as a dashed guide.
 */
#include "editcore/snapping/SnapElement_infiniteLine.h"

#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/snapping/SnapElementList.h"

void SnapElement_infiniteLine::snap_point(SnapElementList& list, const GPoint& p) const {
  // Two equal points give no direction to project on, so such a line offers nothing.
  if (a == b || !list.may_offer(this, kPriority)) return;
  const GPoint foot = project_point_on_line(p, a, b);
  list.offer(this, kPriority, point_distance(p, foot), foot);
}

void SnapElement_infiniteLine::draw(EditCoreGraphics& graphics) const {
  if (is_axis_line)
    graphics.drawDashedLine(0xFFFFFFFFu, 0xFF000000u, a, b);
  else
    graphics.drawDashedLine(0xFFFF0000u, 0xFF00FF00u, a, b);
}
