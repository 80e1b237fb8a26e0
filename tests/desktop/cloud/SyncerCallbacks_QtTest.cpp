/*
 * Calls made on the two callback adapters from a worker thread must arrive as queued signals on
 * the thread that runs the event loop. A recorder turns each received signal into one line of
 * text. It runs the calls on a thread, joins that thread and then processes events, so its log
 * stays empty until the event loop gets a turn. The table of cases compares that log with the
 * expected lines. Three further tests cover copied arguments, the lifetime of a shared error and
 * the order of many reports.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>

#include "base/core/Path.h"
#include "base/core/VNError_InternalError.h"
#include "desktop/cloud/RemoteStorageCallbacks_Qt.h"
#include "desktop/cloud/SyncerCallbacks_Qt.h"
#include "desktop/startup/RunApplication.h"

namespace SyncerCallbacks_QtTest {

using Error = std::shared_ptr<const VNError>;

// Gives an error the short text used in log lines: "null" for an empty pointer, the detail of an
// internal error, and the general message for any other type. An error from make_error("x")
// therefore ends its line with plain "x".
std::string err_text(const Error& e) {
  if (!e) return "null";
  auto* internal = dynamic_cast<const VNError_InternalError*>(e.get());
  return internal ? internal->get_detail() : e->get_message();
}

// Records every signal of both adapters, delivered queued on the GUI thread.
class Recorder {
 public:
  Recorder() {
    // Comes before the connects and any call, because Qt copies the arguments of a queued signal
    // through their meta types and has to know those of Path, the enums and the shared error.
    register_meta_types();
    auto* s = &syncer;
    // Named explicitly so that delivery waits for the event loop even if a signal were emitted on
    // this same thread. The context object decides the receiving thread, which is the one that
    // built the recorder.
    auto q = Qt::QueuedConnection;
    QObject::connect(s, &SyncerCallbacks_Qt::signal_syncer_change_work_state, &context,
                     [this](bool w) { log.push_back(std::string("work ") + (w ? "1" : "0")); }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_check_server_progress, &context,
                     [this] { log.push_back("check"); }, q);
    // The four numbers are logged in the order of the signal's arguments, so an exchanged pair
    // shows in the text: a call with 1, 2, 3, 4 must read "scan 1 2 3 4".
    QObject::connect(s, &SyncerCallbacks_Qt::signal_scan_progress, &context,
                     [this](int a, int b, int c, int d) {
                       log.push_back("scan " + std::to_string(a) + " " + std::to_string(b) + " " +
                                     std::to_string(c) + " " + std::to_string(d));
                     }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_sync_progress, &context,
                     [this](SyncAction a, Path p, int n, int t, int e) {
                       log.push_back("progress " + to_string(a) + " " + p.to_string() + " " + std::to_string(n) +
                                     " " + std::to_string(t) + " " + std::to_string(e));
                     }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_cleanup_server_progress, &context,
                     [this] { log.push_back("cleanup"); }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_delete_incomplete_files_error, &context,
                     [this](Error e) { log.push_back("incomplete " + err_text(e)); }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_login_error, &context,
                     [this](Error e) { log.push_back("login " + err_text(e)); }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_error, &context,
                     [this](Error e) { log.push_back("error " + err_text(e)); }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_sync_error, &context,
                     [this](std::string n, Path p, SyncAction a, Error e) {
                       log.push_back("sync-error " + n + " " + p.to_string() + " " + to_string(a) + " " +
                                     err_text(e));
                     }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_conflict_copy, &context,
                     [this](std::string n, Path p, SyncAction a, std::string c) {
                       log.push_back("conflict-copy " + n + " " + p.to_string() + " " + to_string(a) + " " + c);
                     }, q);
    // The server type is logged as its number, so the expected lines also pin the enum's values:
    // WebDAV reads 4 and Filesystem reads 7.
    QObject::connect(s, &SyncerCallbacks_Qt::signal_start_sync_task, &context,
                     [this](CloudServerType t, std::string d) {
                       log.push_back("start " + std::to_string(static_cast<int>(t)) + " " + d);
                     }, q);
    QObject::connect(s, &SyncerCallbacks_Qt::signal_all_sync_tasks_ended, &context,
                     [this] { log.push_back("ended"); }, q);
    // The second adapter writes to the same log, so a case sees a stray signal from either adapter
    // as an extra line.
    auto* r = &storage;
    QObject::connect(r, &RemoteStorageCallbacks_Qt::signal_on_oauth_success, &context,
                     [this] { log.push_back("oauth-ok"); }, q);
    QObject::connect(r, &RemoteStorageCallbacks_Qt::signal_on_oauth_error, &context,
                     [this](Error e) { log.push_back("oauth-error " + err_text(e)); }, q);
    QObject::connect(r, &RemoteStorageCallbacks_Qt::signal_on_state_change, &context,
                     [this](RemoteStorageState a, RemoteStorageState b) {
                       log.push_back("state " + std::to_string(static_cast<int>(a)) + " " +
                                     std::to_string(static_cast<int>(b)));
                     }, q);
    QObject::connect(r, &RemoteStorageCallbacks_Qt::signal_on_download_progress, &context,
                     [this](Path p, int pc) { log.push_back("down " + p.to_string() + " " + std::to_string(pc)); },
                     q);
    QObject::connect(r, &RemoteStorageCallbacks_Qt::signal_on_upload_progress, &context,
                     [this](Path p, int pc) { log.push_back("up " + p.to_string() + " " + std::to_string(pc)); }, q);
  }

  // Runs calls on a worker thread, then delivers what it queued.
  std::vector<std::string> run_on_worker(const std::function<void()>& calls) {
    // Joining first means that everything the calls queued is already posted when events are
    // processed, and that the calls may capture the caller's locals by reference.
    std::thread worker(calls);
    worker.join();
    // A line in the log here would mean that a handler ran directly on the worker. The log is not
    // cleared afterwards, so a recorder serves for one run that logs something.
    EXPECT_TRUE(log.empty()) << "delivered before the event loop ran";
    // A single pass is enough, since the worker has ended and can post nothing more.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return log;
  }

  // The handlers capture the recorder's address, so it has to stay where it was built. Members are
  // destroyed in reverse order, which takes the receiving context away before the adapters.
  SyncerCallbacks_Qt syncer;
  RemoteStorageCallbacks_Qt storage;
  QObject context;
  std::vector<std::string> log;
};

Error make_error(const std::string& detail) { return std::make_shared<VNError_InternalError>(detail); }

// One row of the table. The call gets the adapters as their base interfaces, and an empty expected
// list means that the call must produce no signal at all.
struct CallCase {
  const char* name;
  std::function<void(SyncerCallbacks&, RemoteStorageCallbacks&)> call;
  std::vector<std::string> expected;
};

class AdapterCalls : public testing::TestWithParam<CallCase> {};

// Every call reaches the GUI thread as exactly one signal with its values;
// a finished maintenance task is not passed on.
TEST_P(AdapterCalls, OneQueuedSignalPerCall) {
  // Each case has its own recorder, so the log holds lines of this case alone.
  Recorder rec;
  auto log = rec.run_on_worker([&] { GetParam().call(rec.syncer, rec.storage); });
  // Comparing the whole list catches a missing, doubled or reordered signal as well as a wrong
  // value.
  EXPECT_EQ(log, GetParam().expected);
}

// The name of a case becomes the last part of the test's name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterCalls,
    testing::Values(
        CallCase{"work_state", [](SyncerCallbacks& s, RemoteStorageCallbacks&) {
                   // Two calls in one case show both values of the flag and that their order is
                   // kept.
                   s.on_syncer_change_work_state(true);
                   s.on_syncer_change_work_state(false);
                 }, {"work 1", "work 0"}},
        CallCase{"check", [](SyncerCallbacks& s, RemoteStorageCallbacks&) { s.on_check_server_progress(); },
                 {"check"}},
        CallCase{"scan", [](SyncerCallbacks& s, RemoteStorageCallbacks&) { s.on_scan_progress(1, 2, 3, 4); },
                 {"scan 1 2 3 4"}},
        CallCase{"scan_odd_numbers",
                 [](SyncerCallbacks& s, RemoteStorageCallbacks&) { s.on_scan_progress(0, -1, 7, -2); },
                 {"scan 0 -1 7 -2"}},
        CallCase{"progress", [](SyncerCallbacks& s, RemoteStorageCallbacks&) {
                   s.on_sync_progress(SyncAction::PUSH_NEW, Path("a/b.jpg"), 3, 10, 1);
                 }, {"progress PUSH_NEW a/b.jpg 3 10 1"}},
        CallCase{"cleanup", [](SyncerCallbacks& s, RemoteStorageCallbacks&) { s.on_cleanup_server_progress(); },
                 {"cleanup"}},
        CallCase{"incomplete", [](SyncerCallbacks& s, RemoteStorageCallbacks&) {
                   s.on_delete_incomplete_files_error(make_error("x"));
                 }, {"incomplete x"}},
        CallCase{"login", [](SyncerCallbacks& s, RemoteStorageCallbacks&) { s.on_login_error(make_error("l")); },
                 {"login l"}},
        CallCase{"error", [](SyncerCallbacks& s, RemoteStorageCallbacks&) { s.on_error(make_error("e")); },
                 {"error e"}},
        CallCase{"sync_error", [](SyncerCallbacks& s, RemoteStorageCallbacks&) {
                   // The name carries non-ASCII letters and markup characters, which must arrive
                   // unchanged, neither escaped nor converted.
                   s.on_sync_error("Größe <b>", Path("f/x"), SyncAction::DELETE_REMOTE, make_error("s"));
                 }, {"sync-error Größe <b> f/x DELETE_REMOTE s"}},
        CallCase{"conflict_copy", [](SyncerCallbacks& s, RemoteStorageCallbacks&) {
                   s.on_conflict_copy("floor-2", Path("Site/floor-2"), SyncAction::PULL_UPDATE,
                                      "floor-2-conflict copy");
                 }, {"conflict-copy floor-2 Site/floor-2 PULL_UPDATE floor-2-conflict copy"}},
        CallCase{"start", [](SyncerCallbacks& s, RemoteStorageCallbacks&) {
                   s.on_start_sync_task(CloudServerType::WebDAV, "Office");
                 }, {"start 4 Office"}},
        CallCase{"task_finished_is_silent", [](SyncerCallbacks& s, RemoteStorageCallbacks&) {
                   // Both arguments are null, so the adapter must accept that and still emit
                   // nothing.
                   s.on_sync_task_successfully_finished(nullptr, nullptr);
                 }, {}},
        CallCase{"all_ended", [](SyncerCallbacks& s, RemoteStorageCallbacks&) { s.on_all_sync_tasks_ended(); },
                 {"ended"}},
        CallCase{"oauth_success", [](SyncerCallbacks&, RemoteStorageCallbacks& r) { r.on_oauth_success(); },
                 {"oauth-ok"}},
        CallCase{"oauth_error", [](SyncerCallbacks&, RemoteStorageCallbacks& r) { r.on_oauth_error(make_error("o")); },
                 {"oauth-error o"}},
        CallCase{"state", [](SyncerCallbacks&, RemoteStorageCallbacks& r) {
                   // LoggingIn is 3 and Ready is 4, so exchanged arguments would read "state 4 3".
                   r.on_state_change(RemoteStorageState::LoggingIn, RemoteStorageState::Ready);
                 }, {"state 3 4"}},
        CallCase{"download", [](SyncerCallbacks&, RemoteStorageCallbacks& r) {
                   r.on_download_progress(Path("d/f"), 40);
                 }, {"down d/f 40"}},
        CallCase{"upload", [](SyncerCallbacks&, RemoteStorageCallbacks& r) { r.on_upload_progress(Path("u/f"), 100); },
                 {"up u/f 100"}}),
    [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

// The caller's values change right after the call; the handler sees the
// values of the call.
TEST(SyncerCallbacks_Qt, QueuedCopiesOutliveTheCallersValues) {
  Recorder rec;
  auto log = rec.run_on_worker([&] {
    // These strings and the path live in the worker's function and are gone before the handlers
    // run, so a signal holding references to them could not deliver these values.
    std::string name = "first";
    Path path("one/two");
    std::string descr = "task A";
    // A null error is a valid argument here and is logged as "null".
    rec.syncer.on_sync_error(name, path, SyncAction::PULL_NEW, nullptr);
    rec.syncer.on_start_sync_task(CloudServerType::Filesystem, descr);
    name.assign("changed");
    path = Path("elsewhere");
    descr.assign("task B");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"sync-error first one/two PULL_NEW null", "start 7 task A"}));
}

// The error stays alive until the queued handler ran, though the caller let
// go of it at once.
TEST(SyncerCallbacks_Qt, ErrorLivesUntilTheHandlerRan) {
  Recorder rec;
  std::weak_ptr<const VNError> watch;
  bool alive_in_handler = false;
  // A second handler on the same signal, beside the recorder's own. It runs while events are
  // processed, when the worker's pointer no longer exists.
  QObject::connect(&rec.syncer, &SyncerCallbacks_Qt::signal_error, &rec.context,
                   [&](Error e) { alive_in_handler = e != nullptr && !watch.expired(); }, Qt::QueuedConnection);
  rec.run_on_worker([&] {
    auto error = make_error("gone");
    // The weak pointer is taken before the move empties the shared one. From then on only copies
    // made by the call can keep the error alive.
    watch = error;
    rec.syncer.on_error(std::move(error));
  });
  EXPECT_TRUE(alive_in_handler);
  // The log keeps text only, so an error still alive here would be held by the adapter or by an
  // undelivered event.
  EXPECT_TRUE(watch.expired());
}

// Many progress reports from a worker arrive in the order they were made.
TEST(SyncerCallbacks_Qt, ProgressKeepsItsOrder) {
  Recorder rec;
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) expected.push_back("progress PULL_UPDATE p " + std::to_string(i) + " 200 0");
  auto log = rec.run_on_worker([&] {
    // All 200 calls are queued before the first is delivered. The count runs from 0 to 199 while
    // the other values stay fixed, so a merged, dropped or misplaced report changes the list.
    for (int i = 0; i < 200; ++i) rec.syncer.on_sync_progress(SyncAction::PULL_UPDATE, Path("p"), i, 200, 0);
  });
  EXPECT_EQ(log, expected);
}

}  // namespace SyncerCallbacks_QtTest
