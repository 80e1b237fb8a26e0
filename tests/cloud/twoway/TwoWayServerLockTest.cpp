// The server lock over a real file-system storage wrapped in a counting fake
// that fails the calls a case scripts: which lock files count, which are
// stale and go, the failures that must not leave the own file blocking every
// client, the refresh and release, and the maintenance removal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/platform/AppDirectories.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLogRecorder.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/twoway/ServerLockName.h"
#include "cloud/twoway/TwoWayServerLock.h"
#include "cloud/twoway/VNError_Cloud_CannotLockServer.h"
#include "cloud/twoway/VNError_Cloud_CannotRemoveServerLock.h"
#include "cloud/twoway/VNError_Cloud_ServerLockLost.h"
#include "support/CrashLogRecorder.h"

namespace TwoWayServerLockTest {

namespace fs = std::filesystem;

constexpr int64_t kNow = 1700000000;

class TwoWayServerLockTest : public ::testing::Test {
 public:
  void SetUp() override { counting->inner = sandbox.storage(); }

  // Puts an empty file of name into the server's root.
  void put(const std::string& name) { ASSERT_TRUE(LocalFile::overwrite(sandbox.server() / name, nullptr, 0).ok()); }
  // The names in the server's root, sorted.
  std::vector<std::string> server_files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sandbox.server().to_string())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool logged(const std::string& line) const {
    return std::find(log.info_lines.begin(), log.info_lines.end(), "SyncerCPP] " + line) != log.info_lines.end();
  }
  bool logged_error_starting(const std::string& start) const {
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& l) { return l.rfind("SyncerCPP] " + start, 0) == 0; });
  }

  SyncSandbox sandbox;
  SyncLogRecorder log;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  int64_t now = kNow;
  TwoWayServerLock lock{[this] { return now; }};
};

std::string at(int64_t time, const std::string& rest = "-abcdefgh.lock") { return "lock-" + std::to_string(time) + rest; }

struct NameCase {
  std::string name;
  bool is_lock;
  std::optional<int64_t> time;
};

TEST(ServerLockName, TellsLockFilesAndReadsTheirTime) {
  const NameCase cases[] = {
      {"lock-1700000000-abcdefgh.lock", true, 1700000000},
      {"lock-1-x.LOCK", true, 1},
      {"lock-1-x.LoCk", true, 1},
      {"LOCK-1-x.lock", false, std::nullopt},
      {"lock-1-x.lock.tmp", false, 1},
      {"lock-.lock", true, std::nullopt},
      {"lock-abc-XXXXXXXX.lock", true, std::nullopt},
      {"lock-99999999999999999999-x.lock", true, std::nullopt},
      {"lock-9223372036854775807-x.lock", true, INT64_C(9223372036854775807)},
      {"lock-9223372036854775808-x.lock", true, std::nullopt},
      {"lock-007-x.lock", true, 7},
      {"lock-", false, std::nullopt},
      {".lock", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_server_lock_file_name(c.name), c.is_lock);
    EXPECT_EQ(read_server_lock_time(c.name), c.time);
  }
  EXPECT_EQ(make_server_lock_file_name(42, "AbCd1234"), "lock-42-AbCd1234.lock");
}

struct TakeCase {
  const char* what;
  std::vector<std::string> before;  // files in the root before the attempt
  bool taken;
  int count;                        // as logged
  std::vector<std::string> after;   // the files besides the own one that remain
};

