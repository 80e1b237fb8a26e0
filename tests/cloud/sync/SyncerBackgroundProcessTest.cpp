// The background sync process on its real worker thread, with the syncer
// doubles: the token, the queue and the order of notifications, stops,
// login failures, every dispatch row and what ends a task early.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/FakeImageSyncer.h"
#include "cloud/support/FakeTwoWaySyncer.h"
#include "cloud/support/RecordingSyncerListener.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/TestRemoteStorageFactory.h"
#include "cloud/support/TestSecretOptions.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerTask.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTime.h"

namespace SyncerBackgroundProcessTest {

using State = SyncerBackgroundProcess::SyncerProcessState;

// Fixture around the one process instance that every test in the program shares. Each test holds
// the access token from SetUp to TearDown, and the two syncer doubles take the place of the real
// engines, so a test scripts a syncer, queues tasks and then compares the lines the listener
// recorded. The members are public because the lambdas of EarlyEndCase change them from outside
// the class.
class Runner : public ::testing::Test {
 public:
  void SetUp() override {
    set_two_way_syncer(two_way);
    set_image_syncer(image);
    token = process().get_access_token();
    // The process hands out no second token while one is held, so a null here means an earlier
    // holder is still alive. A fatal failure in SetUp skips the test body, but TearDown still
    // runs.
    ASSERT_TRUE(token);
    process().add_callbacks(&listener);
  }
  void TearDown() override {
    // Releasing comes first: a test that left early may have a syncer still blocked, and the wait
    // below would then run for its full ten seconds.
    two_way->core.release();
    image->core.release();
    // Nothing may still run when the next test begins.
    poll_until([] { return !process().is_busy(); }, std::chrono::seconds(10));
    // The listener is a member of the fixture and dies with it, so it has to leave the process,
    // which lives on. The token goes back as well, or the next SetUp would get none.
    process().remove_callbacks(&listener);
    token.reset();
    set_two_way_syncer(nullptr);
    set_image_syncer(nullptr);
  }
  static SyncerBackgroundProcess& process() { return SyncerBackgroundProcess::get_instance(); }

  // Builds a new task on every call. A filesystem task points at the sandbox's server directory,
  // any other type gets the test options, and the defaults give a plain two-way or upload sync.
  std::shared_ptr<SyncerTask> task(SyncModule module, SyncerTaskOperation operation = SyncerTaskOperation::Sync,
                                   CloudServerType type = CloudServerType::Filesystem) {
    auto t = std::make_shared<SyncerTask>();
    t->sync_module = module;
    t->operation = operation;
    t->server_type = type;
    if (type == CloudServerType::Filesystem) {
      auto options = std::make_shared<SyncerServerOptions_Filesystem>();
      options->data_directory = sandbox.server().to_string();
      t->server_options = options;
    } else {
      t->server_options = std::make_shared<TestSecretOptions>();
    }
    return t;
  }
  // Queues the tasks for one worker and waits for the end of the run.
  std::vector<std::string> run(const std::vector<std::shared_ptr<SyncerTask>>& tasks) {
    // With its start reports held, the worker cannot get through the first task and end the run
    // before the later ones are queued. Without this, a list of two tasks could split into two
    // runs with two "ended" lines.
    listener.hold_starts();
    for (const auto& t : tasks) process().add_sync_task(token, t);
    listener.release_starts();
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(listener.wait_for_end());
    return listener.lines();
  }
  // The description comes from a fresh task, which works because equal settings give equal text.
  // The operation does not show in it: a ResetSyncState task is expected to start with this same
  // line.
  std::string start_line() {
    return "start 7 " + task(SyncModule::TwoWay)->get_description();
  }

