// The two-way syncer over a real file-system storage wrapped in a counting
// fake: the listeners and working state, the change check that returns
// before any lock, the run's exits and what each leaves on the server and in
// the sync state, the lock kept fresh and a lock lost during the run, and
// the maintenance operations.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/core/RandomGenerator.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/SysCalls.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncLogRecorder.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/UnwritableFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/sync/VNError_Cloud_CannotWriteSyncStateFile.h"
#include "cloud/sync/VNError_Cloud_SyncError.h"
#include "cloud/synctree/VNError_Cloud_CannotSaveServerCache.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_CannotSaveServerSyncTime.h"
#include "cloud/synctree/VNError_Cloud_FolderTreeTooDeep.h"
#include "cloud/twoway/ServerLockName.h"
#include "cloud/sync/TwoWaySyncStatus.h"
#include "cloud/twoway/TwoWaySyncRun.h"
#include "cloud/twoway/TwoWaySyncer.h"
#include "cloud/twoway/VNError_Cloud_ServerLockLost.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace TwoWaySyncerTest {

namespace fs = std::filesystem;

constexpr int64_t kNow = 1700000000;

// Every listener call of a run as a line.
class CallLog : public SyncerCallbacks {
 public:
  void on_syncer_change_work_state(bool working) override { lines.push_back(working ? "working 1" : "working 0"); }
  void on_check_server_progress() override { lines.push_back("check"); }
  void on_sync_progress(SyncAction action, Path item, int done, int total, int failed) override {
    lines.push_back("progress " + to_string(action) + " " + item.to_string() + " " + std::to_string(done) + "/" +
                    std::to_string(total) + " " + std::to_string(failed));
    if (on_progress) on_progress();
  }
  void on_cleanup_server_progress() override { lines.push_back("cleanup"); }
  void on_sync_error(std::string, Path path, SyncAction action, std::shared_ptr<const VNError>) override {
    lines.push_back("sync-error " + to_string(action) + " " + path.to_string());
  }
  void on_conflict_copy(std::string name, Path path, SyncAction action, std::string copy) override {
    lines.push_back("conflict-copy " + to_string(action) + " " + path.to_string() + " " + name + " -> " + copy);
  }
  // The lines that begin with start.
  std::vector<std::string> starting(const std::string& start) const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.rfind(start, 0) == 0) out.push_back(line);
    return out;
  }
  std::vector<std::string> lines;
  std::function<void()> on_progress;
};

// Every error a run names, as "path: message".
struct ErrorLines : SyncerCallbacks {
  void on_sync_error(std::string, Path path, SyncAction, std::shared_ptr<const VNError> error) override {
    lines.push_back(path.to_string() + ": " + (error ? error->get_message() : ""));
  }
  std::vector<std::string> lines;
};

class TwoWaySyncerTest : public ::testing::Test {
 public:
  void SetUp() override {
    counting->inner = sandbox.storage();
    counting->storage_id = "syncer-test";
    set_current_remote_storage(counting);
    syncer.add_callback(&calls);
    calls.lines.clear();
  }
  void TearDown() override {
    syncer.remove_callback(&calls);
    set_current_remote_storage(sandbox.storage());
  }
  VNResult<int32_t> run() { return syncer.sync_all(options); }
  // A run after a library change (its time raised), what it named into errors.
  VNResult<int32_t> run_after_a_change(ErrorLines& errors) {
    auto local_time = CurrentDirectoryTreeModificationTimestamp::get_instance();
    local_time->update_value(local_time->get_value() + 1);
    syncer.add_callback(&errors);
    VNResult<int32_t> result = run();
    syncer.remove_callback(&errors);
    return result;
  }
  bool logged(const std::string& line) const {
    return std::find(log.info_lines.begin(), log.info_lines.end(), "SyncerCPP] " + line) != log.info_lines.end();
  }
  bool on_server(const std::string& rel) const { return fs::exists((sandbox.server() / rel).to_string()); }
  std::vector<std::string> lock_files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sandbox.server().to_string()))
      if (is_server_lock_file_name(e.path().filename().string())) names.push_back(e.path().filename());
    return names;
  }
  std::shared_ptr<SyncStateDatabase> state() const {
    return SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_currently_active_sync_state_hash(),
                                             SyncModule::TwoWay);
  }
  // Two bundles in one folder, so that a run plans three pushes.
  void fill_library() {
    std::shared_ptr<ProjectFolder> site = library.make_folder("Site", "Site");
    library.import_photo(site, "North");
    library.import_photo(site, "South");
  }

  SyncSandbox sandbox;
  SyncLibrary library;
  SyncLogRecorder log;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  int64_t now = kNow;
  TwoWaySyncer syncer{[this] { return now; }};
  TwoWaySyncerOptions options;
  CallLog calls;
};

TEST_F(TwoWaySyncerTest, ListenersHearTheWorkingStateOncePerRegistration) {
  CallLog twice;
  syncer.add_callback(&twice);
  syncer.add_callback(&twice);
  EXPECT_EQ(twice.lines, (std::vector<std::string>{"working 0", "working 0"}));
  syncer.begin_work();
  CallLog late;
  syncer.add_callback(&late);
  EXPECT_EQ(late.lines, std::vector<std::string>{"working 1"});
  syncer.remove_callback(&twice);
  syncer.remove_callback(&late);
  syncer.end_work();
  EXPECT_EQ(twice.lines, (std::vector<std::string>{"working 0", "working 0", "working 1", "working 1"}));
  EXPECT_EQ(late.lines, std::vector<std::string>{"working 1"});
  EXPECT_TRUE(logged("--- start TwoWaySyncer ---"));
  EXPECT_TRUE(logged("--- end TwoWaySyncer ---"));
}

TEST_F(TwoWaySyncerTest, FirstRunSyncsAndTheNextFindsNothingToDo) {
  fill_library();
  // The change time is the process's own: raised here whatever ran before.
  auto local_time = CurrentDirectoryTreeModificationTimestamp::get_instance();
  local_time->update_value(local_time->get_value() + 1);
  VNResult<int32_t> first = run();
  ASSERT_FALSE(first.get_error()) << first.get_error()->get_full_message();
  EXPECT_EQ(*first, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  // The library's changes require the run: the time is read under the lock alone.
  EXPECT_TRUE(logged("sync_required B"));
  EXPECT_TRUE(logged("last_server_modification_time: undefined"));
  EXPECT_FALSE(logged("sync_required A"));
  const auto time_reads = [&] {
    return std::count(counting->downloaded.begin(), counting->downloaded.end(), Path(SyncEntityTree::kServerTimeName));
  };
  EXPECT_EQ(time_reads(), 1);
  EXPECT_TRUE(logged("sync_required E"));
  EXPECT_TRUE(on_server("Site"));
  EXPECT_TRUE(on_server("server-dir.cache"));
  EXPECT_TRUE(on_server("server-dir.time"));
  EXPECT_TRUE(lock_files().empty());
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
  // Start and end, the server check, one progress per planned action counting
  // up from 0 without ever reaching the total (the root's description is one),
  // then the clean-up.
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"working 1", "check", "progress PUSH_UPDATE  0/4 0",
                                                   "progress PUSH_NEW Site 1/4 0", "progress PUSH_NEW Site/North 2/4 0",
                                                   "progress PUSH_NEW Site/South 3/4 0", "cleanup", "working 0"}));

  const int listings = counting->listings;
  const size_t uploads = counting->uploads.size();
  calls.lines.clear();
  VNResult<int32_t> second = run();
  ASSERT_FALSE(second.get_error());
  EXPECT_EQ(*second, static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED));
  EXPECT_TRUE(logged("no sync required"));
  // Without local changes the check reads the time to tell.
  EXPECT_EQ(time_reads(), 2);
  EXPECT_EQ(counting->listings, listings);
  EXPECT_EQ(counting->uploads.size(), uploads);
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"working 1", "check", "working 0"}));
}

