/*
 * Checks which path locks may be held together, how a refusal is reported, and how locks follow
 * renames. A refused request still yields a handle, with mode Released and the tag of a lock in
 * its way. The caller's shared_ptr owns the lock, so a test keeps the handle in a variable for as
 * long as the lock should block. Renames travel from a small broadcaster through its listener list
 * into the locker, which has to be registered with that broadcaster first. The last tests lock and
 * rename from several threads at once.
 */
#include "base/locks/DataLocker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/TestTranslations.h"
#include "base/locks/ChangeBroadcaster.h"

namespace {

class TestLibrary : public ChangeBroadcaster {
 public:
  EventDispatcher<void(ChangeOperation)>& get_change_listeners() override { return listeners; }
  // Sends the new name in path and the old one in old_path; swapping them would ask the locker to
  // move locks the wrong way.
  void rename(const std::string& from, const std::string& to) {
    ChangeOperation op(to, ChangeOperation::project_folder, ChangeOperation::path_changed, "test/rename");
    op.old_path = from;
    listeners.dispatch(op);
  }
  EventDispatcher<void(ChangeOperation)> listeners;
};

class DataLockerTest : public testing::Test {
 protected:
  void SetUp() override { locker.initialize(library); }
  // The defaults give a non-recursive lock tagged "t", which is why the mode matrix expects "t" as
  // the blocking tag.
  std::shared_ptr<VNLock> take(const char* path, LockMode mode, bool recursive = false, const char* tag = "t") {
    return locker.lock(Path(path), mode, recursive, tag);
  }

  // Members are destroyed in reverse order, so the locker goes before the library it registered
  // with.
  TestLibrary library;
  DataLocker locker;
};

struct MatrixCase {
  LockMode held;
  LockMode requested;
  bool granted;
};

// Each case gets a new fixture, so no lock is left over from the case before.
class ModeMatrix : public DataLockerTest, public testing::WithParamInterface<MatrixCase> {};

TEST_P(ModeMatrix, SamePath) {
  // The first handle must stay in a variable: as a temporary it would expire at the end of the
  // line, and the second request would meet no lock.
  auto held = take("lib/A", GetParam().held);
  auto req = take("lib/A", GetParam().requested);
  EXPECT_EQ(req->get_mode(), GetParam().granted ? GetParam().requested : LockMode::Released);
  EXPECT_EQ(req->get_blocking_tag(), GetParam().granted ? "" : "t");
}

// Shared goes with Shared and with Update in either order. Exclusive goes with nothing, and a
// second Update is refused, so at most one holder can have Update on a path.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeMatrix,
    testing::Values(MatrixCase{LockMode::Shared, LockMode::Shared, true},
                    MatrixCase{LockMode::Shared, LockMode::Exclusive, false},
                    MatrixCase{LockMode::Shared, LockMode::Update, true},
                    MatrixCase{LockMode::Exclusive, LockMode::Shared, false},
                    MatrixCase{LockMode::Exclusive, LockMode::Exclusive, false},
                    MatrixCase{LockMode::Exclusive, LockMode::Update, false},
                    MatrixCase{LockMode::Update, LockMode::Shared, true},
                    MatrixCase{LockMode::Update, LockMode::Exclusive, false},
                    MatrixCase{LockMode::Update, LockMode::Update, false}));

// Both locks are exclusive, so the result depends on the paths and the recursive flags alone.
struct OverlapCase {
  const char* held_path;
  bool held_recursive;
  const char* requested_path;
  bool requested_recursive;
  bool granted;  // both exclusive
};

class Overlap : public DataLockerTest, public testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlap, Exclusive) {
  const auto& c = GetParam();
  auto held = take(c.held_path, LockMode::Exclusive, c.held_recursive);
  // Stops here if the first lock was refused, since the second request would then prove nothing.
  ASSERT_TRUE(held->is_held());
  auto req = take(c.requested_path, LockMode::Exclusive, c.requested_recursive);
  EXPECT_EQ(req->is_held(), c.granted) << c.held_path << " / " << c.requested_path;
}

