/*
 * Grows, intersects and queries axis-parallel boxes, and builds them for arcs. The builders start
 * from an empty box and feed it points through add_point(), whose first point replaces the
 * negative sizes. Circle arcs need only their ends and axis extremes, while arcs seen through a
 * plane transform are sampled.
 */
#include "editcore/geometry/BoundingBox.h"

#include <algorithm>
#include <cmath>

#include "editcore/geometry/Angles.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/geometry/PointMath.h"

void BoundingBox::add_point(double px, double py) {
  if (is_empty()) {
    *this = BoundingBox(px, py, 0.0, 0.0);
    return;
  }
  if (px < x) {
    // The size must change before the edge moves, as it needs the old x. With x 10, width 5 and px
    // 7, width becomes 8 and x 7, so the right edge stays at 15.
    width += x - px;
    x = px;
  }
  if (py < y) {
    height += y - py;
    y = py;
  }
  if (px > x + width) width = px - x;
  if (py > y + height) height = py - y;
}

void BoundingBox::add_box(const BoundingBox& other) {
  if (is_empty()) {
    *this = other;
    return;
  }
  add_point(other.x, other.y);
  add_point(other.x + other.width, other.y + other.height);
}

void BoundingBox::grow(float m) {
  const float twice = 2.0f * m;
  x -= m;
  y -= m;
  width += twice;
  height += twice;
}

bool BoundingBox::contains(const GPoint& p) const {
  return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height;
}

double BoundingBox::distance_to_point(const GPoint& p) const {
  if (contains(p)) return 0.0;
  // On an axis where p is within the box the gap is 0, which leaves the straight distance to a
  // side. For a box from (0, 0) to (10, 10) and p (13, 14) the gaps are 3 and 4, giving 5.
  const double dx = std::max({x - p.x, 0.0, p.x - (x + width)});
  const double dy = std::max({y - p.y, 0.0, p.y - (y + height)});
  return std::hypot(dx, dy);
}

BoundingBox BoundingBox::from_points(const GPoint& a, const GPoint& b) {
  BoundingBox box;
  box.add_point(a);
  box.add_point(b);
  return box;
}

// Spans 0 to 10 and 20 to 30 give x 20 and width −10. Boxes apart on one axis only have one
// negative size, which is_empty() does not report.
BoundingBox BoundingBox::intersection(const BoundingBox& a, const BoundingBox& b) {
  const double nx = std::max(a.x, b.x);
  const double ny = std::max(a.y, b.y);
  return BoundingBox(nx, ny, std::min(a.x + a.width, b.x + b.width) - nx,
                     std::min(a.y + a.height, b.y + b.height) - ny);
}

BoundingBox BoundingBox::from_arc(const GPoint& centre, double radius, double start, double end) {
  BoundingBox box = from_points(point_on_circle(centre, radius, start), point_on_circle(centre, radius, end));
  const GPoint extremes[] = {GPoint(centre.x + radius, centre.y), GPoint(centre.x - radius, centre.y),
                             GPoint(centre.x, centre.y + radius), GPoint(centre.x, centre.y - radius)};
  const double axes[] = {0.0, M_PI, M_PI / 2, 4.71238898038469};
  for (int i = 0; i < 4; ++i) {
    // extremes and axes are paired by index. An arc of radius 10 from π/4 to 3π/4 has both ends
    // about 7.07 from the centre in y; only the extreme at π/2 extends the box to 10.
    if (angle_in_arc(axes[i], start, end)) box.add_point(extremes[i]);
  }
  return box;
}

BoundingBox BoundingBox::from_plane_arc(const PlaneTransform& t, const GPoint& centre, double radius,
                                        double start, double end) {
  constexpr double kStep = 0.05235987755982988;  // 3 degrees
  // Lifts end to at least start, without which an arc across angle 0 would take no samples: 6.1 to
  // 0.2 becomes 6.1 to about 6.48.
  normalize_angle_range(start, end);
  BoundingBox box;
  // A normalised range spans at most one turn: 121 samples. Non-finite
  // angles normalise to NaN and take none.
  for (double a = start; a <= end; a += kStep) {
    box.add_point(t.plane_to_image(GPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a))));
  }
  return box;
}