// A file manager's copy of a bundle raises no change time of the library:
// the next run still goes through, names the copy given an id of its own
// and pushes it.
TEST_F(TwoWaySyncerTest, AFileManagersCopyIsSyncedThoughNothingElseChanged) {
  fill_library();
  ASSERT_FALSE(run().get_error());
  std::string name;
  for (const auto& e : fs::directory_iterator((library.root() / "Site").to_string()))
    if (fs::exists(e.path() / "annotation.vnm")) name = e.path().filename().string();
  ASSERT_FALSE(name.empty());
  const Path site = library.root() / "Site";
  fs::copy((site / name).to_string(), (site / (name + "Copy")).to_string(), fs::copy_options::recursive);
  calls.lines.clear();
  VNResult<int32_t> copied = run();
  ASSERT_FALSE(copied.get_error()) << copied.get_error()->get_full_message();
  EXPECT_EQ(std::count(calls.lines.begin(), calls.lines.end(), "sync-error NOP Site/" + name + "Copy"), 1);
  EXPECT_TRUE(on_server("Site/" + name + "Copy"));
}

// A service whose requests are JSON cannot store a library name that is not
// UTF-8: the folder holding it is an unusable name's folder, reported as the
// run's error and left alone, while the rest syncs; the run is not complete.
TEST_F(TwoWaySyncerTest, ANameTheServerCannotStoreLeavesOnlyItsFolderOut) {
  fill_library();
  const std::shared_ptr<DataBundle> odd = library.import_photo(library.make_folder("Odd", "Odd"), "Photo");
  ASSERT_TRUE(odd);
  fs::rename(odd->get_path().to_string(), (odd->get_path().get_parent() / "bad\xff").to_string());
  counting->takes_bytes = false;
  ErrorLines listener;
  std::vector<std::string>& errors = listener.lines;
  syncer.add_callback(&listener);
  VNResult<int32_t> result = run();
  syncer.remove_callback(&listener);
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  EXPECT_EQ(*result, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_EQ(errors, std::vector<std::string>{"Odd: The server cannot store the name 'bad\xff' in the folder 'Odd'; "
                                             "the folder is not synced."});
  EXPECT_TRUE(on_server("Site/North"));
  EXPECT_FALSE(on_server("Odd"));
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
}

// A folder that another system put at the time file's place, which the
// cached tree does not hold, is that folder's error: named, and the run
// goes through in full with everything else; so at every run.
TEST_F(TwoWaySyncerTest, AFolderAtTheTimeFilesPlaceIsNamedAndTheRunGoesThrough) {
  fill_library();
  ASSERT_FALSE(run().get_error());
  fs::remove((sandbox.server() / "server-dir.time").to_string());
  fs::create_directories((sandbox.server() / "server-dir.time" / "inner").to_string());
  ErrorLines listener;
  std::vector<std::string>& errors = listener.lines;
  syncer.add_callback(&listener);
  for (const char* title : {"East", "West"}) {
    SCOPED_TRACE(title);
    errors.clear();
    library.import_photo(library.make_folder(title, title), "Photo");
    now += 10;
    VNResult<int32_t> result = run();
    ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
    EXPECT_EQ(*result, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
    EXPECT_TRUE(on_server(std::string(title) + "/Photo"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("server-dir.time: "), std::string::npos) << errors[0];
    EXPECT_TRUE(fs::is_directory((sandbox.server() / "server-dir.time" / "inner").to_string()));
    EXPECT_FALSE(state()->mLastSyncWasComplete.load());
  }
  syncer.remove_callback(&listener);
}

// A run made on a storage that is not the current one works on its own only:
// the change check, the unfinished uploads, the lock, the scan, the pushes,
// the cache, the time and the sync state are all that storage's.
TEST_F(TwoWaySyncerTest, ARunOnAStorageThatIsNotTheCurrentOneTouchesOnlyItsOwn) {
  fill_library();
  auto bystander = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  bystander->storage_id = "bystander";
  // Each storage's list of unfinished uploads names a leftover of its own.
  ASSERT_TRUE(fs::create_directory((sandbox.server() / "incomplete.upload-own").to_string()));
  const std::vector<std::pair<std::shared_ptr<RemoteStorage>, std::string>> lists = {
      {counting, "incomplete.upload-own"}, {bystander, "incomplete.upload-theirs"}};
  for (const auto& [storage, entry] : lists) {
    IncompleteServerFiles::open(storage);
    IncompleteServerFiles::add(entry);
    IncompleteServerFiles::close();
  }
  set_current_remote_storage(bystander);

  VNResult<TwoWaySyncStatus> status = [&] {
    TwoWaySyncRun sync_run(syncer, options, counting, ImageLibrary::get_instance());
    return sync_run.run();
  }();
  IncompleteServerFiles::close();

  ASSERT_FALSE(status.get_error()) << status.get_error()->get_full_message();
  EXPECT_EQ(*status, TwoWaySyncStatus::SYNCED);
  for (const char* rel : {"Site/North", "Site/South", "server-dir.cache", "server-dir.time"})
    EXPECT_TRUE(on_server(rel)) << rel;
  EXPECT_FALSE(on_server("incomplete.upload-own"));
  EXPECT_TRUE(lock_files().empty());
  EXPECT_TRUE(SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_sync_state_hash(counting), SyncModule::TwoWay)
                  ->mLastSyncWasComplete.load());

  EXPECT_EQ(bystander->listings, 0);
  EXPECT_EQ(bystander->downloads, 0);
  EXPECT_EQ(bystander->exists_calls, 0);
  EXPECT_EQ(bystander->file_calls.load(), 0);
  EXPECT_TRUE(bystander->uploads.empty());
  EXPECT_TRUE(bystander->deleted_folders.empty());
  EXPECT_TRUE(bystander->deleted_files.empty());
  EXPECT_TRUE(
      SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_sync_state_hash(bystander), SyncModule::TwoWay)
          ->get_items()
          .empty());
  IncompleteServerFiles::open(bystander);
  EXPECT_EQ(IncompleteServerFiles::entries_of_open_list(), std::vector<std::string>{"incomplete.upload-theirs"});
  IncompleteServerFiles::close();
}

TEST_F(TwoWaySyncerTest, AStopBeforeTheRunHasNoEffect) {
  fill_library();
  syncer.request_stop();
  VNResult<int32_t> result = run();
  ASSERT_FALSE(result.get_error());
  EXPECT_EQ(*result, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_TRUE(logged("save sync state"));
  EXPECT_TRUE(fs::exists(state()->get_state_file_path()));
}

TEST_F(TwoWaySyncerTest, AStopEndsTheRunningTransferButNotTheClosingSteps) {
  fill_library();
  // Asked for as the third action begins: its upload ends at once.
  int actions = 0;
  calls.on_progress = [&] {
    if (++actions == 3) syncer.request_stop();
  };
  VNResult<int32_t> result = run();
  ASSERT_FALSE(result.get_error());
  EXPECT_EQ(*result, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_EQ(actions, 3);
  EXPECT_FALSE(on_server("Site/North"));
  // The user asked for it: no error is shown for the stopped action.
  EXPECT_EQ(std::count_if(calls.lines.begin(), calls.lines.end(),
                          [](const std::string& l) { return l.rfind("sync-error", 0) == 0; }),
            0);
  EXPECT_FALSE(counting->is_abort_requested());
  EXPECT_TRUE(on_server("server-dir.time"));
  EXPECT_TRUE(lock_files().empty());
  EXPECT_FALSE(logged("save sync state"));
  EXPECT_FALSE(fs::exists(state()->get_state_file_path()));

  calls.on_progress = nullptr;
  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error());
  EXPECT_EQ(*next, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_TRUE(on_server("Site/North"));
  EXPECT_TRUE(on_server("Site/South"));
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
}

TEST_F(TwoWaySyncerTest, AStopFromAnotherThreadEndsTheRunWhileListenersComeAndGo) {
  fill_library();
  std::atomic<bool> in_action{false};
  calls.on_progress = [&] {
    in_action = true;
    // Holds the first action until the stop has arrived.
    const auto deadline = std::chrono::steady_clock::now() + scaled(std::chrono::seconds(10));
    while (!syncer.is_stop_requested() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  };
  std::atomic<bool> done{false};
  CallLog passing;
  std::thread churn([&] {
    while (!done) {
      syncer.add_callback(&passing);
      syncer.remove_callback(&passing);
    }
  });
  VNResult<int32_t> result(std::make_shared<VNError_InternalError>("not run"));
  std::thread worker([&] { result = run(); });
  while (!in_action) std::this_thread::yield();
  syncer.request_stop();
  worker.join();
  done = true;
  churn.join();
  ASSERT_FALSE(result.get_error());
  EXPECT_EQ(*result, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_EQ(std::count_if(calls.lines.begin(), calls.lines.end(),
                          [](const std::string& l) { return l.rfind("progress", 0) == 0; }),
            1);
  EXPECT_TRUE(lock_files().empty());
  EXPECT_FALSE(fs::exists(state()->get_state_file_path()));
}

// The regular files below root with their bytes.
std::map<std::string, std::vector<uint8_t>> files_below(const Path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root.to_string()))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root.to_string()).string()] = read_file(Path(entry.path().string())).value();
  return files;
}

// A server whose folder "Deep" nests without end, met by a run on a thread
// of the sync worker's kind (which once overflowed its stack): the run goes
// through and names the deepest folder it follows as not synced; nothing
// outside "Deep" changes on either side, and nothing is deleted. (The
// folders this storage makes up cannot be downloaded: their pulls fail.)
TEST_F(TwoWaySyncerTest, AServerOfEndlessNestingBlocksOnlyTheDeepestFolder) {
  fill_library();
  VNResult<int32_t> first = run();
  ASSERT_FALSE(first.get_error()) << first.get_error()->get_full_message();
  // Another client changed the server: no cache to go by, a scan is due.
  ASSERT_TRUE(fs::remove((sandbox.server() / "server-dir.cache").to_string()));
  ASSERT_TRUE(fs::remove((sandbox.server() / "server-dir.time").to_string()));
  ASSERT_TRUE(fs::create_directory((sandbox.server() / "Deep").to_string()));
  counting->endless_below = Path("Deep");
  // What lies outside "Deep" and the cache files.
  const auto outside = [](std::map<std::string, std::vector<uint8_t>> files) {
    for (auto it = files.begin(); it != files.end();)
      it = it->first.rfind("Deep/", 0) == 0 || it->first.rfind("server-dir.", 0) == 0 ? files.erase(it) : std::next(it);
    return files;
  };
  const auto server_before = outside(files_below(sandbox.server()));
  const auto library_before = outside(files_below(library.root()));
  counting->deleted_files.clear();
  std::vector<std::string> too_deep;
  struct Errors : SyncerCallbacks {
    std::vector<std::string>* out;
    void on_sync_error(std::string, Path path, SyncAction, std::shared_ptr<const VNError> error) override {
      if (dynamic_cast<const VNError_Cloud_FolderTreeTooDeep*>(error.get()))
        out->push_back(path.to_string() + ": " + error->get_message());
    }
  } listener;
  listener.out = &too_deep;
  syncer.add_callback(&listener);

  std::optional<VNResult<int32_t>> ran;
  std::thread([&] { ran.emplace(run()); }).join();
  syncer.remove_callback(&listener);
  ASSERT_TRUE(ran);
  const VNResult<int32_t>& result = *ran;
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  std::string deepest = "Deep";
  for (int i = 1; i < SyncEntityTree::kMaxFolderDepth; ++i) deepest += "/a";
  EXPECT_EQ(too_deep, std::vector<std::string>{deepest + ": The folder '" + deepest +
                                               "' holds the folder 'a', which lies more than 256 folders deep; the "
                                               "folder is not synced."});
  EXPECT_FALSE(fs::exists((library.root() / deepest).to_string()));
  EXPECT_EQ(outside(files_below(sandbox.server())), server_before);
  EXPECT_EQ(outside(files_below(library.root())), library_before);
  EXPECT_TRUE(counting->deleted_folders.empty());
  for (const Path& deleted : counting->deleted_files)
    EXPECT_TRUE(is_server_lock_file_name(deleted.get_last_part()) || deleted.get_last_part().rfind("server-dir.", 0) == 0)
        << deleted;
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
}

// The run's exits before any action: what it returns, and that it leaves no
// lock behind.
struct ExitCase {
  const char* name;
  std::function<void(TwoWaySyncerTest&)> arrange;
  int32_t status;              // -1: an error
  std::function<bool(const VNError&)> cause;  // of the error
};

class TwoWaySyncerExitTest : public TwoWaySyncerTest, public ::testing::WithParamInterface<int> {};

const std::vector<ExitCase>& exit_cases() {
  static const std::vector<ExitCase> cases = {
      {"ForeignFreshLock",
       [](TwoWaySyncerTest& t) {
         ASSERT_TRUE(LocalFile::overwrite(t.sandbox.server() / make_server_lock_file_name(kNow - 60, "abcdefgh"),
                                          nullptr, 0)
                         .ok());
       },
       static_cast<int32_t>(TwoWaySyncStatus::SERVER_LOCKED), nullptr},
      {"RootUnknown", [](TwoWaySyncerTest& t) { t.counting->unknown_exists_at = 1; }, -1,
       [](const VNError& e) { return dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(&e) != nullptr; }},
      {"NoSyncKey", [](TwoWaySyncerTest& t) { t.counting->storage_id.reset(); }, -1,
       [](const VNError& e) {
         auto internal = dynamic_cast<const VNError_InternalError*>(&e);
         return internal && internal->get_detail() == "no sync key";
       }},
  };
  return cases;
}

TEST_P(TwoWaySyncerExitTest, EndsWithoutActionsAndWithoutALockOfItsOwn) {
  const ExitCase& c = exit_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  fill_library();
  c.arrange(*this);
  const std::vector<std::string> locks_before = lock_files();
  VNResult<int32_t> result = run();
  if (c.status < 0) {
    ASSERT_TRUE(result.get_error());
    ASSERT_TRUE(dynamic_cast<const VNError_Cloud_SyncError*>(result.get_error().get()));
    ASSERT_EQ(result.get_error()->causes.size(), 1u);
    EXPECT_TRUE(c.cause(*result.get_error()->causes.front()));
  } else {
    ASSERT_FALSE(result.get_error());
    EXPECT_EQ(*result, c.status);
  }
  EXPECT_FALSE(on_server("Site"));
  EXPECT_EQ(lock_files(), locks_before);
  EXPECT_EQ(calls.lines.back(), "working 0");
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoWaySyncerExitTest, ::testing::Range(0, static_cast<int>(exit_cases().size())));

// A closing save that fails after all actions went through: the run still
// gives the lock back and reports the first failure as its error, like the
// image upload does. It is no complete run: the next one goes through in
// full, and the one after finds nothing to do.
struct ClosingSaveCase {
  const char* name;
  std::function<void(TwoWaySyncerTest&)> arrange;
  const char* unwritable;  // "dir": the state directory, "file": the state file, nullptr: neither
  bool cache_on_server;
  bool time_on_server;
  bool state_file_written;
  std::function<bool(const VNError&)> cause;
};

class TwoWaySyncerClosingSaveTest : public TwoWaySyncerTest, public ::testing::WithParamInterface<int> {};

template <typename Error>
bool is_a(const VNError& e) {
  return dynamic_cast<const Error*>(&e) != nullptr;
}

const std::vector<ClosingSaveCase>& closing_save_cases() {
  static const std::vector<ClosingSaveCase> cases = {
      {"ServerCache", [](TwoWaySyncerTest& t) { t.counting->fail_upload_to = Path("server-dir.cache"); }, nullptr,
       false, true, true, is_a<VNError_Cloud_CannotSaveServerCache>},
      {"ServerTime", [](TwoWaySyncerTest& t) { t.counting->fail_upload_to = Path("server-dir.time"); }, nullptr, true,
       false, true, is_a<VNError_Cloud_CannotSaveServerSyncTime>},
      {"SyncStateFile", nullptr, "file", true, true, false, is_a<VNError_Cloud_CannotWriteSyncStateFile>},
      // The cache and the time are written there before they are uploaded.
      {"StateDirectory", nullptr, "dir", false, false, false, is_a<VNError_Cloud_CannotSaveServerCache>},
  };
  return cases;
}

TEST_P(TwoWaySyncerClosingSaveTest, IsAnErrorOfTheRunAfterTheLockIsGivenBack) {
  const ClosingSaveCase& c = closing_save_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  fill_library();
  const fs::path state_file = state()->get_state_file_path();
  if (c.arrange) c.arrange(*this);
  std::optional<SysCalls::Scoped> unwritable;
  if (c.unwritable)
    unwritable.emplace(files_unwritable_where(std::string(c.unwritable) == "dir" ? state_file.parent_path().string()
                                                                           : state_file.filename().string()));
  VNResult<int32_t> result = run();
  unwritable.reset();
  ASSERT_TRUE(result.get_error());
  ASSERT_TRUE(dynamic_cast<const VNError_Cloud_SyncError*>(result.get_error().get()));
  ASSERT_EQ(result.get_error()->causes.size(), 1u);
  EXPECT_TRUE(c.cause(*result.get_error()->causes.front())) << result.get_error()->get_full_message();
  EXPECT_TRUE(on_server("Site/North"));
  EXPECT_EQ(on_server("server-dir.cache"), c.cache_on_server);
  EXPECT_EQ(on_server("server-dir.time"), c.time_on_server);
  EXPECT_EQ(fs::exists(state_file), c.state_file_written);
  EXPECT_TRUE(lock_files().empty());
  EXPECT_TRUE(logged("release server lock"));
  EXPECT_EQ(calls.lines.back(), "working 0");
  EXPECT_EQ(calls.lines.end()[-2], "cleanup");
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());

  counting->fail_upload_to.reset();
  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error()) << next.get_error()->get_full_message();
  EXPECT_EQ(*next, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_TRUE(on_server("server-dir.cache"));
  EXPECT_TRUE(fs::exists(state_file));
  VNResult<int32_t> settled = run();
  ASSERT_FALSE(settled.get_error());
  EXPECT_EQ(*settled, static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED));
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoWaySyncerClosingSaveTest,
                         ::testing::Range(0, static_cast<int>(closing_save_cases().size())));

