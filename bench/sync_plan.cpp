// Planning a two-way run of a library of 10,000 unchanged bundles in 200
// folders against a server tree of the same and a full sync state, then
// mapping every remote path to its local path (BM_PlanAgainstFloor). The
// floor in the same run: the same pairing done with std::unordered_maps of
// both trees and the state keyed by path. Counter "ratio", aim at most 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"
#include "library/prefs/CompanyAccessSnapshot.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFolders = 200;
constexpr int kBundlesPerFolder = 50;

void add(SyncEntityTree& tree, const std::string& path, int type, const std::string& id) {
  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = Path(path);
  entity->mType = type;
  entity->mId = id;
  entity->mTitle = entity->mPath.get_last_part();
  entity->mTimestamp = 1700000000;
  entity->mUsersWithSyncAccess = {SyncEntity::kAnybody};
  if (path.empty()) {
    tree.mRoot = entity;
  } else {
    std::shared_ptr<SyncEntity> parent = tree.find_entry(entity->mPath.get_parent());
    parent->mChildren.push_back(entity);
    entity->mParent = parent;
  }
  tree.add_entry(entity);
}

void fill(SyncEntityTree& tree) {
  add(tree, "", SyncEntity::kTypeFolder, "");
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = "Site " + std::to_string(f);
    add(tree, folder, SyncEntity::kTypeFolder, "folder-" + std::to_string(f));
    for (int b = 0; b < kBundlesPerFolder; ++b)
      add(tree, folder + "/Image " + std::to_string(b), SyncEntity::kTypeDataBundle,
          "bundle-" + std::to_string(f) + "-" + std::to_string(b));
  }
}

std::shared_ptr<SyncStateDatabase> full_state(const SyncEntityTree& tree) {
  auto state = std::make_shared<SyncStateDatabase>("bench-plan");
  for (const auto& e : tree.get_entries()) {
    SyncStateItem item;
    item.path = e->mPath;
    item.local_path = e->mPath;
    item.remote_path = e->mPath;
    item.mod_time = e->mTimestamp;
    item.last_sync = e->mTimestamp;
    state->set_item(item);
  }
  return state;
}

void BM_PlanAgainstFloor(benchmark::State& bench) {
  SyncEntityTree local, remote;
  fill(local);
  fill(remote);
  const std::shared_ptr<SyncStateDatabase> state = full_state(local);
  std::vector<SyncStateItem> items = state->get_items();
  TwoWaySyncerOptions options;
  Clock::duration measured{}, floor{};
  for (auto _ : bench) {
    const auto start = Clock::now();
    {
      SyncActionPool pool;
      pool.create_actions(local, remote, state, options, CompanyAccessSnapshot());
      size_t sum = 0;
      for (const auto& e : remote.get_entries()) sum += pool.get_local_path(e->mPath).to_string().size();
      benchmark::DoNotOptimize(sum);
    }
    const auto middle = Clock::now();
    {
      std::unordered_map<std::string, std::shared_ptr<SyncEntity>> by_local, by_remote;
      std::unordered_map<std::string, const SyncStateItem*> by_state;
      for (const auto& e : local.get_entries()) by_local.emplace(e->mPath.to_string(), e);
      for (const auto& e : remote.get_entries()) by_remote.emplace(e->mPath.to_string(), e);
      for (const SyncStateItem& i : items) by_state.emplace(i.path.to_string(), &i);
      std::vector<std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>>> pairs;
      int idle = 0;
      for (const auto& [path, l] : by_local) {
        auto r = by_remote.find(path);
        auto s = by_state.find(path);
        if (r != by_remote.end() && s != by_state.end() && l->mTimestamp == s->second->mod_time &&
            r->second->mTimestamp == s->second->mod_time)
          ++idle;
        pairs.emplace_back(l, r == by_remote.end() ? nullptr : r->second);
      }
      size_t sum = 0;
      for (const auto& e : remote.get_entries()) sum += by_local.find(e->mPath.to_string())->first.size();
      benchmark::DoNotOptimize(sum);
      benchmark::DoNotOptimize(idle);
    }
    floor += Clock::now() - middle;
    measured += middle - start;
  }
  if (floor.count() > 0) bench.counters["ratio"] = static_cast<double>(measured.count()) / floor.count();
  bench.counters["limit"] = 3;
}

BENCHMARK(BM_PlanAgainstFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
