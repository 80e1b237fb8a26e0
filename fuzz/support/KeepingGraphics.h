#pragma once
// Graphics that draw nothing but whose polygon draw data keep the paths they
// are given, so that what an element builds for drawing stays alive and is
// looked at once; text is laid out with the editor's fonts.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "fuzz/support/EditorFonts.h"

class KeepingDrawData : public ClipperDrawData {
 public:
  void draw() override { ++draws; }
  void drawLayer(int32_t) override { ++draws; }
  void setLayerColor(int32_t, uint32_t) override {}
  void setPolygons(const ClipperLib::Paths& p, int32_t, const std::string&) override { paths.push_back(p); }
  void setPolygonsWithBorder(const ClipperLib::Paths& p, int32_t, int32_t, const std::string&, int32_t,
                             double) override {
    paths.push_back(p);
  }
  void addLineSegment(int32_t, const GPoint&, const GPoint&, double) override { ++segments; }
  void transformAll(const AffineTransform&) override {}
  void transformLayer(const AffineTransform&, int32_t) override {}

  std::vector<ClipperLib::Paths> paths;
  int draws = 0;
  int segments = 0;
};

class KeepingGraphics : public EditCoreGraphics {
 public:
  bool isInitialized() const override { return false; }
  std::shared_ptr<FontManager> getFontManager() override {
    // The process's font manager, never freed.
    return std::shared_ptr<FontManager>(&editor_fonts(), [](FontManager*) {});
  }
  uint64_t getTimeMs() const override { return 0; }
  void setViewRect(const BoundingBox& r) override { rect_ = r; }
  BoundingBox getViewRect() const override { return rect_; }
  int32_t renderFrame() override { return 0; }
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return std::make_shared<KeepingDrawData>(); }
  void clear(uint32_t) override {}
  void drawLineSegments(const std::vector<GPoint>& points, uint32_t) override { lines += points.size(); }
  void drawPolyline(const std::vector<GPoint>& points, bool, uint32_t) override { lines += points.size(); }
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

  size_t lines = 0;

 private:
  BoundingBox rect_;
};