TEST_F(TwoWaySyncerTest, TheLockIsRefreshedOnceAMinuteAndALostLockStopsTheRun) {
  fill_library();
  // Each action takes two minutes; before the third the own lock file is gone,
  // as when another client took it for stale.
  int actions = 0;
  calls.on_progress = [&] {
    now += 120;
    if (++actions == 2)
      for (const std::string& name : lock_files()) fs::remove((sandbox.server() / name).to_string());
  };
  VNResult<int32_t> result = run();
  ASSERT_TRUE(result.get_error());
  ASSERT_TRUE(dynamic_cast<const VNError_Cloud_SyncError*>(result.get_error().get()));
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_ServerLockLost*>(result.get_error()->causes.front().get()));
  EXPECT_EQ(actions, 2);
  // Another client may hold the server: no cache, no time, no state.
  EXPECT_FALSE(on_server("server-dir.cache"));
  EXPECT_FALSE(on_server("server-dir.time"));
  EXPECT_FALSE(fs::exists(state()->get_state_file_path()));
  EXPECT_EQ(calls.lines.back(), "working 0");
}

TEST_F(TwoWaySyncerTest, ALockLostWithinAnActionStopsItBeforeItsNextTransfer) {
  fill_library();
  // The third action (Site/North) begins two minutes on, its lock file gone.
  int actions = 0;
  calls.on_progress = [&] {
    if (++actions != 3) return;
    now += 120;
    for (const std::string& name : lock_files()) fs::remove((sandbox.server() / name).to_string());
  };
  VNResult<int32_t> result = run();
  ASSERT_TRUE(result.get_error());
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_ServerLockLost*>(result.get_error()->causes.front().get()));
  EXPECT_EQ(actions, 3);
  EXPECT_FALSE(on_server("Site/North"));
  EXPECT_FALSE(on_server("server-dir.time"));
}

