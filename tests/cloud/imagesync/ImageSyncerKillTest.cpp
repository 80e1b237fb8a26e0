// Image upload runs killed with SIGKILL at random storage calls, round after
// round, against the real Apache: a run without kills afterwards leaves every
// image on the server exactly once under its name, and no temporary file, on
// the server or locally. The seed is printed, so a failing series can be run
// again with VINDRAL_KILL_SEED.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "ImageSyncTestKit.h"
#include "base/files/FilenameUtils.h"
#include "cloud/imagesync/ImageSyncAction.h"
#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/storage/ProjectFolder.h"

namespace ImageSyncerKillTest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The WebDAV storage, killing its own process with SIGKILL when the storage
// call numbered kill_at begins (0: never).
class KillingStorage : public RemoteStorage_WebDAV {
 public:
  int kill_at = 0;
  VNErrorPtr create_folder(const Path& p) override { return step(), RemoteStorage_WebDAV::create_folder(p); }
  VNErrorPtr delete_file(const Path& p) override { return step(), RemoteStorage_WebDAV::delete_file(p); }
  VNErrorPtr rename_folder(const Path& a, const Path& b) override {
    return step(), RemoteStorage_WebDAV::rename_folder(a, b);
  }
  VNResult<bool> exists_with_error(const Path& p) override {
    return step(), RemoteStorage_WebDAV::exists_with_error(p);
  }
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime, int64_t size, bool mute,
                         bool overwrite) override {
    return step(), RemoteStorage_WebDAV::upload_file(remote, local, mime, size, mute, overwrite);
  }

 private:
  void step() {
    if (++calls_ == kill_at) raise(SIGKILL);
  }
  int calls_ = 0;
};

class KilledRuns : public WebDAVTestCase {
 public:
  void SetUp() override {
    WebDAVTestCase::SetUp();
    ASSERT_EQ(server.request("MKCOL", in_folder("data/")), 201);
    library = std::make_unique<SyncLibrary>();
  }
  void TearDown() override {
    library.reset();
    set_current_remote_storage(nullptr);
    SyncStateDatabase::clear_registry();
    WebDAVTestCase::TearDown();
  }
  // A storage over the test's folder, made current, with the states read afresh from their files.
  std::shared_ptr<KillingStorage> use_storage(int kill_at) {
    auto storage = std::make_shared<KillingStorage>();
    auto o = std::make_shared<SyncerServerOptions_WebDAV>();
    o->server_url = server.url();
    o->username = server.user();
    o->password = server.password();
    o->data_directory = in_folder("data");
    storage->set_server_options(SyncModule::ImageUpload, o);
    storage->kill_at = kill_at;
    set_current_remote_storage(storage);
    SyncStateDatabase::clear_registry();
    SyncStateDatabase::init();
    return storage;
  }
  // One run in a child process that kills itself at storage call kill_at;
  // whether it was killed.
  bool killed_run(int kill_at) {
    const pid_t child = fork();
    if (child == 0) {
      use_storage(kill_at);
      FixedJpegRenderer renderer;
      ImageSyncer syncer(renderer.function());
      VNResult<int32_t> r = syncer.sync_all(ImageSyncerOptions(), nullptr);
      _exit(r.get_error() ? 2 : 0);
    }
    if (child < 0) {
      ADD_FAILURE() << "cannot fork a run";
      return false;
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  Lines served() const {
    Lines out;
    const std::string root = on_disk("data");
    for (const auto& e : fs::recursive_directory_iterator(root))
      out.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
  }

  std::unique_ptr<SyncLibrary> library;
};

TEST_F(KilledRuns, LeaveEveryImageOnceAndNoTemporaryFile) {
  const char* given = std::getenv("VINDRAL_KILL_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::cout << "kill seed: " << seed << std::endl;
  SCOPED_TRACE("kill seed " + std::to_string(seed));
  std::mt19937 random(seed);

  std::shared_ptr<ProjectFolder> a = library->make_folder("A", "A");
  std::shared_ptr<ProjectFolder> b = library->make_folder("A/B C", "B C");
  for (const char* title : {"one", "two", "Two"}) library->import_photo(a, title);
  for (const char* title : {"three", "four"}) library->import_photo(b, title);
  library->make_folder("Empty", "Empty");

  int kills = 0;
  for (int round = 0; round < 16; ++round) {
    if (round == 8) {
      // A rename between rounds, so that moves are killed too; the state
      // follows it in this process, as in the program. Before it, one run
      // goes through: what a killed run had not saved yet is uploaded again
      // to the same names, but a rename in between would leave it behind
      // under its old folder (the upload never deletes folders).
      EXPECT_FALSE(killed_run(0));
      use_storage(0);
      ASSERT_EQ(RenameFolderLogic(b, "D").rename().status, RenameResult::done);
    }
    // New work for every round: a new image now and then.
    if (round % 4 == 3) library->import_photo(b, "new " + std::to_string(round));
    if (killed_run(std::uniform_int_distribution<int>(1, 10)(random))) ++kills;
  }
  EXPECT_GT(kills, 0);

  use_storage(0);
  FixedJpegRenderer renderer;
  ImageSyncer syncer(renderer.function());
  VNResult<int32_t> r = syncer.sync_all(ImageSyncerOptions(), nullptr);
  ASSERT_FALSE(r.get_error()) << seen(r.get_error())->get_full_message();
  EXPECT_EQ(served(), (Lines{"A/", "A/D/", "A/D/four.jpg", "A/D/new_11.jpg", "A/D/new_15.jpg", "A/D/new_3.jpg",
                             "A/D/new_7.jpg", "A/D/three.jpg", "A/Two-2.jpg", "A/one.jpg", "A/two.jpg", "Empty/"}));
  for (const std::string& entry : served()) {
    if (entry.back() != '/') {
      EXPECT_EQ(fs::file_size(on_disk("data/" + entry)), FixedJpegRenderer::jpeg().size()) << entry;
    }
  }
  // The killed runs' local scratch images went with the next run.
  for (const auto& e : fs::directory_iterator(system_temporary_directory().to_string())) {
    const std::string name = e.path().filename().string();
    const std::string prefix = ImageSyncAction::kTemporaryPrefix;
    if (name.rfind(prefix, 0) != 0) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
    // 0 or less would ask about a group or every process, not the writer.
    EXPECT_GT(pid, 1) << name;
    if (pid > 1) EXPECT_FALSE(kill(pid, 0) != 0 && errno == ESRCH) << name;
  }
  const std::shared_ptr<SyncStateDatabase> state = SyncStateDatabase::get_sync_state(
      *SyncStateDatabase::get_currently_active_sync_state_hash(), SyncModule::ImageUpload);
  EXPECT_TRUE(state->mLastSyncWasComplete.load());
}

}  // namespace ImageSyncerKillTest
