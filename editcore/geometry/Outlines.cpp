/*
 * Builds outlines by shifting edges sideways and intersecting the shifted lines of neighbouring
 * edges. Both list functions treat their input as closed and run one step past the last vertex, so
 * the outline ends where it began.
 */
#include "editcore/geometry/Outlines.h"

#include <cstddef>

#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"

namespace {

// The offset of the edge from a to b, at distance d to its side (dy, −dx).
GVector edge_offset(const GPoint& a, const GPoint& b, double d) {
  GVector o(b.y - a.y, -(b.x - a.x));
  // A zero-length edge keeps a zero offset, since normalize_vector leaves a zero vector alone.
  normalize_vector(o);
  return o * d;
}

}  // namespace

std::vector<GPoint> offset_polygon(const std::vector<GPoint>& polygon, double distance) {
  const std::size_t n = polygon.size();
  std::vector<GPoint> out;
  if (n == 0) return out;
  out.reserve(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i = 0.
    const GPoint& prev = polygon[(i + n - 1) % n];
    const GPoint& cur = polygon[i % n];
    const GPoint& next = polygon[(i + 1) % n];
    const GVector o1 = edge_offset(prev, cur, distance);
    const GVector o2 = edge_offset(cur, next, distance);
    out.push_back(line_intersection(prev + o1, cur + o1, cur + o2, next + o2));
  }
  return out;
}

std::vector<GPoint> thick_polyline_outline(const std::vector<GPoint>& points, double width) {
  const std::size_t n = points.size();
  std::vector<GPoint> out;
  if (n == 0) return out;
  out.reserve(4 * (n + 1));
  const double d = width * 0.5;
  for (std::size_t i = 0; i <= n; ++i) {
    const GPoint& prev = points[(i + n - 1) % n];
    const GPoint& cur = points[i % n];
    const GPoint& next = points[(i + 1) % n];
    const GVector o1 = edge_offset(prev, cur, d);
    const GVector o2 = edge_offset(cur, next, d);
    // A positive turn puts the inner corner on the −o side. With width 2 and the vertices (0, 0),
    // (4, 0), (4, 4), the middle one gives m = (3, 1) and the outer points (4, −1) and (5, 0).
    if (cross_product_2d(prev, cur, next) > 0.0) {
      const GPoint m = line_intersection(prev - o1, cur - o1, cur - o2, next - o2);
      out.insert(out.end(), {cur + o1, m, cur + o2, m});
    } else {
      const GPoint m = line_intersection(prev + o1, cur + o1, cur + o2, next + o2);
      // Both branches alternate the +o side and the −o side, in that order, so even and odd
      // positions each follow one side of the stroke.
      out.insert(out.end(), {m, cur - o1, m, cur - o2});
    }
  }
  return out;
}

std::array<GPoint, 4> segment_rectangle(const GPoint& p0, const GPoint& p1, double half_width) {
  GVector n = p1 - p0;
  normalize_vector(n);
  const GVector o(half_width * n.y, -half_width * n.x);
  return {p0 + o, p1 + o, p1 - o, p0 - o};
}