  // Members are destroyed in reverse order, so the sandbox outlives the factory, the doubles and
  // the listener declared after it.
  SyncSandbox sandbox;
  TestRemoteStorageFactory factory;
  std::shared_ptr<FakeTwoWaySyncer> two_way = std::make_shared<FakeTwoWaySyncer>();
  std::shared_ptr<FakeImageSyncer> image = std::make_shared<FakeImageSyncer>();
  RecordingSyncerListener listener;
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token;
};

using Lines = std::vector<std::string>;

// Covers the life of a token: a second request fails while the first token is held, the results of
// a run stay readable under its token, and the next token starts from Idle with empty lists.
TEST_F(Runner, OneTokenAtATimeAndANewOneForgetsThePreviousRun) {
  EXPECT_FALSE(process().get_access_token());
  EXPECT_EQ(process().get_state(), State::Idle);
  run({task(SyncModule::TwoWay)});
  EXPECT_EQ(process().get_state(), State::Ended);
  EXPECT_EQ(process().get_finished_tasks().size(), 1u);
  // The old token must be dropped in a statement of its own. In a plain assignment the request
  // would run while the old token is still held, and would return null.
  token.reset();
  token = process().get_access_token();
  ASSERT_TRUE(token);
  EXPECT_TRUE(process().get_finished_tasks().empty());
  EXPECT_EQ(process().get_queue_size(), 0u);
  EXPECT_EQ(process().get_state(), State::Idle);
}

// The stale token is a valid object that the process never issued, so being non-null is not enough
// to queue a task. Both this token and a null one are refused, each with one log entry, which
// makes the count 2.
TEST_F(Runner, AStaleTokenQueuesNothing) {
  auto stale = std::make_shared<SyncerBackgroundProcess::AccessToken>();
  CrashLogRecorder recorder;
  process().add_sync_task(stale, task(SyncModule::TwoWay));
  process().add_sync_task(nullptr, task(SyncModule::TwoWay));
  EXPECT_FALSE(process().is_busy());
  EXPECT_EQ(process().get_state(), State::Idle);
  EXPECT_TRUE(two_way->core.calls().empty());
  EXPECT_EQ(recorder.count(), 2u);
  EXPECT_TRUE(recorder.has_tag("assert SyncerBackgroundProcess::add_sync_task"));
}

TEST_F(Runner, TasksRunInQueueOrderOnTheWorker) {
  // Set before the task is queued, since the worker may reach the syncer at once. While the first
  // task is blocked, the running state and the queue can be looked at without a race.
  two_way->core.blocking = true;
  auto first = task(SyncModule::TwoWay);
  process().add_sync_task(token, first);
  ASSERT_TRUE(two_way->core.wait_until_blocked());
  EXPECT_TRUE(process().is_busy());
  EXPECT_EQ(process().get_state(), State::Running);
  process().add_sync_task(token, task(SyncModule::ImageUpload));
  process().add_sync_task(token, task(SyncModule::TwoWay, SyncerTaskOperation::ResetSyncState));
  // The running task has already left the queue: three were added, one runs, two wait.
  EXPECT_EQ(process().get_queue_size(), 2u);
  two_way->core.release();
  ASSERT_TRUE(listener.wait_for_end());
  const std::string image_start = "start 7 " + task(SyncModule::ImageUpload)->get_description();
  // Both syncs are framed by "working 1" and "working 0" and report no result of their own. The
  // reset has no such frame and reports "finished -" instead. "ended" comes once for the whole
  // run, not once per task.
  EXPECT_EQ(listener.lines(), (Lines{start_line(), "working 1", "working 0", image_start, "working 1", "working 0",
                                     start_line(), "finished -", "ended"}));
  // Listeners are called on the worker, never on the thread that queued the tasks, so a listener
  // has to do its own locking or handing over.
  for (std::thread::id id : listener.threads()) EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_FALSE(process().is_busy());
  EXPECT_EQ(process().get_finished_tasks().size(), 3u);
  // The finished list keeps the queued objects themselves, in order, so a caller can find its task
  // by pointer.
  EXPECT_EQ(process().get_finished_tasks()[0], first);
  // The process registers its listener with the syncer only around a sync; the reset is called
  // without one.
  EXPECT_EQ(two_way->core.calls(),
            (Lines{"add_callback", "sync_all", "remove_callback", "reset_sync_state"}));
  EXPECT_TRUE(two_way->core.listeners().empty());
  EXPECT_EQ(image->core.calls(), (Lines{"add_callbacks", "sync_all", "remove_callbacks"}));
  // The task's storage stays the current one.
  auto current = std::dynamic_pointer_cast<RemoteStorage_Filesystem>(get_current_remote_storage());
  ASSERT_TRUE(current);
  EXPECT_EQ(current->get_directory(), sandbox.server().to_string());
}

// A stop ends the running task and keeps the waiting ones from starting. It counts as a normal end
// of the run: no error line appears, and the state becomes Ended.
TEST_F(Runner, AStopDuringTheFirstTaskEndsTheRunAfterIt) {
  two_way->core.blocking = true;
  for (int i = 0; i < 3; ++i) process().add_sync_task(token, task(SyncModule::TwoWay));
  ASSERT_TRUE(two_way->core.wait_until_blocked());
  // The stop wakes the syncer at once: the worker may be done before the next line.
  process().request_stop();
  ASSERT_TRUE(listener.wait_for_end());
  EXPECT_EQ(two_way->core.calls(), (Lines{"add_callback", "sync_all", "sync_all:stopped", "remove_callback"}));
  EXPECT_EQ(listener.lines(), (Lines{start_line(), "working 1", "working 0", "ended"}));
  // Of three tasks the first was taken out to run; the other two stay in the queue, unstarted.
  EXPECT_EQ(process().get_queue_size(), 2u);
  EXPECT_FALSE(process().is_busy());
  EXPECT_EQ(process().get_state(), State::Ended);
}

// A stop needs a running worker to act on. In Idle it must not change the state or hinder the next
// run, and after the end it must leave Ended in place.
TEST_F(Runner, AStopWhileIdleOrEndedChangesNothing) {
  process().request_stop();
  EXPECT_EQ(process().get_state(), State::Idle);
  run({task(SyncModule::TwoWay)});
  process().request_stop();
  EXPECT_EQ(process().get_state(), State::Ended);
  // Neither stop was passed on to the syncer, although the run between them used it.
  EXPECT_EQ(two_way->core.stop_requests(), 0);
}

// The stop has to reach the syncer of the task that is running, here the image one, exactly once.
// The two-way task queued behind it never touches its syncer.
TEST_F(Runner, AStopDuringAnUploadStopsTheImageSyncerAndTheRun) {
  image->core.blocking = true;
  process().add_sync_task(token, task(SyncModule::ImageUpload));
  process().add_sync_task(token, task(SyncModule::TwoWay));
  ASSERT_TRUE(image->core.wait_until_blocked());
  process().request_stop();
  ASSERT_TRUE(listener.wait_for_end());
  EXPECT_EQ(image->core.stop_requests(), 1);
  EXPECT_TRUE(two_way->core.calls().empty());
}

// One row of the dispatch table: the first fields script the doubles, the last three say what must
// follow. An empty call list is a check too, namely that this syncer was not touched.
struct DispatchCase {
  const char* name;
  SyncModule module;
  SyncerTaskOperation operation;
  // The meaning depends on the module: 2 is a locked server for the two-way syncer but locked
  // local files for the image syncer, where the two-way syncer uses 3.
  int status;         // scripted status
  bool error;         // the syncer fails
  bool locks_found;   // what remove_all_server_locks finds
  Lines two_way;      // calls the two-way syncer gets
  Lines image;        // calls the image syncer gets
  // Empty when the run reports nothing but its start, "working" and "ended" lines.
  std::string outcome;  // the line between the start and "ended"
};

class RunnerDispatch : public Runner, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(RunnerDispatch, EachModuleAndOperationReachesItsSyncer) {
  const DispatchCase& c = GetParam();
  auto failure = std::make_shared<VNError_Cloud_CannotLogin>(VNError_Cloud_CannotLogin::server_timeout);
  // Both doubles get the same script, so a task sent to the wrong syncer would still run, and only
  // the recorded calls give it away.
  for (SyncerDoubleCore* core : {&two_way->core, &image->core}) {
    core->status = c.status;
    if (c.error) core->error = failure;
  }
  two_way->locks_found = c.locks_found;
  const Lines lines = run({task(c.module, c.operation)});
  EXPECT_EQ(two_way->core.calls(), c.two_way);
  EXPECT_EQ(image->core.calls(), c.image);
  Lines outcome;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. All lines that remain are collected, so an unexpected extra report fails the comparison
  // as well.
  for (const std::string& line : lines)
    if (line.rfind("start", 0) != 0 && line != "ended" && line.rfind("working", 0) != 0) outcome.push_back(line);
  EXPECT_EQ(outcome, c.outcome.empty() ? Lines{} : Lines{c.outcome});
  EXPECT_EQ(lines.back(), "ended");
}

// The failing sync rows expect these same lists, so the listener must be unregistered after an
// error as after a success.
const Lines kTwoWaySync{"add_callback", "sync_all", "remove_callback"};
const Lines kImageSync{"add_callbacks", "sync_all", "remove_callbacks"};

// Status 0 and 1 both end a two-way sync silently, and a set error is reported even with status 1.
// Removing locks answers "finished 0" when locks were found and "finished 1" when there were none.
// Lock removal and cache reset exist only for the two-way module: with ImageUpload, or with no
// module at all, the task calls no syncer, reports nothing and the run still ends normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerDispatch,
    ::testing::Values(
        DispatchCase{"TwoWayNoSyncRequired", SyncModule::TwoWay, SyncerTaskOperation::Sync, 0, false, false,
                     kTwoWaySync, {}, ""},
        DispatchCase{"TwoWaySynced", SyncModule::TwoWay, SyncerTaskOperation::Sync, 1, false, false, kTwoWaySync, {},
                     ""},
        DispatchCase{"TwoWayServerLocked", SyncModule::TwoWay, SyncerTaskOperation::Sync, 2, false, false,
                     kTwoWaySync, {}, "error Server blocked by another client. Please retry at a later time."},
        DispatchCase{"TwoWayLocalFilesLocked", SyncModule::TwoWay, SyncerTaskOperation::Sync, 3, false, false,
                     kTwoWaySync, {}, "error Cannot get exclusive access on local files"},
        DispatchCase{"TwoWayError", SyncModule::TwoWay, SyncerTaskOperation::Sync, 1, true, false, kTwoWaySync, {},
                     "error Cloud server timeout."},
        DispatchCase{"RemoveLocksFound", SyncModule::TwoWay, SyncerTaskOperation::RemoveServerLock, 1, false, true,
                     {"remove_all_server_locks"}, {}, "finished 0"},
        DispatchCase{"RemoveLocksNoneFound", SyncModule::TwoWay, SyncerTaskOperation::RemoveServerLock, 1, false,
                     false, {"remove_all_server_locks"}, {}, "finished 1"},
        DispatchCase{"RemoveLocksError", SyncModule::TwoWay, SyncerTaskOperation::RemoveServerLock, 1, true, false,
                     {"remove_all_server_locks"}, {}, "error Cloud server timeout."},
        DispatchCase{"ResetServerCache", SyncModule::TwoWay, SyncerTaskOperation::ResetServerCache, 1, false, false,
                     {"reset_server_cache"}, {}, "finished -"},
        DispatchCase{"ResetServerCacheError", SyncModule::TwoWay, SyncerTaskOperation::ResetServerCache, 1, true,
                     false, {"reset_server_cache"}, {}, "error Cloud server timeout."},
        DispatchCase{"TwoWayResetSyncState", SyncModule::TwoWay, SyncerTaskOperation::ResetSyncState, 1, false, false,
                     {"reset_sync_state"}, {}, "finished -"},
        DispatchCase{"TwoWayResetSyncStateError", SyncModule::TwoWay, SyncerTaskOperation::ResetSyncState, 1, true,
                     false, {"reset_sync_state"}, {}, "error Cloud server timeout."},
        DispatchCase{"ImageSync", SyncModule::ImageUpload, SyncerTaskOperation::Sync, 1, false, false, {}, kImageSync,
                     ""},
        // A refused library lock uploaded nothing: the user is told.
        DispatchCase{"ImageLocalFilesLocked", SyncModule::ImageUpload, SyncerTaskOperation::Sync, 2, false, false, {},
                     kImageSync, "error Cannot get exclusive access on local files"},
        DispatchCase{"ImageSyncError", SyncModule::ImageUpload, SyncerTaskOperation::Sync, 1, true, false, {},
                     kImageSync, "error Cloud server timeout."},
        DispatchCase{"ImageResetSyncState", SyncModule::ImageUpload, SyncerTaskOperation::ResetSyncState, 1, false,
                     false, {}, {"reset_sync_state"}, "finished -"},
        DispatchCase{"ImageResetSyncStateError", SyncModule::ImageUpload, SyncerTaskOperation::ResetSyncState, 1,
                     true, false, {}, {"reset_sync_state"}, "error Cloud server timeout."},
        DispatchCase{"ImageRemoveServerLock", SyncModule::ImageUpload, SyncerTaskOperation::RemoveServerLock, 1,
                     false, false, {}, {}, ""},
        DispatchCase{"ImageResetServerCache", SyncModule::ImageUpload, SyncerTaskOperation::ResetServerCache, 1,
                     false, false, {}, {}, ""},
        DispatchCase{"NoModule", SyncModule::None, SyncerTaskOperation::Sync, 1, false, false, {}, {}, ""}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

// The task brings its own export options, and the upload must not store them as the user's
// defaults.
TEST_F(Runner, AnUploadLeavesTheUsersDefaultExportOptionsAlone) {
  ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
  auto installed = std::make_shared<AppPreferences_Qt>();
  AppPreferences_Qt::install(installed);
  AppPreferences_Qt& prefs = *installed;
  ImageExportSpec users;
  users.image_quality = 40;
  users.mime_type = "image/png";
  ASSERT_TRUE(prefs.save_image_export_options(ImageExportOptionsKind::Default, users).ok());
  auto t = task(SyncModule::ImageUpload);
  // 99 differs from the stored 40, so if the task's options were written over the defaults, the
  // comparison at the end would fail.
  t->image_options.mImageExportSpec.image_quality = 99;
  run({t});
  EXPECT_EQ(image->core.calls(), kImageSync);
  EXPECT_EQ(image->last_backend(), t->rendering_backend);
  EXPECT_TRUE(prefs.load_image_export_options(ImageExportOptionsKind::Default) == users);
  // Takes the preferences out again so that later tests do not run with this test's saved values.
  AppPreferences_Qt::install(nullptr);
}

struct EarlyEndCase {
  const char* name;
  // Gets both the fixture and the task, because some failures lie in the task's settings and
  // others in the installed syncer. It runs before anything is queued, while the worker is idle.
  std::function<void(Runner&, SyncerTask&)> arrange;
  std::string first;  // a line the first task ends with
};

class RunnerEarlyEnd : public Runner, public ::testing::WithParamInterface<EarlyEndCase> {};

// The second task is an upload because several rows remove or break the two-way syncer; it can
// only succeed if the failure stayed with the first task.
TEST_P(RunnerEarlyEnd, EndsOnlyThatTaskAndTheNextRuns) {
  CrashLogRecorder recorder;
  auto first = task(SyncModule::TwoWay);
  GetParam().arrange(*this, *first);
  const Lines lines = run({first, task(SyncModule::ImageUpload)});
  ASSERT_GE(lines.size(), 3u);
  // Starts one past the beginning to skip the first task's own start line. The range up to the
  // next start line then holds just the first task's reports, and the expected line must be among
  // them, not merely somewhere in the run.
  const auto next = std::find_if(lines.begin() + 1, lines.end(), [](const std::string& l) { return l.rfind("start", 0) == 0; });
  EXPECT_NE(std::find(lines.begin(), next, GetParam().first), next) << GetParam().first;
  EXPECT_EQ(lines.back(), "ended");
  EXPECT_EQ(image->core.calls(), kImageSync) << "the next task still runs";
}

// The first three rows fail before any syncer is called, the last two inside it. A UI exception is
// reported with its own message, while any other standard exception gets the extra words
// "exception in a sync task".
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerEarlyEnd,
    ::testing::Values(
        EarlyEndCase{"NoBackendForTheType",
                     [](Runner&, SyncerTask& t) { t.server_type = CloudServerType::Nextcloud; },
                     "error Internal error: no storage backend for the server type nextcloud."},
        EarlyEndCase{"NoServerOptions", [](Runner&, SyncerTask& t) { t.server_options.reset(); },
                     "error Internal error: no server options for the server type filesystem."},
        EarlyEndCase{"NoSyncEngine", [](Runner&, SyncerTask&) { set_two_way_syncer(nullptr); },
                     "error Internal error: no sync engine."},
        EarlyEndCase{"UiExceptionInTheSyncer",
                     [](Runner& r, SyncerTask&) { r.two_way->core.raise = SyncerDoubleCore::Raise::ui_exception; },
                     "error Internal error: double threw."},
        EarlyEndCase{"OtherExceptionInTheSyncer",
                     [](Runner& r, SyncerTask&) { r.two_way->core.raise = SyncerDoubleCore::Raise::std_exception; },
                     "error Internal error: exception in a sync task: double threw."}),
    [](const ::testing::TestParamInfo<EarlyEndCase>& info) { return std::string(info.param.name); });

TEST_F(Runner, AnExceptionOfASyncerBecomesAnErrorAndUnregistersTheListeners) {
  CrashLogRecorder recorder;
  two_way->core.raise = SyncerDoubleCore::Raise::ui_exception;
  Lines lines = run({task(SyncModule::TwoWay)});
  // "working 0" still comes after the throw and before the error, so a listener that shows a busy
  // state is not left showing it.
  EXPECT_EQ(lines, (Lines{start_line(), "working 1", "working 0", "error Internal error: double threw.", "ended"}));
  EXPECT_TRUE(recorder.has_tag("SyncerBackgroundProcess::run_task"));
  EXPECT_TRUE(two_way->core.listeners().empty());
}

TEST_F(Runner, AFailedLoginCheckEndsTheTaskBeforeItsStorageIsCurrent) {
  // The storage of an earlier task stays current after its run, so it is cleared here; otherwise
  // the null check at the end could fail because of another test.
  set_current_remote_storage(nullptr);
  auto t = task(SyncModule::TwoWay, SyncerTaskOperation::Sync, CloudServerType::WebDAV);
  // The factory makes a fresh fake per request: fail the login of the one it makes next.
  class FailingLogin : public RemoteStorageFactory {
   public:
    std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
      auto fake = std::make_shared<CountingFakeStorage>(type);
      fake->login_error = std::make_shared<VNError_Cloud_CannotLogin>(VNError_Cloud_CannotLogin::unauthorized);
      made = fake;
      return fake;
    }
    // Keeps the last fake made, so the test can count its login checks afterwards. Mutable,
    // because the overridden factory method is const.
    mutable std::shared_ptr<CountingFakeStorage> made;
  } failing;
  // The factory is a local object and has to be replaced before it goes out of scope. That is
  // possible right after run(), which returns once the run has ended.
  RemoteStorageFactory::set_instance(&failing);
  const Lines lines = run({t});
  RemoteStorageFactory::set_instance(&factory);
  // The start line comes before the login check, and the failure arrives as a "login-error" line,
  // which listeners can tell from a plain "error". No "working" line appears, as no sync began.
  EXPECT_EQ(lines, (Lines{"start 4 " + t->get_description(),
                          "login-error Not authorized to sign in to your cloud server account.", "ended"}));
  EXPECT_FALSE(get_current_remote_storage());
  // One check only: a refused login is not tried again.
  EXPECT_EQ(failing.made->login_checks, 1);
  EXPECT_TRUE(two_way->core.calls().empty());
}

