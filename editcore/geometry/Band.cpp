/*
 * Measures the distance from a point to a rectangle around a segment, settling the inside first
 * and then taking the nearest of the four sides.
 */
#include "editcore/geometry/Band.h"

#include <algorithm>

#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"

double distance_to_band(const Band& band, const GPoint& p) {
  const GPoint& p0 = band.p0;
  const GPoint& p1 = band.p1;
  if (p0.x == p1.x && p0.y == p1.y) return point_distance(p, p0);
  if (is_projection_on_segment(p, p0, p1) && distance_point_to_line(p, p0, p1) <= band.half_width) return 0.0;
  GVector n = p1 - p0;
  normalize_vector(n);
  // For p0 (0, 0), p1 (10, 0) and half_width 2, o is (0, 2), so the long sides run at y = 2 and y
  // = −2.
  const GVector o(-n.y * band.half_width, n.x * band.half_width);
  return std::min({distance_point_to_segment(p, p1 + o, p1 - o), distance_point_to_segment(p, p0 + o, p0 - o),
                   distance_point_to_segment(p, p0 - o, p1 - o), distance_point_to_segment(p, p0 + o, p1 + o)});
}
