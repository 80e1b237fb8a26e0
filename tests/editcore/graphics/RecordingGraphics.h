#pragma once
// A drawing interface without GL for the tests of the view and the
// magnifiers: it records what the helpers draw.

#include <vector>

#include "editcore/graphics/EditCoreGraphics.h"

class RecordingGraphics : public EditCoreGraphics {
 public:
  struct Call {
    enum Kind { segments, polyline } kind;
    std::vector<GPoint> points;
    bool closed;
    uint32_t colour;
  };

  bool isInitialized() const override { return false; }
  std::shared_ptr<FontManager> getFontManager() const override { return nullptr; }
  uint64_t getTimeMs() const override { return 0; }
  void setViewRect(const BoundingBox& r) override { rect = r; }
  BoundingBox getViewRect() const override { return rect; }
  int32_t renderFrame() override { return 0; }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return nullptr; }
  void clear(uint32_t) override {}
  void drawLineSegments(const std::vector<GPoint>& points, uint32_t colour) override {
    calls.push_back({Call::segments, points, false, colour});
  }
  void drawPolyline(const std::vector<GPoint>& points, bool closed, uint32_t colour) override {
    calls.push_back({Call::polyline, points, closed, colour});
  }
  void drawDashedLine(uint32_t, uint32_t, const GPoint&, const GPoint&) override {}
  void drawThickLine(uint32_t, int32_t, const GPoint&, const GPoint&, double) override {}
  void reserved_1() override {}
  void reserved_2() override {}
  std::pair<double, double> reserved_3() override { return {0, 0}; }

  // Runs the assignment again, as a touch update does.
  void reassign() { assign_magnifier_placements(); }

  BoundingBox rect;
  std::vector<Call> calls;
};
