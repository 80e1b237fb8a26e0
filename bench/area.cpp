// An area of 100 corners attached to a perspective reference, one corner
// flagged for removal so that two of its edges are dashed.
// BM_AreaCornerMove: one corner move (GArea::set_point), which measures the
// whole area again and lays its labels out. Its floor, timed in the same
// loop: the crossing test of every pair of edges, the 100 plane lengths and
// one plane area through the same transform, as bare loops. Aim: ratio at most 2.
// BM_AreaRender: GArea::renderGraphics of a changed snapshot. Its floor: the
// Clipper offsets of the same stroke paths and of the inset, and the
// triangulator on their results, the paths built beforehand. Aim: ratio at most 1.2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <clipper.hpp>

#include "bench/support/CpuTime.h"
#include "bench/support/TriangulatingGraphics.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "tests/editcore/support/PerspectiveReference.h"

namespace {

constexpr int kCorners = 100;

std::vector<GPoint> corners() {
  std::vector<GPoint> out;
  for (int i = 0; i < kCorners; ++i) {
    const double a = 2 * M_PI * i / kCorners;
    out.emplace_back(110 + 60 * std::cos(a), 90 + 50 * std::sin(a));
  }
  return out;
}

struct Setup {
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::shared_ptr<PerspectiveReference> reference = std::make_shared<PerspectiveReference>();
  std::shared_ptr<GArea> area = std::make_shared<GArea>();
  Setup() {
    core->add_element(reference);
    core->add_element(area);
    area->set_border_points(corners());
    area->set_reference_id(reference->get_id());
    area->set_line_width(2);
    area->set_remove_flag(area->get_ctrl_points()[10].id, true);
    area->update_measurements();
  }
};

bool crosses(const GPoint& a, const GPoint& b, const GPoint& c, const GPoint& d) {
  const auto side = [](const GPoint& p, const GPoint& q, const GPoint& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

void BM_AreaCornerMove(benchmark::State& state) {
  Setup s;
  const PlaneTransform& t = s.reference->get_plane_transform();
  std::vector<GPoint> p = corners();
  const int id = s.area->get_ctrl_points()[0].id;
  double floor = 0, measured = 0;
  int k = 0;
  for (auto _ : state) {
    const GPoint to(170 + (k++ % 7), 90);
    p[0] = to;
    const double t0 = thread_seconds();
    const size_t n = p.size();
    bool crossing = false;
    for (size_t i = 0; i < n && !crossing; ++i)
      for (size_t j = i + 2; j < n && !crossing; ++j)
        if (!(i == 0 && j + 1 == n)) crossing = crosses(p[i], p[i + 1], p[j], p[(j + 1) % n]);
    double perimeter = 0;
    for (size_t i = 0; i < n; ++i) perimeter += t.measure_length(p[i], p[(i + 1) % n]);
    const double area = t.measure_area(p);
    const double t1 = thread_seconds();
    s.area->set_point(id, to);
    const double t2 = thread_seconds();
    benchmark::DoNotOptimize(crossing);
    benchmark::DoNotOptimize(perimeter);
    benchmark::DoNotOptimize(area);
    floor += t1 - t0;
    measured += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor * 1e6 / n;
  state.counters["measured_us"] = measured * 1e6 / n;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 2.0;
}

void BM_AreaRender(benchmark::State& state) {
  Setup s;
  const auto points = s.area->get_ctrl_points();
  const double w = s.area->get_line_width() * s.area->get_line_width_magnification();
  const double inset = w * 0.5 + s.area->get_outline_width();
  // The stroke paths as the render makes them: one per solid edge, dashes of
  // 3.75 and gaps of 2.5 line widths over the two flagged edges.
  ClipperLib::Paths solid, dashes;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const GPoint a = points[i].pos, b = points[(i + 1) % n].pos;
    ClipperLib::IntPoint pa, pb;
    if (!points[i].remove_flag && !points[(i + 1) % n].remove_flag) {
      ClipperDrawData::to_clipper(a, pa);
      ClipperDrawData::to_clipper(b, pb);
      solid.push_back({pa, pb});
      continue;
    }
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    const GVector u = (b - a) / l;
    for (double d = 0; d < l; d += 6.25 * s.area->get_line_width()) {
      ClipperDrawData::to_clipper(a + u * d, pa);
      ClipperDrawData::to_clipper(a + u * std::min(l, d + 3.75 * s.area->get_line_width()), pb);
      dashes.push_back({pa, pb});
    }
  }
  ClipperLib::Path border(n);
  for (size_t i = 0; i < n; ++i) ClipperDrawData::to_clipper(points[i].pos, border[i]);
  TriangulatingGraphics graphics;
  double floor = 0, measured = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.area->needs_redraw();
    auto snapshot = s.area->create_render_data();
    state.ResumeTiming();
    const double t0 = thread_seconds();
    ClipperLib::Paths stroke, fill;
    ClipperLib::ClipperOffset o1(2.0, 40.0);
    o1.AddPaths(solid, ClipperLib::jtRound, ClipperLib::etOpenRound);
    o1.AddPaths(dashes, ClipperLib::jtRound, ClipperLib::etOpenButt);
    o1.Execute(stroke, w * 0.5 * ClipperDrawData::kScale);
    ClipperLib::ClipperOffset o2(2.0, 40.0);
    o2.AddPath(border, ClipperLib::jtSquare, ClipperLib::etClosedPolygon);
    o2.Execute(fill, -inset * ClipperDrawData::kScale);
    const int32_t triangles = TriangulatingData::triangulate(stroke) + TriangulatingData::triangulate(fill);
    const double t1 = thread_seconds();
    s.area->renderGraphics(graphics, snapshot, false);
    const double t2 = thread_seconds();
    benchmark::DoNotOptimize(triangles);
    floor += t1 - t0;
    measured += t2 - t1;
    state.PauseTiming();
    s.area->take_render_results(snapshot);
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / iterations;
  state.counters["measured_ms"] = measured * 1e3 / iterations;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.2;
}

BENCHMARK(BM_AreaCornerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaRender)->Unit(benchmark::kMillisecond);

}  // namespace