TEST_F(TwoWayServerLockTest, TakesTheLockUnlessAnotherClientsIsFresh) {
  const TakeCase cases[] = {
      {"empty root", {}, true, 1, {}},
      {"foreign lock 361 s old is stale", {at(kNow - 361)}, true, 1, {}},
      {"foreign lock 360 s old counts", {at(kNow - 360)}, false, 2, {at(kNow - 360)}},
      {"capital ending counts", {at(kNow - 10, "-x.LOCK")}, false, 2, {at(kNow - 10, "-x.LOCK")}},
      {"capital ending goes when stale", {"lock-1-x.LOCK"}, true, 1, {}},
      {"capital start is no lock file", {"LOCK-1-x.lock"}, true, 1, {"LOCK-1-x.lock"}},
      {"other files do not count", {"cache.json", at(kNow - 10, "-x.lck")}, true, 1,
       {"cache.json", at(kNow - 10, "-x.lck")}},
      // A writer this version does not know may hold these: never stale.
      {"no time", {"lock-.lock"}, false, 2, {"lock-.lock"}},
      {"letters for the time", {"lock-abc-XXXXXXXX.lock"}, false, 2, {"lock-abc-XXXXXXXX.lock"}},
      {"time out of range", {"lock-99999999999999999999-x.lock"}, false, 2, {"lock-99999999999999999999-x.lock"}},
      {"a lock from the future", {at(kNow + 1000)}, false, 2, {at(kNow + 1000)}},
  };
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : server_files()) fs::remove((sandbox.server() / name).to_string());
    for (const std::string& name : c.before) put(name);
    log.info_lines.clear();
    TwoWayServerLock attempt([this] { return now; });

    VNResult<bool> result = attempt.try_lock_server(*counting);

    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), c.taken);
    EXPECT_TRUE(logged("number of locks: " + std::to_string(c.count)));
    std::vector<std::string> expected = c.after;
    if (c.taken) {
      EXPECT_EQ(attempt.get_lock_time(), kNow);
      EXPECT_EQ(attempt.get_lock_file_name().rfind(at(kNow, "-"), 0), 0u) << attempt.get_lock_file_name();
      EXPECT_EQ(attempt.get_lock_file_name().size(), at(kNow, "-12345678.lock").size());
      EXPECT_TRUE(logged("uploading new lock file: " + attempt.get_lock_file_name()));
      expected.push_back(attempt.get_lock_file_name());
    } else {
      EXPECT_EQ(attempt.get_lock_file_name(), "");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(server_files(), expected);
  }
}

TEST_F(TwoWayServerLockTest, UploadsAnEmptyMutedFileThatMustNotExistAndLogsWhatItFinds) {
  put(at(kNow - 361));
  ASSERT_TRUE(lock.try_lock_server(*counting).value());
  ASSERT_EQ(counting->uploads.size(), 1u);
  EXPECT_EQ(counting->uploads[0].remote.to_string(), lock.get_lock_file_name());
  EXPECT_EQ(counting->uploads[0].mime_type, "application/vnd.ostrelk.vindral.lock");
  EXPECT_EQ(counting->uploads[0].size, 0);
  EXPECT_TRUE(counting->uploads[0].mute);
  EXPECT_FALSE(counting->uploads[0].overwrite);
  EXPECT_EQ(fs::file_size((sandbox.server() / lock.get_lock_file_name()).to_string()), 0u);
  EXPECT_TRUE(logged("found lock file '" + at(kNow - 361) + "' with timestamp " + std::to_string(kNow - 361)));
  EXPECT_TRUE(logged("deleting old lock file '" + at(kNow - 361) + "'"));
  EXPECT_TRUE(logged("successfully deleted old lock file"));
}

struct FaultCase {
  const char* what;
  std::function<void(CountingFakeStorage&)> script;
  bool error;       // else the value false
  int crash_reports;
};

TEST_F(TwoWayServerLockTest, AFailedAttemptLeavesNoOwnFileAndHoldsNothing) {
  const FaultCase cases[] = {
      {"upload fails", [](CountingFakeStorage& s) { s.fail_upload_at = 1; }, true, 0},
      // A listing with an error or one that throws once read as "locked" and
      // left the own file, blocking every client for six minutes.
      {"listing carries an error", [](CountingFakeStorage& s) { s.fail_listing_at = 1; }, true, 0},
      {"listing throws", [](CountingFakeStorage& s) { s.throw_listing_at = 1; }, true, 0},
      {"listener in the listing throws",
       [](CountingFakeStorage& s) {
         s.edit_listing = [](RemoteFolderContent&) { throw UILayerException{"listener failed", {}}; };
       },
       true, 1},
      {"own file not listed",
       [](CountingFakeStorage& s) { s.edit_listing = [](RemoteFolderContent& c) { c.files.clear(); }; }, false, 0},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    CrashLogRecorder crashes;
    auto storage = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
    storage->inner = sandbox.storage();
    c.script(*storage);

    VNResult<bool> result = lock.try_lock_server(*storage);

    EXPECT_EQ(!result.ok(), c.error);
    if (c.error) {
      EXPECT_NE(dynamic_cast<const VNError_Cloud_CannotLockServer*>(result.get_error().get()), nullptr);
      ASSERT_EQ(result.get_error()->causes.size(), 1u);
      EXPECT_NE(result.get_error()->causes[0], nullptr);
    } else {
      EXPECT_FALSE(result.value());
    }
    EXPECT_EQ(lock.get_lock_file_name(), "");
    EXPECT_EQ(server_files(), std::vector<std::string>());
    EXPECT_EQ(crashes.reports().size(), static_cast<size_t>(c.crash_reports));
    if (c.crash_reports) {
      EXPECT_EQ(crashes.reports()[0].tag, "TwoWaySyncer::try_lock_server()");
    }
  }
  EXPECT_EQ(fs::is_empty(fs::path(AppDirectories::get_instance()->get_temporary_directory())), true);
}

