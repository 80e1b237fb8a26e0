#pragma once
// What an element writes into a DXF drawing. The export's drawing writer
// implements it; the editing core only hands it geometry. Coordinates are
// reference-plane coordinates as the plane transform gives them (y as it
// is; the writer turns the axis for the drawing).

#include <utility>
#include <vector>

class DxfSink {
 public:
  virtual ~DxfSink() = default;

  // One LWPOLYLINE through points ((x, y) in plane units), closed or open.
  virtual void add_lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed) = 0;
};
