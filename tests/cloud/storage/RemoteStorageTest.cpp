// The storage interface's own bodies, its state and its listener walk.
#include <gtest/gtest.h>

#include <memory>

#include <atomic>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/SyncerServerOptions.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/support/RecordingStorageListener.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace RemoteStorageTest {

using S = RemoteStorageState;
using Throw = RecordingStorageListener::Throw;

// Supplies only what every backend must; the rest are the interface's bodies.
class BareStorage : public RemoteStorage {
 public:
  CloudServerType get_type() const override { return CloudServerType::None; }
  std::string get_name() const override { return "bare"; }
  void mark_ready() override { change_state(RemoteStorageState::Ready); }
  VNErrorPtr create_folder(const Path&) override { return nullptr; }
  VNErrorPtr delete_folder(const Path&) override { return nullptr; }
  VNErrorPtr delete_file(const Path&) override { return nullptr; }
  VNErrorPtr rename_file(const Path&, const Path&) override { return nullptr; }
  VNErrorPtr rename_folder(const Path&, const Path&) override { return nullptr; }
  VNResult<bool> exists_with_error(const Path&) override { return false; }
};

TEST(RemoteStorageBase, BodiesAnswerWhatBackendsRelyOn) {
  BareStorage s;
  EXPECT_EQ(s.get_state(), S::Initial);
  EXPECT_EQ(s.get_authorization_type(), AuthorizationType::None);
  EXPECT_EQ(s.check_login(), nullptr);
  EXPECT_EQ(s.get_folder_content(Path("a")), nullptr);
  EXPECT_EQ(s.get_user_name(), "");
  EXPECT_FALSE(s.get_storage_id().has_value());
  EXPECT_EQ(s.create_default_server_options(SyncModule::TwoWay), nullptr);
  VNResult<std::shared_ptr<SyncerServerOptions>> read =
      s.read_server_options(nlohmann::json::object(), SyncModule::TwoWay);
  EXPECT_EQ(read.get_error(), nullptr);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, nullptr);
}

// A backend that lacks a transfer says so instead of reporting a file moved.
struct MissingTransferCase {
  const char* name;
  std::function<VNErrorPtr(RemoteStorage&, const Path& local)> transfer;
  bool download;       // VNError_Cloud_CannotDownloadFile, else VNError_Cloud_CannotUploadFile
  std::string detail;  // of the internal error that is its cause
};

class MissingTransfers : public ::testing::TestWithParam<MissingTransferCase> {};

