// The File menu's cloud sync launcher with the real runner and a two-way
// syncer double: which boxes it shows, in which order, what it queues and
// when it gives the right to queue back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/support/FakeImageSyncer.h"
#include "cloud/support/FakeTwoWaySyncer.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/sync/SyncerTaskList.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/cloud/Dialog_SyncProgress.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/cloud/RunCloudSync.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/FakeSecurePreferences.h"
#include "library/support/SettingsSandbox.h"
#include "support/QtSpin.h"
#include "support/TestTime.h"

namespace RunCloudSyncTest {

const char* const kNothingToDo =
    "There are no enabled cloud-sync tasks. Nothing to do. First configure some sync tasks in the preferences, "
    "section 'Storage/Cloud Storage'.";
const char* const kInUse = "Cloud-sync is currently in use. Please retry later.";
const char* const kProgressWindow = "progress window";

SyncerTask filesystem_task(const std::string& directory, bool enabled = true) {
  SyncerTask task;
  task.sync_module = SyncModule::TwoWay;
  task.server_type = CloudServerType::Filesystem;
  task.enabled = enabled;
  auto options = std::make_shared<SyncerServerOptions_Filesystem>();
  options->data_directory = directory;
  task.server_options = options;
  return task;
}

nlohmann::json task_list(const std::vector<SyncerTask>& tasks) {
  SyncerTaskList list;
  list.tasks = tasks;
  return list.to_json();
}

class Launcher : public testing::Test {
 protected:
  void SetUp() override {
    register_meta_types();
    before = RemoteStorageFactory::get_instance();
    RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
    AppPreferences_Qt::install(prefs);
    set_two_way_syncer(two_way);
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
  }
  void TearDown() override {
    spin_until([] { return !process().is_busy(); }, 10000);
    set_two_way_syncer(nullptr);
    ConfigFileRegistry::get_instance().reset();
    AppPreferences_Qt::install(nullptr);
    RemoteStorageFactory::set_instance(before);
  }
  static SyncerBackgroundProcess& process() { return SyncerBackgroundProcess::get_instance(); }
  void seed(const nlohmann::json& preferences) {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().write_section("preferences", preferences).ok());
  }
  // Queues answers for the next count modal widgets: a box's text is noted
  // and the box closed; the progress window is noted, and closed once the
  // run has ended.
  void answer(int count) {
    for (int i = 0; i < count; ++i)
      answerer.then([this](QWidget* w) {
        if (auto* dialog = qobject_cast<Dialog_SyncProgress*>(w)) {
          seen.push_back(kProgressWindow);
          EXPECT_TRUE(QTest::qWaitFor(
              [] { return process().get_state() == SyncerBackgroundProcess::SyncerProcessState::Ended; }, scaled_ms(10000)));
          QTest::qWait(50);
          dialog->findChild<QPushButton*>("button_cancel")->click();
          return;
        }
        auto* box = qobject_cast<QMessageBox*>(w);
        seen.push_back(box ? box->text().toStdString() : std::string("not a box"));
        informative.push_back(box ? box->informativeText().toStdString() : std::string());
        press_key(w, Qt::Key_Escape);
      });
  }
  std::vector<std::string> finished_directories() {
    std::vector<std::string> out;
    for (const auto& task : process().get_finished_tasks())
      if (auto options = std::dynamic_pointer_cast<SyncerServerOptions_Filesystem>(task->server_options))
        out.push_back(options->data_directory);
    return out;
  }

  SettingsSandbox sandbox;
  std::shared_ptr<AppPreferences_Qt> prefs = std::make_shared<AppPreferences_Qt>();
  ScopedEnglishTexts texts;
  RemoteStorageFactory* before = nullptr;
  std::shared_ptr<FakeTwoWaySyncer> two_way = std::make_shared<FakeTwoWaySyncer>();
  ModalAnswerer answerer;
  std::vector<std::string> seen;
  std::vector<std::string> informative;  // of the boxes in seen
};

using Texts = std::vector<std::string>;

struct EarlyEndCase {
  const char* name;
  nlohmann::json preferences;
  std::string shown;  // the first line of the one box shown
};

class LauncherEarlyEnd : public Launcher, public testing::WithParamInterface<EarlyEndCase> {};

// Each early end shows one box, opens no window, queues nothing and keeps no token.
TEST_P(LauncherEarlyEnd, ShowsItsBoxAndReturnsFalse) {
  seed(GetParam().preferences);
  answer(1);
  EXPECT_FALSE(run_cloud_sync(true));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(0, GetParam().shown.size()), GetParam().shown);
  EXPECT_TRUE(two_way->core.calls().empty());
  EXPECT_TRUE(process().get_access_token()) << "the token was given back";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherEarlyEnd,
    testing::Values(EarlyEndCase{"NoSection", nlohmann::json::object(), kNothingToDo},
                    EarlyEndCase{"NoCloudSyncKey", {{"camera", nlohmann::json::object()}}, kNothingToDo},
                    // An unreadable list used to end the command without a word.
                    EarlyEndCase{"CloudSyncAsNumber", {{"cloud-sync", 5}}, ""},
                    EarlyEndCase{"EveryTaskDisabled",
                                 {{"cloud-sync", task_list({filesystem_task("", false), filesystem_task("/x", false)})}},
                                 kNothingToDo}),
    [](const testing::TestParamInfo<EarlyEndCase>& info) { return std::string(info.param.name); });

