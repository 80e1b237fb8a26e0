// Every kind of two-way action against the real Apache of the test services,
// in a folder of the test's own: pushes that appear under their names only
// when complete, pulls into the library, and deletes on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/locks/VNLock.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/support/WebDAVTestCase.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ProjectFolder.h"

namespace TwoWaySyncActionWebDAVTest {

namespace fs = std::filesystem;

// The regular files of dir with their sizes, sorted.
std::vector<std::string> files_of(const std::string& dir) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path().filename().string() + "=" + std::to_string(fs::file_size(e.path())));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class OnApache : public WebDAVTestCase {
 public:
  void SetUp() override {
    WebDAVTestCase::SetUp();
    ASSERT_EQ(server.request("MKCOL", in_folder("data/")), 201);
    auto o = std::make_shared<SyncerServerOptions_WebDAV>();
    o->server_url = server.url();
    o->username = server.user();
    o->password = server.password();
    o->data_directory = in_folder("data");
    storage->set_server_options(SyncModule::TwoWay, o);
    ASSERT_EQ(seen(storage->check_login()), nullptr);
    set_current_remote_storage(storage);
    library = std::make_unique<SyncLibrary>();
    state = SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_currently_active_sync_state_hash(),
                                              SyncModule::TwoWay);
    IncompleteServerFiles::open();
  }
  void TearDown() override {
    IncompleteServerFiles::close();
    library.reset();
    set_current_remote_storage(nullptr);
    WebDAVTestCase::TearDown();
  }
  // Plans l against r and runs every record that is not skipped; the records' errors.
  std::vector<std::string> run(SyncTreeBuilder& l, SyncTreeBuilder& r, bool delete_local = false) {
    TwoWaySyncerOptions options;
    options.delete_local = delete_local;
    options.delete_remote = true;
    SyncActionPool pool;
    pool.create_actions(l.tree(), r.tree(), state, options, CompanyAccessSnapshot());
    std::vector<std::weak_ptr<VNLock>> held;
    std::vector<std::string> errors;
    for (TwoWaySyncAction& a : pool.get_actions())
      if (VNErrorPtr refused = a.lock_local(held, pool)) errors.push_back(refused->get_message());
    for (TwoWaySyncAction& a : pool.get_actions()) {
      if (a.mSkip) continue;
      a.execute(pool, r.tree());
      for (const VNErrorPtr& e : a.mErrors) errors.push_back(seen(e)->get_full_message());
      actions.push_back(to_string(a.mAction));
    }
    return errors;
  }

  SyncSandbox sync_world;
  std::shared_ptr<RemoteStorage_WebDAV> storage = std::make_shared<RemoteStorage_WebDAV>();
  std::unique_ptr<SyncLibrary> library;
  std::shared_ptr<SyncStateDatabase> state;
  std::vector<std::string> actions;
};