TEST_F(TwoWayServerLockTest, AnOwnFileThatCannotBeWrittenIsAnErrorAndNothingIsUploaded) {
  const fs::path temporary(AppDirectories::get_instance()->get_temporary_directory());
  fs::remove_all(temporary);
  VNResult<bool> result = lock.try_lock_server(*counting);
  fs::create_directories(temporary);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(dynamic_cast<const VNError_Cloud_CannotLockServer*>(result.get_error().get()), nullptr);
  ASSERT_EQ(result.get_error()->causes.size(), 1u);
  EXPECT_NE(result.get_error()->causes[0], nullptr);
  EXPECT_TRUE(counting->uploads.empty());
  EXPECT_EQ(lock.get_lock_file_name(), "");
}

TEST_F(TwoWayServerLockTest, FailedDeletesAreLoggedAndTheAttemptGoesOn) {
  put(at(kNow - 361));
  counting->fail_delete_file_at = 1;
  EXPECT_TRUE(lock.try_lock_server(*counting).value());
  EXPECT_TRUE(logged_error_starting("failure deleting old lock file: "));

  fs::remove((sandbox.server() / at(kNow - 361)).to_string());
  TwoWayServerLock second([this] { return now; });
  counting->fail_delete_file_at = static_cast<int>(counting->deleted_files.size()) + 1;
  EXPECT_FALSE(second.try_lock_server(*counting).value());
  EXPECT_TRUE(logged_error_starting("failure deleting my own lock file during conflict: "));
}

// The real storage, whose renames all fail.
struct FailingRenameStorage : CountingFakeStorage {
  FailingRenameStorage() : CountingFakeStorage(CloudServerType::Filesystem) {}
  VNErrorPtr rename_file(const Path&, const Path&) override {
    return std::make_shared<VNError_InternalError>("scripted rename failure");
  }
};

struct RefreshCase {
  const char* what;
  bool own_file_gone;
  int unknown_exists_at;  // 1: the server cannot tell
  bool lost;
};

TEST_F(TwoWayServerLockTest, RefreshRenamesToTheCurrentTimeAndTellsALostLock) {
  ASSERT_TRUE(lock.try_lock_server(*counting).value());
  const std::string first = lock.get_lock_file_name();
  now += 241;
  EXPECT_EQ(lock.refresh_server_lock(*counting), nullptr);
  EXPECT_EQ(lock.get_lock_time(), kNow + 241);
  EXPECT_EQ(lock.get_lock_file_name().rfind(at(kNow + 241, "-"), 0), 0u);
  EXPECT_NE(lock.get_lock_file_name(), first);
  EXPECT_EQ(server_files(), std::vector<std::string>{lock.get_lock_file_name()});

  // A failed rename once went unnoticed, and a run whose lock another client
  // took away as stale went on writing beside it.
  const RefreshCase cases[] = {
      {"own file still there: tried again later", false, 0, false},
      {"server cannot tell", false, 1, false},
      {"own file taken away", true, 0, true},
  };
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string held = lock.get_lock_file_name();
    FailingRenameStorage failing;
    failing.inner = sandbox.storage();
    failing.unknown_exists_at = c.unknown_exists_at;
    if (c.own_file_gone) fs::remove((sandbox.server() / held).to_string());
    now += 100;

    VNErrorPtr error = lock.refresh_server_lock(failing);

    EXPECT_EQ(dynamic_cast<const VNError_Cloud_ServerLockLost*>(error.get()) != nullptr, c.lost);
    if (!c.lost) {
      EXPECT_EQ(error, nullptr);
    }
    EXPECT_EQ(lock.get_lock_file_name(), held);
    EXPECT_EQ(lock.get_lock_time(), kNow + 241);
  }
}

