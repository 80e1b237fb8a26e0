#pragma once
// Circles through points and across lines.

#include <vector>

#include "editcore/geometry/GPoint.h"

// A circle found from points; valid is false when none exists.
struct Circle {
  GPoint centre;        // in the units of the given points
  double radius = 0.0;  // in the same units
  bool valid = false;   // false when no circle passes through the points
};

// The crossings of the circle (centre, radius) with the line through p1 and
// p2: none, one for a tangent, or two.
std::vector<GPoint> circle_line_intersections(const GPoint& centre, double radius, const GPoint& p1,
                                              const GPoint& p2);
// The circle through a, b and c; invalid (centre (0, 0), radius 0) when two
// consecutive points coincide or the three lie on a line.
Circle circle_through_three_points(const GPoint& a, const GPoint& b, const GPoint& c);