// A recursive lock reaches everything below its path, whichever of the two was taken first; a
// non-recursive one on lib/A leaves lib/A/img free. Paths are compared by whole components, so
// lib/A does not cover lib/AB although the text is a prefix. The empty path is the root, and taken
// recursively it overlaps lib/x/y.
INSTANTIATE_TEST_SUITE_P(Cases, Overlap,
                         testing::Values(OverlapCase{"lib/A", false, "lib/A/img", false, true},
                                         OverlapCase{"lib/A", true, "lib/A/img", false, false},
                                         OverlapCase{"lib/A/img", false, "lib/A", true, false},
                                         OverlapCase{"lib/A/img", false, "lib/A", false, true},
                                         OverlapCase{"lib/A", true, "lib/AB", false, true},
                                         OverlapCase{"lib/AB", false, "lib/A", true, true},
                                         OverlapCase{"", true, "lib/x/y", false, false},
                                         OverlapCase{"lib/x/y", false, "", true, false},
                                         OverlapCase{"lib/B", false, "lib/A", false, true}));

TEST_F(DataLockerTest, FirstConflictingLockIsReported) {
  auto first = take("lib/A", LockMode::Shared, false, "lock:editor");
  auto second = take("lib/A", LockMode::Shared, false, "lock:rendering");
  ASSERT_TRUE(first->is_held());
  ASSERT_TRUE(second->is_held());
  // Both shared locks stand in the way; the one taken first is named. The refused handle keeps its
  // own tag beside the blocking one.
  auto ex = take("lib/A", LockMode::Exclusive, false, "lock:delete-entity");
  EXPECT_EQ(ex->get_mode(), LockMode::Released);
  EXPECT_EQ(ex->get_blocking_tag(), "lock:editor");
  EXPECT_EQ(ex->get_tag(), "lock:delete-entity");
  // The test holds the only owner, so the reset ends the lock and the next refusal names the
  // second one.
  first.reset();  // expired entries no longer block
  EXPECT_EQ(take("lib/A", LockMode::Exclusive)->get_blocking_tag(), "lock:rendering");
}

TEST_F(DataLockerTest, RecursiveSharedOnRootBlocksOnlyExclusive) {
  auto sync = take("", LockMode::Shared, true, "lock:syncer");
  // The root lock reaches lib/any/img because it is recursive; being Shared, it still lets Shared
  // and Update through.
  EXPECT_EQ(take("lib/any/img", LockMode::Exclusive)->get_blocking_tag(), "lock:syncer");
  EXPECT_TRUE(take("lib/any/img", LockMode::Shared)->is_held());
  EXPECT_TRUE(take("lib/any", LockMode::Update)->is_held());
}

TEST_F(DataLockerTest, UpdateWithReadersButNotTwice) {
  auto update = take("lib/F", LockMode::Update);
  auto shared = take("lib/F", LockMode::Shared);
  EXPECT_TRUE(update->is_held());
  EXPECT_TRUE(shared->is_held());
  // The refusal comes from the Update lock, as the shared lock alone would have allowed this
  // request.
  EXPECT_FALSE(take("lib/F", LockMode::Update)->is_held());
}

TEST_F(DataLockerTest, ReleasedLockStopsBlockingWhileStillOwned) {
  auto held = take("lib/A", LockMode::Exclusive);
  EXPECT_FALSE(take("lib/A", LockMode::Shared)->is_held());
  // Release ends the lock at once, although the handle lives on until the end of the test.
  held->release();
  EXPECT_EQ(held->get_mode(), LockMode::Released);
  EXPECT_TRUE(take("lib/A", LockMode::Shared)->is_held());
}

