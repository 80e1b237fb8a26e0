// Image uploads to the real Apache of the test services, in a folder of the
// test's own, with the renderer of fixed JPEG bytes: the server tree after a
// first upload, no PUT when nothing changed, one MOVE for a renamed folder,
// a changed image replaced under its name, a folder deleted by hand filled
// again, as the access log and the served tree show; and a stop that ends
// an upload the server never answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ImageSyncTestKit.h"
#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/WebDAVFaultServer.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

namespace ImageSyncerWebDAVTest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Every path below dir, relative and sorted; folders end in "/".
Lines tree_of(const std::string& dir) {
  Lines out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.push_back(fs::relative(e.path(), dir).string() + (e.is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

class ImageUploadOnApache : public WebDAVTestCase {
 public:
  void SetUp() override {
    WebDAVTestCase::SetUp();
    ASSERT_EQ(server.request("MKCOL", in_folder("data/")), 201);
    auto o = std::make_shared<SyncerServerOptions_WebDAV>();
    o->server_url = server.url();
    o->username = server.user();
    o->password = server.password();
    o->data_directory = in_folder("data");
    storage->set_server_options(SyncModule::ImageUpload, o);
    ASSERT_EQ(seen(storage->check_login()), nullptr);
    set_current_remote_storage(storage);
    library = std::make_unique<SyncLibrary>();
    SyncStateDatabase::init();
    syncer.add_callbacks(&calls);
    mark = server.log_mark();
  }
  void TearDown() override {
    syncer.remove_callbacks(&calls);
    library.reset();
    set_current_remote_storage(nullptr);
    SyncStateDatabase::clear_registry();
    WebDAVTestCase::TearDown();
  }
  void run_done() {
    VNResult<int32_t> r = syncer.sync_all(options, nullptr);
    ASSERT_FALSE(r.get_error()) << seen(r.get_error())->get_full_message();
    ASSERT_EQ(*r, 1);
    for (const std::string& line : calls.get_lines()) EXPECT_NE(line.rfind("error", 0), 0u) << line;
  }
  // The requests of each method since the last call, as the access log
  // has them; refused ones count as "<method> refused".
  std::map<std::string, int> requests_since() {
    std::map<std::string, int> counts;
    for (const std::string& line : server.log_lines(mark, "/dav/" + folder)) {
      // "%r %>s ...": the request line, then the status.
      const size_t version = line.find(" HTTP/1.1 ");
      const bool refused = version == std::string::npos || line.compare(version + 10, 1, "2") != 0;
      ++counts[line.substr(0, line.find(' ')) + (refused ? " refused" : "")];
    }
    (void)requests();
    mark = server.log_mark();
    return counts;
  }
  Lines served() const { return tree_of(on_disk("data")); }

  std::shared_ptr<RemoteStorage_WebDAV> storage = std::make_shared<RemoteStorage_WebDAV>();
  std::unique_ptr<SyncLibrary> library;
  FixedJpegRenderer renderer;
  ImageSyncer syncer{renderer.function()};
  ImageSyncerOptions options;
  SyncCallLog calls;
};

TEST_F(ImageUploadOnApache, UploadsChangesMovesAndRefills) {
  std::shared_ptr<ProjectFolder> site = library->make_folder("Site 1", "Site 1");
  std::shared_ptr<DataBundle> wall = library->import_photo(site, "Wall");
  library->import_photo(site, "Roof");
  std::shared_ptr<ProjectFolder> deep = library->make_folder("Site 1/Nord Öst", "Nord Öst");
  library->import_photo(deep, "Tür A");
  library->import_photo(deep, "Tür_A");
  library->add_audio_note(wall, "note.m4a");
  run_done();
  const Lines first{"Site_1/", "Site_1/Nord_Öst/", "Site_1/Nord_Öst/Tür_A-2.jpg", "Site_1/Nord_Öst/Tür_A.jpg",
                    "Site_1/Roof.jpg", "Site_1/Wall.jpg"};
  EXPECT_EQ(served(), first);
  for (const std::string image : {"Site_1/Wall.jpg", "Site_1/Nord_Öst/Tür_A-2.jpg"})
    EXPECT_EQ(fs::file_size(on_disk("data/" + image)), FixedJpegRenderer::jpeg().size()) << image;
  std::map<std::string, int> counts = requests_since();
  EXPECT_EQ(counts["PUT"], 4);
  EXPECT_EQ(counts["MKCOL"], 2);
  EXPECT_EQ(counts["DELETE"], 0);

  // Nothing changed: nothing is sent.
  run_done();
  counts = requests_since();
  EXPECT_EQ(counts["PUT"], 0);
  EXPECT_EQ(counts["MKCOL"], 0);
  EXPECT_EQ(served(), first);

  // A renamed folder is one MOVE and no PUT.
  ASSERT_EQ(RenameFolderLogic(site, "Site 2").rename().status, RenameResult::done);
  run_done();
  counts = requests_since();
  EXPECT_EQ(counts["MOVE"], 1);
  EXPECT_EQ(counts["PUT"], 0);
  EXPECT_EQ(counts["DELETE"], 0);
  Lines moved;
  for (const std::string& entry : first) moved.push_back("Site_2" + entry.substr(6));
  EXPECT_EQ(served(), moved);

  // A server folder deleted by hand, with images below it, is filled again in the same run.
  ASSERT_EQ(server.request("DELETE", in_folder("data/Site_2/Nord_%C3%96st/")), 204);
  std::shared_ptr<ProjectFolder> renamed = ProjectFolder::open(library->root() / "Site_2" / "Nord Öst", false).value();
  library->import_photo(renamed, "Neu");
  run_done();
  counts = requests_since();
  // The first upload into the vanished folder is refused, which starts the refill.
  EXPECT_EQ(counts["PUT"], 3);
  EXPECT_EQ(counts["PUT refused"], 1);
  EXPECT_EQ(counts["MKCOL"], 1);
  Lines refilled = moved;
  refilled.push_back("Site_2/Nord_Öst/Neu.jpg");
  std::sort(refilled.begin(), refilled.end());
  EXPECT_EQ(served(), refilled);
}

// An upload whose server never answers, through the fault server; the rest
// of the storage answers at once.
class StalledUploads : public CountingFakeStorage {
 public:
  explicit StalledUploads(std::shared_ptr<RemoteStorage_WebDAV> stalled)
      : CountingFakeStorage(CloudServerType::WebDAV), stalled_(std::move(stalled)) {}
  VNResult<bool> exists_with_error(const Path&) override { return true; }
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime, int64_t size, bool mute,
                         bool overwrite) override {
    return stalled_->upload_file(remote, local, mime, size, mute, overwrite);
  }

 protected:
  void on_abort_requested() override { stalled_->request_abort(); }

 private:
  std::shared_ptr<RemoteStorage_WebDAV> stalled_;
};

TEST_F(ImageUploadOnApache, AStopEndsAnUploadTheServerNeverAnswers) {
  WebDAVFaultServer faults;
  ASSERT_GT(faults.port(), 0);
  auto stalled = std::make_shared<RemoteStorage_WebDAV>();
  auto o = std::make_shared<SyncerServerOptions_WebDAV>();
  o->server_url = faults.origin() + "/";
  o->username = server.user();
  o->password = server.password();
  o->data_directory = "silent";
  stalled->set_server_options(SyncModule::ImageUpload, o);
  auto wrapper = std::make_shared<StalledUploads>(stalled);
  wrapper->storage_id = "stalled";
  set_current_remote_storage(wrapper);
  std::shared_ptr<ProjectFolder> site = library->make_folder("Site", "Site");
  library->import_photo(site, "Wall");
  std::thread stopper([&] {
    while (renderer.renders.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    syncer.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  run_done();
  stopper.join();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  EXPECT_FALSE(wrapper->is_abort_requested());
  const std::shared_ptr<SyncStateDatabase> state = SyncStateDatabase::get_sync_state(
      *SyncStateDatabase::get_currently_active_sync_state_hash(), SyncModule::ImageUpload);
  EXPECT_FALSE(state->mLastSyncWasComplete.load());
  EXPECT_FALSE(state->find_item_by_path(Path("Site/Wall")));
}

}  // namespace ImageSyncerWebDAVTest
