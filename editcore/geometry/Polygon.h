#pragma once
// Polygons: point lists closed implicitly from the last point back to the
// first. Signs follow image coordinates: points running from +x towards +y
// (clockwise on the screen) have a positive area.

#include <cstddef>
#include <vector>

#include "editcore/geometry/GPoint.h"

class Polygon {
 public:
  Polygon() = delete;

  // The signed area in squared point units; fewer than three points give 0.
  static double area(const std::vector<GPoint>& points);
  // The centroid, or invalid_point when there are no points or the area is 0.
  static GPoint centroid(const std::vector<GPoint>& points);
  // Even-odd inside test; left and top borders count as inside.
  static bool contains_point(const std::vector<GPoint>& points, const GPoint& p);
  // Whether two edges without a shared point meet (touching counts,
  // overlapping collinear edges do not).
  static bool is_self_intersecting(const std::vector<GPoint>& points);
  // Whether one of the two edges at corner meets an edge that shares no
  // point with it, tested as is_self_intersecting tests that pair. For a
  // polygon that did not cross itself before corner moved, this is
  // is_self_intersecting in linear time. A corner out of range: the whole test.
  static bool corner_edges_intersect(const std::vector<GPoint>& points, std::size_t corner);
};
