// A closed rounded polyline of 20 corners with radii, attached to a
// perspective reference, as a corner or arc drag re-renders it.
// BM_RoundedPolylineRender: GRoundedPolyline::renderGraphics of a changed
// snapshot (the centre line sampled every 3 degrees, offset into the band).
// Its floor, timed in the same loop: the bare Clipper offset of the same
// sampled centre line, built beforehand. Aim: ratio at most 1.3.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <clipper.hpp>

#include "bench/support/CpuTime.h"
#include "bench/support/NullGraphics.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/polyline/GRoundedPolylineRenderData.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "tests/editcore/support/PerspectiveReference.h"

namespace {

constexpr int kCorners = 20;

struct Setup {
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::shared_ptr<PerspectiveReference> reference = std::make_shared<PerspectiveReference>();
  std::shared_ptr<GRoundedPolyline> polyline = std::make_shared<GRoundedPolyline>();
  Setup() {
    core->add_element(reference);
    core->add_element(polyline);
    polyline->set_reference_id(reference->get_id());
    polyline->on_reference_changed(reference->get_id());
    std::vector<GRoundedPolyline::CornerShape> shapes;
    for (int i = 0; i < kCorners; ++i) {
      const double a = 2 * M_PI * i / kCorners;
      // Every other corner drawn in, so that the sides turn both ways.
      const double r = i % 2 ? 70 : 100;
      shapes.push_back({GPoint(110 + r * std::cos(a), 90 + r * std::sin(a)), 4, i % 2 == 0});
    }
    polyline->add_corners(shapes, true);
    polyline->set_line_width(3);
  }
};

void BM_RoundedPolylineRender(benchmark::State& state) {
  Setup s;
  NullGraphics graphics;
  std::shared_ptr<GElementRenderData> first = s.polyline->create_render_data();
  const auto* data = dynamic_cast<GRoundedPolylineRenderData*>(first.get());
  std::vector<GPoint> points;
  GRoundedPolyline::sample_center_line(*data, points);
  ClipperLib::Path path(points.size());
  for (size_t i = 0; i < points.size(); ++i) ClipperDrawData::to_clipper(points[i], path[i]);
  const double delta = data->line_width / 2 * ClipperDrawData::kScale;
  double floor = 0, measured = 0;
  size_t polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.polyline->needs_redraw();
    auto snapshot = s.polyline->create_render_data();
    state.ResumeTiming();
    const double t0 = thread_seconds();
    ClipperLib::Paths band;
    ClipperLib::ClipperOffset offsetter(2.0);
    offsetter.ArcTolerance = 40.0;
    offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedLine);
    offsetter.Execute(band, delta);
    const double t1 = thread_seconds();
    s.polyline->renderGraphics(graphics, snapshot, false);
    const double t2 = thread_seconds();
    polygons += band.size();
    floor += t1 - t0;
    measured += t2 - t1;
    state.PauseTiming();
    s.polyline->take_render_results(snapshot);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(polygons);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["samples"] = static_cast<double>(points.size());
  state.counters["floor_us"] = floor * 1e6 / iterations;
  state.counters["measured_us"] = measured * 1e6 / iterations;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.3;
}

BENCHMARK(BM_RoundedPolylineRender)->Unit(benchmark::kMicrosecond);

}  // namespace