TEST_F(TwoWaySyncerTest, PullingAFolderWithoutDescriptionCountsAsAServerChange) {
  ASSERT_FALSE(run().get_error());
  // A plain folder made on the server by hand, seen by a full scan: its pull
  // uploads a description, so the old cache files must go first.
  fs::create_directories((sandbox.server() / "Plain").to_string());
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  write_text_file(sandbox.server() / "server-dir.time", "5");
  counting->deleted_files.clear();
  calls.lines.clear();
  VNResult<int32_t> result = run();
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  EXPECT_TRUE(std::any_of(calls.lines.begin(), calls.lines.end(),
                          [](const std::string& l) { return l.rfind("progress PULL_NEW Plain ", 0) == 0; }));
  EXPECT_NE(std::find(counting->deleted_files.begin(), counting->deleted_files.end(), Path("server-dir.time")),
            counting->deleted_files.end());
}

// Another client moved the server time beyond this library's times; a push
// that failed here is made by the next run, which must move the server time
// on so that the other client sees it. The failed run moves it too, for the
// folder that went through.
TEST_F(TwoWaySyncerTest, ARunThatMakesALeftPushMovesTheServerTimeOn) {
  fill_library();
  ASSERT_FALSE(run().get_error());
  // Synced a second after their versions' times, so that only the new
  // folder is pushed.
  for (SyncStateItem item : state()->get_items()) {
    item.last_sync = std::max(item.last_sync, item.mod_time + 1);
    state()->set_item(item);
  }
  const int64_t ahead = std::stoll(read_text_file(sandbox.server() / "server-dir.time")) + 1000;
  write_text_file(sandbox.server() / "server-dir.time", std::to_string(ahead));
  library.import_photo(library.make_folder("Late", "Late"), "East");
  counting->uploads.clear();
  counting->fail_upload_at = 3;  // the lock, the folder's description, then the photo
  ASSERT_FALSE(run().get_error());
  ASSERT_FALSE(on_server("Late/East"));
  ASSERT_TRUE(on_server("Late"));
  EXPECT_EQ(std::stoll(read_text_file(sandbox.server() / "server-dir.time")), ahead + 1);
  counting->fail_upload_at = 0;
  ASSERT_FALSE(run().get_error());
  EXPECT_TRUE(on_server("Late/East"));
  EXPECT_EQ(std::stoll(read_text_file(sandbox.server() / "server-dir.time")), ahead + 2);
}

