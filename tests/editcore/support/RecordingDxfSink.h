#pragma once
// A DXF sink that records every call with its points.

#include <utility>
#include <vector>

#include "editcore/element/DxfSink.h"

class RecordingDxfSink : public DxfSink {
 public:
  struct Polyline {
    std::vector<std::pair<double, double>> points;
    bool closed;
  };
  void add_lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed) override {
    polylines.push_back({points, closed});
  }
  std::vector<Polyline> polylines;
};
