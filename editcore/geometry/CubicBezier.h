#pragma once
// A cubic Bezier segment from p0 (parameter 0) to p3 (parameter 1), and the
// paths made of them.

#include <utility>
#include <vector>

#include "editcore/geometry/GPoint.h"

struct CubicBezier {
  GPoint p0, p1, p2, p3;  // control points in drawing order

  // The curve point at parameter t (de Casteljau).
  GPoint point_at(double t) const;
  // The two halves at t = 0.5: left (p0 … mid), right (mid … p3).
  std::pair<CubicBezier, CubicBezier> split_half() const;
  // The length of the control polygon p0–p1–p2–p3.
  double polygon_length() const;
  // The distance from p0 to p3.
  double chord_length() const;
};

// Segments in drawing order; in a fitted path each starts where the previous ends.
using BezierPath = std::vector<CubicBezier>;