TEST_F(DataLockerTest, DisregardedLocksAndRelock) {
  auto mine = take("lib/A", LockMode::Shared, false, "lock:editor");
  EXPECT_FALSE(take("lib/A", LockMode::Exclusive)->is_held());
  // The list names locks to ignore for this request, so the caller's own shared lock does not
  // refuse its exclusive one.
  auto up = locker.lock(Path("lib/A"), LockMode::Exclusive, false, "x", {mine});
  EXPECT_TRUE(up->is_held());
  // The exclusive lock must go first: the relock ignores only the lock it is given and would be
  // refused by this one.
  up.reset();
  // Relocking takes the path and the tag from the given lock and ignores that lock in the check.
  // It returns a second lock and leaves the first one held.
  auto relocked = locker.relock(mine, LockMode::Exclusive, false);
  EXPECT_TRUE(relocked->is_held());
  EXPECT_EQ(relocked->get_tag(), "lock:editor");
  EXPECT_TRUE(mine->is_held());
  // Dropped so that the shared request below is not refused.
  relocked.reset();
  // Disregarding one lock does not disregard another.
  auto other = take("lib/A", LockMode::Shared, false, "lock:rendering");
  EXPECT_EQ(locker.relock(mine, LockMode::Exclusive, false)->get_blocking_tag(), "lock:rendering");
}

TEST_F(DataLockerTest, LocksFollowRenames) {
  auto img = take("lib/A/img", LockMode::Shared);
  auto folder = take("lib/A", LockMode::Shared);
  auto prefix = take("lib/AB", LockMode::Shared);
  auto released = take("lib/A/other", LockMode::Shared);
  // A released lock no longer blocks, but its path is still expected to follow the rename.
  released->release();
  // Moves lib/A and what lies below it, so lib/A/img becomes lib/B/img. lib/AB stays, because it
  // only shares leading characters.
  library.rename("lib/A", "lib/B");
  EXPECT_EQ(locker.get_path(*img), Path("lib/B/img"));
  EXPECT_EQ(locker.get_path(*folder), Path("lib/B"));
  EXPECT_EQ(locker.get_path(*prefix), Path("lib/AB"));
  EXPECT_EQ(locker.get_path(*released), Path("lib/B/other"));
  // The shared lock now blocks at its new path, and the old path is free for an exclusive one.
  EXPECT_EQ(take("lib/B/img", LockMode::Exclusive)->get_mode(), LockMode::Released);
  EXPECT_TRUE(take("lib/A/img", LockMode::Exclusive)->is_held());
}

TEST_F(DataLockerTest, OtherOperationsLeavePathsAlone) {
  auto img = take("lib/A/img", LockMode::Shared);
  ChangeOperation op("lib/B", ChangeOperation::data_bundle, ChangeOperation::will_delete, "test/other");
  // Filled in so that the record looks like a rename from lib/A to lib/B; a locker that looked at
  // old_path alone would wrongly move the lock.
  op.old_path = "lib/A";
  library.listeners.dispatch(op);
  EXPECT_EQ(locker.get_path(*img), Path("lib/A/img"));
}

TEST_F(DataLockerTest, ListenerExpiresWithLocker) {
  TestLibrary lib;
  {
    DataLocker local;
    local.initialize(lib);
    local.initialize(lib);  // registers once
    EXPECT_EQ(lib.listeners.size(), 1u);
  }
  lib.rename("a", "b");  // must not reach the destroyed locker
  // Counted after the dispatch, so the test does not depend on whether the entry goes when the
  // locker is destroyed or during the next dispatch.
  EXPECT_EQ(lib.listeners.size(), 0u);
}

TEST(DataLockerInstance, RegistersWithInstalledLibrary) {
  auto lib = std::make_shared<TestLibrary>();
  // Installed before the shared locker is fetched, with no explicit initialize call: the rename
  // below must reach it through the installed library.
  ChangeBroadcaster::set_instance(lib);
  DataLocker& locker = DataLocker::get_instance();
  EXPECT_EQ(&locker, &DataLocker::get_instance());
  auto l = locker.lock(Path("x/y"), LockMode::Shared, false, "t");
  lib->rename("x", "z");
  EXPECT_EQ(locker.get_path(*l), Path("z/y"));
  // Uninstalls the library so that it does not stay in place for later tests in the same process.
  ChangeBroadcaster::set_instance(nullptr);
}

