/*
 * Measures how points, lines and segments in the plane relate: distances, projections, crossings
 * and a triangle test. The projections work along a unit direction, so their parameter is a length
 * in the units of the points, while the crossing tests share one solver whose parameters run from
 * 0 to 1 along each segment. Coinciding points are answered differently from function to function:
 * some fall back to a distance from an end point, others let NaN through.
 */
#include "editcore/geometry/LineMath.h"

#include <algorithm>
#include <cmath>

#include "editcore/geometry/Matrix2.h"
#include "editcore/geometry/PointMath.h"

namespace {

// The common terms of the intersection of the lines a0–a1 and b0–b1.
struct Crossing {
  double den;  // 0 for parallel lines
  double t;    // parameter along a
  double u;    // parameter along b
};

// Solves a0 + t·(a1 − a0) = b0 + u·(b1 − b0). For a from (0, 0) to (4, 0) and b from (1, −1) to
// (1, 1), den is 8, t is 0.25 and u is 0.5, the point (1, 0). With den 0, t and u are not finite.
Crossing crossing(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1) {
  Crossing c;
  c.den = (b1.y - b0.y) * (a1.x - a0.x) - (b1.x - b0.x) * (a1.y - a0.y);
  const double inv = 1.0 / c.den;
  c.t = ((a0.y - b0.y) * (b1.x - b0.x) - (a0.x - b0.x) * (b1.y - b0.y)) * inv;
  c.u = ((a1.x - a0.x) * (a0.y - b0.y) - (a1.y - a0.y) * (a0.x - b0.x)) * inv;
  return c;
}

}  // namespace

double distance_point_to_segment(const GPoint& p, const GPoint& s0, const GPoint& s1) {
  const GVector d = s1 - s0;
  // Without this return the zero direction would give distance 0 for any finite p.
  if (d.x == 0.0 && d.y == 0.0) return point_distance(p, s0);
  GVector n = d;
  normalize_vector(n);
  const double len = vector_length(d);
  const double t = n.dot(p - s0);
  if (t < 0.0) return point_distance(p, s0);
  if (t > len) return point_distance(p, s1);
  return std::fabs(n.y * (p.x - s0.x) - (p.y - s0.y) * n.x);
}

double distance_point_to_line(const GPoint& p, const GPoint& l0, const GPoint& l1) {
  const GVector v = l1 - l0;
  const double g = vector_length(v);
  if (g == 0.0) return point_distance(p, l0);
  // The cross product is the area of a parallelogram on the base v; divided by the base length it
  // leaves the height.
  return std::fabs((p.x - l0.x) * v.y - (p.y - l0.y) * v.x) / g;
}

double projection_parameter(const GPoint& p, const GPoint& s0, const GPoint& s1) {
  GVector n = s1 - s0;
  normalize_vector(n);
  return (p - s0).dot(n);
}

bool is_projection_on_segment(const GPoint& p, const GPoint& s0, const GPoint& s1) {
  const double t = projection_parameter(p, s0, s1);
  return 0.0 <= t && t <= point_distance(s0, s1);
}

GPoint project_point_on_line(const GPoint& p, const GPoint& l0, const GPoint& l1) {
  const GVector d = l1 - l0;
  const GVector n = d / std::hypot(d.x, d.y);
  return l0 + n * (p - l0).dot(n);
}

GPoint project_point_on_segment(const GPoint& p, const GPoint& s0, const GPoint& s1) {
  const GVector d = s1 - s0;
  const double len = std::hypot(d.x, d.y);
  const GVector n = d / len;
  double t = (p - s0).dot(n);
  t = t > len ? len : std::max(t, 0.0);
  return s0 + n * t;
}

bool segments_intersect(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1) {
  const Crossing c = crossing(a0, a1, b0, b1);
  if (c.den == 0.0) return false;
  return 0.0 <= c.u && c.u <= 1.0 && 0.0 <= c.t && c.t <= 1.0;
}

bool segment_crosses_line(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1) {
  const Crossing c = crossing(a0, a1, b0, b1);
  if (c.den == 0.0) return false;
  return 0.0 <= c.t && c.t <= 1.0;
}

bool lines_parallel(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1) {
  return crossing(a0, a1, b0, b1).den == 0.0;
}

GPoint line_intersection(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1) {
  const Crossing c = crossing(a0, a1, b0, b1);
  return a0 + (a1 - a0) * c.t;
}

bool point_in_triangle(const GPoint& p, const GPoint& a, const GPoint& b, const GPoint& c) {
  const GVector e1 = b - a;
  const GVector e2 = c - a;
  // The edges are the matrix columns, so this solves p − a = u·e1 + v·e2 for either winding.
  const GVector uv = Matrix2(e1.x, e2.x, e1.y, e2.y).inverse().apply(p - a);
  return uv.x > 0.0 && uv.y > 0.0 && uv.x + uv.y < 1.0;
}
