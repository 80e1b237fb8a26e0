// The label text of a dragged point: a new value goes into the Dimension,
// which tells its TextFormatter, which builds the text again. The floor is
// the formatting of the same values alone (DisplayedValue::set_from_value and
// to_string), timed in the same loop; "ratio" is chain time over floor time
// and may be at most 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/DisplayedValue.h"
#include "editcore/units/TextFormatter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Lengths as a drag gives them: close together, every one different.
std::vector<DimensionValue> drag_values() {
  std::vector<DimensionValue> values;
  for (int i = 0; i < 1024; ++i) {
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.undefined = false;
    v.value = 1234.5 + i * 0.37;
    values.push_back(v);
  }
  return values;
}

void run(benchmark::State& state, const DimensionFormat& format) {
  const std::vector<DimensionValue> values = drag_values();
  auto dimension = std::make_shared<Dimension>(UnitClass::Length, format);
  TextFormatter formatter;
  formatter.set_template("%s0 %D0 %s1");
  formatter.setDimension(0, dimension);
  // The label listens to the formatter as it does in the program.
  int notified = 0;
  auto label = formatter.listeners().subscribe([&notified](int) { ++notified; });
  DisplayedValue floor_value;
  Clock::duration floor{}, chain{};
  std::size_t chars = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (const DimensionValue& v : values) {
      floor_value.set_from_value(v, format);
      std::string text = floor_value.to_string(format);
      chars += text.size();
      benchmark::DoNotOptimize(text.data());
    }
    const Clock::time_point t1 = Clock::now();
    for (const DimensionValue& v : values) {
      dimension->set_value(v);
      std::string text = formatter.format();
      chars += text.size();
      benchmark::DoNotOptimize(text.data());
    }
    const Clock::time_point t2 = Clock::now();
    floor += t1 - t0;
    chain += t2 - t1;
  }
  benchmark::DoNotOptimize(chars);
  const double n = static_cast<double>(state.iterations()) * values.size();
  state.counters["floor_ns"] = std::chrono::duration<double, std::nano>(floor).count() / n;
  state.counters["chain_ns"] = std::chrono::duration<double, std::nano>(chain).count() / n;
  state.counters["ratio"] = static_cast<double>(chain.count()) / static_cast<double>(floor.count());
  state.counters["ratio_limit"] = 2;
  if (notified == 0) state.SkipWithError("the formatter never notified");
}

void BM_RefreshMetric(benchmark::State& state) { run(state, DimensionFormat()); }

void BM_RefreshImperial(benchmark::State& state) {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  f.MinImperialFraction = 16;
  run(state, f);
}

}  // namespace

BENCHMARK(BM_RefreshMetric)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshImperial)->Unit(benchmark::kMicrosecond);
