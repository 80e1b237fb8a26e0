// LinePattern::apply of a 10,000-point stroke with pattern 9 (round dots)
// at width 1, beside its floor: the clipping library's offsetting of the
// same dashes handed to it directly. Counter ratio_to_offset: at most 1.2.

#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>

#include "editcore/style/LinePattern.h"
#include "editcore/style/StandardLinePatterns.h"
#include "bench/support/CpuTime.h"

namespace {

std::vector<GPoint> stroke() {
  std::vector<GPoint> path;
  path.reserve(10000);
  for (int i = 0; i < 10000; ++i) path.push_back({1000 + 1.0 * i, 5000 + 40 * std::sin(i * 0.01)});
  return path;
}

// The dashes as apply hands them to the offsetter.
ClipperLib::Paths floor_input(const std::vector<GPoint>& path, const LinePattern& pattern) {
  ClipperLib::Paths out;
  for (const auto& d : LinePattern::applyLinePatternToPath(path, pattern, 1.0)) {
    ClipperLib::Path p;
    for (const auto& q : d.points)
      p.push_back({static_cast<ClipperLib::cInt>(q.x * 4096), static_cast<ClipperLib::cInt>(q.y * 4096)});
    out.push_back(std::move(p));
  }
  return out;
}

std::size_t offset_only(const ClipperLib::Paths& dashes) {
  ClipperLib::ClipperOffset offset(2, 0.25);
  offset.ArcTolerance = 81;
  for (const auto& d : dashes) offset.AddPath(d, ClipperLib::jtRound, ClipperLib::etOpenRound);
  ClipperLib::Paths result;
  offset.Execute(result, 0.5 * 4096);
  return result.size();
}

void BM_LinePatternApply(benchmark::State& state) {
  const auto path = stroke();
  const LinePattern pattern = getStandardLinePattern(9);
  for (auto _ : state) benchmark::DoNotOptimize(LinePattern::apply(path, pattern, false, false, 1.0).size());
  const ClipperLib::Paths dashes = floor_input(path, pattern);
  const double ours = seconds_per_call([&] { return LinePattern::apply(path, pattern, false, false, 1.0).size(); }, 0.5);
  const double floor = seconds_per_call([&] { return offset_only(dashes); }, 0.5);
  state.counters["dashes"] = static_cast<double>(dashes.size());
  state.counters["offset_ms"] = floor * 1e3;
  state.counters["ratio_to_offset"] = ours / floor;
}

BENCHMARK(BM_LinePatternApply)->Unit(benchmark::kMillisecond);

}  // namespace