TEST_F(OnApache, PushPullAndDeleteOnBothSides) {
  const Path root = library->root();
  std::shared_ptr<ProjectFolder> site = library->make_folder("Site", "Site");
  std::shared_ptr<DataBundle> bundle = library->import_photo(site, "Bridge");
  library->add_audio_note(bundle, "note.wav");
  const std::string bundle_path = bundle->get_path().get_path_below(root, "test").to_string();
  const std::string site_ifd = site->get_ifd_path().get_last_part();

  // Push new: the folder and the bundle, under their names only at the end.
  SyncTreeBuilder l1, r1;
  l1.folder("Site", "site", 10).bundle(bundle_path, "b", 10);
  list_files_into(*l1.at("Site"), root / "Site");
  list_files_into(*l1.at(bundle_path), bundle->get_path());
  EXPECT_EQ(run(l1, r1), std::vector<std::string>{});
  EXPECT_EQ(files_of(on_disk("data/" + bundle_path)), files_of(bundle->get_path().to_string()));
  EXPECT_EQ(names_in(on_disk("data")), std::vector<std::string>{"Site"});
  EXPECT_EQ(names_in(on_disk("data/Site")), (std::vector<std::string>{"Bridge", site_ifd}));
  EXPECT_TRUE(IncompleteServerFiles::entries_of_open_list().empty());

  // Pull new: a bundle another device put on the server.
  ASSERT_EQ(server.request("MKCOL", in_folder("data/Site/Tower/")), 201);
  for (const auto& e : fs::directory_iterator(bundle->get_path().to_string())) {
    if (!e.is_regular_file()) continue;
    ASSERT_EQ(server.request("PUT", in_folder("data/Site/Tower/" + e.path().filename().string()), {}, e.path().string()),
              201);
  }
  auto server_side = [&](int64_t bridge_time, int64_t tower_time, bool with_bridge, bool with_tower) {
    auto r = std::make_unique<SyncTreeBuilder>();
    r->folder("Site", "site", 10);
    list_files_into(*r->at("Site"), Path(on_disk("data/Site")));
    if (with_bridge) {
      r->bundle(bundle_path, "b", bridge_time);
      list_files_into(*r->at(bundle_path), Path(on_disk("data/" + bundle_path)));
    }
    if (with_tower) {
      r->bundle("Site/Tower", "t", tower_time);
      list_files_into(*r->at("Site/Tower"), Path(on_disk("data/Site/Tower")));
    }
    return r;
  };
  auto library_side = [&](int64_t bridge_time, int64_t tower_time, bool with_tower) {
    auto l = std::make_unique<SyncTreeBuilder>();
    l->folder("Site", "site", 10).bundle(bundle_path, "b", bridge_time);
    list_files_into(*l->at("Site"), root / "Site");
    list_files_into(*l->at(bundle_path), bundle->get_path());
    if (with_tower) {
      l->bundle("Site/Tower", "t", tower_time);
      list_files_into(*l->at("Site/Tower"), root / "Site" / "Tower");
    }
    return l;
  };
  {
    auto l = library_side(10, 0, false);
    auto r = server_side(10, 10, true, true);
    EXPECT_EQ(run(*l, *r), std::vector<std::string>{});
  }
  EXPECT_EQ(files_of((root / "Site" / "Tower").to_string()), files_of(on_disk("data/Site/Tower")));
  EXPECT_TRUE(DataEntity::open_entity((root / "Site" / "Tower").to_string(), 1).ok());

  // Pull update: the other device added a file.
  const std::string extra = local_file("extra.wav", "extra sound");
  ASSERT_EQ(server.request("PUT", in_folder("data/Site/Tower/extra.wav"), {}, extra), 201);
  {
    auto l = library_side(10, 10, true);
    auto r = server_side(10, 20, true, true);
    EXPECT_EQ(run(*l, *r), std::vector<std::string>{});
  }
  EXPECT_TRUE(fs::exists((root / "Site" / "Tower" / "extra.wav").to_string()));

  // Push update: the audio note went in the library, so it goes on the server.
  fs::remove((bundle->get_path() / "note.wav").to_string());
  {
    auto l = library_side(30, 20, true);
    auto r = server_side(10, 20, true, true);
    EXPECT_EQ(run(*l, *r), std::vector<std::string>{});
  }
  EXPECT_FALSE(fs::exists(on_disk("data/" + bundle_path + "/note.wav")));
  EXPECT_EQ(files_of(on_disk("data/" + bundle_path)), files_of(bundle->get_path().to_string()));

  // Delete remote: the library dropped Tower; the server folder goes without a leftover.
  fs::remove_all((root / "Site" / "Tower").to_string());
  {
    auto l = library_side(30, 0, false);
    auto r = server_side(30, 20, true, true);
    EXPECT_EQ(run(*l, *r), std::vector<std::string>{});
  }
  EXPECT_EQ(names_in(on_disk("data/Site")), (std::vector<std::string>{"Bridge", site_ifd}));
  EXPECT_TRUE(IncompleteServerFiles::entries_of_open_list().empty());

  // Delete local: the server dropped Bridge; the library entry goes to the deleted entries.
  ASSERT_EQ(server.request("DELETE", in_folder("data/" + bundle_path + "/")), 204);
  {
    auto l = library_side(30, 0, false);
    auto r = server_side(30, 0, false, false);
    EXPECT_EQ(run(*l, *r, true), std::vector<std::string>{});
  }
  VNResult<std::shared_ptr<DataEntity>> gone = DataEntity::open_entity(bundle->get_path().to_string(), 1);
  ASSERT_TRUE(gone.ok());
  EXPECT_NE(gone.value()->get_deletion_timestamp(), 0);
  EXPECT_EQ(actions, (std::vector<std::string>{"NOP", "PUSH_NEW", "PUSH_NEW",                    // first run
                                               "NOP", "NOP", "NOP", "PULL_NEW",                 // pull new
                                               "NOP", "NOP", "NOP", "PULL_UPDATE",              // pull update
                                               "NOP", "NOP", "PUSH_UPDATE", "NOP",              // push update
                                               "NOP", "NOP", "NOP", "DELETE_REMOTE",            // delete remote
                                               "NOP", "NOP", "DELETE_LOCAL"}));                 // delete local
}

}  // namespace TwoWaySyncActionWebDAVTest