// The server time a run writes. Another client that synced with this one
// holds the time of that run; after a reset (the cache and time files
// removed) a client writes a time from its own times, older ones among
// them. A run that changed nothing keeps the time it read; any other time
// tells the clients that the server changed, so it must be newer than every
// time this one knows and than the clock, or a client that holds
// it takes the changed server for the one it synced with.
class TwoWaySyncerServerTimeTest : public TwoWaySyncerTest, public ::testing::WithParamInterface<int> {
 public:
  int64_t server_time() const { return std::stoll(read_text_file(sandbox.server() / "server-dir.time")); }
  int64_t local_time() const {
    return static_cast<int64_t>(CurrentDirectoryTreeModificationTimestamp::get_instance()->get_value());
  }
  // A new photo, and the local time moved on as the library's change listener does.
  void add_photo() {
    library.import_photo(library.make_folder("Late", "Late"), "East");
    CurrentDirectoryTreeModificationTimestamp::get_instance()->update_value(static_cast<uint64_t>(local_time() + 1));
  }
  void reset_server_cache(int64_t older) {
    fs::remove((sandbox.server() / "server-dir.cache").to_string());
    fs::remove((sandbox.server() / "server-dir.time").to_string());
    if (older > 0) write_text_file(sandbox.server() / "server-dir.time", std::to_string(older));
  }
  // The time another client holds: one it wrote before the reset.
  int64_t another_holds = 0;
};

// How far another client's time can run ahead of all this one knows: an
// hour of runs faster than one a second, or an earlier reset's lead.
constexpr int64_t kClientAheadAtMost = 3599;

struct ServerTimeCase {
  const char* name;
  // synced: the server time of the first run.
  std::function<void(TwoWaySyncerServerTimeTest&, int64_t synced)> arrange;
  bool kept;  // the run writes the time it read
};

const std::vector<ServerTimeCase>& server_time_cases() {
  static const std::vector<ServerTimeCase> cases = {
      {"NothingChanged",
       [](TwoWaySyncerServerTimeTest& t, int64_t) { t.state()->mLastSyncWasComplete.store(false); }, true},
      {"NoTimeAfterAReset", [](TwoWaySyncerServerTimeTest& t, int64_t) { t.reset_server_cache(0); }, false},
      // Runs faster than one a second took another client's time ahead of
      // every time this one knows and of the clock.
      {"NoTimeAfterAResetWithAnotherClientAhead",
       [](TwoWaySyncerServerTimeTest& t, int64_t synced) {
         t.another_holds = synced + kClientAheadAtMost;
         t.reset_server_cache(0);
       },
       false},
      {"AnOlderTimeAfterAResetWithAnotherClientAhead",
       [](TwoWaySyncerServerTimeTest& t, int64_t synced) {
         t.another_holds = synced + kClientAheadAtMost;
         t.reset_server_cache(synced - 100);
       },
       false},
      {"AnOlderTimeAfterAReset",
       [](TwoWaySyncerServerTimeTest& t, int64_t synced) { t.reset_server_cache(synced - 100); }, false},
      {"APushAfterAReset",
       [](TwoWaySyncerServerTimeTest& t, int64_t synced) {
         t.reset_server_cache(synced - 100);
         t.add_photo();
       },
       false},
      {"APushWithTheClockAheadOfEveryTime",
       [](TwoWaySyncerServerTimeTest& t, int64_t synced) {
         t.add_photo();
         t.now = std::max(synced, t.local_time()) + 1000;
       },
       false},
  };
  return cases;
}

TEST_P(TwoWaySyncerServerTimeTest, IsKeptOrNewerThanEveryTimeTheRunKnows) {
  const ServerTimeCase& c = server_time_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  fill_library();
  ASSERT_FALSE(run().get_error());
  c.arrange(*this, server_time());
  const bool had_time = on_server("server-dir.time");
  const int64_t read = had_time ? server_time() : 0;
  const int64_t local = local_time();
  const int64_t last_use = state()->mMaxSyncedItemModificationTimestamp.load();
  VNResult<int32_t> result = run();
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  ASSERT_EQ(*result, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  const int64_t written = server_time();
  if (c.kept) {
    EXPECT_EQ(written, read);
  } else {
    if (had_time) EXPECT_GT(written, read);
    EXPECT_GT(written, local);
    EXPECT_GT(written, last_use);
    EXPECT_GT(written, now);
    EXPECT_GT(written, another_holds);
  }
  // This client settles on the time it wrote.
  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error());
  EXPECT_EQ(*next, static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED));
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoWaySyncerServerTimeTest,
                         ::testing::Range(0, static_cast<int>(server_time_cases().size())));

// The names' generator, with the lead after a reset pinned to one end of the
// range it is drawn from; every other draw as a seeded generator makes it.
class PinnedLead : public RandomGenerator {
 public:
  explicit PinnedLead(bool highest) : RandomGenerator(7), highest_(highest) {}
  int uniform_int(int lo, int hi) override {
    if (lo < 1000) return RandomGenerator::uniform_int(lo, hi);  // names and lock tags
    ranges.emplace_back(lo, hi);
    return highest_ ? hi : lo;
  }
  std::vector<std::pair<int, int>> ranges;  // the lead draws asked for

 private:
  const bool highest_;
};

// After a reset the new time leads every time the run knows by 3,600 s to
// 3,600 + 2^20 s, drawn at random over all of that range: far beyond what
// runs faster than one a second can bring another client, and wide enough
// that two resets hardly draw one time.
TEST_F(TwoWaySyncerServerTimeTest, TheLeadAfterAResetIsDrawnOverItsWholeRange) {
  fill_library();
  ASSERT_FALSE(run().get_error());
  for (const bool highest : {false, true}) {
    SCOPED_TRACE(highest ? "highest" : "lowest");
    auto pinned = std::make_shared<PinnedLead>(highest);
    const std::shared_ptr<RandomGenerator> before = RandomGenerator::set_names(pinned);
    reset_server_cache(0);
    const int64_t base = std::max({local_time(), state()->mMaxSyncedItemModificationTimestamp.load(), now});
    VNResult<int32_t> result = run();
    RandomGenerator::set_names(before);
    ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
    ASSERT_EQ(pinned->ranges, (std::vector<std::pair<int, int>>{{3600, 3600 + (1 << 20)}}));
    EXPECT_EQ(server_time(), base + 1 + (highest ? 3600 + (1 << 20) : 3600));
  }
}

