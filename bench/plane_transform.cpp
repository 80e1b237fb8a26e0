// Measuring through a perspective plane transform, as on every pointer move
// while a point is dragged, against the same arithmetic as a bare loop
// measured in the same run. The counter "ratio" is library time over bare
// time; the floors are 1.2 for lengths and 1.5 for areas (which may allocate
// its mapped point list once).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "editcore/geometry/BezierFitting.h"
#include "editcore/geometry/BezierFlattening.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/geometry/PointMath.h"

namespace {

using Clock = std::chrono::steady_clock;

PlaneTransform perspective() {
  PlaneTransform t;
  compute_homography(t, GPoint(300, 2900), GPoint(3700, 2900), GPoint(2600, 400), GPoint(1400, 400),
                     GPoint(0, 0), GPoint(5000, 0), GPoint(5000, 8000), GPoint(0, 8000));
  return t;
}

std::vector<GPoint> random_points(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(0, 4000), y(500, 3000);
  std::vector<GPoint> out(n);
  for (GPoint& p : out) p = GPoint(x(rng), y(rng));
  return out;
}

// A star-shaped polygon around the image centre.
std::vector<GPoint> random_polygon(std::size_t n) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> r(200, 1200);
  std::vector<GPoint> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = point_on_circle(GPoint(2000, 1800), r(rng), 2 * M_PI * i / n);
  return out;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void report(benchmark::State& state, double library, double bare, double floor, std::size_t items) {
  state.counters["ratio"] = library / bare;
  state.counters["floor"] = floor;
  state.counters["bare_ns_per_item"] = 1e9 * bare / (static_cast<double>(state.iterations()) * items);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
}

void BM_MeasureLength(benchmark::State& state) {
  constexpr std::size_t kPairs = 1000000;
  const PlaneTransform t = perspective();
  const std::vector<GPoint> a = random_points(kPairs, 1), b = random_points(kPairs, 2);
  double library = 0, bare = 0;
  for (auto _ : state) {
    // The floor: the 3×3 map with its division, then hypot.
    const Clock::time_point b0 = Clock::now();
    const auto& m = t.to_plane.m;
    double sum_bare = 0;
    for (std::size_t i = 0; i < kPairs; ++i) {
      const double wa = m[6] * a[i].x + m[7] * a[i].y + m[8];
      const double ax = (m[0] * a[i].x + m[1] * a[i].y + m[2]) / wa;
      const double ay = (m[3] * a[i].x + m[4] * a[i].y + m[5]) / wa;
      const double wb = m[6] * b[i].x + m[7] * b[i].y + m[8];
      const double bx = (m[0] * b[i].x + m[1] * b[i].y + m[2]) / wb;
      const double by = (m[3] * b[i].x + m[4] * b[i].y + m[5]) / wb;
      sum_bare += std::hypot(ax - bx, ay - by);
    }
    benchmark::DoNotOptimize(sum_bare);
    const Clock::time_point l0 = Clock::now();
    double sum = 0;
    for (std::size_t i = 0; i < kPairs; ++i) sum += t.measure_length(a[i], b[i]);
    benchmark::DoNotOptimize(sum);
    const Clock::time_point l1 = Clock::now();
    bare += seconds(l0 - b0);
    library += seconds(l1 - l0);
    state.SetIterationTime(seconds(l1 - l0));
  }
  report(state, library, bare, 1.2, kPairs);
}

void BM_MeasureArea(benchmark::State& state) {
  constexpr std::size_t kVertices = 10000;
  const PlaneTransform t = perspective();
  const std::vector<GPoint> polygon = random_polygon(kVertices);
  double library = 0, bare = 0;
  for (auto _ : state) {
    // The floor: the map of every vertex and the shoelace sum, without a list.
    const Clock::time_point b0 = Clock::now();
    const auto& m = t.to_plane.m;
    auto map = [&m](const GPoint& p, double& x, double& y) {
      const double w = m[6] * p.x + m[7] * p.y + m[8];
      x = (m[0] * p.x + m[1] * p.y + m[2]) / w;
      y = (m[3] * p.x + m[4] * p.y + m[5]) / w;
    };
    double fx, fy, px, py;
    map(polygon[0], fx, fy);
    px = fx;
    py = fy;
    double shoelace = 0;
    for (std::size_t i = 1; i < kVertices; ++i) {
      double x, y;
      map(polygon[i], x, y);
      shoelace += px * y - x * py;
      px = x;
      py = y;
    }
    shoelace += px * fy - fx * py;
    benchmark::DoNotOptimize(shoelace);
    const Clock::time_point l0 = Clock::now();
    benchmark::DoNotOptimize(t.measure_area(polygon));
    const Clock::time_point l1 = Clock::now();
    bare += seconds(l0 - b0);
    library += seconds(l1 - l0);
    state.SetIterationTime(seconds(l1 - l0));
  }
  report(state, library, bare, 1.5, kVertices);
}

// Fitting and flattening a free-hand stroke; no floor.
void BM_FitAndFlattenStroke(benchmark::State& state) {
  std::mt19937 rng(11);
  std::normal_distribution<double> turn(0.0, 0.15);
  std::uniform_real_distribution<double> step(0.5, 3.0);
  std::vector<GPoint> stroke{GPoint(0, 0)};
  double heading = 0;
  for (int i = 1; i < 5000; ++i) {
    heading += turn(rng);
    stroke.push_back(point_on_circle(stroke.back(), step(rng), heading));
  }
  for (auto _ : state) {
    const BezierPath path = fit_bezier_curve(stroke, 1.0);
    benchmark::DoNotOptimize(flatten_bezier_path(path, 0.25));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stroke.size()));
}

}  // namespace

BENCHMARK(BM_MeasureLength)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureArea)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitAndFlattenStroke)->Unit(benchmark::kMillisecond);
