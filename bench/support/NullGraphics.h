#pragma once
// Graphics that draw nothing, for benchmarks that only need a view: its size,
// resolution and transform are set by a subclass or the benchmark.

#include <memory>
#include <utility>
#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/EditCoreGraphics.h"

class NullGraphics : public EditCoreGraphics {
 public:
  bool isInitialized() const override { return false; }
  std::shared_ptr<FontManager> getFontManager() override { return nullptr; }
  uint64_t getTimeMs() const override { return 0; }
  void setViewRect(const BoundingBox& r) override { rect_ = r; }
  BoundingBox getViewRect() const override { return rect_; }
  int32_t renderFrame() override { return 0; }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return nullptr; }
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

 private:
  BoundingBox rect_;
};
