// A sync state of 20,000 items, each case beside its floor in the same run
// (counter "ratio"):
// - BM_SaveAgainstFloor: save against dumping the same document with
//   nlohmann and writing it with write_with_backup; aim at most 1.3;
// - BM_RunBookkeepingAgainstFloor: per item find_item_by_path,
//   find_item_by_remote_path and set_item of a changed copy, against the same
//   steps on a std::unordered_map keyed by path; aim at most 3.
// The state file goes to a fresh directory that becomes the working one.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/files/FilenameUtils.h"
#include "base/files/FileIO.h"
#include "cloud/sync/SyncStateDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kItems = 20000;

void work_in_scratch_directory() {
  static bool done = false;
  if (done) return;
  std::string name = system_temporary_directory().to_string() + "/bench-sync-state-XXXXXX";
  if (mkdtemp(name.data()) && chdir(name.c_str()) == 0) done = true;
}

SyncStateItem bench_item(int i) {
  SyncStateItem item;
  const Path path("Project " + std::to_string(i / 100) + "/Image " + std::to_string(i));
  item.path = path;
  item.local_path = path;
  item.remote_path = path;
  item.mod_time = 1700000000 + i;
  item.last_sync = 1700001000 + i;
  return item;
}

void fill(SyncStateDatabase& state) {
  for (int i = 0; i < kItems; ++i) state.set_item(bench_item(i));
  state.mMaxSyncedItemModificationTimestamp = 1700000000 + kItems;
  state.mLastSyncWasComplete = true;
}

nlohmann::json document_of(const SyncStateDatabase& state) {
  nlohmann::json entries = nlohmann::json::array();
  for (const SyncStateItem& i : state.get_items())
    entries.push_back({{"last-sync", i.last_sync}, {"local-path", i.local_path.to_string()}, {"mod-time", i.mod_time},
                       {"path", i.path.to_string()}, {"remote-path", i.remote_path.to_string()}});
  return {{"entries", entries}, {"last-sync-was-complete", true}, {"last-use", state.mMaxSyncedItemModificationTimestamp.load()},
          {"version", 1}};
}

void BM_SaveAgainstFloor(benchmark::State& bench) {
  work_in_scratch_directory();
  SyncStateDatabase state("bench");
  fill(state);
  const nlohmann::json document = document_of(state);
  Clock::duration measured{}, floor{};
  for (auto _ : bench) {
    const auto start = Clock::now();
    if (state.save()) bench.SkipWithError("save failed");
    const auto middle = Clock::now();
    const std::string text = " " + document.dump();
    if (!write_with_backup(Path("sync-floor.state"), reinterpret_cast<const uint8_t*>(text.data()), text.size()).ok())
      bench.SkipWithError("floor write failed");
    floor += Clock::now() - middle;
    measured += middle - start;
  }
  if (floor.count() > 0) bench.counters["ratio"] = static_cast<double>(measured.count()) / floor.count();
}

void BM_RunBookkeepingAgainstFloor(benchmark::State& bench) {
  work_in_scratch_directory();
  std::vector<SyncStateItem> items;
  for (int i = 0; i < kItems; ++i) items.push_back(bench_item(i));
  Clock::duration measured{}, floor{};
  for (auto _ : bench) {
    bench.PauseTiming();
    SyncStateDatabase state("bench-run");
    fill(state);
    std::unordered_map<std::string, SyncStateItem> map;
    for (const SyncStateItem& i : items) map.emplace(i.path.to_string(), i);
    bench.ResumeTiming();
    const auto start = Clock::now();
    for (const SyncStateItem& i : items) {
      auto by_path = state.find_item_by_path(i.path);
      auto by_remote = state.find_item_by_remote_path(i.remote_path);
      benchmark::DoNotOptimize(by_remote);
      SyncStateItem changed = *by_path;
      changed.last_sync += 1;
      state.set_item(changed);
    }
    const auto middle = Clock::now();
    for (const SyncStateItem& i : items) {
      auto by_path = map.find(i.path.to_string());
      auto by_remote = map.find(i.remote_path.to_string());
      benchmark::DoNotOptimize(by_remote);
      SyncStateItem changed = by_path->second;
      changed.last_sync += 1;
      map[changed.path.to_string()] = changed;
    }
    floor += Clock::now() - middle;
    measured += middle - start;
  }
  if (floor.count() > 0) bench.counters["ratio"] = static_cast<double>(measured.count()) / floor.count();
}

}  // namespace

BENCHMARK(BM_SaveAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RunBookkeepingAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