// A time file near the end of the range, left by another system, or a
// sync state holding such a time: the new time neither wraps nor stops
// below the times the run knows.
TEST_F(TwoWaySyncerServerTimeTest, ATimeAtTheEndOfTheRangeNeitherWrapsNorStaysBehind) {
  fill_library();
  ASSERT_FALSE(run().get_error());
  const int64_t latest = int64_t(1) << 62;
  for (const int64_t far : {int64_t(LLONG_MAX), latest + 1}) {
    SCOPED_TRACE(far);
    reset_server_cache(far);
    const int64_t local = local_time();
    VNResult<int32_t> result = run();
    ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
    EXPECT_GT(server_time(), local);
    EXPECT_GT(server_time(), now);
    EXPECT_LE(server_time(), latest);
    VNResult<int32_t> next = run();
    ASSERT_FALSE(next.get_error());
    EXPECT_EQ(*next, static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED));
  }
  // A state of the greatest time there is: the new time stops at the end.
  state()->mMaxSyncedItemModificationTimestamp.store(LLONG_MAX - 5);
  reset_server_cache(0);
  VNResult<int32_t> result = run();
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  EXPECT_EQ(server_time(), latest);
}

// Another client's run ended between this run's check and its lock: the new
// time is greater than the one that client wrote.
TEST_F(TwoWaySyncerServerTimeTest, ATimeWrittenBeforeTheLockIsTheOneToLead) {
  fill_library();
  ASSERT_FALSE(run().get_error());
  add_photo();
  const int64_t theirs = std::max(server_time(), local_time()) + 100;
  bool written = false;
  counting->edit_listing = [&](RemoteFolderContent&) {
    if (written) return;
    written = true;
    write_text_file(sandbox.server() / "server-dir.time", std::to_string(theirs));
  };
  VNResult<int32_t> result = run();
  counting->edit_listing = nullptr;
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  ASSERT_TRUE(written);
  EXPECT_GT(server_time(), theirs);
}

// A client whose own time ran ahead of the server's (the time file set back
// by a reset, or a time that never reached the server) and whose run
// changed nothing keeps the server's time: from then on it holds that one.
// Another client's next time, written in the second in which this library's
// time moved on, must then still show as a change.
TEST_F(TwoWaySyncerServerTimeTest, AClientHoldsNoTimeAheadOfTheServerAndSeesAChangeInTheSameSecond) {
  fill_library();
  ASSERT_FALSE(run().get_error());
  const int64_t synced = server_time();
  state()->mMaxSyncedItemModificationTimestamp.store(synced + 500);
  state()->mLastSyncWasComplete.store(false);
  VNResult<int32_t> kept = run();
  ASSERT_FALSE(kept.get_error()) << kept.get_error()->get_full_message();
  ASSERT_EQ(server_time(), synced);
  EXPECT_EQ(state()->mMaxSyncedItemModificationTimestamp.load(), synced);
  // Another client pushes: its time is the one after the server's, as is
  // the local time moved on within this second.
  write_text_file(sandbox.server() / "server-dir.time", std::to_string(synced + 1));
  CurrentDirectoryTreeModificationTimestamp::get_instance()->update_value(
      static_cast<uint64_t>(std::max(now, local_time() + 1)));
  ASSERT_EQ(local_time(), synced + 1);
  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error());
  EXPECT_EQ(*next, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
}

// A conflict copy made by a run is in neither of its trees, and its change
// falls within the times the run saves: the server time of another client
// runs ahead of this clock here. The next run must still push it.
TEST_F(TwoWaySyncerTest, AConflictCopyMadeByARunIsPushedByTheNext) {
  std::shared_ptr<DataBundle> north = library.import_photo(library.make_folder("Site", "Site"), "North");
  ASSERT_TRUE(north);
  ASSERT_FALSE(run().get_error());
  const Path rel = north->get_path().get_path_below(library.root(), "test");
  ASSERT_TRUE(on_server(rel.to_string()));
  // Both sides edited since, each after the recorded time, in whichever
  // seconds the edits fell.
  std::optional<SyncStateItem> item = state()->find_item_by_path(rel);
  ASSERT_TRUE(item);
  item->mod_time -= 10;
  state()->set_item(*item);
  ASSERT_FALSE(north->set_title("North, there"));
  fs::copy(north->get_path().to_string(), Path::join(sandbox.server(), rel).to_string(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_FALSE(north->set_title("North, here"));
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  const int64_t ahead = std::stoll(read_text_file(sandbox.server() / "server-dir.time")) + 1000;
  write_text_file(sandbox.server() / "server-dir.time", std::to_string(ahead));
  const auto bundles_in = [](const Path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder.to_string())) n += e.is_directory() ? 1 : 0;
    return n;
  };

  calls.lines.clear();
  VNResult<int32_t> conflict = run();
  ASSERT_FALSE(conflict.get_error()) << conflict.get_error()->get_full_message();
  ASSERT_EQ(bundles_in(library.root() / "Site"), 2);  // the bundle and its conflict copy
  EXPECT_EQ(bundles_in(sandbox.server() / "Site"), 1);
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
  EXPECT_TRUE(logged("conflict copy left for the next run"));
  // The listeners hear of the copy, as no error: the newer library version
  // stays, the server's is the copy.
  EXPECT_EQ(calls.starting("conflict-copy"), std::vector<std::string>{"conflict-copy PUSH_UPDATE " + rel.to_string() +
                                                                      " North, here -> North, there-conflict copy"});
  EXPECT_TRUE(calls.starting("sync-error").empty());

  calls.lines.clear();
  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error()) << next.get_error()->get_full_message();
  EXPECT_EQ(*next, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_TRUE(calls.starting("conflict-copy").empty());
  EXPECT_EQ(bundles_in(sandbox.server() / "Site"), 2);
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
  VNResult<int32_t> last = run();
  ASSERT_FALSE(last.get_error());
  EXPECT_EQ(*last, static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED));
}

