#pragma once
// A DXF sink that keeps nothing and aborts on a value that is no finite
// number, which the drawing writer could not write.

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "editcore/element/DxfSink.h"

class FiniteDxfSink : public DxfSink {
 public:
  void add_lwpolyline(const std::vector<std::pair<double, double>>& points, bool) override {
    for (const auto& p : points) require(p.first, p.second);
  }
  void add_line(const GPoint& a, const GPoint& b) override { require(a.x, a.y, b.x, b.y); }
  void add_arc(const GPoint& center, double radius, double start, double end) override {
    require(center.x, center.y, radius, start, end);
  }

 private:
  template <typename... T>
  static void require(T... values) {
    if (!(std::isfinite(values) && ...)) std::abort();
  }
};
