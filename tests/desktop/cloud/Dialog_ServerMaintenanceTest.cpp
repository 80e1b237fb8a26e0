// The server maintenance dialogs on the real background runner: the real
// two-way syncer removes lock files and resets the cache on a local folder
// and on the Apache of the test services, and the real two-way and image
// syncers reset the state of a run they made there (checked on disk); a
// syncer double stands in where a run must block or fail. The dialog keeps the right to
// queue until its outcome, refuses to start beside another sync, and
// survives Escape and its own destruction while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "base/platform/AppDirectories.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/support/FakeImageSyncer.h"
#include "cloud/support/FakeTwoWaySyncer.h"
#include "cloud/support/RecordingSyncerListener.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/WebDAVTestServer.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/sync/VNError_Cloud_SyncError.h"
#include "cloud/twoway/TwoWaySyncer.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/cloud/Dialog_ServerMaintenance.h"
#include "desktop/cloud/Dialog_ServerMaintenance_ImageUpload.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/SettingsSandbox.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"
#include "support/QtSpin.h"
#include "support/SourceTree.h"
#include "support/TestTime.h"

namespace Dialog_ServerMaintenanceTest {

// The tests compare whole box texts with these, and ScopedEnglishTexts in the fixture is there so
// that the dialog speaks English. A changed wording in the dialog has to be changed here too,
// letter for letter.
const char* const kLockRemoved = "Successfully removed server lock.";
const char* const kNoLock = "There was no server lock.";
const char* const kCacheReset = "Successfully resetted server cache.";
const char* const kStateReset = "Successfully resetted sync state.";
const char* const kInUse = "Cloud-sync is currently in use. Please retry later.";

// Makes a collection on the shared server under a name this process has not
// used (a state of its own, also once the collection is removed) and gives
// the name, or "" on failure. Another run may have left one of the same
// process id there.
std::string new_collection(WebDAVTestServer& server, const std::string& stem) {
  // Static, so the count runs on through the tests of one process and no number is tried twice,
  // whatever the stem. With process id 4711, the first call for "reset" tries "reset-4711-1" and
  // the next call starts at 2.
  static int used = 0;
  const std::string base = stem + "-" + std::to_string(::getpid()) + "-";
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = base + std::to_string(++used);
    const int status = server.request("MKCOL", name + "/");
    if (status == 201) return name;
    // A WebDAV server answers MKCOL with 405 when the name already exists, so the loop goes on to
    // the next number. Another status, such as a refused login or a missing parent, would not
    // change with the name, so it ends the search at once.
    if (status != 405) return "";
  }
  return "";
}