// Both sides edited, the library's later: the run keeps the server's
// version as a copy, downloading it first. Its picture gone from the server
// since the listing, the push fails and names it; the cache the run saves
// lists the bundle again, so that the next client sees what the server now
// holds instead of the picture the listing showed.
TEST_F(TwoWaySyncerTest, AServerPictureGoneBeforeAConflictDownloadIsListedAgain) {
  std::shared_ptr<DataBundle> north = library.import_photo(library.make_folder("Site", "Site"), "North");
  ASSERT_TRUE(north);
  ASSERT_FALSE(run().get_error());
  const Path rel = north->get_path().get_path_below(library.root(), "test");
  const Path there = Path::join(sandbox.server(), rel);
  std::optional<SyncStateItem> item = state()->find_item_by_path(rel);
  ASSERT_TRUE(item);
  item->mod_time -= 10;
  state()->set_item(*item);
  ASSERT_FALSE(north->set_title("North, there"));
  fs::copy(north->get_path().to_string(), there.to_string(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_FALSE(north->set_title("North, here"));
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  std::string picture;
  for (const auto& e : fs::directory_iterator(there.to_string()))
    if (e.path().filename() != DataBundle::kAnnotationFileName) picture = e.path().filename().string();
  ASSERT_FALSE(picture.empty());
  ASSERT_TRUE(fs::remove((there / picture).to_string()));
  // The listing still shows it: it went between the listing and the download.
  counting->edit_listing = [&](RemoteFolderContent& content) {
    const Path gone = rel / picture;
    const bool here = std::any_of(content.files.begin(), content.files.end(),
                                  [&](const Path& f) { return f.get_last_part() == DataBundle::kAnnotationFileName &&
                                                              f.get_parent() == rel; });
    if (here && std::find(content.files.begin(), content.files.end(), gone) == content.files.end())
      content.files.push_back(gone);
  };
  ErrorLines errors;
  calls.lines.clear();
  VNResult<int32_t> result = run_after_a_change(errors);
  counting->edit_listing = nullptr;
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  ASSERT_EQ(calls.starting("sync-error"), std::vector<std::string>{"sync-error PUSH_UPDATE " + rel.to_string()})
      << ::testing::PrintToString(errors.lines);
  VNResult<std::vector<uint8_t>> cache = read_file(sandbox.server() / "server-dir.cache");
  ASSERT_TRUE(cache.ok());
  SyncEntityTree back;
  ASSERT_EQ(back.load(cache.value()), nullptr);
  EXPECT_EQ(back.get_paths_to_list_again(), std::vector<Path>{rel});
}

// The annotation file of the bundle folder as JSON, and back.
nlohmann::json read_annotation(const Path& bundle) {
  VNResult<std::vector<uint8_t>> bytes = read_file(bundle / DataBundle::kAnnotationFileName);
  if (!bytes.ok()) return nlohmann::json();
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  return text.ok() ? nlohmann::json::parse(text.value(), nullptr, false) : nlohmann::json();
}
void write_annotation(const Path& bundle, const nlohmann::json& annotation) {
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(annotation.dump(), 1);
  ASSERT_TRUE(bytes.ok());
  ASSERT_FALSE(LocalFile::overwrite(bundle / DataBundle::kAnnotationFileName, bytes.value()).get_error());
}

// A bundle moved in the library while the server edited it at its old
// place: the server entry moves under its record before the pull, so the
// old cache files must go first.
TEST_F(TwoWaySyncerTest, AServerEntryMovedUnderAPullCountsAsAServerChange) {
  std::shared_ptr<DataBundle> north = library.import_photo(library.make_folder("Site", "Site"), "North");
  library.import_photo(library.make_folder("Other", "Other"), "Keep");
  ASSERT_TRUE(north);
  ASSERT_FALSE(run().get_error());
  const Path rel = north->get_path().get_path_below(library.root(), "test");
  const Path on_server_now = Path::join(sandbox.server(), rel);
  nlohmann::json there = read_annotation(on_server_now);
  there["image"]["title"] = "North, edited on the server";
  there["last-modification"] = there["last-modification"].get<int64_t>() + 100;
  write_annotation(on_server_now, there);
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  fs::rename(north->get_path().to_string(), (library.root() / "Other" / rel.get_last_part()).to_string());
  auto local_time = CurrentDirectoryTreeModificationTimestamp::get_instance();
  local_time->update_value(local_time->get_value() + 1);
  counting->deleted_files.clear();
  calls.lines.clear();
  VNResult<int32_t> result = run();
  ASSERT_FALSE(result.get_error()) << result.get_error()->get_full_message();
  EXPECT_TRUE(std::any_of(calls.lines.begin(), calls.lines.end(), [](const std::string& l) {
    return l.rfind("progress PULL_UPDATE Other/", 0) == 0 || l.rfind("progress PULL_UPDATE Site/", 0) == 0;
  })) << ::testing::PrintToString(calls.lines);
  EXPECT_TRUE(on_server("Other/" + rel.get_last_part()));
  EXPECT_NE(std::find(counting->deleted_files.begin(), counting->deleted_files.end(), Path("server-dir.time")),
            counting->deleted_files.end());
}

// A bundle edited right after its sync, as a rule within the second of the
// version the sync recorded: the edit still carries a later time. With
// server_edit, the server's copy then changes a second after the edit.
class SyncedWithinTheSecond : public TwoWaySyncerTest {
 public:
  void edit_within_the_second(bool server_edit) {
    north = library.import_photo(library.make_folder("Site", "Site"), "North");
    ASSERT_TRUE(north);
    ASSERT_FALSE(run().get_error());
    rel = north->get_path().get_path_below(library.root(), "test");
    ASSERT_TRUE(on_server(rel.to_string()));
    std::optional<SyncStateItem> item = state()->find_item_by_path(rel);
    ASSERT_TRUE(item);
    ASSERT_FALSE(north->set_title("North, edited within the second"));
    const int64_t edited = read_annotation(north->get_path())["last-modification"].get<int64_t>();
    EXPECT_GT(edited, item->mod_time);
    if (server_edit) {
      nlohmann::json there = read_annotation(Path::join(sandbox.server(), rel));
      ASSERT_EQ(there["image"]["title"], "North");
      there["image"]["title"] = "North, edited on the server";
      there["last-modification"] = edited + 1;
      write_annotation(Path::join(sandbox.server(), rel), there);
      fs::remove((sandbox.server() / "server-dir.cache").to_string());
    }
    // What the library's change listener does after an edit.
    auto local_time = CurrentDirectoryTreeModificationTimestamp::get_instance();
    local_time->update_value(local_time->get_value() + 1);
  }
  // The titles of the bundles in the folder's copy below root.
  std::multiset<std::string> titles_in(const Path& root) const {
    std::multiset<std::string> titles;
    for (const auto& e : fs::directory_iterator((root / "Site").to_string()))
      if (e.is_directory()) titles.insert(read_annotation(Path(e.path().string()))["image"]["title"].get<std::string>());
    return titles;
  }

  std::shared_ptr<DataBundle> north;
  Path rel;
};

TEST_F(SyncedWithinTheSecond, TheEditIsPushedByTheNextRunAndThenSettles) {
  edit_within_the_second(false);
  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error()) << next.get_error()->get_full_message();
  EXPECT_EQ(*next, static_cast<int32_t>(TwoWaySyncStatus::SYNCED));
  EXPECT_EQ(titles_in(sandbox.server()), std::multiset<std::string>{"North, edited within the second"});
  EXPECT_EQ(titles_in(library.root()), std::multiset<std::string>{"North, edited within the second"});
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
  // The spare push left nothing to do.
  const size_t uploads = counting->uploads.size();
  VNResult<int32_t> last = run();
  ASSERT_FALSE(last.get_error());
  EXPECT_EQ(*last, static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED));
  EXPECT_EQ(counting->uploads.size(), uploads);
}

