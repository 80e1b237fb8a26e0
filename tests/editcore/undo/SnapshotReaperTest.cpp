#include "editcore/undo/SnapshotReaper.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/undo/UndoOwner.h"

namespace {

using nlohmann::json;

json nested_arrays(int depth) {
  json tree = json::array();
  for (int i = 0; i < depth; ++i) tree = json::array({std::move(tree)});
  return tree;
}

json document(int elements) {
  json tree = {{"elements", json::array()}};
  for (int i = 0; i < elements; ++i)
    tree["elements"].push_back({{"id", i}, {"points", {{"x", i}, {"y", -i}}}, {"style", {{"color", "#00ff00"}}}});
  return tree;
}

struct DisposeCase {
  const char* name;
  std::function<json()> make;
  size_t freed_by_thread;  // trees the reaper's thread frees
};

class Disposed : public testing::TestWithParam<DisposeCase> {};

// Each tree handed over is taken from the caller at once; structured ones
// are freed on the reaper's thread, whatever their depth.
TEST_P(Disposed, OnTheReapersThread) {
  SnapshotReaper& reaper = SnapshotReaper::get_instance();
  reaper.drain();
  const size_t before = reaper.freed_count();
  json tree = GetParam().make();
  reaper.dispose(std::move(tree));
  EXPECT_TRUE(tree.is_null());
  reaper.drain();
  EXPECT_EQ(reaper.freed_count() - before, GetParam().freed_by_thread);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, Disposed,
    testing::Values(DisposeCase{"null", [] { return json(); }, 0},
                    DisposeCase{"number", [] { return json(3.5); }, 0},
                    DisposeCase{"text", [] { return json("a long enough text to be allocated"); }, 0},
                    DisposeCase{"empty_object", [] { return json::object(); }, 1},
                    DisposeCase{"document", [] { return document(2000); }, 1},
                    DisposeCase{"nested_beyond_the_walk", [] { return nested_arrays(100000); }, 1}),
    [](const testing::TestParamInfo<DisposeCase>& info) { return std::string(info.param.name); });

// A full history hands every dropped snapshot to the reaper; what it keeps
// stays whole.
TEST(SnapshotReaper, AFullHistoryHandsItsDroppedSnapshotsOver) {
  SnapshotReaper& reaper = SnapshotReaper::get_instance();
  reaper.drain();
  const size_t before = reaper.freed_count();
  UndoOwner o(3);
  for (int i = 0; i < 6; ++i) {
    o.step('T');
    reaper.drain();  // one waiting tree at a time: none is freed by the caller
  }
  EXPECT_EQ(o.history.snapshot_count(), 3);
  EXPECT_EQ(reaper.freed_count() - before, 4u);
  for (int32_t i = 0; i < o.history.snapshot_count(); ++i) EXPECT_FALSE(o.history.get_snapshot(i).is_null()) << i;
}

// Histories on several threads drop at once; every tree is freed once, by
// the reaper or, while it is behind, by its caller.
TEST(SnapshotReaper, ManyThreadsDisposeAtOnce) {
  SnapshotReaper& reaper = SnapshotReaper::get_instance();
  reaper.drain();
  const size_t before = reaper.freed_count();
  constexpr int kThreads = 4, kTrees = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < kTrees; ++i) {
        json tree = document(20);
        SnapshotReaper::get_instance().dispose(std::move(tree));
        if (!tree.is_null()) ADD_FAILURE() << "the caller kept its tree";
      }
    });
  for (auto& t : threads) t.join();
  reaper.drain();
  const size_t by_thread = reaper.freed_count() - before;
  EXPECT_GT(by_thread, 0u);
  EXPECT_LE(by_thread, size_t(kThreads * kTrees));
}

}  // namespace
