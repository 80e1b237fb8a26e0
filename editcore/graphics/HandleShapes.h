#pragma once
// The outlines of the animated handles and the marker, and how their dashes
// are cut, apart from any GL work. Lengths in image units, angles in radians.

#include <array>
#include <cstdint>
#include <vector>

#include "editcore/geometry/GPoint.h"
#include "editcore/style/LinePatternDash.h"

class HandleShapes {
 public:
  // The curved double arrow about (x, y), turned by angle: an arc band of
  // half width lineWidth opening openAngle to each side, with arrowheads of
  // half width tipWidth and length tipLength. 38 points, counter-clockwise.
  static std::vector<GPoint> rotate_handle(double x, double y, double angle, double openAngle, double radius,
                                           double lineWidth, double tipWidth, double tipLength);
  // The four-way arrow cross at (x, y): 24 points.
  static std::vector<GPoint> motion_handle(double x, double y, double armLength, double lineWidth,
                                           double tipWidth, double tipLength);
  // One arrow from (x, y) along the unit direction (dx, dy), its shaft
  // starting lineWidth behind the point: 7 points.
  static std::vector<GPoint> direction_handle(double x, double y, double dx, double dy, double arrowLength,
                                              double lineWidth, double tipWidth, double tipLength);

  struct Marker {
    std::array<float, 12> triangles;          // two triangles, (x, y) each vertex
    std::array<std::vector<GPoint>, 2> outlines;  // each triangle as a closed outline
  };
  // The two opposed arrowheads at (x, y) along the unit direction (dx, dy),
  // s (image units) half their base: tips s/3 + 1.2·s away, bases s/3 away.
  static Marker marker(double x, double y, double s, double dx, double dy);
  // The closed outline cut into 24 pieces of equal length, starting at the
  // fraction phase of its perimeter; the segments of the even pieces go to
  // a, those of the odd ones to b, four floats (x1, y1, x2, y2) each. A
  // piece that passes a corner keeps it.
  static void marker_dashes(const std::vector<GPoint>& outline, double phase, std::vector<float>& a,
                            std::vector<float>& b);

  struct Dashes {
    std::vector<LinePatternDash> a;  // drawn black
    std::vector<LinePatternDash> b;  // drawn white: the rest of the outline
  };
  // The closed polygon cut into dashes periods of two equal halves, moved
  // along its point order by one period every 750 ms at timeMs.
  static Dashes animated_dashes(const std::vector<GPoint>& polygon, int dashes, uint64_t timeMs);

  // Whether every point is finite and small enough for the clipping
  // library's fixed-point form.
  static bool fits_fixed_point(const std::vector<GPoint>& points);
};