TEST(VNLockText, ConflictText) {
  ScopedTranslationPool pool({{"lock:editor", "editor"}});
  DataLocker locker;
  auto editor = locker.lock(Path("p"), LockMode::Shared, false, "lock:editor");
  // A granted lock has no blocking tag to translate, so the text falls back to "unknown".
  EXPECT_EQ(editor->get_conflict_text(), "unknown");
  // The text comes from the blocking tag, lock:editor, and not from the tag of the refused
  // request.
  auto refused = locker.lock(Path("p"), LockMode::Exclusive, false, "lock:delete-entity");
  EXPECT_EQ(refused->get_conflict_text(), "editor");
}

// Threads contending for one entry: never two writers, never a writer with a
// reader, whatever the interleaving. A writer gives up its core while it
// holds the lock, so that others try to enter then; readers do not, since
// on a busy machine a reader put aside while holding its lock refused every
// write for as long (no write was granted in a run on two loaded cores), and
// a refused write is tried again a while.
TEST(DataLockerThreads, ExclusionHoldsUnderContention) {
  DataLocker locker;
  std::atomic<int> readers{0}, writers{0}, violations{0}, granted_writes{0}, granted_reads{0};
  // Holds the workers back until all six exist, so that they start contending together.
  std::atomic<bool> go{false};
  auto worker = [&](int id) {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) {
      // A third of the rounds write, and the id shifts which ones: in round 0, threads 0 and 3
      // write while the others read.
      const bool write = (i + id) % 3 == 0;
      const char* path = (i % 2) ? "lib/A/img" : "lib/A";
      const LockMode mode = write ? LockMode::Exclusive : LockMode::Shared;
      auto l = locker.lock(Path(path), mode, i % 2 == 0, "w");
      // Only writes are tried again, up to 1000 times; a refused read is simply skipped.
      for (int attempt = 0; write && !l->is_held() && attempt < 1000; ++attempt) {
        std::this_thread::yield();
        l = locker.lock(Path(path), mode, i % 2 == 0, "w");
      }
      if (!l->is_held()) continue;
      // Every lock here overlaps every other (the folder lock is recursive).
      if (write) {
        ++granted_writes;
        // Both sides raise their own counter before reading the other's, so if a reader and a
        // writer overlap, at least one of them sees it. The counters drop again before the lock is
        // given up, otherwise a correct handover could count as a violation.
        if (writers.fetch_add(1) != 0 || readers.load() != 0) ++violations;
        std::this_thread::yield();
        writers.fetch_sub(1);
      } else {
        ++granted_reads;
        readers.fetch_add(1);
        if (writers.load() != 0) ++violations;
        readers.fetch_sub(1);
      }
      if (i % 4 == 0) l->release();  // half by release, half by dropping
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back(worker, t);
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(violations.load(), 0);
  // Without a granted write and a granted read, zero violations would prove nothing.
  EXPECT_GT(granted_writes.load(), 0);
  EXPECT_GT(granted_reads.load(), 0);
}

TEST(DataLockerThreads, RenamesWhileLocking) {
  TestLibrary lib;
  DataLocker locker;
  locker.initialize(lib);
  auto held = locker.lock(Path("lib/R0/img"), LockMode::Exclusive, false, "held");
  std::atomic<bool> stop{false};
  std::thread renamer([&] {
    // A chain of renames, R0 to R1 up to R499 to R500; missing a single step would leave the held
    // lock behind, as later steps would no longer match its path.
    for (int i = 0; i < 500; ++i) lib.rename("lib/R" + std::to_string(i), "lib/R" + std::to_string(i + 1));
    stop = true;
  });
  std::thread requester([&] {
    while (!stop) locker.lock(Path("lib/other"), LockMode::Shared, true, "r");
  });
  renamer.join();
  requester.join();
  EXPECT_EQ(locker.get_path(*held), Path("lib/R500/img"));
  // The exclusive lock must also still block at the final path, not just report it.
  EXPECT_FALSE(locker.lock(Path("lib/R500/img"), LockMode::Shared, false, "x")->is_held());
}

}  // namespace
