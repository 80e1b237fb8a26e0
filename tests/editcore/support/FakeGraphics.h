#pragma once
// Graphics for label tests: an optional font manager and polygon draw data
// that record what they are given; every draw data made is kept. It draws
// nothing; its clock stands at a time the test sets.

#include <memory>
#include <utility>
#include <vector>

#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/FakeFontManager.h"

class FakeGraphics : public EditCoreGraphics {
 public:
  std::shared_ptr<FontManager> getFontManager() override { return fonts; }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override {
    auto data = std::make_shared<FakeClipperDrawData>();
    made.push_back(data);
    return data;
  }

  bool isInitialized() const override { return false; }
  uint64_t getTimeMs() const override { return time_ms; }
  void setViewRect(const BoundingBox& r) override { view_rect = r; }
  BoundingBox getViewRect() const override { return view_rect; }
  int32_t renderFrame() override { return 0; }
  void clear(uint32_t) override {}
  void drawLineSegments(const std::vector<GPoint>&, uint32_t) override {}
  void drawPolyline(const std::vector<GPoint>&, bool, uint32_t) override {}
  void drawDashedLine(uint32_t, uint32_t, const GPoint&, const GPoint&) override {}
  void drawThickLine(uint32_t, int32_t, const GPoint&, const GPoint&, double) override {}
  void reserved_1() override {}
  void reserved_2() override {}
  std::pair<double, double> reserved_3() override { return {0, 0}; }
  void drawGrabHandle(int32_t, double, double, double) override {}
  void drawMarker(double, double, double, double, double) override {}
  void drawRotateHandle(double, double, double, double, double, double, double, double) override {}
  void drawMotionHandle(double, double, double, double, double, double) override {}
  void drawDirectionHandle(double, double, double, double, double, double, double, double) override {}

  BoundingBox view_rect;
  uint64_t time_ms = 0;  // the graphics' clock
  std::shared_ptr<FakeFontManager> fonts = std::make_shared<FakeFontManager>();  // null: no fonts
  std::vector<std::shared_ptr<FakeClipperDrawData>> made;
};