// A missing factory gives the same message as a factory without a backend for the type, and the
// run still ends in the normal way.
TEST_F(Runner, WithoutAFactoryTheTaskEndsWithAnError) {
  RemoteStorageFactory::set_instance(nullptr);
  const Lines lines = run({task(SyncModule::TwoWay)});
  RemoteStorageFactory::set_instance(&factory);
  EXPECT_EQ(lines, (Lines{start_line(), "error Internal error: no storage backend for the server type filesystem.",
                          "ended"}));
}

// A listener owned by a window that may close mid-task: each report takes a
// little while and writes to the listener, so a call into freed memory shows.
class ClosingWindowListener : public SyncerCallbacks {
 public:
  void on_scan_progress(int nImagesFound, int, int, int) override {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    reports.fetch_add(nImagesFound);
  }
  // Atomic because the reporter thread adds to it while the test thread waits for it to leave
  // zero. Each report here passes 1 image, so the sum is the number of calls.
  std::atomic<int> reports{0};
};

TEST_F(Runner, AListenerRemovedMidTaskIsNeverCalledAgainAndMayBeDestroyed) {
  two_way->core.blocking = true;
  // Allocated by hand because the test has to destroy it in the middle of the run, at a point it
  // chooses.
  auto* window = new ClosingWindowListener;
  process().add_callbacks(window);
  process().add_sync_task(token, task(SyncModule::TwoWay));
  ASSERT_TRUE(two_way->core.wait_until_blocked());
  // The syncer keeps reporting on a thread of its own while the window goes.
  std::atomic<bool> stop{false};
  // Reports go to the listeners the process registered with the syncer, not straight to the
  // window, so the process decides whom they still reach.
  std::thread reporter([&] {
    while (!stop) {
      for (SyncerCallbacks* l : two_way->core.listeners()) l->on_scan_progress(1, 0, 0, 0);
    }
  });
  while (window->reports == 0) std::this_thread::yield();
  // The reporter may be inside the window's callback at this moment, in its 200 microsecond sleep.
  // The delete that follows is valid only if this call returns after such a report is over and
  // lets no new one in.
  process().remove_callbacks(window);
  delete window;
  // Reports after the removal reach only the listeners still registered.
  for (int i = 0; i < 20; ++i)
    for (SyncerCallbacks* l : two_way->core.listeners()) l->on_scan_progress(1, 0, 0, 0);
  // The reporter is joined before the syncer is released, so it is no longer walking the listeners
  // when the worker unregisters them at the end of the sync.
  stop = true;
  reporter.join();
  two_way->core.release();
  EXPECT_TRUE(listener.wait_for_end());
  EXPECT_TRUE(two_way->core.listeners().empty());
}

}  // namespace SyncerBackgroundProcessTest