// Gives each test a home of its own, the Qt storage factory and two syncer doubles. SetUp installs
// no syncer: a test first chooses the real one or a double with set_two_way_syncer or
// set_image_syncer, because the dialog's work goes through whichever is installed. Both dialogs
// are handled as plain QDialogs whose buttons are found by object name, so the helpers serve
// either.
class Maintenance : public testing::Test {
 protected:
  void SetUp() override {
    register_meta_types();
    // The factory is shared by the whole process, so the one found here is kept and goes back in
    // TearDown.
    before = RemoteStorageFactory::get_instance();
    RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
    std::filesystem::create_directories(folder());
  }
  void TearDown() override {
    // The release comes first because a test that stopped at a failed ASSERT may have left the
    // worker blocked inside a double; the wait for the runner below would then run out.
    two_way->core.release();
    image->core.release();
    EXPECT_TRUE(spin_until([] { return !process().is_busy(); }));
    // The runner can be idle while its last outcome is still queued for this thread. Running the
    // event loop a little longer delivers it before the syncers and the factory are taken away.
    QTest::qWait(50);
    set_two_way_syncer(nullptr);
    set_image_syncer(nullptr);
    RemoteStorageFactory::set_instance(before);
  }
  static SyncerBackgroundProcess& process() { return SyncerBackgroundProcess::get_instance(); }
  std::string folder() const { return (sandbox.home() / "server").to_string(); }
  // Makes new options at each call, so a test that changes them does not touch those of another
  // dialog or task.
  std::shared_ptr<SyncerServerOptions> local_folder() const {
    auto options = std::make_shared<SyncerServerOptions_Filesystem>();
    options->data_directory = folder();
    return options;
  }
  // The maintenance dialog of the image upload or of the two-way sync over local_folder.
  std::unique_ptr<QDialog> local_folder_dialog(bool image_upload) const {
    if (image_upload)
      return std::make_unique<Dialog_ServerMaintenance_ImageUpload>(ImageSyncerOptions(), CloudServerType::Filesystem,
                                                                    local_folder(), nullptr);
    return std::make_unique<Dialog_ServerMaintenance>(TwoWaySyncerOptions(), CloudServerType::Filesystem, local_folder(),
                                                      nullptr);
  }
  static void put(const std::string& path) { std::ofstream(path) << "x"; }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  // Notes the next box's text and closes it.
  void answer_box() {
    // Queues one answer for one window, so a test calls this once for each box it expects. A
    // window of another kind is noted by its class name, which makes the comparison of boxes fail
    // with a readable reason instead of passing over it.
    answerer.then([this](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      boxes.push_back(box ? box->text().toStdString() : std::string("not a box: ") + w->metaObject()->className());
      press_key(w, Qt::Key_Escape);
    });
  }
  static QPushButton* button(QWidget& dialog, const char* name) { return dialog.findChild<QPushButton*>(name); }
  // Clicks an operation button and waits for the box of its outcome.
  void run(QWidget& dialog, const char* name) {
    // boxes grows over a whole test, so the end of this run is told by its growing past the size
    // it had here, not by its being filled.
    const std::size_t seen = boxes.size();
    // Queued before the click, because a box may open while the click is still being handled; the
    // click would then not return until somebody closes that box.
    answer_box();
    QTest::mouseClick(button(dialog, name), Qt::LeftButton);
    EXPECT_TRUE(spin_until([&] { return boxes.size() > seen; }));
  }
  static bool buttons_enabled(QWidget& dialog) {
    // True when the button box and all the pushButton_ buttons are enabled. False therefore means
    // that at least one is disabled, not that all of them are.
    bool all = dialog.findChild<QDialogButtonBox*>("buttonBox")->isEnabled();
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->objectName().startsWith("pushButton_")) all = all && b->isEnabled();
    return all;
  }

  SettingsSandbox sandbox;
  ScopedEnglishTexts texts;
  ModalAnswerer answerer;
  RemoteStorageFactory* before = nullptr;
  // The test and the installed syncer share one object, so a test can block it, make it fail or
  // read its calls while the runner works with it.
  std::shared_ptr<FakeTwoWaySyncer> two_way = std::make_shared<FakeTwoWaySyncer>();
  std::shared_ptr<FakeImageSyncer> image = std::make_shared<FakeImageSyncer>();
  std::vector<std::string> boxes;
};