TEST_F(SyncedWithinTheSecond, AServerEditSinceKeepsTheLocalEditAsAConflictCopy) {
  edit_within_the_second(true);
  calls.lines.clear();
  VNResult<int32_t> conflict = run();
  ASSERT_FALSE(conflict.get_error()) << conflict.get_error()->get_full_message();
  const std::multiset<std::string> both{"North, edited on the server", "North, edited within the second-conflict copy"};
  EXPECT_EQ(titles_in(library.root()), both);
  EXPECT_EQ(calls.starting("conflict-copy"),
            std::vector<std::string>{"conflict-copy PULL_UPDATE " + rel.to_string() +
                                     " North, edited on the server -> North, edited within the second-conflict copy"});
  EXPECT_TRUE(logged("conflict copy left for the next run"));
  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error()) << next.get_error()->get_full_message();
  EXPECT_EQ(titles_in(sandbox.server()), both);
  VNResult<int32_t> last = run();
  ASSERT_FALSE(last.get_error());
  EXPECT_EQ(*last, static_cast<int32_t>(TwoWaySyncStatus::NO_SYNC_REQUIRED));
}

// Synced within the second of its version's time and not edited since,
// while the library changed elsewhere: the server's delete is taken
// instead of undone.
TEST_F(SyncedWithinTheSecond, AServerDeleteOfTheUntouchedBundleIsTakenThoughTheLibraryChangedElsewhere) {
  options.delete_local = true;
  north = library.import_photo(library.make_folder("Site", "Site"), "North");
  ASSERT_TRUE(north);
  ASSERT_FALSE(run().get_error());
  rel = north->get_path().get_path_below(library.root(), "test");
  std::optional<SyncStateItem> item = state()->find_item_by_path(rel);
  ASSERT_TRUE(item);
  ASSERT_EQ(item->mod_time, read_annotation(north->get_path())["last-modification"].get<int64_t>());
  item->last_sync = item->mod_time;
  state()->set_item(*item);
  fs::remove_all(Path::join(sandbox.server(), rel).to_string());
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  library.import_photo(library.make_folder("Other", "Other"), "Hut");
  auto local_time = CurrentDirectoryTreeModificationTimestamp::get_instance();
  local_time->update_value(local_time->get_value() + 1);

  VNResult<int32_t> next = run();
  ASSERT_FALSE(next.get_error()) << next.get_error()->get_full_message();
  EXPECT_NE(north->get_deletion_timestamp(), 0);
  EXPECT_FALSE(on_server(rel.to_string()));
  EXPECT_TRUE(on_server("Other"));
}

// Another system moves the bundle on the server and damages it, within
// the second of the run that synced it: the next run, in that second too,
// cannot tell the damaged copy from an old one by the time alone, and
// keeps the photo.
TEST_F(SyncedWithinTheSecond, AServerMoveThatDamagesTheBundleDeletesNothing) {
  options.delete_local = true;
  north = library.import_photo(library.make_folder("Site", "Site"), "North");
  ASSERT_TRUE(north);
  ASSERT_FALSE(run().get_error());
  rel = north->get_path().get_path_below(library.root(), "test");
  const Path moved = sandbox.server() / "Moved";
  fs::rename(Path::join(sandbox.server(), rel).to_string(), moved.to_string());
  fs_write_text(moved / "annotation.vnm", "garbage");
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  ErrorLines errors;
  VNResult<int32_t> next = run_after_a_change(errors);
  ASSERT_FALSE(next.get_error()) << next.get_error()->get_full_message();
  EXPECT_EQ(north->get_deletion_timestamp(), 0);
  EXPECT_EQ(std::count_if(errors.lines.begin(), errors.lines.end(),
                          [&](const std::string& line) {
                            return line.rfind(rel.to_string() + ": ", 0) == 0 &&
                                   line.find("the server holds 'Moved'") != std::string::npos;
                          }),
            1)
      << ::testing::PrintToString(errors.lines);
}

// Another system renames a synced folder on the server and moves a photo
// out of it with its annotation damaged: the library takes the folder's
// new name, and the photo's deletion is held back. The record of the photo
// moves with the folder, so the next run holds it back again instead of
// pushing the photo as new beside its unreadable copy.
TEST_F(TwoWaySyncerTest, APhotoHeldBackInAFolderTheLibraryRenamesStaysHeldBack) {
  options.delete_local = true;
  const std::shared_ptr<DataBundle> hut = library.import_photo(library.make_folder("Work", "Work"), "Hut");
  ASSERT_TRUE(hut);
  ASSERT_FALSE(run().get_error());
  const std::string name = hut->get_path().get_last_part();
  ASSERT_TRUE(on_server("Work/" + name));
  fs::rename((sandbox.server() / "Work").to_string(), (sandbox.server() / "Renamed").to_string());
  fs::rename((sandbox.server() / "Renamed" / name).to_string(), (sandbox.server() / "Moved").to_string());
  const std::string annotation = fs_read_text(sandbox.server() / "Moved" / "annotation.vnm");
  fs_write_text(sandbox.server() / "Moved" / "annotation.vnm", "garbage");
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  for (const std::string& at : {std::string("Work/"), std::string("Renamed/")}) {
    SCOPED_TRACE(at);
    ErrorLines errors;
    VNResult<int32_t> next = run_after_a_change(errors);
    ASSERT_FALSE(next.get_error()) << next.get_error()->get_full_message();
    EXPECT_EQ(hut->get_deletion_timestamp(), 0);
    EXPECT_TRUE(fs::exists((library.root() / "Renamed" / name).to_string()));
    EXPECT_FALSE(on_server("Renamed/" + name));
    EXPECT_EQ(std::count_if(errors.lines.begin(), errors.lines.end(),
                            [&](const std::string& line) {
                              return line.find("'" + at + name + "' is no longer where it was on the server, but "
                                               "the server holds 'Moved'") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(errors.lines);
  }
  // Once it reads, the library follows it there.
  fs_write_text(sandbox.server() / "Moved" / "annotation.vnm", annotation);
  fs::remove((sandbox.server() / "server-dir.cache").to_string());
  VNResult<int32_t> last = run();
  ASSERT_FALSE(last.get_error()) << last.get_error()->get_full_message();
  EXPECT_TRUE(fs::exists((library.root() / "Moved" / "annotation.vnm").to_string()));
  EXPECT_FALSE(fs::exists((library.root() / "Renamed" / name).to_string()));
  EXPECT_FALSE(on_server("Renamed/" + name));
}

TEST_F(TwoWaySyncerTest, MaintenanceRunsUnderTheWorkingState) {
  write_text_file(sandbox.server() / "server-dir.cache", "x");
  write_text_file(sandbox.server() / "server-dir.time", "5");
  EXPECT_FALSE(syncer.reset_server_cache());
  EXPECT_FALSE(on_server("server-dir.cache"));
  EXPECT_FALSE(on_server("server-dir.time"));
  EXPECT_FALSE(syncer.reset_sync_state());
  ASSERT_TRUE(LocalFile::overwrite(sandbox.server() / make_server_lock_file_name(kNow, "abcdefgh"), nullptr, 0).ok());
  VNResult<bool> removed = syncer.remove_all_server_locks();
  ASSERT_FALSE(removed.get_error());
  EXPECT_TRUE(*removed);
  EXPECT_TRUE(lock_files().empty());
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"working 1", "working 0", "working 1", "working 0", "working 1",
                                                   "working 0"}));
}

TEST(TwoWaySyncerInstanceTest, OneSyncerPerProcess) {
  EXPECT_EQ(TwoWaySyncer::get_instance(), TwoWaySyncer::get_instance());
  EXPECT_TRUE(TwoWaySyncer::get_instance());
}

}  // namespace TwoWaySyncerTest
