#pragma once
// The five-lobed outline the render benchmarks triangulate as their element's
// work: heavy enough to matter, the same every run.
#include <clipper.hpp>

#include <cmath>
#include <cstddef>

#include "editcore/geometry/Triangulator.h"

// Triangulates the outline of `points` corners centred at (cx, 0) in image
// pixels (radius about 50 px) and returns the number of triangles.
inline size_t triangulate_star(double cx, int points) {
  ClipperLib::Path path;
  path.reserve(points);
  for (int i = 0; i < points; ++i) {
    const double a = 2 * M_PI * i / points;
    const double r = 4096.0 * 50 * (0.75 + 0.2 * std::cos(5 * a));
    path.push_back({ClipperLib::cInt(std::llround(cx * 4096 + r * std::cos(a))),
                    ClipperLib::cInt(std::llround(r * std::sin(a)))});
  }
  Triangulator t;
  t.set_polygons({path});
  t.triangulate("(bench)");
  return t.get_output().size() / 6;
}
