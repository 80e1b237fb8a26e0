/*
 * Intersects circles with lines and finds the circle through three points. Both functions work on
 * difference vectors and reject degenerate input before dividing or intersecting.
 */
#include "editcore/geometry/CircleMath.h"

#include <cmath>

#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"

std::vector<GPoint> circle_line_intersections(const GPoint& centre, double radius, const GPoint& p1,
                                              const GPoint& p2) {
  const GVector r1 = p1 - centre;
  const GVector r2 = p2 - centre;
  const double dx = r2.x - r1.x;
  const double dy = r2.y - r1.y;
  const double dr2 = dx * dx + dy * dy;
  std::vector<GPoint> out;
  // Equal points define no line, and dr2 is the divisor below.
  if (dr2 == 0.0) return out;
  const double D = r1.x * r2.y - r1.y * r2.x;
  // |D| / √dr2 is the line's distance from the centre, so disc is negative when the line misses
  // the circle. Radius 5 and the line through (0, 3) and (1, 3) give D = −3, disc = 16 and
  // crossings at x = ±4.
  const double disc = radius * radius * dr2 - D * D;
  if (disc < 0.0) return out;
  // A zero factor for a horizontal line would drop the dx · q term and merge both crossings.
  const double s = sign_never_zero(dy);
  const double q = std::sqrt(disc);
  out.emplace_back((s * dx * q + D * dy) / dr2 + centre.x, (q * std::fabs(dy) - D * dx) / dr2 + centre.y);
  if (disc > 0.0) {
    out.emplace_back((D * dy - s * dx * q) / dr2 + centre.x, (-D * dx - q * std::fabs(dy)) / dr2 + centre.y);
  }
  return out;
}

Circle circle_through_three_points(const GPoint& a, const GPoint& b, const GPoint& c) {
  const GVector ab = b - a;
  const GVector bc = c - b;
  const GVector zero(0, 0);
  if (ab == zero || bc == zero || vectors_parallel(ab, bc)) return Circle{GPoint(0, 0), 0.0, false};
  const GPoint m1 = midpoint(a, b);
  const GPoint m2 = midpoint(b, c);
  // The centre is where the perpendicular bisectors of ab and bc meet; the parallel test above
  // ensures that they cross.
  const GPoint centre = line_intersection(m1, m1 + GVector(-ab.y, ab.x), m2, m2 + GVector(-bc.y, bc.x));
  return Circle{centre, point_distance(a, centre), true};
}
