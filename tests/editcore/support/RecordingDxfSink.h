#pragma once
// A DXF sink that records every call with its arguments, and their order.

#include <string>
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
    calls.push_back('p');
  }
  struct Line {
    GPoint a, b;
  };
  struct Arc {
    GPoint center;
    double radius, start_angle, end_angle;
  };
  // Every call in order: 'p' polyline, 'l' line, 'a' arc.
  void add_line(const GPoint& a, const GPoint& b) override {
    lines.push_back({a, b});
    calls.push_back('l');
  }
  void add_arc(const GPoint& center, double radius, double start_angle, double end_angle) override {
    arcs.push_back({center, radius, start_angle, end_angle});
    calls.push_back('a');
  }
  std::vector<Polyline> polylines;
  std::vector<Line> lines;
  std::vector<Arc> arcs;
  std::string calls;
};
