#pragma once
// Do-nothing graphics whose polygon draw data triangulate what they are
// given, as the real ones do before their upload, and draw nothing: the
// polygon work of a render without a GL context.

#include <memory>
#include <string>

#include <clipper.hpp>

#include "bench/support/NullGraphics.h"
#include "editcore/geometry/Triangulator.h"
#include "editcore/graphics/ClipperDrawData.h"

class TriangulatingData : public ClipperDrawData {
 public:
  void draw() override {}
  void drawLayer(int32_t) override {}
  void setLayerColor(int32_t, uint32_t) override {}
  void setPolygons(const ClipperLib::Paths& p, int32_t, const std::string&) override { triangulate(p); }
  void setPolygonsWithBorder(const ClipperLib::Paths& p, int32_t, int32_t, const std::string&, int32_t,
                             double) override {
    triangulate(p);
  }
  void addLineSegment(int32_t, const GPoint&, const GPoint&, double) override {}
  void transformAll(const AffineTransform&) override {}
  void transformLayer(const AffineTransform&, int32_t) override {}
  // The triangles of p, as a floor measures the triangulator on its own.
  static int32_t triangulate(const ClipperLib::Paths& p) {
    Triangulator t;
    t.set_polygons(p);
    t.triangulate("bench");
    return t.get_triangle_count();
  }
};

class TriangulatingGraphics : public NullGraphics {
 public:
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override { return std::make_shared<TriangulatingData>(); }
};
