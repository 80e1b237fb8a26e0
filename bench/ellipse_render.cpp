// A flat ellipse (a = 40 b) with a dashed border (standard pattern 1, dashes
// of 8 and gaps of 2.5 line widths) and its fill, turned into polygons on a
// render worker, as every drag of an axis end does.
// Measured: GEllipse::renderGraphics of a changed snapshot. Its floor, timed
// in the same loop: LinePattern::apply of the same closed outline with the
// same stretched pattern, then setPolygonsWithBorder of its result and
// setPolygons of the fill, the outline built beforehand. Both hand their
// polygons to draw data that triangulates them and outlines the border as the
// real one does before its upload. Counter "ratio": render time over floor
// time; aim at most 1.2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <clipper.hpp>
#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "bench/support/CpuTime.h"
#include "bench/support/NullGraphics.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/ClipperDrawData_OpenGLES2.h"
#include "editcore/style/LinePattern.h"
#include "editcore/style/StandardLinePatterns.h"

namespace {

constexpr double kHalfAxis = 400;
constexpr double kWidth = 2;

// Draw data that triangulates its polygons and the border ring around them,
// as the real one does before its upload, and draws nothing.
class TriangulatingEllipseData : public ClipperDrawData {
 public:
  void draw() override {}
  void drawLayer(int32_t) override {}
  void setLayerColor(int32_t, uint32_t) override {}
  void setPolygons(const ClipperLib::Paths& p, int32_t, const std::string& label) override {
    triangles += ClipperDrawData_OpenGLES2::triangulate(p, label).size();
  }
  void setPolygonsWithBorder(const ClipperLib::Paths& p, int32_t, int32_t, const std::string& label, int32_t join,
                             double width) override {
    if (width > 0)
      triangles += ClipperDrawData_OpenGLES2::triangulate(ClipperDrawData_OpenGLES2::border_ring(p, join, width), label)
                       .size();
    triangles += ClipperDrawData_OpenGLES2::triangulate(p, label).size();
  }
  void addLineSegment(int32_t, const GPoint&, const GPoint&, double) override {}
  void transformAll(const AffineTransform&) override {}
  void transformLayer(const AffineTransform&, int32_t) override {}
  size_t triangles = 0;
};

class TriangulatingEllipseGraphics : public NullGraphics {
 public:
  std::shared_ptr<ClipperDrawData> createPolygonDrawData() override {
    return std::make_shared<TriangulatingEllipseData>();
  }
};

std::shared_ptr<GEllipse> flat_ellipse(const GPoint& c, const GVector& d) {
  auto e = std::make_shared<GEllipse>();
  nlohmann::json j{{"class", "ellipse"},
                   {"center", {{"x", c.x}, {"y", c.y}}},
                   {"axis1", {{"x", d.x}, {"y", d.y}}},
                   {"axis1-length", kHalfAxis},
                   {"axis2-length", kHalfAxis / 40}};
  JsonParser parser(j, "ellipse");
  parser.set_exact_coordinates(true);
  e->readJson(parser, 11, 1);
  e->set_line_width(kWidth);
  e->set_line_pattern(getStandardLinePattern(1));
  return e;
}

void BM_EllipseRender(benchmark::State& state) {
  const GPoint c(600, 500);
  const GVector d(std::cos(0.3), std::sin(0.3));
  auto ellipse = flat_ellipse(c, d);
  const double w = ellipse->get_line_width() * ellipse->get_line_width_magnification();
  const double outline_width = ellipse->get_outline_width();
  // The floor's input: the closed outline, and the pattern scaled so that a
  // whole number of periods fills it.
  const GVector a = d * kHalfAxis, b = GVector(d.y, -d.x) * (kHalfAxis / 40);
  const std::vector<GPoint> outline = GEllipse::outline_points(c, a, b);
  std::vector<GPoint> closed = outline;
  closed.push_back(outline.front());
  double length = 0;
  for (size_t i = 1; i < closed.size(); ++i) length += point_distance(closed[i - 1], closed[i]);
  LinePattern pattern = getStandardLinePattern(1);
  double period = 0;
  for (const LinePatternSegment& s : pattern.pattern) period += s.length * w;
  const double stretch = length / (std::round(length / period) * period);
  for (LinePatternSegment& s : pattern.pattern) s.length *= stretch;
  pattern.force_extend_to_endpoint = false;
  ClipperLib::Path fill(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) ClipperDrawData::to_clipper(outline[i], fill[i]);
  if (!ClipperLib::Orientation(fill)) std::reverse(fill.begin(), fill.end());

  TriangulatingEllipseGraphics graphics;
  double floor = 0, measured = 0;
  size_t dashes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ellipse->needs_redraw();
    auto snapshot = ellipse->create_render_data();
    state.ResumeTiming();
    const double t0 = thread_seconds();
    const ClipperLib::Paths border = LinePattern::apply(closed, pattern, true, true, w);
    TriangulatingEllipseData data;
    data.setPolygonsWithBorder(border, 1, 2, "GEllipse", 1, outline_width);
    data.setPolygons({fill}, 3, "GEllipse:bkg");
    const double t1 = thread_seconds();
    ellipse->renderGraphics(graphics, snapshot, false);
    const double t2 = thread_seconds();
    benchmark::DoNotOptimize(data.triangles);
    dashes = border.size();
    floor += t1 - t0;
    measured += t2 - t1;
    state.PauseTiming();
    ellipse->take_render_results(snapshot);
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["dashes"] = static_cast<double>(dashes);
  state.counters["floor_ms"] = floor * 1e3 / iterations;
  state.counters["measured_ms"] = measured * 1e3 / iterations;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.2;
}

BENCHMARK(BM_EllipseRender)->Unit(benchmark::kMillisecond);

}  // namespace