TEST_F(TwoWayServerLockTest, ReleaseDeletesTheOwnFileOnceAndForgetsIt) {
  put(at(kNow - 10, "-other.lock"));
  now -= 1000;  // the other client's file is then from the future and counts
  EXPECT_FALSE(lock.try_lock_server(*counting).value());
  now = kNow + 400;
  ASSERT_TRUE(lock.try_lock_server(*counting).value());
  lock.release_server_lock(*counting);
  EXPECT_EQ(lock.get_lock_file_name(), "");
  EXPECT_EQ(server_files(), std::vector<std::string>());
  const size_t deletes = counting->deleted_files.size();
  lock.release_server_lock(*counting);
  EXPECT_EQ(counting->deleted_files.size(), deletes);
}

struct RemoveCase {
  const char* what;
  std::vector<std::string> before;
  std::function<void(CountingFakeStorage&)> script;
  std::optional<bool> value;  // none: an error
  std::vector<std::string> after;
};

TEST_F(TwoWayServerLockTest, RemoveAllDeletesEveryLockFileWhoeverWroteIt) {
  const RemoveCase cases[] = {
      {"no lock file", {"cache.json"}, [](CountingFakeStorage&) {}, false, {"cache.json"}},
      {"fresh, stale and unreadable", {at(kNow), "lock-1-x.LOCK", "lock-.lock", "LOCK-1-x.lock"},
       [](CountingFakeStorage&) {}, true, {"LOCK-1-x.lock"}},
      {"first delete fails", {at(1, "-a.lock"), at(2, "-b.lock")},
       [](CountingFakeStorage& s) {
         s.edit_listing = [](RemoteFolderContent& c) { std::sort(c.files.begin(), c.files.end(), [](const Path& a, const Path& b) { return a.to_string() < b.to_string(); });
         };
         s.fail_delete_file_at = 1;
       },
       std::nullopt, {at(1, "-a.lock"), at(2, "-b.lock")}},
      // Once a plain false: the dialog said there was no lock.
      {"listing throws", {at(1)}, [](CountingFakeStorage& s) { s.throw_listing_at = 1; }, std::nullopt, {at(1)}},
      {"listing carries an error", {at(1)}, [](CountingFakeStorage& s) { s.fail_listing_at = 1; }, std::nullopt,
       {at(1)}},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : server_files()) fs::remove((sandbox.server() / name).to_string());
    for (const std::string& name : c.before) put(name);
    auto storage = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
    storage->inner = sandbox.storage();
    c.script(*storage);

    VNResult<bool> result = TwoWayServerLock::remove_all_server_locks(*storage);

    if (c.value) {
      ASSERT_TRUE(result.ok());
      EXPECT_EQ(result.value(), *c.value);
    } else {
      ASSERT_FALSE(result.ok());
    }
    EXPECT_EQ(server_files(), c.after);
  }
}

TEST_F(TwoWayServerLockTest, RemoveAllNamesTheFileItCouldNotDeleteOrTheRootItCouldNotList) {
  put(at(1, "-a.lock"));
  counting->fail_delete_file_at = 1;
  VNResult<bool> failed = TwoWayServerLock::remove_all_server_locks(*counting);
  auto* named = dynamic_cast<const VNError_Cloud_CannotRemoveServerLock*>(failed.get_error().get());
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->get_argument(), at(1, "-a.lock"));
  EXPECT_EQ(named->causes.size(), 1u);

  counting->throw_listing_at = counting->listings + 1;
  VNResult<bool> unlisted = TwoWayServerLock::remove_all_server_locks(*counting);
  auto* listing = dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(unlisted.get_error().get());
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->causes.size(), 1u);
}