TEST_F(Maintenance, RemovesTheServerLockAndResetsTheCacheOfALocalFolder) {
  set_two_way_syncer(TwoWaySyncer::get_instance());
  // Two locks whose endings differ in case. One click has to remove both, since the second click
  // must already find none.
  const std::string lock = folder() + "/lock-1700000000-abcdefgh.lock";
  const std::string other_lock = folder() + "/lock-1700000100-zyxwvuts.LOCK";
  const std::string keep = folder() + "/notes.txt";
  for (const std::string& path : {lock, other_lock, keep, folder() + "/server-dir.cache", folder() + "/server-dir.time"})
    put(path);
  Dialog_ServerMaintenance dialog(TwoWaySyncerOptions(), CloudServerType::Filesystem, local_folder(), nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Cloud storage maintenance");
  run(dialog, "pushButton_serverLock");
  run(dialog, "pushButton_serverLock");
  run(dialog, "pushButton_serverCache");
  // The order of the boxes is the order of the clicks: the first finds the two locks, the second
  // finds nothing left, the third clears the cache files.
  EXPECT_EQ(boxes, (std::vector<std::string>{kLockRemoved, kNoLock, kCacheReset}));
  EXPECT_FALSE(exists(lock));
  EXPECT_FALSE(exists(other_lock));
  EXPECT_TRUE(exists(keep));
  EXPECT_FALSE(exists(folder() + "/server-dir.cache"));
  EXPECT_FALSE(exists(folder() + "/server-dir.time"));
  EXPECT_TRUE(buttons_enabled(dialog));
}

TEST_F(Maintenance, RemovesTheServerLockOnAWebDAVServer) {
  WebDAVTestServer server;
  ASSERT_TRUE(server.ok());
  set_two_way_syncer(TwoWaySyncer::get_instance());
  const std::string name = new_collection(server, "maintenance");
  ASSERT_FALSE(name.empty());
  // The lock is written straight into Apache's directory on disk, so the dialog has to find it
  // through a listing over WebDAV, and the check afterwards does not depend on the client's own
  // view.
  const std::string lock = server.tree() + "/" + name + "/lock-1700000000-abcdefgh.lock";
  put(lock);
  auto options = std::make_shared<SyncerServerOptions_WebDAV>();
  options->server_url = server.url();
  options->username = server.user();
  options->password = server.password();
  options->data_directory = name;
  Dialog_ServerMaintenance dialog(TwoWaySyncerOptions(), CloudServerType::WebDAV, options, nullptr);
  dialog.show();
  run(dialog, "pushButton_serverLock");
  run(dialog, "pushButton_serverLock");
  EXPECT_EQ(boxes, (std::vector<std::string>{kLockRemoved, kNoLock}));
  EXPECT_FALSE(exists(lock));
  // A wrong password is the password notice, and the dialog is ready again.
  options->password = "wrong-password";
  // No new dialog is made: the test counts on the dialog sharing this options object, so that the
  // password changed above is used by the next click.
  run(dialog, "pushButton_serverLock");
  // An ASSERT, since the next line reads the third entry, which would lie outside the vector if no
  // box had come.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2], "Cannot log in, please check your username and password in the sync settings.");
  EXPECT_TRUE(buttons_enabled(dialog));
}

TEST_F(Maintenance, ResetsTheStateOfARealRunAndTheNextRunStartsAfresh) {
  WebDAVTestServer server;
  ASSERT_TRUE(server.ok());
  SyncLibrary library;
  const std::shared_ptr<ProjectFolder> site = library.make_folder("Site 1", "Site 1");
  // Two photos are the source of the number 2 in the render counts below. Adding one here changes
  // those expectations.
  ASSERT_TRUE(library.import_photo(site, "Wall"));
  ASSERT_TRUE(library.import_photo(site, "Roof"));
  // The upload's renders give one small JPEG and are counted.
  std::atomic<int> renders{0};
  // The picture is made once, before a syncer runs, and the renderer then hands out copies. If the
  // bitmap cannot be made, the EXPECT reports it and the bytes stay empty.
  const std::vector<uint8_t> jpeg = [] {
    VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(4, 3, PixelFormat::RGBA8);
    EXPECT_TRUE(image.ok());
    return image.ok() ? ImageWriter::create_for_mime_type("image/jpeg")->write(image.value(), nullptr)
                      : std::vector<uint8_t>();
  }();
  set_two_way_syncer(TwoWaySyncer::get_instance());
  // The real image syncer with a renderer of the test's own. It holds renders and jpeg by
  // reference, so it must be uninstalled before these locals end; Restore below sees to that.
  set_image_syncer(std::make_shared<ImageSyncer>(
      [&](const std::shared_ptr<DataBundle>&, const ImageExportSpec&,
          const std::shared_ptr<OpenGLBackend>&) -> VNResult<std::vector<uint8_t>> {
        ++renders;
        return jpeg;
      }));
  RecordingSyncerListener listener;
  process().add_callbacks(&listener);
  // Puts everything back even when a case stops the test, before the renderer's state goes.
  struct Restore {
    RecordingSyncerListener& listener;
    // Locals are destroyed in reverse order, so restore, declared after listener, renders and
    // jpeg, runs this while they still exist. The process would otherwise keep a pointer to a dead
    // listener and a syncer whose renderer refers to dead locals.
    ~Restore() {
      process().remove_callbacks(&listener);
      set_image_syncer(nullptr);
      set_current_remote_storage(nullptr);
      SyncStateDatabase::clear_registry();
    }
  } restore{listener};
  // The state files of module in the cloud-server directory.
  auto state_files = [](SyncModule module) {
    std::vector<std::string> names;
    const std::string dir = AppDirectories::get_instance()->get_cloud_server_directory();
    // Before a first run has saved a state the directory may not exist, and a directory_iterator
    // on it would throw; an empty list is the right answer then.
    if (!exists(dir)) return names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      // Both kinds of name begin with "sync-", so the longer prefix decides. "sync-anno-1.state"
      // gives true here and is listed for ImageUpload but left out for TwoWay; "sync-1.state"
      // gives false and is listed the other way round.
      const bool image_state = name.rfind("sync-anno-", 0) == 0;
      if (name.rfind("sync-", 0) == 0 && e.path().extension() == ".state" &&
          image_state == (module == SyncModule::ImageUpload))
        names.push_back(name);
    }
    return names;
  };
  // One sync run of module through the runner; its listener lines.
  auto sync = [&](SyncModule module, CloudServerType type, const std::shared_ptr<SyncerServerOptions>& options) {
    // The listener collects the lines of all runs. Only those from this index on belong to this
    // run, so an "ended" of an earlier run cannot end the wait below.
    const std::size_t seen = listener.lines().size();
    std::shared_ptr<SyncerBackgroundProcess::AccessToken> token = process().get_access_token();
    EXPECT_NE(token, nullptr);
    auto task = std::make_shared<SyncerTask>();
    task->sync_module = module;
    task->operation = SyncerTaskOperation::Sync;
    task->server_type = type;
    task->server_options = options;
    process().add_sync_task(token, task);
    EXPECT_TRUE(spin_until([&] {
      const std::vector<std::string> lines = listener.lines();
      return std::count(lines.begin() + static_cast<long>(seen), lines.end(), "ended") > 0;
    }, 60000));
    // Two things must be over before the next run or the dialog can take the runner: this token
    // must be gone and the worker must be idle. The "ended" line alone promises neither.
    token.reset();
    EXPECT_TRUE(spin_until([] { return !process().is_busy(); }));
    const std::vector<std::string> lines = listener.lines();
    return std::vector<std::string>(lines.begin() + static_cast<long>(seen), lines.end());
  };
  auto no_error = [](const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      if (line.rfind("error", 0) == 0 || line.rfind("login-error", 0) == 0) return false;
    // No lines at all counts as a failure too, so a run that never reported cannot pass for a
    // clean one.
    return !lines.empty();
  };

  struct Case {
    const char* name;
    SyncModule module;
    CloudServerType type;
    bool wrong_password;  // the dialog's options only
    std::string box;
  };
  const Case cases[] = {
      {"two-way on a local folder", SyncModule::TwoWay, CloudServerType::Filesystem, false, kStateReset},
      {"two-way on Apache", SyncModule::TwoWay, CloudServerType::WebDAV, false, kStateReset},
      {"image upload to a local folder", SyncModule::ImageUpload, CloudServerType::Filesystem, false, kStateReset},
      {"image upload to Apache", SyncModule::ImageUpload, CloudServerType::WebDAV, false, kStateReset},
      // A refused login resets nothing.
      {"image upload to Apache with a wrong password", SyncModule::ImageUpload, CloudServerType::WebDAV, true,
       "Cannot log in, please check your username and password in the sync settings."},
  };
  int index = 0;  // the local folders' own, in the test's home
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    // The cases share one process and one home. Clearing the registry and setting it up again
    // makes each case start without the entries the case before it left in memory.
    SyncStateDatabase::clear_registry();
    SyncStateDatabase::init();
    // A server of the case's own, so that its state is the only one of its storage.
    std::string name = "reset-" + std::to_string(++index);
    std::shared_ptr<SyncerServerOptions> options, dialog_options;
    std::string served;  // the server's data directory on disk
    if (c.type == CloudServerType::WebDAV) {
      // Replaces the counted name, since the collections of a shared server need names that differ
      // between processes as well.
      name = new_collection(server, "reset");
      ASSERT_FALSE(name.empty());
      auto webdav = std::make_shared<SyncerServerOptions_WebDAV>();
      webdav->server_url = server.url();
      webdav->username = server.user();
      webdav->password = server.password();
      webdav->data_directory = name;
      options = webdav;
      // A copy, because the sync runs need the right password while the dialog may get a wrong
      // one. With one shared object the wrong password would also refuse the runs before and after
      // the reset.
      auto copy = std::make_shared<SyncerServerOptions_WebDAV>(*webdav);
      if (c.wrong_password) copy->password = "wrong-password";
      dialog_options = copy;
      served = server.tree() + "/" + name;
    } else {
      served = folder() + "/" + name;
      std::filesystem::create_directories(served);
      auto local = std::make_shared<SyncerServerOptions_Filesystem>();
      local->data_directory = served;
      options = dialog_options = local;
    }
    // The test does not foresee the name of the state file. It lists the names before and after
    // the run, and the single new one is the state of this case.
    const std::vector<std::string> before = state_files(c.module);
    const int at_start = renders.load();
    ASSERT_TRUE(no_error(sync(c.module, c.type, options)));
    // The image upload renders each of the two photos once; the two-way sync does not use the
    // renderer, so its count stands still.
    EXPECT_EQ(renders.load(), at_start + (c.module == SyncModule::ImageUpload ? 2 : 0));
    const std::vector<std::string> after = state_files(c.module);
    ASSERT_EQ(after.size(), before.size() + 1);
    std::filesystem::path state;
    for (const std::string& file : after)
      if (std::find(before.begin(), before.end(), file) == before.end())
        state = std::filesystem::path(AppDirectories::get_instance()->get_cloud_server_directory()) / file;
    // The run put the library on the server.
    std::size_t server_files = 0;
    // is_regular_file counts as 1 or 0, so directories add nothing. The two photos need at least
    // two files; how many more a syncer writes beside them is left open.
    for (const auto& e : std::filesystem::recursive_directory_iterator(served)) server_files += e.is_regular_file();
    EXPECT_GE(server_files, 2u);
    // A second upload sends nothing that the state knows.
    const int first_renders = renders.load();
    if (c.module == SyncModule::ImageUpload) {
      ASSERT_TRUE(no_error(sync(c.module, c.type, options)));
      // The same upload renders nothing now, which shows that the saved state is really used.
      // Without this step, the new renders after the reset would prove nothing about the reset.
      EXPECT_EQ(renders.load(), first_renders);
    }

    std::unique_ptr<QDialog> dialog;
    if (c.module == SyncModule::ImageUpload)
      dialog = std::make_unique<Dialog_ServerMaintenance_ImageUpload>(ImageSyncerOptions(), c.type, dialog_options,
                                                                      nullptr);
    else
      dialog = std::make_unique<Dialog_ServerMaintenance>(TwoWaySyncerOptions(), c.type, dialog_options, nullptr);
    dialog->show();
    run(*dialog, "pushButton_syncState");
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    EXPECT_TRUE(buttons_enabled(*dialog));
    // One comparison for both outcomes: after a reset the file must be gone, after a refused login
    // it must still be there.
    EXPECT_EQ(exists(state.string()), c.wrong_password);
    // The server keeps what the runs put there.
    std::size_t kept = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(served)) kept += e.is_regular_file();
    // The reset is about this computer's record of the sync, so the number of files on the server
    // stays as the first run left it.
    EXPECT_EQ(kept, server_files);
    dialog.reset();

    // The next run starts afresh: every image is rendered again, and the state is saved anew.
    ASSERT_TRUE(no_error(sync(c.module, c.type, options)));
    if (c.module == SyncModule::ImageUpload) {
      // For the upload to a local folder the count goes 0, 2 after the first run, 2 after the
      // second, and 4 here, as the reset made both photos unknown again. In the case with the
      // wrong password it goes 8, 10, 10 and stays 10, since the state survived.
      EXPECT_EQ(renders.load(), first_renders + (c.wrong_password ? 0 : 2));
    }
    // The same path as before: a state is found again under the name of its storage, so a new run
    // does not leave a second file for it.
    EXPECT_TRUE(exists(state.string()));
    // The collection lies in the server's tree, outside the test's home, so it is removed here;
    // the local folders lie inside that home.
    if (c.type == CloudServerType::WebDAV) std::filesystem::remove_all(served);
  }
}