TEST_P(MissingTransfers, FailNamingTheFileAndTheBackend) {
  const MissingTransferCase& c = GetParam();
  BareStorage s;
  FsScratchDir scratch;
  const Path local = scratch / "a.jpg";
  const VNErrorPtr error = c.transfer(s, local);
  ASSERT_NE(error, nullptr);
  const auto* download = dynamic_cast<const VNError_Cloud_CannotDownloadFile*>(error.get());
  const auto* upload = dynamic_cast<const VNError_Cloud_CannotUploadFile*>(error.get());
  EXPECT_EQ(download != nullptr, c.download);
  EXPECT_EQ(upload != nullptr, !c.download);
  EXPECT_EQ(download ? download->get_argument() : upload ? upload->get_argument() : "", "Photos/a.jpg");
  ASSERT_EQ(error->causes.size(), 1u);
  const auto* cause = dynamic_cast<const VNError_InternalError*>(error->causes[0].get());
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->get_detail(), c.detail);
  EXPECT_FALSE(std::filesystem::exists(local.to_string()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingTransfers,
    ::testing::Values(
        MissingTransferCase{"download",
                            [](RemoteStorage& s, const Path& local) { return s.download_file(Path("Photos/a.jpg"), local); },
                            true, "the bare storage has no download"},
        MissingTransferCase{"upload",
                            [](RemoteStorage& s, const Path& local) {
                              return s.upload_file(Path("Photos/a.jpg"), local, "image/jpeg", 5, false, true);
                            },
                            false, "the bare storage has no upload"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StateCase {
  const char* name;
  std::vector<S> changes;
  std::vector<std::pair<S, S>> heard;
  S final_state;
};

class StateChanges : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateChanges, EachRealChangeIsHeardOnceWithOldAndNew) {
  const StateCase& c = GetParam();
  BareStorage s;
  RecordingStorageListener l;
  s.add_callbacks(&l);
  for (S state : c.changes) s.change_state(state);
  std::vector<std::pair<S, S>> heard;
  for (const auto& h : l.state_changes()) heard.emplace_back(h.old_state, h.new_state);
  EXPECT_EQ(heard, c.heard);
  EXPECT_EQ(s.get_state(), c.final_state);
  s.remove_callbacks(&l);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateChanges,
    ::testing::Values(StateCase{"to_current_state", {S::Initial}, {}, S::Initial},
                      StateCase{"sign_in", {S::LoggingIn, S::Ready}, {{S::Initial, S::LoggingIn}, {S::LoggingIn, S::Ready}}, S::Ready},
                      StateCase{"repeated", {S::Ready, S::Ready, S::Ready}, {{S::Initial, S::Ready}}, S::Ready},
                      StateCase{"failed_check", {S::LoggingIn, S::NotLoggedIn, S::NotLoggedIn},
                                {{S::Initial, S::LoggingIn}, {S::LoggingIn, S::NotLoggedIn}}, S::NotLoggedIn}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListenerCase {
  const char* name;
  int registrations;
  bool remove_once;
  bool remove_unknown;
  int heard;
};

class ListenerCounts : public ::testing::TestWithParam<ListenerCase> {};

TEST_P(ListenerCounts, EveryRegistrationHearsEveryCall) {
  const ListenerCase& c = GetParam();
  BareStorage s;
  RecordingStorageListener l, stranger;
  for (int i = 0; i < c.registrations; ++i) s.add_callbacks(&l);
  if (c.remove_once) s.remove_callbacks(&l);
  if (c.remove_unknown) s.remove_callbacks(&stranger);
  s.change_state(S::Ready);
  s.call_oauth_success();
  const auto error = std::make_shared<VNError_InternalError>("x");
  s.call_oauth_error(error);
  EXPECT_EQ(static_cast<int>(l.state_changes().size()), c.heard);
  EXPECT_EQ(l.oauth_successes(), c.heard);
  ASSERT_EQ(static_cast<int>(l.oauth_errors().size()), c.heard);
  for (const auto& e : l.oauth_errors()) EXPECT_EQ(e, error);
  EXPECT_TRUE(stranger.state_changes().empty());
  s.remove_callbacks(&l);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerCounts,
                         ::testing::Values(ListenerCase{"once", 1, false, false, 1},
                                           ListenerCase{"twice", 2, false, false, 2},
                                           ListenerCase{"twice_removed_once", 2, true, false, 0},
                                           ListenerCase{"unknown_removed", 1, false, true, 1},
                                           ListenerCase{"none", 0, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WalkCase {
  const char* name;
  const char* place;
  void (*call)(RemoteStorage&);
};

// A storage with a listener that throws and one registered after it.
class ListenerThrows : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override {
    s.add_callbacks(&thrower);
    s.add_callbacks(&next);
  }
  void TearDown() override {
    s.remove_callbacks(&thrower);
    s.remove_callbacks(&next);
  }
  BareStorage s;
  RecordingStorageListener thrower, next;
};

// The recorders and storages of these tests live on the heap: ThreadSanitizer
// knows a mutex by its address, and a std::mutex on the stack is never
// destroyed for it, so a later test's mutex at the same stack address
// inherited its lock order and made a false cycle with the test before.
TEST_P(ListenerThrows, UiLayerExceptionIsReportedAndTheWalkGoesOn) {
  thrower.set_throw(Throw::ui_layer);
  const auto owned_recorder = std::make_unique<CrashLogRecorder>();
  CrashLogRecorder& recorder = *owned_recorder;
  GetParam().call(s);
  const auto reports = recorder.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, CrashLogRecorder::Kind::exception);
  EXPECT_EQ(reports[0].tag, GetParam().place);
  EXPECT_EQ(reports[0].payload, "listener failed");
  EXPECT_EQ(next.state_changes().size() + next.oauth_successes() + next.oauth_errors().size(), 1u);
}

TEST_P(ListenerThrows, OtherExceptionPropagatesAndFreesTheMutex) {
  thrower.set_throw(Throw::other);
  const auto owned_recorder = std::make_unique<CrashLogRecorder>();
  CrashLogRecorder& recorder = *owned_recorder;
  EXPECT_THROW(GetParam().call(s), std::runtime_error);
  EXPECT_EQ(recorder.count(), 0u);
  thrower.set_throw(Throw::nothing);
  // The next call on the same storage must not block on the mutex.
  s.change_state(S::NotLoggedIn);
  EXPECT_EQ(s.get_state(), S::NotLoggedIn);
  EXPECT_FALSE(next.state_changes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, ListenerThrows,
    ::testing::Values(WalkCase{"change_state", "RemoteStorage::change_state",
                               [](RemoteStorage& s) { s.change_state(RemoteStorageState::Ready); }},
                      WalkCase{"oauth_success", "RemoteStorage::call_oauth_success",
                               [](RemoteStorage& s) { s.call_oauth_success(); }},
                      WalkCase{"oauth_error", "RemoteStorage::call_oauth_error",
                               [](RemoteStorage& s) {
                                 s.call_oauth_error(std::make_shared<VNError_InternalError>("e"));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListenerThrows, StateChangeStandsAfterAReportedException) {
  const auto owned_storage = std::make_unique<BareStorage>();
  BareStorage& s = *owned_storage;
  RecordingStorageListener thrower;
  thrower.set_throw(Throw::ui_layer);
  s.add_callbacks(&thrower);
  const auto recorder = std::make_unique<CrashLogRecorder>();
  s.change_state(S::Ready);
  EXPECT_EQ(s.get_state(), S::Ready);
  s.remove_callbacks(&thrower);
}

TEST(RemoteStorageThreads, StateChangesAndRegistrationsFromManyThreads) {
  BareStorage a, b;
  RecordingStorageListener steady;
  a.add_callbacks(&steady);
  // While a calls it, this listener registers a visitor with b and takes it
  // away again, as a sign-in page that opens another storage's page would.
  RecordingStorageListener hopper, visitor;
  hopper.set_step([&] {
    b.add_callbacks(&visitor);
    b.remove_callbacks(&visitor);
  });
  a.add_callbacks(&hopper);
  constexpr int kThreads = 4, kRounds = 200;
  std::atomic<int> go{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++go;
      while (go.load() < kThreads) std::this_thread::yield();
      RecordingStorageListener own;
      for (int i = 0; i < kRounds; ++i) {
        a.change_state((i + t) % 2 ? S::Ready : S::NotLoggedIn);
        b.change_state(i % 2 ? S::LoggingIn : S::Ready);
        a.add_callbacks(&own);
        a.call_oauth_success();
        a.remove_callbacks(&own);
      }
    });
  }
  for (auto& th : threads) th.join();
  // Every change was heard with a consistent pair: the old state of each is
  // the new state of the one before.
  const auto heard = steady.state_changes();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().old_state, S::Initial);
  for (std::size_t i = 1; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].old_state, heard[i - 1].new_state);
    EXPECT_NE(heard[i].old_state, heard[i].new_state);
  }
  EXPECT_EQ(heard.back().new_state, a.get_state());
  EXPECT_EQ(steady.oauth_successes(), kThreads * kRounds);
  EXPECT_EQ(hopper.state_changes().size(), heard.size());
  a.remove_callbacks(&steady);
  a.remove_callbacks(&hopper);
}

}  // namespace RemoteStorageTest
