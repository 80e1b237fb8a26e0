// What the run and the executors ask of a plan: each record's lock in the
// library (against real editor locks of the process-wide locker), its log
// lines and subject, and the pool's path mapping, moves and newest time.
#include <gtest/gtest.h>

#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "base/locks/VNLock.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/twoway/SyncActionPool.h"
#include "library/prefs/CompanyAccessSnapshot.h"

namespace SyncActionPoolPathsTest {

TwoWaySyncerOptions keep_local() {
  TwoWaySyncerOptions o;
  o.delete_local = false;
  o.delete_remote = true;
  return o;
}

// A plan over two trees whose records are then set to the actions a case needs.
struct Plan {
  SyncTreeBuilder local, remote;
  SyncActionPool pool;
  void make() {
    pool.create_actions(local.tree(), remote.tree(), std::make_shared<SyncStateDatabase>("paths-test"), keep_local(),
                        CompanyAccessSnapshot());
  }
  TwoWaySyncAction& record(const std::string& local_path) {
    for (TwoWaySyncAction& a : pool.get_actions())
      if (a.mLocal && a.mLocal->mPath == Path(local_path)) return a;
    ADD_FAILURE() << local_path;
    return pool.get_actions()[0];
  }
};

TEST(SyncActionLocks, EachActionTakesItsLockOrNone) {
  SyncSandbox sandbox;
  const Path root = sandbox.library();
  struct Case {
    std::string name;
    SyncAction action;
    bool skip;
    std::string editor_lock;  // a path below the library root read-locked by an editor, "" none
    bool granted;
    LockMode mode;            // of the granted lock or the refusal
    bool recursive;
    std::string locked_path;  // below the library root; "" no lock taken
  };
  const Case cases[] = {
      {"nop", SyncAction::NOP, false, "", true, LockMode::Released, false, ""},
      {"delete remote", SyncAction::DELETE_REMOTE, false, "", true, LockMode::Released, false, ""},
      {"push", SyncAction::PUSH_UPDATE, false, "", true, LockMode::Shared, false, "a (2)/b"},
      {"pull", SyncAction::PULL_UPDATE, false, "", true, LockMode::Exclusive, false, "a (2)/b"},
      {"local delete", SyncAction::DELETE_LOCAL, false, "", true, LockMode::Exclusive, true, "a (2)/b"},
      // Skipped records change nothing, so they take no lock.
      {"skipped local delete", SyncAction::DELETE_LOCAL, true, "a (2)/b", true, LockMode::Released, false, ""},
      {"pull of an open bundle", SyncAction::PULL_UPDATE, false, "a (2)/b", false, LockMode::Exclusive, false,
       "a (2)/b"},
      {"push of an open bundle", SyncAction::PUSH_UPDATE, false, "a (2)/b", true, LockMode::Shared, false, "a (2)/b"},
      {"local delete above an open bundle", SyncAction::DELETE_LOCAL, false, "a (2)/b/c", false, LockMode::Exclusive,
       true, "a (2)/b"},
  };
  for (const Case& c : cases) {
    Plan plan;
    plan.local.folder("a (2)", "fa", 1).bundle("a (2)/b", "b", 1);
    plan.remote.folder("a", "fa", 1).bundle("a/b", "b", 1);
    plan.make();
    TwoWaySyncAction& action = plan.record("a (2)/b");
    action.mAction = c.action;
    action.mSkip = c.skip;
    std::shared_ptr<VNLock> editor;
    if (!c.editor_lock.empty())
      editor = DataLocker::get_instance().lock(root / c.editor_lock, LockMode::Shared, false, "lock:editor");
    std::vector<std::weak_ptr<VNLock>> held;
    VNErrorPtr failed = action.lock_local(held, plan.pool);
    if (c.granted) {
      EXPECT_EQ(failed, nullptr) << c.name;
      if (c.locked_path.empty()) {
        EXPECT_FALSE(action.mLock) << c.name;
        EXPECT_TRUE(held.empty()) << c.name;
      } else {
        ASSERT_TRUE(action.mLock) << c.name;
        EXPECT_EQ(action.mLock->get_mode(), c.mode) << c.name;
        EXPECT_EQ(action.mLock->is_recursive(), c.recursive) << c.name;
        ASSERT_EQ(held.size(), 1u) << c.name;
        EXPECT_EQ(held[0].lock(), action.mLock) << c.name;
      }
    } else {
      ASSERT_TRUE(failed) << c.name;
      auto refused = dynamic_cast<const VNError_CannotLockPath*>(failed.get());
      ASSERT_TRUE(refused) << c.name;
      EXPECT_EQ(refused->get_mode(), c.mode) << c.name;
      EXPECT_EQ(refused->get_path(), (root / c.locked_path).to_string()) << c.name;
      ASSERT_TRUE(action.mLock) << c.name;
      EXPECT_FALSE(action.mLock->is_held()) << c.name;
      EXPECT_TRUE(held.empty()) << c.name;
    }
    action.mLock.reset();
  }
}

TEST(SyncActionLocks, TheRunsOwnLocksNeverBlockEachOther) {
  SyncSandbox sandbox;
  Plan plan;
  plan.local.folder("a", "fa", 1).bundle("a/b", "b", 1);
  plan.remote.folder("a", "fa", 1).bundle("a/b", "b", 1);
  plan.make();
  TwoWaySyncAction& folder = plan.record("a");
  TwoWaySyncAction& bundle = plan.record("a/b");
  folder.mAction = SyncAction::DELETE_LOCAL;
  bundle.mAction = SyncAction::PULL_UPDATE;
  std::vector<std::weak_ptr<VNLock>> held;
  ASSERT_EQ(folder.lock_local(held, plan.pool), nullptr);
  EXPECT_EQ(bundle.lock_local(held, plan.pool), nullptr);
  EXPECT_EQ(held.size(), 2u);
  // Without the run's locks the same request is refused.
  std::vector<std::weak_ptr<VNLock>> none;
  TwoWaySyncAction other = bundle;
  EXPECT_TRUE(other.lock_local(none, plan.pool));
}

TEST(SyncActionLog, ThreeLinesPerRecord) {
  Plan plan;
  plan.local.bundle("a", "id-a", 1700000000);
  plan.make();
  const TwoWaySyncAction& action = plan.record("a");
  std::vector<std::string> lines;
  action.log([&](const std::string& line) { lines.push_back(line); });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "local:       NEW " + plan.local.at("a")->get_log_row());
  EXPECT_EQ(lines[1], "remote:      N/A -----");
  EXPECT_EQ(lines[2], "-> action: PUSH_NEW danger: SAFE");
  TwoWaySyncAction skipped = action;
  skipped.mSkip = true;
  skipped.mAction = static_cast<SyncAction>(9);
  lines.clear();
  skipped.log([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines[2], "-> action: unknown danger: SAFE / SKIP");
  EXPECT_EQ(action.get_subject_path(), Path("a"));
  EXPECT_EQ(action.get_subject_title(), "a");
}

TEST(SyncActionPoolPaths, PathsMapThroughTheirNearestPairedAncestor) {
  Plan plan;
  plan.local.folder("a (2)", "fa", 1).folder("a (2)/b", "fb", 1).folder("x", "fx", 1);
  plan.remote.folder("a", "fa", 1).folder("a/b", "fb", 1).folder("y", "fy", 1);
  plan.make();
  struct Case {
    std::string from;
    bool to_local;
    std::string want;
  };
  const Case cases[] = {{"a/b/c", true, "a (2)/b/c"}, {"a", true, "a (2)"},    {"y/z", true, "y/z"},
                        {"", true, ""},                {"q/r", true, "q/r"},      {"a (2)/b/c", false, "a/b/c"},
                        {"x/k", false, "x/k"},         {"", false, ""}};
  for (const Case& c : cases) {
    const Path got = c.to_local ? plan.pool.get_local_path(Path(c.from)) : plan.pool.get_remote_path(Path(c.from));
    EXPECT_EQ(got, Path(c.want)) << c.from << " " << c.to_local;
  }
}

TEST(SyncActionPoolPaths, MovesChangeThePathAndWhatLiesBelowAndKeepTheMappingTrue) {
  struct Case {
    bool local;
    std::string from, to;
    std::vector<std::string> local_paths, remote_paths;
    std::string mapped_from, mapped;  // a mapping checked afterwards
  };
  const Case cases[] = {
      {true, "a", "b", {"", "b", "b/x", "ab"}, {"", "a", "a/x", "ab"}, "b/x/q", "a/x/q"},
      {false, "a", "c", {"", "a", "a/x", "ab"}, {"", "c", "c/x", "ab"}, "c/x/q", "a/x/q"},
      {true, "zz", "q", {"", "a", "a/x", "ab"}, {"", "a", "a/x", "ab"}, "a/x", "a/x"},
  };
  for (const Case& c : cases) {
    Plan plan;
    plan.local.folder("a", "fa", 1).folder("a/x", "fx", 1).folder("ab", "fab", 1);
    plan.remote.folder("a", "fa", 1).folder("a/x", "fx", 1).folder("ab", "fab", 1);
    plan.make();
    // Asked once before the move, so that a stale answer would show.
    ASSERT_EQ(plan.pool.get_local_path(Path("a/x")), Path("a/x"));
    ASSERT_EQ(plan.pool.get_remote_path(Path("a/x")), Path("a/x"));
    if (c.local) {
      plan.pool.rebase_local_paths(Path(c.from), Path(c.to));
    } else {
      plan.pool.rebase_remote_paths(Path(c.from), Path(c.to));
    }
    std::vector<std::string> l, r;
    for (const TwoWaySyncAction& a : plan.pool.get_actions()) {
      l.push_back(a.mLocal->mPath.to_string());
      r.push_back(a.mRemote->mPath.to_string());
    }
    EXPECT_EQ(l, c.local_paths) << c.from;
    EXPECT_EQ(r, c.remote_paths) << c.from;
    const Path mapped =
        c.local ? plan.pool.get_remote_path(Path(c.mapped_from)) : plan.pool.get_local_path(Path(c.mapped_from));
    EXPECT_EQ(mapped, Path(c.mapped)) << c.from;
  }
}

TEST(SyncActionPoolPaths, NewestTimestampOfAllEntities) {
  struct Case {
    std::vector<int64_t> local, remote;
    int64_t want;
  };
  const Case cases[] = {{{}, {}, 0}, {{-5}, {-3}, 0}, {{10, 30}, {20}, 30}, {{5}, {40}, 40}};
  for (const Case& c : cases) {
    Plan plan;
    for (size_t i = 0; i < c.local.size(); ++i) plan.local.bundle("l" + std::to_string(i), "l", c.local[i]);
    for (size_t i = 0; i < c.remote.size(); ++i) plan.remote.bundle("r" + std::to_string(i), "r", c.remote[i]);
    plan.make();
    EXPECT_EQ(plan.pool.get_newest_timestamp(), c.want);
  }
  EXPECT_EQ(SyncActionPool().get_newest_timestamp(), 0);
}

}  // namespace SyncActionPoolPathsTest
