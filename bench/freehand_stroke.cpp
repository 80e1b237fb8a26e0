// BM_FreehandTouchUp: the release of a free-hand stroke of 5,000 samples in
// a run that already holds 50 strokes (Interaction_NewFreehand::touchUp):
// the curve is fitted, flattened and turned into click areas on the GUI
// thread while the user waits. Its floor, timed in the same loop:
// fit_bezier_curve plus flatten_bezier_path of the same samples alone.
// Aim: ratio at most 1.2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/CpuTime.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/elements/freehand/Interaction_NewFreehand.h"
#include "editcore/geometry/BezierFitting.h"
#include "editcore/geometry/BezierFlattening.h"

namespace {

constexpr int kSamples = 5000;
constexpr int kStrokesBefore = 50;

// A hand-drawn looking wave: a slow swing with a quicker wobble on it.
std::vector<GPoint> samples(double y0) {
  std::vector<GPoint> out;
  for (int i = 0; i < kSamples; ++i)
    out.emplace_back(i * 0.2, y0 + 30 * std::sin(i / 50.0) + 4 * std::sin(i / 7.0));
  return out;
}

Touch touch_at(const GPoint& p, double time) {
  Touch t;
  t.id = 1;
  t.image_position = p;
  t.time = time;
  return t;
}

void BM_FreehandTouchUp(benchmark::State& state) {
  auto core = std::make_shared<EditCore>();
  auto tool = std::make_shared<Interaction_NewFreehand>();
  tool->setEditCore(core.get());
  std::vector<BezierPath> earlier;
  for (int k = 0; k < kStrokesBefore; ++k) earlier.push_back(fit_bezier_curve(samples(k * 10.0), 4.0));
  const std::vector<GPoint> stroke = samples(700);
  double floor = 0, measured = 0;
  for (auto _ : state) {
    // A new run of 50 strokes and the new stroke's samples, not timed.
    tool->deactivate();
    tool->touchDown(touch_at(stroke.front(), 0));
    for (const BezierPath& path : earlier) tool->get_element()->add_stroke(path);
    for (size_t i = 1; i < stroke.size(); ++i) tool->touchMove(touch_at(stroke[i], 0));
    const double t0 = thread_seconds();
    const auto alone = flatten_bezier_path(fit_bezier_curve(stroke, 4.0), 0.1);
    const double t1 = thread_seconds();
    tool->touchUp(touch_at(stroke.back(), 1));
    const double t2 = thread_seconds();
    benchmark::DoNotOptimize(alone.data());
    floor += t1 - t0;
    measured += t2 - t1;
  }
  tool->deactivate();
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor * 1e6 / n;
  state.counters["measured_us"] = measured * 1e6 / n;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 1.2;
}

}  // namespace

BENCHMARK(BM_FreehandTouchUp)->Unit(benchmark::kMillisecond);
