// Every closing undo step snapshots the whole document, and every undo
// restores one. Measured on a document of 500 length measures:
// EditCore::get_undo_state and one EditCore::undo (the
// redo that steps forward again is not timed). The floor is a deep copy of
// the same finished snapshot value, timed in the same loop. "ratio" is
// snapshot (or undo) time over floor time; the aim is at most 3 for the
// snapshot and 8 for the undo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

using Clock = std::chrono::steady_clock;

// 500 length measures, each with its two ends, colour, line settings, label
// position and dimension label.
std::shared_ptr<EditCore> make_document() {
  GMeasure::register_class();
  auto core = std::make_shared<EditCore>();
  UndoOp quiet = core->get_undo_history().suppress();
  for (int i = 0; i < 500; ++i) {
    auto m = std::make_shared<GMeasure>();
    m->set_end_points(i * 1.25, i * 0.5, i * 1.25 + 100.5, i * 0.5 - 40.25);
    m->set_color(ElementColor::from_index(2));
    const auto d = m->get_dimension(0);
    d->set_format(DimensionFormat(d->format()));
    core->add_element(m);
  }
  return core;
}

void report(benchmark::State& state, Clock::duration floor, Clock::duration measured, double limit) {
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = std::chrono::duration<double, std::micro>(floor).count() / n;
  state.counters["measured_us"] = std::chrono::duration<double, std::micro>(measured).count() / n;
  state.counters["ratio"] = static_cast<double>(measured.count()) / static_cast<double>(floor.count());
  state.counters["ratio_limit"] = limit;
}

void BM_Snapshot(benchmark::State& state) {
  auto core = make_document();
  const nlohmann::json finished = core->get_undo_state();
  state.counters["snapshot_bytes"] = static_cast<double>(finished.dump().size());
  Clock::duration floor{}, measured{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    nlohmann::json copy = finished;
    benchmark::DoNotOptimize(copy);
    const Clock::time_point t1 = Clock::now();
    nlohmann::json snapshot = core->get_undo_state();
    benchmark::DoNotOptimize(snapshot);
    const Clock::time_point t2 = Clock::now();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  report(state, floor, measured, 3);
}

void BM_Undo(benchmark::State& state) {
  auto core = make_document();
  core->get_elements()[0]->set_color(ElementColor::from_index(5));
  const nlohmann::json finished = core->get_undo_state();
  Clock::duration floor{}, measured{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    nlohmann::json copy = finished;
    benchmark::DoNotOptimize(copy);
    const Clock::time_point t1 = Clock::now();
    core->undo();
    const Clock::time_point t2 = Clock::now();
    core->redo();
    floor += t1 - t0;
    measured += t2 - t1;
  }
  if (core->get_elements().size() != 500) state.SkipWithError("undo lost elements");
  report(state, floor, measured, 8);
}

BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

}  // namespace
