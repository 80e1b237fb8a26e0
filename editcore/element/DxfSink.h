#pragma once
// What an element writes into a DXF drawing. The export's drawing writer
// implements it; the editing core only hands it geometry. Coordinates are
// reference-plane coordinates as the plane transform gives them (y as it
// is; the writer turns the axis for the drawing).

#include <utility>
#include <vector>

#include "editcore/geometry/GPoint.h"

class DxfSink {
 public:
  virtual ~DxfSink() = default;

  // One LWPOLYLINE through points ((x, y) in plane units), closed or open.
  virtual void add_lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed) = 0;
  // One LINE from plane point a to plane point b.
  virtual void add_line(const GPoint& a, const GPoint& b) = 0;
  // One ARC around a plane centre, running counter-clockwise in the drawing
  // from the start to the end angle (radians, as the plane measures them).
  virtual void add_arc(const GPoint& center, double radius, double start_angle, double end_angle) = 0;
};