std::string read_text(const Path& path) {
  VNResult<std::vector<uint8_t>> bytes = read_file(path);
  return bytes.ok() ? std::string(bytes.value().begin(), bytes.value().end()) : std::string("<none>");
}

struct RecordCase {
  const char* what;
  std::string record;       // what the record names
  bool held;                // by another open of the file, as a live run holds it
  bool taken;
  std::vector<std::string> after;  // besides the own file
};

// A killed run's lock once blocked this computer's next run for six minutes.
TEST_F(TwoWayServerLockTest, ALockLeftByAKilledRunGoesBeforeTheNextAttempt) {
  counting->storage_id = "server-a";
  const std::optional<Path> record = TwoWayServerLock::get_lock_record_file(*counting);
  ASSERT_TRUE(record.has_value());
  const std::string left = at(kNow - 5, "-leftover.lock");
  const RecordCase cases[] = {
      {"nobody holds the record", left, false, true, {}},
      {"a live run holds it", left, true, false, {left}},
      {"record names no lock file", "cache.json", false, false, {"cache.json", left}},
      {"record names a path below the root", "x/" + left, false, false, {left}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : server_files()) fs::remove((sandbox.server() / name).to_string());
    put(left);
    if (c.record == "cache.json") put("cache.json");
    ASSERT_TRUE(LocalFile::overwrite(*record, reinterpret_cast<const uint8_t*>(c.record.data()), c.record.size()).ok());
    const int holder = ::open(record->to_string().c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    if (c.held) {
      ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }
    TwoWayServerLock attempt([this] { return now; });

    VNResult<bool> result = attempt.try_lock_server(*counting);

    ::close(holder);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), c.taken);
    std::vector<std::string> expected = c.after;
    if (c.taken) expected.push_back(attempt.get_lock_file_name());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(server_files(), expected);
    EXPECT_EQ(read_text(*record), c.taken ? attempt.get_lock_file_name() : c.held ? c.record : "<none>");
    attempt.release_server_lock(*counting);
    fs::remove(record->to_string());
  }
}

TEST_F(TwoWayServerLockTest, TheRecordFollowsTheHeldLockUntilItIsReleased) {
  counting->storage_id = "server-a";
  const Path record = *TwoWayServerLock::get_lock_record_file(*counting);
  ASSERT_TRUE(lock.try_lock_server(*counting).value());
  EXPECT_EQ(read_text(record), lock.get_lock_file_name());
  const int other = ::open(record.to_string().c_str(), O_RDWR);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);

  now += 61;
  lock.refresh_server_lock(*counting);
  EXPECT_EQ(read_text(record), lock.get_lock_file_name());

  lock.release_server_lock(*counting);
  EXPECT_FALSE(fs::exists(record.to_string()));
  EXPECT_EQ(server_files(), std::vector<std::string>());
}

// Thrown where a case kills the run: nothing in the lock catches it, and the
// lock's destructor leaves the record as a killed process does.
struct Killed {};

// The real storage; the call of kind numbered at (from 1) is the last the
// run makes, before it is done or after.
struct KillingStorage : CountingFakeStorage {
  KillingStorage() : CountingFakeStorage(CloudServerType::Filesystem) {}
  std::string kind;
  int at = 0;
  bool after = true;
  int seen = 0;

  template <typename Call>
  auto step(const std::string& k, Call call) {
    const bool last = k == kind && ++seen == at;
    if (last && !after) throw Killed{};
    auto result = call();
    if (last) throw Killed{};
    return result;
  }
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size, bool mute,
                         bool overwrite) override {
    return step("upload",
                [&] { return CountingFakeStorage::upload_file(remote, local, mime_type, size, mute, overwrite); });
  }
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override {
    return step("list", [&] { return CountingFakeStorage::get_folder_content(folder); });
  }
  VNErrorPtr delete_file(const Path& p) override {
    return step("rm", [&] { return CountingFakeStorage::delete_file(p); });
  }
  VNErrorPtr rename_file(const Path& a, const Path& b) override {
    return step("mv", [&] { return CountingFakeStorage::rename_file(a, b); });
  }
};

struct KillCase {
  const char* what;
  const char* kind;  // the killed run's last call
  int at;
  bool after;        // the call was done
  bool foreign;      // another client's fresh lock is there until the kill
  bool refresh;      // the run held the lock and refreshes it
  bool release;      // the run held the lock and gives it back
};