TEST_F(Launcher, WhileAnotherHolderKeepsTheTokenOnlyTheInUseWarningShows) {
  seed({{"cloud-sync", task_list({filesystem_task(sandbox.home().to_string())})}});
  auto held = process().get_access_token();
  ASSERT_TRUE(held);
  answer(1);
  EXPECT_FALSE(run_cloud_sync(true));
  EXPECT_EQ(seen, (Texts{kInUse}));
  EXPECT_FALSE(run_cloud_sync(false)) << "no box without progress";
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(two_way->core.calls().empty());
}

// Every check comes first; a run with nothing to queue opens no window that
// could never close and gives the token back.
TEST_F(Launcher, WhenEveryEnabledTaskFailsItsCheckNoWindowOpens) {
  seed({{"cloud-sync", task_list({filesystem_task(""), filesystem_task("", false), filesystem_task("")})}});
  answer(2);
  EXPECT_TRUE(run_cloud_sync(true));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], kProgressWindow);
  EXPECT_NE(seen[1], kProgressWindow);
  EXPECT_EQ(answerer.pending(), 0);
  EXPECT_TRUE(two_way->core.calls().empty());
  EXPECT_TRUE(process().get_access_token());
}

TEST_F(Launcher, AFailedCheckShowsBeforeTheWindowAndTheOthersRunInOrder) {
  const std::string first = (sandbox.home() / "first").to_string();
  const std::string third = (sandbox.home() / "third").to_string();
  seed({{"cloud-sync", task_list({filesystem_task(first), filesystem_task(""), filesystem_task(third)})}});
  answer(2);
  EXPECT_TRUE(run_cloud_sync(true));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0], kProgressWindow) << "the second task's error comes first";
  EXPECT_EQ(seen[1], kProgressWindow);
  EXPECT_EQ(finished_directories(), (Texts{first, third}));
}

// Every image-upload task of a run renders with a back end of its own.
TEST_F(Launcher, TwoImageUploadTasksGetTwoRenderers) {
  auto images = std::make_shared<FakeImageSyncer>();
  set_image_syncer(images);
  SyncerTask first = filesystem_task((sandbox.home() / "first").to_string());
  SyncerTask second = filesystem_task((sandbox.home() / "second").to_string());
  first.sync_module = second.sync_module = SyncModule::ImageUpload;
  seed({{"cloud-sync", task_list({first, second})}});
  EXPECT_TRUE(run_cloud_sync(false));
  EXPECT_TRUE(QTest::qWaitFor([] { return !process().is_busy(); }, scaled_ms(10000)));
  const auto finished = process().get_finished_tasks();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_TRUE(finished[0]->rendering_backend);
  EXPECT_TRUE(finished[1]->rendering_backend);
  EXPECT_NE(finished[0]->rendering_backend, finished[1]->rendering_backend);
  set_image_syncer(nullptr);
}

// A secret that cannot be loaded for want of a credential store is shown
// with what to do, and the run goes on with the other tasks: the task without
// its password would only fail as a refused login.
TEST_F(Launcher, ASecretThatCannotBeLoadedIsShownAndTheRunGoesOn) {
  FakeSecurePreferences store;
  store.script({5, "no keyring", -1});  // the store has no key chain
  set_secure_preferences(&store);
  SyncerTask webdav;
  webdav.sync_module = SyncModule::TwoWay;
  webdav.server_type = CloudServerType::WebDAV;
  auto options = std::make_shared<SyncerServerOptions_WebDAV>();
  options->server_url = "http://127.0.0.1:9/dav";
  options->username = "anna";
  options->data_directory = "lib";
  webdav.server_options = options;
  const std::string local = (sandbox.home() / "local").to_string();
  seed({{"cloud-sync", task_list({webdav, filesystem_task(local)})}});
  answer(1);
  EXPECT_TRUE(run_cloud_sync(false));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "No key-chain available.");
  ASSERT_EQ(informative.size(), 1u);
  EXPECT_EQ(informative[0].rfind("The desktop's credential store is not available", 0), 0u) << informative[0];
  EXPECT_TRUE(QTest::qWaitFor([] { return !process().is_busy(); }, scaled_ms(20000)));
  const Texts done = finished_directories();
  EXPECT_NE(std::find(done.begin(), done.end(), local), done.end()) << "the other task ran";
  for (const auto& task : process().get_finished_tasks())
    EXPECT_NE(task->server_type, CloudServerType::WebDAV) << "the task without its password ran";
  set_secure_preferences(nullptr);
}

TEST_F(Launcher, WithoutProgressTheTasksAreQueuedAndNoWindowOpens) {
  const std::string only = (sandbox.home() / "only").to_string();
  seed({{"cloud-sync", task_list({filesystem_task(only)})}});
  EXPECT_TRUE(run_cloud_sync(false));
  EXPECT_TRUE(QTest::qWaitFor([] { return !process().is_busy(); }, scaled_ms(10000)));
  EXPECT_EQ(finished_directories(), (Texts{only}));
  EXPECT_EQ(answerer.answered(), 0);
}

}  // namespace RunCloudSyncTest
