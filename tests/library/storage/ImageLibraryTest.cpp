/*
 * Checks how the image library announces changes, turns paths into library-relative ones, counts
 * images and purges deleted entries. Broadcasts of entity operations are static calls that reach
 * the installed library, which passes the record to its function listeners and then to its
 * listener objects; a thumbnail cache and the path locks follow the same records. The library,
 * DataCache and DataLocker outlive a test, so the fixture empties the cache and points the library
 * at a new scratch directory, and tests take their stack listeners out again. The purge tests
 * build trees on disk and judge the result by which paths still exist.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "library/support/FolderTree.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "base/core/CrashLog.h"
#include "base/core/DateTime.h"
#include "base/core/VNError_InternalError.h"
#include "base/locks/DataLocker.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ImageLibraryErrors.h"
#include "library/storage/ImageLibraryListener.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ThumbnailCache.h"
#include "library/support/TestImageLibrary.h"

namespace {

class ImageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty path covers the whole cache. Entries of an earlier test would otherwise answer for
    // directories that are no longer there.
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(dir.path());
    // Purging hands each entity it wants gone to this function. Here it deletes at once, so the
    // tests can look at the disk afterwards.
    library.set_final_removal([](const std::shared_ptr<DataEntity>& e) { return e->delete_from_disk(); });
  }
  void TearDown() override {
    // The library lives on after the test, and a test may have installed a lambda that refers to
    // its own local variables.
    library.set_final_removal(nullptr);
    DataCache::get_instance().remove_subtree(Path());
  }
  // Refers to the one installed library, so listeners and settings left behind would be seen by
  // the next test.
  TestImageLibrary& library = TestImageLibrary::install();
  FsScratchDir dir;
  CrashLogRecorder recorder;
};

// Takes the kind as a plain number, so that a test can run through a range of codes, named or not.
ChangeOperation op(int kind, const std::string& path = "p") {
  return ChangeOperation(path, ChangeOperation::data_bundle, kind, "test");
}

// Writes what it hears into a log shared by several listeners, so that one vector shows the order
// among them. The log is not owned and has to outlive the listener.
class RecordingListener : public ImageLibraryListener {
 public:
  explicit RecordingListener(std::vector<std::string>* log, std::string name, bool throws = false)
      : log_(log), name_(std::move(name)), throws_(throws) {}
  void on_entity_operation(const ChangeOperation& o) override {
    // Logged before the throw, so that a listener which fails still shows that it was called.
    log_->push_back(name_ + ":" + o.path);
    if (throws_) throw UILayerException{"listener " + name_ + " failed", {}};
  }
  void on_path_changed(const Path& p) override { log_->push_back(name_ + ":root " + p.to_string()); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  bool throws_;
};

TEST_F(ImageLibraryTest, NothingHappensWithoutAnInstalledLibrary) {
  int calls = 0;
  // The returned handle carries the subscription; once it is gone the function is no longer
  // called. It has to be kept in a variable even where nothing reads it.
  auto listener = library.entity_operation_listeners.subscribe([&](ChangeOperation) { ++calls; });
  // Without an installed library the static broadcast does nothing. The subscriptions stay with
  // the library object, which is why the count goes to 1 after installing it again without
  // subscribing anew.
  ImageLibrary::set_instance(nullptr);
  EXPECT_EQ(ImageLibrary::get_instance(), nullptr);
  ImageLibrary::broadcast_entity_operation_notification(op(7));
  EXPECT_EQ(calls, 0);
  TestImageLibrary::install();
  ImageLibrary::broadcast_entity_operation_notification(op(7));
  EXPECT_EQ(calls, 1);
}

TEST_F(ImageLibraryTest, EveryListenerHearsEveryRecordInOrder) {
  std::vector<std::string> log;
  auto first = library.entity_operation_listeners.subscribe([&](ChangeOperation o) { log.push_back("f1:" + o.path); });
  // Placed between two working listeners, to show that its exception stops neither those after it
  // nor the listener objects.
  auto thrower = library.entity_operation_listeners.subscribe(
      [&](ChangeOperation) { throw UILayerException{"function listener failed", {"frame"}}; });
  auto second = library.entity_operation_listeners.subscribe([&](ChangeOperation o) { log.push_back("f2:" + o.path); });
  RecordingListener a(&log, "a", true), b(&log, "b");
  library.add_listener(&a);
  library.add_listener(&b);

  ImageLibrary::broadcast_entity_operation_notification(op(7, "x"));
  // Functions come first and objects second, each group in the order of subscription. "a" throws
  // here and "b" is still called.
  EXPECT_EQ(log, (std::vector<std::string>{"f1:x", "f2:x", "a:x", "b:x"}));
  int reported = 0;
  for (const auto& r : recorder.reports()) {
    // The recorder may hold reports of other kinds; only exceptions count. One comes from the
    // throwing function and one from "a".
    if (r.kind != CrashLogRecorder::Kind::exception) continue;
    ++reported;
    EXPECT_EQ(r.tag, "ImageLibrary::broadcast_entity_operation_notification");
  }
  EXPECT_EQ(reported, 2);

  log.clear();
  recorder.clear();
  library.broadcast_on_path_changed(Path("/new/root"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:root /new/root", "b:root /new/root"}));

  // Both listeners are stack objects, so the library must forget them before the test returns.
  library.remove_listener(&a);
  library.remove_listener(&b);
}

TEST_F(ImageLibraryTest, PathListenersAndTheirExceptions) {
  std::vector<std::string> log;
  auto thrower = library.path_changed_listeners.subscribe([&](Path) { throw UILayerException{"no", {}}; });
  auto listener = library.path_changed_listeners.subscribe([&](Path p) { log.push_back(p.to_string()); });
  library.broadcast_on_path_changed(Path("/r"));
  EXPECT_EQ(log, std::vector<std::string>{"/r"});
  // The exception is caught and reported under the name of this broadcast, not that of the entity
  // operations.
  EXPECT_TRUE(recorder.has_tag("ImageLibrary::broadcast_on_path_changed"));

  // Other exceptions are no listener failure of the user interface: they leave the broadcast.
  auto fatal = library.path_changed_listeners.subscribe([&](Path) { throw std::runtime_error("bug"); });
  EXPECT_THROW(library.broadcast_on_path_changed(Path("/s")), std::runtime_error);
}

TEST_F(ImageLibraryTest, DroppedListenersAreNotCalledAndGoAfterTheBroadcast) {
  int calls = 0;
  auto kept = library.entity_operation_listeners.subscribe([&](ChangeOperation) { ++calls; });
  // Adds 100, so that a call to the dropped function could not be mistaken for a second call of
  // the kept one.
  auto dropped = library.entity_operation_listeners.subscribe([&](ChangeOperation) { calls += 100; });
  ImageLibrary::broadcast_entity_operation_notification(op(1));  // sweeps what earlier tests dropped
  // The sweeping broadcast has called both functions and left 101 here.
  calls = 0;
  // Measured while both handles are alive.
  const size_t before = library.entity_operation_listeners.size();
  dropped.reset();
  ImageLibrary::broadcast_entity_operation_notification(op(7));
  EXPECT_EQ(calls, 1);
  // The dropped entry is gone from the list once the broadcast has run, so the list does not grow
  // with listeners that came and went.
  EXPECT_EQ(library.entity_operation_listeners.size(), before - 1);
}

TEST_F(ImageLibraryTest, RemoveListenerRemovesEveryOccurrence) {
  std::vector<std::string> log;
  RecordingListener a(&log, "a");
  library.add_listener(&a);
  // Adding does not check for duplicates: the same object is now called twice for one record, and
  // a single removal has to take out both.
  library.add_listener(&a);
  ImageLibrary::broadcast_entity_operation_notification(op(1));
  EXPECT_EQ(log.size(), 2u);
  library.remove_listener(&a);
  ImageLibrary::broadcast_entity_operation_notification(op(1));
  EXPECT_EQ(log.size(), 2u);
}

// remove_listener returns only once a call of that listener running on
// another thread has ended, so that the listener can be deleted after it.
TEST_F(ImageLibraryTest, RemovingAListenerWaitsForItsRunningCall) {
  // A listener that stops in the middle of its call until the test lets it go on. Its promise can
  // be fulfilled just once, so it may hear no more than one record.
  struct Blocking : ImageLibraryListener {
    std::promise<void> entered;
    std::shared_future<void> go;
    std::atomic<bool> done{false};
    void on_entity_operation(const ChangeOperation&) override {
      entered.set_value();
      go.wait();
      done = true;
    }
  };
  std::promise<void> go;
  Blocking listener;
  listener.go = go.get_future().share();
  library.add_listener(&listener);
  std::thread broadcaster([] { ImageLibrary::broadcast_entity_operation_notification(op(7)); });
  // Makes certain that the call is under way. Otherwise the removal could come first and find
  // nothing to wait for.
  listener.entered.get_future().wait();
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    library.remove_listener(&listener);
    removed = true;
    // Checked right after remove_listener returns: the call must have run to its end, not merely
    // have been told to go on.
    EXPECT_TRUE(listener.done);
  });
  // Gives the other thread time to reach the removal. One that did not wait would have set the
  // flag by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(removed);
  // Releases the call; only then can the removal return and both threads be joined.
  go.set_value();
  remover.join();
  broadcaster.join();
  EXPECT_TRUE(removed);
}

TEST_F(ImageLibraryTest, BroadcastsFromSeveralThreadsWhileListenersComeAndGo) {
  std::atomic<int> function_calls{0}, object_calls{0};
  // Counts through a pointer, because a local struct cannot use the local variables of the
  // function around it.
  struct Counting : ImageLibraryListener {
    std::atomic<int>* calls;
    void on_entity_operation(const ChangeOperation&) override { ++*calls; }
  };
  Counting steady;
  steady.calls = &object_calls;
  library.add_listener(&steady);
  auto listener = library.entity_operation_listeners.subscribe([&](ChangeOperation) { ++function_calls; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) ImageLibrary::broadcast_entity_operation_notification(op(7));
    });
  // Changes both listener lists while the other four threads walk through them.
  threads.emplace_back([&] {
    std::atomic<int> unused{0};
    for (int i = 0; i < 200; ++i) {
      // A new stack object in each pass. This works only because remove_listener waits for a
      // running call; without that, a broadcast could still be using the object after it is gone.
      Counting passing;
      passing.calls = &unused;
      library.add_listener(&passing);
      auto f = library.entity_operation_listeners.subscribe([](ChangeOperation) {});
      library.remove_listener(&passing);
    }
  });
  for (std::thread& t : threads) t.join();
  // Four threads with 200 broadcasts each give 800. The exact number shows that the coming and
  // going of others made neither steady listener miss a record or hear one twice.
  EXPECT_EQ(function_calls, 800);
  EXPECT_EQ(object_calls, 800);
  library.remove_listener(&steady);
}

TEST_F(ImageLibraryTest, ThumbnailCacheHearsRemovalsMovesAndChangesOnly) {
  // Overrides what it hears and nothing more. There is no subscribing call in this test:
  // constructing the base class is enough, and destroying it ends the subscription.
  struct Cache : ThumbnailCache {
    std::vector<std::string> seen;
    void on_entity_changed(const std::string& p) override { seen.push_back("changed " + p); }
    void on_entity_removed(const std::string& p) override { seen.push_back("removed " + p); }
    void on_entity_moved(const std::string& from, const std::string& to) override {
      seen.push_back("moved " + from + " -> " + to);
    }
  };
  auto cache = std::make_unique<Cache>();
  for (int code = 0; code < 10; ++code) {
    // The path is the code itself, so the log shows which codes got through. The old path is set
    // on every record but may show up only for a move.
    ChangeOperation change = op(code, std::to_string(code));
    change.old_path = "old";
    ImageLibrary::broadcast_entity_operation_notification(change);
  }
  // Of the codes 0 to 9 only 4, 5 and 7 arrive, as a removal, a move and a change.
  EXPECT_EQ(cache->seen, (std::vector<std::string>{"removed 4", "moved old -> 5", "changed 7"}));
  cache.reset();
  ImageLibrary::broadcast_entity_operation_notification(op(7));  // no longer subscribed
}

TEST_F(ImageLibraryTest, PathLocksFollowRenamesAnnouncedThroughTheLibrary) {
  // The locked path does not exist on disk; the lock is on the name alone.
  auto lock = DataLocker::get_instance().lock(dir / "a" / "b", LockMode::Shared, false, "lock:test");
  ASSERT_TRUE(lock->is_held());
  // The new path goes into the record and the old one into old_path. Nothing is renamed on disk,
  // so it is the announcement alone that moves the lock.
  ChangeOperation moved((dir / "z").to_string(), ChangeOperation::project_folder, ChangeOperation::path_changed, "test");
  moved.old_path = (dir / "a").to_string();
  ImageLibrary::broadcast_entity_operation_notification(moved);
  // The lock was on a path below the renamed folder: "a" in front is replaced by "z" and the rest,
  // "b", is kept.
  EXPECT_EQ(DataLocker::get_instance().get_path(*lock), dir / "z" / "b");
}

TEST_F(ImageLibraryTest, LibraryRelativePaths) {
  struct Case {
    std::string path;
    std::string expected;
    bool reported;
  };
  const std::string root = dir.path().to_string();
  // The root itself and a path outside both give an empty result, and only the report tells them
  // apart. The root with "x/a" appended begins with the same characters but lies in a sibling
  // directory, so comparing text without regard to the separator would be wrong.
  const Case cases[] = {
      {root, "", false},
      {root + "/a", "a", false},
      {root + "/a/b c", "a/b c", false},
      {root + "x/a", "", true},
      {"/elsewhere/a", "", true},
      {"relative", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    recorder.clear();
    EXPECT_EQ(library.get_library_relative_path(c.path).to_string(), c.expected);
    EXPECT_EQ(recorder.has_tag("ImageLibrary::get_library_relative_path"), c.reported);
  }
}

TEST_F(ImageLibraryTest, CountingImages) {
  make_folder(dir / "f", "F");
  make_bundle(dir / "f" / "b1", "B1");
  // Deleted itself, so it does not count. b3 does not count either, because the folder around it
  // is deleted. That leaves b1 and b4, so 2 is reached and 3 is not.
  make_bundle(dir / "f" / "b2", "B2", 1000);
  make_folder(dir / "gone", "Gone", -1, 1000);
  make_bundle(dir / "gone" / "b3", "B3");
  make_bundle(dir / "b4", "B4");
  EXPECT_TRUE(library.contains_at_least_n_images(1));
  EXPECT_TRUE(library.contains_at_least_n_images(2));
  EXPECT_FALSE(library.contains_at_least_n_images(3));
  // In this state the library is not usable and counts as having no images, although they are
  // still on disk.
  library.set_state(2);
  EXPECT_FALSE(library.contains_at_least_n_images(1));
}

TEST_F(ImageLibraryTest, PurgeNeedsAUsableLibrary) {
  // Marked as deleted at second 1, so an interval of 0 minutes would remove it if the purge ran at
  // all.
  make_bundle(dir / "b", "B", 1);
  for (int state : {0, 2}) {
    library.set_state(state);
    VNErrorPtr error = library.purge_deleted_entries(0);
    ASSERT_TRUE(error);
    EXPECT_TRUE(dynamic_cast<const VNError_ImageLibrary_NoLibraryDirectoryDefined*>(error.get()));
  }
  EXPECT_TRUE(fs_exists(dir / "b"));
}

TEST_F(ImageLibraryTest, PurgeRemovesWhatWasDeletedLongEnoughAgo) {
  const int64_t now = now_seconds();
  struct Case {
    const char* label;
    int32_t minutes;
    std::vector<const char*> gone;  // entries removed
  };
  // 1440 minutes are 86400 seconds: entries deleted two or three days ago go, those deleted 1 or
  // 60 seconds ago stay. 525600000 minutes are 1000 years of 365 days, or 31536000000 seconds,
  // which does not fit into 32 bits; the limit then lies long before any deletion time here.
  const Case cases[] = {
      {"largest interval removes nothing", 525600000, {}},
      {"a day", 1440, {"old-folder", "keep/old-bundle", "keep/old-unreadable"}},
      {"0 minutes removes every deleted entry", 0,
       {"old-folder", "keep/old-bundle", "keep/recent-bundle", "recent-folder", "keep/old-unreadable",
        "keep/recent-unreadable"}},
  };
  // A bundle whose annotation cannot be read, deleted by its own mark (0: none).
  auto make_unreadable = [](const Path& path, int64_t deleted) {
    fs_mkdir(path);
    write_description(path / "annotation.vnm", "not an annotation", 0);
    if (deleted != 0) ASSERT_FALSE(BundleDeletionMark::write(path, deleted));
  };
  // Each case gets a directory of its own, so nothing one purge leaves behind can affect the next.
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DataCache::get_instance().remove_subtree(Path());
    const Path root = dir / std::to_string(round++);
    fs_mkdir(root);
    library.set_root(root);
    make_folder(root / "keep", "Keep");
    make_bundle(root / "keep" / "old-bundle", "Old", now - 3 * 86400);
    make_bundle(root / "keep" / "recent-bundle", "Recent", now - 1);
    make_bundle(root / "keep" / "live-bundle", "Live");
    make_folder(root / "old-folder", "Old folder", -1, now - 2 * 86400);
    // Not deleted itself; it disappears with the folder around it.
    make_bundle(root / "old-folder" / "inner", "Inner, not deleted itself");
    make_folder(root / "recent-folder", "Recent folder", -1, now - 60);
    make_unreadable(root / "keep" / "old-unreadable", now - 3 * 86400);
    make_unreadable(root / "keep" / "recent-unreadable", now - 1);
    make_unreadable(root / "keep" / "live-unreadable", 0);
    // A readable bundle with a mark of 1970 beside it (a backup copied back,
    // another tool): its annotation says it is not deleted, so it stays.
    make_bundle(root / "keep" / "old-mark-readable", "Readable, marked");
    fs_write_text(root / "keep" / "old-mark-readable" / BundleDeletionMark::kFileName, "1");
    DataCache::get_instance().remove_subtree(Path());  // read afresh, as another run would
    EXPECT_FALSE(library.purge_deleted_entries(c.minutes));
    for (const char* entry : {"keep/old-bundle", "keep/recent-bundle", "keep/live-bundle", "old-folder",
                              "recent-folder", "keep", "keep/old-unreadable", "keep/recent-unreadable",
                              "keep/live-unreadable", "keep/old-mark-readable"}) {
      // Compared as strings, since comparing two const char pointers would compare addresses.
      const bool expected_gone = std::find_if(c.gone.begin(), c.gone.end(), [&](const char* g) {
                                   return std::string(g) == entry;
                                 }) != c.gone.end();
      EXPECT_EQ(fs_exists(root / entry), !expected_gone) << entry;
    }
  }
}

TEST_F(ImageLibraryTest, PurgeStopsAtTheFirstFailedRemoval) {
  make_bundle(dir / "a", "A", 1);
  make_bundle(dir / "b", "B", 1);
  int removals = 0;
  // The return type is spelled out because the two branches return different pointer types, which
  // a lambda could not deduce.
  library.set_final_removal([&](const std::shared_ptr<DataEntity>& e) -> VNErrorPtr {
    // Lets the first removal through and refuses the second. Either bundle may come first, which
    // is why the test later counts what remains instead of naming it.
    if (removals++ == 1) return std::make_shared<VNError_InternalError>("refused");
    return e->delete_from_disk();
  });
  VNErrorPtr error = library.purge_deleted_entries(0);
  ASSERT_TRUE(error);
  EXPECT_TRUE(dynamic_cast<const VNError_ImageLibrary_CannotPurge*>(error.get()));
  // The library's own error wraps the one from the removal, so the reason is still there for the
  // caller.
  ASSERT_EQ(error->causes.size(), 1u);
  EXPECT_TRUE(dynamic_cast<const VNError_InternalError*>(error->causes[0].get()));
  EXPECT_EQ(fs_exists(dir / "a") + fs_exists(dir / "b"), 1);  // the first removal stays
}

TEST_F(ImageLibraryTest, PurgeWritesAMissingRootDescription) {
  // With nothing to purge the call succeeds, but it leaves a description in the root. In a root
  // that does not exist none can be written, and the purge fails.
  EXPECT_FALSE(library.purge_deleted_entries(0));
  EXPECT_TRUE(fs_exists(dir / "project.ifd"));
  library.set_root(dir / "missing");
  VNErrorPtr error = library.purge_deleted_entries(0);
  ASSERT_TRUE(error);
  EXPECT_TRUE(dynamic_cast<const VNError_ImageLibrary_CannotPurge*>(error.get()));
}

}  // namespace