TEST_F(Maintenance, ShowsTheOutcomeOfEachOperation) {
  set_two_way_syncer(two_way);
  set_image_syncer(image);
  // locks_found and fail steer the doubles, box and call are what must come of it. In "a failing
  // delete" both flags are set, so the error has to win over the locks found.
  struct Case {
    const char* name;
    bool image_upload;  // the image-upload dialog
    const char* button;
    bool locks_found;
    bool fail;
    std::string box;
    const char* call;  // the syncer's call
  };
  const std::string failure = VNError_Cloud_SyncError().get_message();
  const Case cases[] = {
      {"a lock removed", false, "pushButton_serverLock", true, false, kLockRemoved, "remove_all_server_locks"},
      {"no lock", false, "pushButton_serverLock", false, false, kNoLock, "remove_all_server_locks"},
      {"the cache", false, "pushButton_serverCache", false, false, kCacheReset, "reset_server_cache"},
      {"the two-way state", false, "pushButton_syncState", false, false, kStateReset, "reset_sync_state"},
      {"a failing delete", false, "pushButton_serverLock", true, true, failure, "remove_all_server_locks"},
      {"the upload state", true, "pushButton_syncState", false, false, kStateReset, "reset_sync_state"},
      {"a failing upload state", true, "pushButton_syncState", false, true, failure, "reset_sync_state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    two_way->locks_found = c.locks_found;
    // Both doubles get the same error, or none, so the case need not know which of them its dialog
    // will reach.
    two_way->core.error = c.fail ? std::make_shared<VNError_Cloud_SyncError>() : nullptr;
    image->core.error = two_way->core.error;
    // The doubles keep their calls through all cases, so the sizes before the click are noted. One
    // more afterwards means that the click led to exactly one call.
    const std::size_t two_way_calls = two_way->core.calls().size(), image_calls = image->core.calls().size();
    std::unique_ptr<QDialog> dialog = local_folder_dialog(c.image_upload);
    dialog->show();
    run(*dialog, c.button);
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    const auto& calls = c.image_upload ? image->core.calls() : two_way->core.calls();
    ASSERT_EQ(calls.size(), (c.image_upload ? image_calls : two_way_calls) + 1);
    EXPECT_EQ(calls.back(), c.call);
    EXPECT_TRUE(buttons_enabled(*dialog));
    // The next operation shows one box of its own.
    two_way->core.error = nullptr;
    image->core.error = nullptr;
    // The dialog is used a second time without an error. Two boxes in all show that the first
    // outcome is not announced again; three would mean that its connection had stayed.
    run(*dialog, c.image_upload ? "pushButton_syncState" : "pushButton_serverCache");
    EXPECT_EQ(boxes.size(), 2u);
  }
}

// The German descriptions, longer than the English ones, were cut at the
// dialogs' first size.
TEST_F(Maintenance, EveryDescriptionShowsWholeInGerman) {
  // Added before the language is set and before a dialog is made, so that the German texts are
  // there when the dialogs fill their labels.
  texts.pool().add_directory(vindral_source_dir() + "/po");
  texts.pool().set_language("de", "", "");
  const struct Case {
    bool image_upload;
    std::vector<const char*> labels;
  } cases[] = {{false, {"label_serverLock", "label_serverCache", "label_syncState"}}, {true, {"label_syncState"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image_upload ? "image upload" : "two-way");
    std::unique_ptr<QDialog> dialog = local_folder_dialog(c.image_upload);
    dialog->show();
    // The labels get their real sizes when the window is laid out and shown; heights read earlier
    // would say nothing about what the user sees.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), scaled_ms(20000)));
    EXPECT_EQ(dialog->windowTitle(), "Wartung des Cloud-Speichers");
    for (const char* name : c.labels) {
      auto* label = dialog->findChild<QLabel*>(name);
      ASSERT_NE(label, nullptr) << name;
      // heightForWidth is the height the wrapped text needs at the label's present width. A
      // smaller label cuts off its last lines.
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
    }
  }
}

TEST_F(Maintenance, KeepsTheRightToQueueUntilItsOutcomeHasArrived) {
  set_two_way_syncer(two_way);
  Dialog_ServerMaintenance dialog(TwoWaySyncerOptions(), CloudServerType::Filesystem, local_folder(), nullptr);
  dialog.show();
  two_way->core.blocking = true;
  answer_box();
  QTest::mouseClick(button(dialog, "pushButton_serverCache"), Qt::LeftButton);
  // From here on the worker is known to stand inside the syncer, so the checks that follow meet a
  // running operation and not one that has yet to start or has already ended.
  ASSERT_TRUE(two_way->core.wait_until_blocked());
  EXPECT_TRUE(dialog.is_running());
  EXPECT_FALSE(buttons_enabled(dialog));
  // Nobody else may take the runner meanwhile, nor after the worker is done
  // and before the dialog has heard it.
  EXPECT_EQ(process().get_access_token(), nullptr);
  two_way->core.release();
  // Waits without the event loop, so that the dialog cannot hear the end yet.
  poll_until([] { return !process().is_busy(); }, std::chrono::seconds(10));
  ASSERT_FALSE(process().is_busy());
  // The worker is idle now, but its outcome waits in the event queue, and the dialog holds its
  // token until it has handled it. Otherwise another sync could start between the end and the box.
  EXPECT_EQ(process().get_access_token(), nullptr);
  EXPECT_TRUE(spin_until([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes, std::vector<std::string>{kCacheReset});
  // The token asked for here is dropped at the end of the statement, so the check does not keep
  // the runner for itself.
  EXPECT_NE(process().get_access_token(), nullptr);
}

TEST_F(Maintenance, RefusesToStartBesideAnotherSync) {
  set_two_way_syncer(two_way);
  struct Case {
    const char* name;
    bool runner_busy;  // a task runs whose holder let its token go
  };
  // The two reasons for a refusal, one at a time: first a token is held and the runner is idle,
  // then a task runs and no token is held.
  for (const Case& c : {Case{"a token held elsewhere", false}, Case{"a task still running", true}}) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::shared_ptr<SyncerBackgroundProcess::AccessToken> other = process().get_access_token();
    ASSERT_NE(other, nullptr);
    if (c.runner_busy) {
      two_way->core.blocking = true;
      auto task = std::make_shared<SyncerTask>();
      task->sync_module = SyncModule::TwoWay;
      task->server_type = CloudServerType::Filesystem;
      task->server_options = local_folder();
      process().add_sync_task(other, task);
      ASSERT_TRUE(two_way->core.wait_until_blocked());
      // With the token gone, the running task is the one reason left to refuse.
      other.reset();
    }
    Dialog_ServerMaintenance dialog(TwoWaySyncerOptions(), CloudServerType::Filesystem, local_folder(), nullptr);
    dialog.show();
    answer_box();
    QTest::mouseClick(button(dialog, "pushButton_serverLock"), Qt::LeftButton);
    // Checked without a wait, since the refusal opens its box during the click and never reaches
    // the runner.
    EXPECT_EQ(boxes, std::vector<std::string>{kInUse});
    EXPECT_FALSE(dialog.is_running());
    EXPECT_TRUE(buttons_enabled(dialog));
    other.reset();
    two_way->core.blocking = false;
    // A release stays in force, so only a run that blocked gets one.
    if (c.runner_busy) two_way->core.release();
    EXPECT_TRUE(spin_until([] { return !process().is_busy(); }));
    // Goes through the calls of both cases so far: a refused click must not reach the syncer, not
    // even later, when the runner is free again.
    for (const std::string& call : two_way->core.calls()) EXPECT_NE(call, "remove_all_server_locks");
  }
}

TEST_F(Maintenance, EscapeAndTheCloseControlWaitWhileItRuns) {
  set_two_way_syncer(two_way);
  Dialog_ServerMaintenance dialog(TwoWaySyncerOptions(), CloudServerType::Filesystem, local_folder(), nullptr);
  two_way->core.blocking = true;
  int result = -1;
  // exec below does not return while the dialog is open, so the steps run from this answer, inside
  // the dialog's own event loop.
  answerer.then([&](QWidget* w) {
    QTest::mouseClick(button(*w, "pushButton_serverLock"), Qt::LeftButton);
    ASSERT_TRUE(two_way->core.wait_until_blocked());
    press_key(w, Qt::Key_Escape);
    w->close();
    EXPECT_TRUE(w->isVisible());
    // Two answers are queued before the release: the first closes the box of the outcome, the
    // second the dialog itself, which accepts Escape once the operation is over. Without the
    // second, exec would not return.
    answer_box();
    answerer.then([](QWidget* last) { press_key(last, Qt::Key_Escape); });
    two_way->core.release();
  });
  result = dialog.exec();
  // 0 is QDialog::Rejected, the result of Escape. The -1 set above would show that exec had given
  // no result.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(boxes, std::vector<std::string>{kNoLock});
}

TEST_F(Maintenance, ADialogDestroyedWhileItRunsHearsNothingMore) {
  set_two_way_syncer(two_way);
  two_way->core.blocking = true;
  auto* dialog = new Dialog_ServerMaintenance(TwoWaySyncerOptions(), CloudServerType::Filesystem, local_folder(), nullptr);
  dialog->show();
  QTest::mouseClick(button(*dialog, "pushButton_serverLock"), Qt::LeftButton);
  ASSERT_TRUE(two_way->core.wait_until_blocked());
  // Deleted while the worker is still inside the syncer, so the outcome comes when its receiver no
  // longer exists.
  delete dialog;
  two_way->core.release();
  EXPECT_TRUE(spin_until([] { return !process().is_busy(); }));
  // Gives an outcome that is still queued the time to arrive. Checking boxes at once could pass
  // before it had a chance to do harm.
  QTest::qWait(100);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(answerer.pending(), 0);
}

TEST_F(Maintenance, AServerThatCannotBeReachedEndsWithItsOwnMessage) {
  set_two_way_syncer(TwoWaySyncer::get_instance());
  struct Case {
    const char* name;
    CloudServerType type;
    std::shared_ptr<SyncerServerOptions> options;
    const char* window;  // the class of the window that opens
  };
  auto missing = std::make_shared<SyncerServerOptions_Filesystem>();
  // This folder is deliberately not created, so that listing it fails.
  missing->data_directory = folder() + "/not-there";
  auto onedrive = std::make_shared<SyncerServerOptions_OneDrive>();
  onedrive->data_directory = "Vindral";
  const Case cases[] = {
      // A listing that fails is the failure, not "There was no server lock."
      {"a missing local folder", CloudServerType::Filesystem, missing, "QMessageBox"},
      // The product's OneDrive cannot sign in: its sign-in window opens over the dialog.
      {"OneDrive without a sign-in", CloudServerType::OneDrive, onedrive, "Dialog_CloudServerLogin_OAuth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog_ServerMaintenance dialog(TwoWaySyncerOptions(), c.type, c.options, nullptr);
    dialog.show();
    std::string opened, text;
    QWidget* parent = nullptr;
    answerer.then([&](QWidget* w) {
      opened = w->metaObject()->className();
      // Taken while the window exists, and later compared as an address with the dialog.
      parent = w->parentWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text().toStdString();
      press_key(w, Qt::Key_Escape);
    });
    QTest::mouseClick(button(dialog, "pushButton_serverLock"), Qt::LeftButton);
    EXPECT_TRUE(spin_until([&] { return !opened.empty(); }, 20000));
    EXPECT_EQ(opened, c.window);
    // text stays empty when the window is not a message box, so this check has its weight in the
    // case of the missing folder.
    EXPECT_NE(text, kNoLock);
    if (opened == "Dialog_CloudServerLogin_OAuth") EXPECT_EQ(parent, &dialog);
    // The window is closed from within the answer, and the dialog may finish its operation a
    // little later, so its end is waited for before the buttons are checked.
    EXPECT_TRUE(spin_until([&] { return !dialog.is_running(); }));
    EXPECT_TRUE(buttons_enabled(dialog));
  }
}

}  // namespace Dialog_ServerMaintenanceTest