// A run killed just after its lock upload, or after a refresh's rename,
// once left a lock file its record did not name: this computer's next run
// took it for another client's and was blocked until it went stale.
TEST_F(TwoWayServerLockTest, AKillAtAnyStepLeavesNoLockTheNextAttemptKeepsToItself) {
  const KillCase cases[] = {
      {"before the upload", "upload", 1, false, false, false, false},
      {"after the upload", "upload", 1, true, false, false, false},
      {"after the listing", "list", 1, true, false, false, false},
      {"before the delete after a conflict", "rm", 1, false, true, false, false},
      {"after the delete after a conflict", "rm", 1, true, true, false, false},
      {"before the rename of a refresh", "mv", 1, false, false, true, false},
      {"after the rename of a refresh", "mv", 1, true, false, true, false},
      {"after the second refresh's rename", "mv", 2, true, false, true, false},
      {"before the delete of the release", "rm", 1, false, false, false, true},
      {"after the delete of the release", "rm", 1, true, false, false, true},
  };
  counting->storage_id = "server-a";
  const Path record = *TwoWayServerLock::get_lock_record_file(*counting);
  const std::string foreign = at(kNow - 5, "-foreign1.lock");
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : server_files()) fs::remove((sandbox.server() / name).to_string());
    fs::remove(record.to_string());
    if (c.foreign) put(foreign);
    auto killing = std::make_shared<KillingStorage>();
    killing->inner = sandbox.storage();
    killing->storage_id = counting->storage_id;
    now = kNow;
    {
      TwoWayServerLock killed([this] { return now; });
      if (c.refresh || c.release) {
        ASSERT_TRUE(killed.try_lock_server(*counting).value());
      }
      killing->kind = c.kind;
      killing->at = c.at;
      killing->after = c.after;
      EXPECT_THROW(
          {
            if (c.refresh) {
              for (int i = 0; i < 2; ++i) {
                now += 61;
                killed.refresh_server_lock(*killing);
              }
            } else if (c.release) {
              killed.release_server_lock(*killing);
            } else {
              // The storage throws part way through: the call never returns.
              static_cast<void>(killed.try_lock_server(*killing));
            }
          },
          Killed);
    }
    if (c.foreign) fs::remove((sandbox.server() / foreign).to_string());
    TwoWayServerLock next([this] { return now; });

    VNResult<bool> result = next.try_lock_server(*counting);

    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value());
    EXPECT_EQ(server_files(), std::vector<std::string>{next.get_lock_file_name()});
    next.release_server_lock(*counting);
    EXPECT_EQ(server_files(), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(record.to_string()));
  }
}

struct ReleaseCase {
  const char* what;
  int fail_delete_at;  // the release's delete that fails; 0: none
  bool record_stays;
};

// A lock file the release could not delete goes at the next attempt, not
// only once it is stale.
TEST_F(TwoWayServerLockTest, ALockTheReleaseCouldNotDeleteGoesAtTheNextAttempt) {
  const ReleaseCase cases[] = {
      {"delete done", 0, false},
      {"delete failed", 1, true},
  };
  counting->storage_id = "server-a";
  const Path record = *TwoWayServerLock::get_lock_record_file(*counting);
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(lock.try_lock_server(*counting).value());
    const std::string held = lock.get_lock_file_name();
    counting->fail_delete_file_at = c.fail_delete_at ? static_cast<int>(counting->deleted_files.size()) + 1 : 0;
    lock.release_server_lock(*counting);
    counting->fail_delete_file_at = 0;
    EXPECT_EQ(fs::exists(record.to_string()), c.record_stays);
    EXPECT_EQ(server_files(), c.record_stays ? std::vector<std::string>{held} : std::vector<std::string>());
    if (c.record_stays) {
      EXPECT_EQ(read_text(record), held);
    }

    TwoWayServerLock next([this] { return now; });
    ASSERT_TRUE(next.try_lock_server(*counting).value());
    EXPECT_EQ(server_files(), std::vector<std::string>{next.get_lock_file_name()});
    next.release_server_lock(*counting);
  }
}

}  // namespace TwoWayServerLockTest
