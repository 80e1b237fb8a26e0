// The measure tool's touch-down on an image of 300 measures: the new
// measure fills its snap list (the other measures' ends and lines and every
// crossing of those lines), then the touch is searched once. Floor: a plain
// nested loop computing the same line crossings, then a plain loop over the
// same candidates. One move's search is timed apart, against the plain loop
// alone. Counters "ratio" (touch-down) and "ratio" of the move; aim at most
// 2 for each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/NullGraphics.h"
#include "bench/support/CpuTime.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/snapping/SnapElementList.h"

namespace {

constexpr int kMeasures = 300;

class ViewGraphics : public NullGraphics {
 public:
  ViewGraphics() {
    set_view_size(1000, 800, 0, 0);
    set_dots_per_mm(10);
    setDisplayTransform_NoInteraction(AffineTransform::scaling(1));
  }
};

struct Scene {
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  std::vector<std::pair<GPoint, GPoint>> lines;
  std::shared_ptr<GMeasure> fresh = std::make_shared<GMeasure>();

  Scene() {
    // Criss-crossing lines over a 1000 × 1000 image.
    for (int i = 0; i < kMeasures; ++i) {
      const double t = i * 0.618034;
      const GPoint a(500 + 480 * std::cos(t), 500 + 480 * std::sin(t));
      const GPoint b(500 + 480 * std::cos(t + 2.1), 500 + 480 * std::sin(t + 2.1));
      auto m = std::make_shared<GMeasure>();
      m->set_end_points(a.x, a.y, b.x, b.y);
      core->add_element(m);
      lines.emplace_back(a, b);
    }
    fresh->setEditCore(core.get());
  }
};

// The floor's crossings: every pair of segments.
std::vector<GPoint> crossings(const std::vector<std::pair<GPoint, GPoint>>& lines) {
  std::vector<GPoint> out;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j)
      if (segments_intersect(lines[i].first, lines[i].second, lines[j].first, lines[j].second))
        out.push_back(line_intersection(lines[i].first, lines[i].second, lines[j].first, lines[j].second));
  return out;
}

// The floor's search: the nearest end or crossing, then the nearest line.
GPoint nearest(const std::vector<std::pair<GPoint, GPoint>>& lines, const std::vector<GPoint>& points,
               const GPoint& p) {
  double best = 1e300;
  GPoint found = p;
  for (const auto& [a, b] : lines) {
    for (const GPoint& q : {a, b}) {
      const double d = std::hypot(q.x - p.x, q.y - p.y);
      if (d < best) best = d, found = q;
    }
  }
  for (const GPoint& q : points) {
    const double d = std::hypot(q.x - p.x, q.y - p.y);
    if (d < best) best = d, found = q;
  }
  for (const auto& [a, b] : lines) {
    const double d = distance_point_to_segment(p, a, b);
    if (d < best) best = d;
  }
  return found;
}

void report(benchmark::State& state, double floor, double measured) {
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor * 1e6 / n;
  state.counters["measured_us"] = measured * 1e6 / n;
  state.counters["ratio"] = measured / floor;
  state.counters["ratio_limit"] = 2;
}

void BM_TouchDown(benchmark::State& state) {
  Scene scene;
  ViewGraphics graphics;
  SnapElementList list;
  const GPoint touch(503.2, 497.1);
  double floor = 0, measured = 0;
  for (auto _ : state) {
    const double t0 = thread_seconds();
    const auto points = crossings(scene.lines);
    benchmark::DoNotOptimize(nearest(scene.lines, points, touch));
    const double t1 = thread_seconds();
    scene.fresh->add_new_element_snaps(list);
    benchmark::DoNotOptimize(list.snap(graphics, touch, 5.0));
    const double t2 = thread_seconds();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  state.counters["candidates"] = static_cast<double>(list.get_elements().size());
  report(state, floor, measured);
}

void BM_MoveSearch(benchmark::State& state) {
  Scene scene;
  ViewGraphics graphics;
  SnapElementList list;
  scene.fresh->add_new_element_snaps(list);
  const auto points = crossings(scene.lines);
  double floor = 0, measured = 0;
  int i = 0;
  for (auto _ : state) {
    const GPoint p(300 + (i % 400), 300 + (i * 7 % 400));
    ++i;
    const double t0 = thread_seconds();
    benchmark::DoNotOptimize(nearest(scene.lines, points, p));
    const double t1 = thread_seconds();
    benchmark::DoNotOptimize(list.snap(graphics, p, 2.0));
    const double t2 = thread_seconds();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  report(state, floor, measured);
}

BENCHMARK(BM_TouchDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
