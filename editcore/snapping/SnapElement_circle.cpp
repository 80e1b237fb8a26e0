#include "editcore/snapping/SnapElement_circle.h"

#include "editcore/geometry/PointMath.h"
#include "editcore/snapping/SnapElementList.h"

void SnapElement_circle::snap_point(SnapElementList& list, const GPoint& p) const {
  if (!list.may_offer(this, kPriority)) return;
  // A pointer mapped onto the centre leaves the direction zero: the centre is offered.
  GVector direction = transform.image_to_plane(p) - centre;
  normalize_vector(direction);
  const GPoint q = transform.plane_to_image(centre + direction * radius);
  list.offer(this, kPriority, point_distance(p, q), q);
}
