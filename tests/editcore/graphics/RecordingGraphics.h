#pragma once
// A drawing interface without GL for the tests of the view and the
// magnifiers: it records the lines the helpers draw.

#include <vector>

#include "editcore/support/FakeGraphics.h"

class RecordingGraphics : public FakeGraphics {
 public:
  struct Call {
    enum Kind { segments, polyline } kind;
    std::vector<GPoint> points;
    bool closed;
    uint32_t colour;
  };

  void drawLineSegments(const std::vector<GPoint>& points, uint32_t colour) override {
    calls.push_back({Call::segments, points, false, colour});
  }
  void drawPolyline(const std::vector<GPoint>& points, bool closed, uint32_t colour) override {
    calls.push_back({Call::polyline, points, closed, colour});
  }

  std::vector<Call> calls;
};
