// Lock and release cycles against a registry holding 1,000 live locks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/locks/DataLocker.h"

namespace {

void BM_LockReleaseWith1000Live(benchmark::State& state) {
  DataLocker locker;
  std::vector<std::shared_ptr<VNLock>> live;
  for (int i = 0; i < 1000; ++i)
    live.push_back(locker.lock(Path("lib/folder" + std::to_string(i % 50) + "/img" + std::to_string(i)),
                               LockMode::Shared, false, "lock:thumbnail-rendering"));
  const Path target("lib/folder7/new-image");
  for (auto _ : state) {
    for (int cycle = 0; cycle < 10000; ++cycle) {
      auto l = locker.lock(target, LockMode::Exclusive, false, "lock:import-image");
      if (!l->is_held()) state.SkipWithError("refused");
      l->release();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}

}  // namespace

BENCHMARK(BM_LockReleaseWith1000Live)->Unit(benchmark::kMillisecond);
