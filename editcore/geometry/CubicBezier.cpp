/*
 * Evaluates and halves cubic segments by repeated interpolation between neighbouring control
 * points, and gives the two lengths that enclose the curve's own length.
 */
#include "editcore/geometry/CubicBezier.h"

#include "editcore/geometry/PointMath.h"

namespace {

GPoint lerp(const GPoint& a, const GPoint& b, double t) { return a * (1.0 - t) + b * t; }

GPoint half(const GPoint& a, const GPoint& b) { return (a + b) * 0.5; }

}  // namespace

GPoint CubicBezier::point_at(double t) const {
  const GPoint a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
  const GPoint d = lerp(a, b, t), e = lerp(b, c, t);
  return lerp(d, e, t);
}

// Both halves share mid, so they join without a gap. Control x values 0, 0, 8, 8 split into 0, 0,
// 2, 4 and 4, 6, 8, 8.
std::pair<CubicBezier, CubicBezier> CubicBezier::split_half() const {
  const GPoint m01 = half(p0, p1), m12 = half(p1, p2), m23 = half(p2, p3);
  const GPoint m012 = half(m01, m12), m123 = half(m12, m23);
  const GPoint mid = half(m012, m123);
  return {CubicBezier{p0, m01, m012, mid}, CubicBezier{mid, m123, m23, p3}};
}

double CubicBezier::polygon_length() const {
  return point_distance(p0, p1) + point_distance(p1, p2) + point_distance(p2, p3);
}

double CubicBezier::chord_length() const { return point_distance(p0, p3); }
