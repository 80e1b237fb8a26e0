// The cloud storage page of the preferences: what it shows for the stored
// tasks, how selection, adding and removing carry the edits, and what
// applying leaves in "preferences.cfg" (read back with Python) and in the
// credential store, also when the stored list or the store fails.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTest>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/sync/SyncerTaskList.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/cloud/Dialog_ServerMaintenance.h"
#include "desktop/cloud/Dialog_ServerMaintenance_ImageUpload.h"
#include "desktop/cloud/PreferencesPage_CloudSync.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/prefs/PreferencesPageTable.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/StoredSettingsFile.h"
#include "desktop/widgets/ElidedLabel.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/SecurePreferences.h"
#include "library/prefs/SecurePreferences_Qt.h"
#include "library/support/FakeSecurePreferences.h"
#include "library/support/FilesContaining.h"
#include "library/support/LogCapture.h"
#include "library/support/SettingsSandbox.h"
#include "support/CrashLogRecorder.h"

namespace PreferencesPage_CloudSyncTest {

using json = nlohmann::json;

// Both are unusual enough to be searched for in files, log lines and crash reports without chance
// hits. There are two so that a test can tell a newly typed password from one stored earlier.
const char* const kSecret = "Zq8-pass-aeq-71";
const char* const kOtherSecret = "Wv3-other-pass-55";

// Builds a task with the full set of keys that the page writes. Tests compare whole tasks with it,
// so a key added to the stored form has to be added here too.
json filesystem_task(const std::string& directory, bool enabled = true) {
  return {{"sync-module", "two-way"},
          {"server-backend", "filesystem"},
          {"enabled", enabled},
          {"server-options", {{"data-directory", directory}}},
          {"sync-options", {{"delete-local", false}, {"delete-remote", true}}}};
}

// Has no entry for the password, which belongs in the credential store. The task is disabled,
// unlike the filesystem one by default, so tests can see which task's state a page shows.
json webdav_task(const std::string& url, const std::string& user, const std::string& module = "image-upload") {
  json task = {{"sync-module", module},
               {"server-backend", "WebDAV"},
               {"enabled", false},
               {"server-options", {{"server-url", url}, {"username", user}, {"data-directory", "photos"}}}};
  // The options depend on the module: a two-way task carries the two delete flags, and any other
  // module gets the image upload's flag.
  task["sync-options"] = module == "two-way" ? json{{"delete-local", false}, {"delete-remote", true}}
                                             : json{{"upload-folders-without-images", true}};
  return task;
}

// A vector, so that one task is never taken for the list itself.
json task_list(const std::vector<json>& tasks, int interval = 0) {
  return {{"auto-sync-interval-secs", interval}, {"sync-tasks", json(tasks)}};
}

// Clicks a check box on its indicator, where a user clicks.
void click_box(QCheckBox* box) {
  // An assertion leaves just this helper, not the test that called it.
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

std::string webdav_key(const std::string& url, const std::string& user) { return user + "@" + url + "photos"; }

// Gives each test a settings sandbox, a fake credential store and recorders for the log, crash
// reports and message boxes. A test usually seeds tasks and passwords, queues answers for the
// dialogs, builds the page, works on it and applies, then reads the file and the store.
class CloudSyncPage : public testing::Test {
 protected:
  // Everything global that the page uses is installed before a test builds one. The former factory
  // is kept for TearDown().
  void SetUp() override {
    register_meta_types();
    before = RemoteStorageFactory::get_instance();
    RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
    AppPreferences_Qt::install(prefs);
    set_secure_preferences(&store);
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
  }
  void TearDown() override {
    // No byte of a password reaches a file, the log or a crash report.
    for (const char* secret : {kSecret, kOtherSecret}) {
      // The searches come first, while the sandbox still holds the files the test wrote. A test
      // that uses one of the two secrets is thereby checked for leaks without doing anything
      // itself.
      EXPECT_TRUE(files_containing(sandbox.settings_directory(), secret).empty()) << secret;
      for (const std::string& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
      for (const auto& report : crashes.reports()) {
        EXPECT_EQ(report.payload.find(secret), std::string::npos) << report.tag;
        EXPECT_EQ(report.context.find(secret), std::string::npos) << report.tag;
      }
    }
    // The store, the preferences and the sandbox belong to the fixture, so the global pointers and
    // the loaded settings are dropped before the members are destroyed. Pages are local to the
    // test bodies and are already gone here.
    set_secure_preferences(nullptr);
    ConfigFileRegistry::get_instance().reset();
    AppPreferences_Qt::install(nullptr);
    RemoteStorageFactory::set_instance(before);
  }
  // Goes through the registry, so a page built afterwards finds the section there. Seeding has to
  // come before the page, which reads its tasks while it is built.
  void seed(const json& preferences) {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().write_section("preferences", preferences).ok());
  }
  // Puts the entry straight into the fake's map, so it uses up none of the results scripted for
  // the page's own calls.
  void seed_password(const std::string& key, const std::string& password) {
    store.entries[{SyncerServerOptions_WebDAV::kCredentialService, key}] = password;
  }
  // "preferences" of the file on disk, read by Python.
  json stored() {
    // Reading the file itself shows what reached the disk, not what the registry holds in memory.
    // A file without the section gives a null value.
    const json all = read_stored_settings_file(sandbox.file("preferences.cfg"));
    return all.is_object() && all.contains("preferences") ? all["preferences"] : json();
  }
  // Notes the text and informative text of the next message box and closes it.
  void answer_box() {
    // Queues one answer, so it has to be called before the code that opens the box. Both lists
    // grow together and share their indexes. A widget that is not a message box is recorded as
    // such, which makes a later comparison fail with a readable text.
    answerer.then([this](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      boxes.push_back(box ? box->text().toStdString() : std::string("not a box"));
      informative.push_back(box ? box->informativeText().toStdString() : std::string());
      press_key(w, Qt::Key_Escape);
    });
  }
  // Reads the list's texts from its model, which the cast takes to be a string list model.
  static std::vector<std::string> lines(PreferencesPage_CloudSync& page) {
    auto* view = page.findChild<QListView*>("list_syncTasks");
    std::vector<std::string> out;
    for (const QString& line : static_cast<QStringListModel*>(view->model())->stringList())
      out.push_back(line.toStdString());
    return out;
  }
  // With nothing selected the current index is invalid and its row is -1, which is what tests
  // expect for no selection.
  static int current_row(PreferencesPage_CloudSync& page) {
    return page.findChild<QListView*>("list_syncTasks")->currentIndex().row();
  }
  // Clicks the middle of the row in the viewport, whose coordinates visualRect() uses. The
  // selection thus changes the way it does for a user, and with it the sub-pages.
  static void select(PreferencesPage_CloudSync& page, int row) {
    auto* view = page.findChild<QListView*>("list_syncTasks");
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(view->currentIndex().row(), row);
  }
  template <typename W>
  static W* child(QWidget& page, const char* name) {
    W* w = page.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Returns the name of the first direct child of the group box, or an empty string when the group
  // holds no server page. Deeper widgets are left out because they are the fields of the sub-page.
  static QString server_page_name(PreferencesPage_CloudSync& page) {
    auto* group = page.findChild<QGroupBox*>("group_serverParameters");
    for (QWidget* w : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) return w->objectName();
    return QString();
  }
  static QString syncer_page_name(PreferencesPage_CloudSync& page) {
    auto* group = page.findChild<QGroupBox*>("group_syncParameter");
    for (QWidget* w : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) return w->objectName();
    return QString();
  }
  // Answers the new task dialog with the named backend and mode buttons.
  void answer_new_task(const char* backend, const char* mode) {
    // The lambda runs later, when the dialog is up, and keeps the two pointers by value. The names
    // therefore have to live that long, as string literals do.
    answerer.then([backend, mode](QWidget* w) {
      for (const char* name : {backend, mode}) {
        auto* button = w->findChild<QRadioButton*>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
      }
      // Ends the dialog with 1, the value of QDialog::Accepted, so the caller takes the choice as
      // confirmed.
      static_cast<QDialog*>(w)->done(1);
    });
  }

  SettingsSandbox sandbox;
  LogCapture log;
  CrashLogRecorder crashes;
  std::shared_ptr<AppPreferences_Qt> prefs = std::make_shared<AppPreferences_Qt>();
  ScopedEnglishTexts texts;
  // Entries are keyed by service and key. A scripted result takes the place of the outcome of a
  // coming call, which is how the tests make the store refuse.
  FakeSecurePreferences store;
  RemoteStorageFactory* before = nullptr;
  ModalAnswerer answerer;
  // Tests that loop over cases clear both lists themselves, since they otherwise grow for the
  // whole test.
  std::vector<std::string> boxes;
  std::vector<std::string> informative;
};

TEST_F(CloudSyncPage, ShowsTheStoredTasks) {
  struct Case {
    const char* name;
    json preferences;  // null: nothing stored
    std::vector<std::string> lines;
    int row;                  // the current row
    bool enabled_box;         // "checkBox_enabled" enabled
    bool enabled_checked;     // and checked
    bool maintenance;         // "button_maintenance" enabled
    QString server_page;      // object name, empty for none
    QString syncer_page;
  };
  // The first task is selected on building, and its state fills the rest of the page. A missing
  // "enabled" counts as true, as the task with module "none" shows. That task has no server page
  // and no maintenance, while an unknown backend is listed as "none" and still offers maintenance
  // because its module is known.
  const Case cases[] = {
      {"no section", nullptr, {}, -1, false, false, false, "", ""},
      {"no cloud-sync", json{{"other", 1}}, {}, -1, false, false, false, "", ""},
      {"two tasks, the first selected",
       json{{"cloud-sync", task_list({filesystem_task("/data/a"), webdav_task("https://dav.example/", "bob")})}},
       {"two-way - filesystem - directory '/data/a'", "image-upload - WebDAV - WebDAV URL 'bob@https://dav.example/ / photos'"},
       0, true, true, true, "Partial_PrefsPage_Server_Filesystem", "Partial_PrefsPage_Syncer_TwoWay"},
      {"a WebDAV task first",
       json{{"cloud-sync", task_list({webdav_task("https://dav.example/", "bob")})}},
       {"image-upload - WebDAV - WebDAV URL 'bob@https://dav.example/ / photos'"}, 0, true, false, true,
       "Partial_PrefsPage_Server_WebDAV", "Partial_PrefsPage_Syncer_ImageUpload"},
      {"module none",
       json{{"cloud-sync", task_list({json{{"sync-module", "none"}, {"server-backend", "filesystem"},
                                           {"server-options", {{"data-directory", "/d"}}}}})}},
       {"none - filesystem - "}, 0, true, true, false, "", "Partial_PrefsPage_Syncer_ImageUpload"},
      {"an unknown backend",
       json{{"cloud-sync", task_list({json{{"sync-module", "two-way"}, {"server-backend", "ftp"},
                                           {"server-options", {{"host", "x"}}}}})}},
       {"two-way - none - "}, 0, true, true, true, "", "Partial_PrefsPage_Syncer_TwoWay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The registry is loaded anew, but the sandbox's file stays from case to case. The case with
    // nothing stored therefore has to come first, before anything has been seeded.
    ConfigFileRegistry::get_instance().reset();
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    if (!c.preferences.is_null()) seed(c.preferences);
    PreferencesPage_CloudSync page(nullptr);
    EXPECT_EQ(lines(page), c.lines);
    EXPECT_EQ(current_row(page), c.row);
    EXPECT_EQ(child<QCheckBox>(page, "checkBox_enabled")->isEnabled(), c.enabled_box);
    EXPECT_EQ(child<QCheckBox>(page, "checkBox_enabled")->isChecked(), c.enabled_checked);
    EXPECT_EQ(child<QPushButton>(page, "button_maintenance")->isEnabled(), c.maintenance);
    EXPECT_EQ(server_page_name(page), c.server_page);
    EXPECT_EQ(syncer_page_name(page), c.syncer_page);
    EXPECT_EQ(child<QPushButton>(page, "button_add")->text(), "Add");
    EXPECT_EQ(child<QGroupBox>(page, "group_serverParameters")->title(), "Cloud server");
    EXPECT_EQ(child<QGroupBox>(page, "group_syncParameter")->title(), "Sync options");
    EXPECT_EQ(child<QCheckBox>(page, "checkBox_autoCloseSyncWindow")->text(),
              "Auto-close sync window after successful sync");
  }
  // Unknown modules and backends are not damage: none of the cases may report an error.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CloudSyncPage, ApplyingAnEmptyPageWritesAnEmptyList) {
  {
    PreferencesPage_CloudSync page(nullptr);
    // Applied without a task or an edit, so the section and its defaults come into being through
    // this call.
    page.apply();
  }
  // An empty list is written as null, not as an empty array. The extra parentheses keep the macro
  // from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(stored()["cloud-sync"], (json{{"auto-sync-interval-secs", 0}, {"sync-tasks", nullptr}}));
}

TEST_F(CloudSyncPage, KeepsTheIntervalAndAnUnknownBackendsTask) {
  // The "host" option belongs to no backend shown here. It stands for data that the page cannot
  // interpret and still has to carry through.
  const json unknown = {{"sync-module", "two-way"}, {"server-backend", "ftp"}, {"enabled", true},
                        {"server-options", {{"host", "x"}}}, {"sync-options", {{"delete-local", false}, {"delete-remote", true}}}};
  seed({{"cloud-sync", task_list({filesystem_task("/data/a"), unknown}, 600)}, {"other", "kept"}});
  {
    PreferencesPage_CloudSync page(nullptr);
    select(page, 1);
    // The check box works for such a task as well and turns its stored true into false. This way
    // the task is really edited, and keeping it is more than leaving it alone.
    click_box(child<QCheckBox>(page, "checkBox_enabled"));
    page.apply();
  }
  json expected_unknown = unknown;
  expected_unknown["enabled"] = false;
  const json written = stored();
  EXPECT_EQ(written["other"], "kept");
  EXPECT_EQ(written["cloud-sync"]["auto-sync-interval-secs"], 600);
  // Compares the complete tasks in their order: the first is untouched, and the second differs
  // from its stored form in "enabled" alone.
  EXPECT_EQ(written["cloud-sync"]["sync-tasks"], json::array({filesystem_task("/data/a"), expected_unknown}));
}

TEST_F(CloudSyncPage, SelectingAnotherTaskStoresTheEditsOfTheFirst) {
  seed({{"cloud-sync", task_list({filesystem_task("/data/a"), filesystem_task("/data/b")})}});
  {
    PreferencesPage_CloudSync page(nullptr);
    // Three edits to the first task, each the opposite of its seeded value: enabled and the server
    // flag go to false, the local flag to true. They have to outlive the sub-pages, which are
    // about to show the second task.
    click_box(child<QCheckBox>(page, "checkBox_enabled"));
    click_box(child<QCheckBox>(page, "checkBox_deleteOnServer"));
    click_box(child<QCheckBox>(page, "checkBox_deleteLocally"));
    select(page, 1);
    // B's own sub-pages, with B's values.
    EXPECT_TRUE(child<QCheckBox>(page, "checkBox_enabled")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(page, "checkBox_deleteOnServer")->isChecked());
    // Looked at before apply(), so the change of selection alone must have carried the edits into
    // the list.
    const SyncerTask& a = page.get_task_list().tasks[0];
    EXPECT_FALSE(a.enabled);
    EXPECT_FALSE(a.two_way_options.delete_remote);
    EXPECT_TRUE(a.two_way_options.delete_local);
    page.apply();
  }
  const json tasks = stored()["cloud-sync"]["sync-tasks"];
  EXPECT_EQ(tasks[0]["enabled"], false);
  EXPECT_EQ(tasks[0]["sync-options"], (json{{"delete-local", true}, {"delete-remote", false}}));
  // The second task was selected when the page was applied. Edits stored into the wrong task would
  // show here.
  EXPECT_EQ(tasks[1], filesystem_task("/data/b"));
}

TEST_F(CloudSyncPage, AddingATaskKeepsTheEditsOfTheSelectedOneAndSelectsTheNewOne) {
  struct Case {
    const char* backend;
    const char* mode;
    std::string line;
    QString server_page;
    QString syncer_page;
    json options;  // the new task's "sync-options"
  };
  // A new task has no address or directory yet, so its line ends in empty quotes. The options are
  // the defaults written for a task nobody has edited further: local deletion off and remote
  // deletion on, or empty folders uploaded.
  const Case cases[] = {
      {"radioButton_backend_filesystem", "radioButton_mode_twoway", "two-way - filesystem - directory ''",
       "Partial_PrefsPage_Server_Filesystem", "Partial_PrefsPage_Syncer_TwoWay",
       {{"delete-local", false}, {"delete-remote", true}}},
      {"radioButton_backend_wavdav", "radioButton_mode_imageupload", "image-upload - WebDAV - WebDAV URL ''",
       "Partial_PrefsPage_Server_WebDAV", "Partial_PrefsPage_Syncer_ImageUpload",
       {{"upload-folders-without-images", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    ConfigFileRegistry::get_instance().reset();
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    seed({{"cloud-sync", task_list({filesystem_task("/data/a")})}});
    {
      PreferencesPage_CloudSync page(nullptr);
      // An edit still pending on the first task when the new one is added. Adding moves the
      // selection and must store it on the way.
      click_box(child<QCheckBox>(page, "checkBox_deleteOnServer"));
      // Queued ahead of the click, which does not return until the dialog is closed.
      answer_new_task(c.backend, c.mode);
      QTest::mouseClick(child<QPushButton>(page, "button_add"), Qt::LeftButton);
      ASSERT_EQ(lines(page).size(), 2);
      EXPECT_EQ(lines(page)[1], c.line);
      EXPECT_EQ(current_row(page), 1);
      EXPECT_TRUE(child<QCheckBox>(page, "checkBox_enabled")->isEnabled());
      EXPECT_TRUE(child<QCheckBox>(page, "checkBox_enabled")->isChecked());
      EXPECT_EQ(server_page_name(page), c.server_page);
      EXPECT_EQ(syncer_page_name(page), c.syncer_page);
      page.apply();
    }
    const json tasks = stored()["cloud-sync"]["sync-tasks"];
    ASSERT_EQ(tasks.size(), 2u);
    // Seeded as true and switched off before the task was added, so false proves that the edit was
    // kept.
    EXPECT_EQ(tasks[0]["sync-options"]["delete-remote"], false);
    EXPECT_EQ(tasks[1]["enabled"], true);
    EXPECT_EQ(tasks[1]["sync-options"], c.options);
  }
}

TEST_F(CloudSyncPage, ACancelledNewTaskDialogAddsNothing) {
  seed({{"cloud-sync", task_list({filesystem_task("/data/a")})}});
  PreferencesPage_CloudSync page(nullptr);
  answerer.then([](QWidget* w) { press_key(w, Qt::Key_Escape); });
  QTest::mouseClick(child<QPushButton>(page, "button_add"), Qt::LeftButton);
  // Shows that the dialog did open and was closed by Escape. Without this, a button that does
  // nothing would pass the test too.
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(lines(page).size(), 1);
  EXPECT_EQ(current_row(page), 0);
}

TEST_F(CloudSyncPage, RemovingATaskRemovesItsSecretOnlyWhenItWasStored) {
  const std::string url = "https://dav.example/";
  seed({{"cloud-sync", task_list({webdav_task(url, "bob"), filesystem_task("/data/a")})}});
  seed_password(webdav_key(url, "bob"), kSecret);
  {
    PreferencesPage_CloudSync page(nullptr);
    // Removes the WebDAV task, which is the first in the list and so selected since the page was
    // built.
    QTest::mouseClick(child<QPushButton>(page, "button_remove"), Qt::LeftButton);
    EXPECT_EQ(lines(page), std::vector<std::string>{"two-way - filesystem - directory '/data/a'"});
    // Nothing is selected after a removal, although one task is left. The enabled box and the
    // maintenance button are therefore off, and the server group is empty.
    EXPECT_EQ(current_row(page), -1);
    EXPECT_FALSE(child<QCheckBox>(page, "checkBox_enabled")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(page, "button_maintenance")->isEnabled());
    EXPECT_EQ(server_page_name(page), "");
    // A task added and removed again had no secret to remove.
    answer_new_task("radioButton_backend_wavdav", "radioButton_mode_twoway");
    QTest::mouseClick(child<QPushButton>(page, "button_add"), Qt::LeftButton);
    // The task just added is the selected one, so this removes it again and leaves the stored
    // filesystem task alone.
    QTest::mouseClick(child<QPushButton>(page, "button_remove"), Qt::LeftButton);
    seed_password(webdav_key("", "") , kOtherSecret);
    page.apply();
  }
  EXPECT_EQ(store.entries.count({SyncerServerOptions_WebDAV::kCredentialService, webdav_key(url, "bob")}), 0u);
  EXPECT_EQ(store.entries.count({SyncerServerOptions_WebDAV::kCredentialService, webdav_key("", "")}), 1u);
  EXPECT_EQ(stored()["cloud-sync"]["sync-tasks"], json::array({filesystem_task("/data/a")}));
  // A task that was never stored must not lead to an error box on its way out.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CloudSyncPage, APasswordTypedOnThePageGoesOnlyIntoTheStore) {
  const std::string url = "https://dav.example/";
  seed({{"cloud-sync", task_list({webdav_task(url, "bob")})}});
  seed_password(webdav_key(url, "bob"), kOtherSecret);
  {
    PreferencesPage_CloudSync page(nullptr);
    auto* password = child<QLineEdit>(page, "lineEdit_password");
    // Loaded from the store while the page was built, since the settings hold no password.
    EXPECT_EQ(password->text().toStdString(), kOtherSecret);
    // The display text is what the field paints, so it must be masked although the field holds the
    // password itself.
    EXPECT_NE(password->displayText().toStdString(), kOtherSecret);
    // Selecting everything first makes the typed password replace the loaded one instead of being
    // added to it.
    password->selectAll();
    QTest::keyClicks(password, QString::fromUtf8(kSecret));
    page.apply();
  }
  EXPECT_EQ((store.entries[{SyncerServerOptions_WebDAV::kCredentialService, webdav_key(url, "bob")}]), kSecret);
  // Compares the whole object, so a password written under any name beside the three expected keys
  // would be found.
  EXPECT_EQ(stored()["cloud-sync"]["sync-tasks"][0]["server-options"],
            (json{{"server-url", url}, {"username", "bob"}, {"data-directory", "photos"}}));
}

TEST_F(CloudSyncPage, ChoosingADataDirectoryChangesTheTasksLineAtOnce) {
  seed({{"cloud-sync", task_list({filesystem_task("/data/a")})}});
  const Path chosen = sandbox.home() / "Gem\xC3\xBC" "se Ordner";
  std::filesystem::create_directories(chosen.to_string());
  PreferencesPage_CloudSync page(nullptr);
  // The path is given with a final slash, and both the list and the label have to show it without.
  answerer.then_directory(QString::fromStdString(chosen.to_string() + "/"));
  QTest::mouseClick(child<QPushButton>(page, "button_setDirectory"), Qt::LeftButton);
  // No apply() comes before this: the line in the list follows the choice directly.
  EXPECT_EQ(lines(page), std::vector<std::string>{"two-way - filesystem - directory '" + chosen.to_string() + "'"});
  EXPECT_EQ(child<ElidedLabel>(page, "label_directory")->full_text().toStdString(), chosen.to_string());
}

TEST_F(CloudSyncPage, TheAutoCloseFlagGoesIntoTheApplicationPreferences) {
  for (bool value : {true, false}) {
    // The opposite value is set before the page is built, because the page reads it then. One
    // click leads to the value wanted, and it has to be stored for true as well as for false.
    prefs->set_auto_close_sync_window(!value);
    PreferencesPage_CloudSync page(nullptr);
    EXPECT_EQ(child<QCheckBox>(page, "checkBox_autoCloseSyncWindow")->isChecked(), !value);
    click_box(child<QCheckBox>(page, "checkBox_autoCloseSyncWindow"));
    page.apply();
    EXPECT_EQ(prefs->get_auto_close_sync_window(), value);
  }
}

TEST_F(CloudSyncPage, TheMaintenanceButtonOpensTheDialogOfTheTasksModule) {
  seed({{"cloud-sync", task_list({filesystem_task("/data/a"), webdav_task("https://dav.example/", "bob")})}});
  PreferencesPage_CloudSync page(nullptr);
  std::vector<QString> opened;
  // Both answers are queued before the first click and are used up in order, one for each dialog.
  // The first task is two-way and the second an image upload, so two different dialogs must be
  // recorded.
  for (int i = 0; i < 2; ++i)
    answerer.then([&opened](QWidget* w) {
      opened.push_back(w->objectName());
      press_key(w, Qt::Key_Escape);
    });
  QTest::mouseClick(child<QPushButton>(page, "button_maintenance"), Qt::LeftButton);
  select(page, 1);
  QTest::mouseClick(child<QPushButton>(page, "button_maintenance"), Qt::LeftButton);
  EXPECT_EQ(opened, (std::vector<QString>{"Dialog_ServerMaintenance", "Dialog_ServerMaintenance_ImageUpload"}));
}

// Damaged lists: whatever could not be read is written back as it was.
TEST_F(CloudSyncPage, AListThatReadsInPartKeepsWhatItCouldNotRead) {
  // The damage is "enabled" holding a string where a boolean belongs. The rest looks like an
  // ordinary task, so this one value decides.
  const json damaged = {{"sync-module", "two-way"}, {"server-backend", "filesystem"}, {"enabled", "yes"},
                        {"server-options", {{"data-directory", "/c"}}}};
  struct Case {
    const char* name;
    json cloud_sync;
    std::vector<std::string> lines;
    bool box;                 // an error box at building
    const char* informative;  // its informative text
    json written;             // "cloud-sync" after the new task was added and applied (null: as seeded)
  };
  // The fourth and fifth tasks are sound but stand behind the damaged one. Reading stops at the
  // third, so the page cannot show them either, and their loss would go unnoticed without this
  // test.
  const std::vector<json> five = {filesystem_task("/a"), filesystem_task("/b"), damaged, filesystem_task("/d"),
                                  filesystem_task("/e")};
  // The task as the new task dialog creates it: enabled, without a directory and with the default
  // flags.
  const json added = {{"sync-module", "two-way"}, {"server-backend", "filesystem"}, {"enabled", true},
                      {"server-options", {{"data-directory", ""}}},
                      {"sync-options", {{"delete-local", false}, {"delete-remote", true}}}};
  const char* in_part = "The sync tasks from the damaged one onwards cannot be shown. They are kept unchanged in the settings.";
  const char* kept = "The sync tasks in the settings cannot be read. They are kept unchanged, and changes to the sync "
                     "tasks made here are not saved.";
  // In the first case the new task goes behind the last readable one and before the unread rest:
  // a, b, new, damaged, d, e, and the interval stays 600. In the other three the value does not
  // have the form of a task list. Then nothing is written back, even where a task could be shown,
  // and the seeded value must remain.
  const Case cases[] = {
      {"a damaged third of five", task_list(five, 600),
       {"two-way - filesystem - directory '/a'", "two-way - filesystem - directory '/b'"}, true, in_part,
       {{"auto-sync-interval-secs", 600},
        {"sync-tasks", json::array({filesystem_task("/a"), filesystem_task("/b"), added, damaged,
                                    filesystem_task("/d"), filesystem_task("/e")})}}},
      {"cloud-sync a number", 17, {}, true, kept, nullptr},
      {"sync-tasks an object", {{"sync-tasks", {{"x", filesystem_task("/a")}}}},
       {"two-way - filesystem - directory '/a'"}, true, kept, nullptr},
      {"sync-tasks a string", {{"sync-tasks", "none"}}, {}, true, kept, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    informative.clear();
    ConfigFileRegistry::get_instance().reset();
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    seed({{"cloud-sync", c.cloud_sync}, {"other", 1}});
    // The box opens while the page is being built, so the answer has to be waiting already.
    if (c.box) answer_box();
    {
      PreferencesPage_CloudSync page(nullptr);
      EXPECT_EQ(lines(page), c.lines);
      ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
      if (c.box) {
        // Without a reader's error the text stands alone in the box.
        EXPECT_TRUE(informative[0] == c.informative || boxes[0] == c.informative) << boxes[0];
      }
      answer_new_task("radioButton_backend_filesystem", "radioButton_mode_twoway");
      QTest::mouseClick(child<QPushButton>(page, "button_add"), Qt::LeftButton);
      page.apply();
      // Applying twice must give the same result as once. A page that added the unread tasks at
      // each write would leave them in the file twice.
      page.apply();
    }
    const json preferences = stored();
    EXPECT_EQ(preferences["other"], 1);
    // For the cases with a null expectation the seeded value is the measure, so the task added
    // above must not have been saved.
    EXPECT_EQ(preferences["cloud-sync"], c.written.is_null() ? c.cloud_sync : c.written);
    // What was written reads again, tasks and all.
    SyncerTaskList again;
    if (c.written.is_object()) {
      (void)again.from_json(preferences["cloud-sync"]);
      // The three are a, b and the new one. Reading stops at the damaged task again, so the
      // returned error is expected and set aside.
      EXPECT_EQ(again.tasks.size(), 3u);
    }
  }
}

TEST_F(CloudSyncPage, SecretsThatDidNotLoadAreNeverStoredOver) {
  const std::string url = "https://dav.example/";
  // Three tasks with the same address and different users, hence three separate keys in the store.
  // The refused one lies in the middle, so the neighbours on both sides can be checked.
  seed({{"cloud-sync", task_list({webdav_task(url, "ann"), webdav_task(url, "bob"), webdav_task(url, "cid")})}});
  seed_password(webdav_key(url, "ann"), "ann-pw");
  seed_password(webdav_key(url, "bob"), kSecret);
  seed_password(webdav_key(url, "cid"), "cid-pw");
  // The keyring refuses the second read only.
  store.script({});
  // The empty result queued before this one lets the first read through, so the refusal meets
  // Bob's. The third read finds nothing scripted and works as usual.
  store.script({9, "locked", -1});
  answer_box();
  {
    PreferencesPage_CloudSync page(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    // The box has to name the task concerned by its line in the list, and must leave out those
    // whose passwords did load.
    EXPECT_NE(informative[0].find("image-upload - WebDAV - WebDAV URL 'bob@https://dav.example/ / photos'"),
              std::string::npos)
        << informative[0];
    EXPECT_EQ(informative[0].find("ann@"), std::string::npos);
    // Bob's task is edited, but not its password: its address now names another key.
    select(page, 1);
    auto* address = child<QLineEdit>(page, "lineEdit_serverURL");
    address->setFocus();
    QTest::keyClicks(address, "dav");
    QTest::keyClick(address, Qt::Key_Return);
    page.apply();
  }
  const std::string service = SyncerServerOptions_WebDAV::kCredentialService;
  // The page shows no password for Bob because the read failed, not because there is none. Taking
  // the empty field as a new value would destroy the stored entry or leave an empty one under the
  // new key.
  EXPECT_EQ((store.entries[{service, webdav_key(url, "bob")}]), kSecret);
  EXPECT_EQ(store.entries.count({service, webdav_key(url + "dav/", "bob")}), 0u);
  EXPECT_EQ((store.entries[{service, webdav_key(url, "ann")}]), "ann-pw");
  EXPECT_EQ((store.entries[{service, webdav_key(url, "cid")}]), "cid-pw");
  // Still just the box from building the page: applying has nothing to store for Bob and so
  // nothing to report.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CloudSyncPage, APasswordTypedAgainIsStoredAfterAFailedLoad) {
  const std::string url = "https://dav.example/";
  seed({{"cloud-sync", task_list({webdav_task(url, "bob")})}});
  seed_password(webdav_key(url, "bob"), kOtherSecret);
  // Scripted before the page exists, so it meets the read that loads the password while the page
  // is built.
  store.script({9, "locked", -1});
  answer_box();
  {
    PreferencesPage_CloudSync page(nullptr);
    auto* password = child<QLineEdit>(page, "lineEdit_password");
    EXPECT_TRUE(password->text().isEmpty());
    // Typing gives the page a password of its own. From here on the failed load no longer holds it
    // back, and the old entry may be replaced.
    QTest::keyClicks(password, QString::fromUtf8(kSecret));
    page.apply();
  }
  EXPECT_EQ((store.entries[{SyncerServerOptions_WebDAV::kCredentialService, webdav_key(url, "bob")}]), kSecret);
}

TEST_F(CloudSyncPage, AStoreThatFailsForOneTaskShowsOneBoxAndStoresTheOthers) {
  const std::string url = "https://dav.example/";
  seed({{"cloud-sync", task_list({webdav_task(url, "ann"), webdav_task(url, "bob")})}});
  seed_password(webdav_key(url, "ann"), "old-ann");
  seed_password(webdav_key(url, "bob"), "old-bob");
  PreferencesPage_CloudSync page(nullptr);
  for (int row : {0, 1}) {
    // Selecting the second row also takes the first password out of the field and into its task,
    // so both are pending when the page is applied.
    select(page, row);
    auto* password = child<QLineEdit>(page, "lineEdit_password");
    password->selectAll();
    QTest::keyClicks(password, row == 0 ? "new-ann" : "new-bob");
  }
  // Scripted after the page has loaded its passwords, so the failure meets the first write, which
  // is Ann's.
  store.script({9, "locked", -1});
  answer_box();
  page.apply();
  EXPECT_EQ(boxes.size(), 1u);
  const std::string service = SyncerServerOptions_WebDAV::kCredentialService;
  EXPECT_EQ((store.entries[{service, webdav_key(url, "ann")}]), "old-ann");
  // Bob's write comes after the one that failed. Applying must go on to the remaining tasks and
  // not stop at the first error.
  EXPECT_EQ((store.entries[{service, webdav_key(url, "bob")}]), "new-bob");
}

// A store that is not there says so and what to do; another failure of the
// store is shown as it stands.
TEST_F(CloudSyncPage, AStoreThatIsNotAvailableSaysWhatToDo) {
  struct Case {
    int code;
    bool advised;
  };
  // Codes 5 and 6 must lead to the advice and code 4 must not. The error text is empty in each
  // case, so the code alone decides.
  for (const Case& c : {Case{5, true}, Case{6, true}, Case{4, false}}) {
    SCOPED_TRACE(c.code);
    boxes.clear();
    informative.clear();
    const std::string url = "https://dav.example/";
    seed({{"cloud-sync", task_list({webdav_task(url, "ann")})}});
    PreferencesPage_CloudSync page(nullptr);
    select(page, 0);
    auto* password = child<QLineEdit>(page, "lineEdit_password");
    password->selectAll();
    QTest::keyClicks(password, "new-ann");
    // Comes after building and typing, since a read during building would otherwise use up the
    // result meant for the write.
    store.script({c.code, "", -1});
    answer_box();
    page.apply();
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the text begins with the advice.
    EXPECT_EQ(informative[0].rfind("The desktop's credential store is not available", 0) == 0, c.advised)
        << informative[0];
  }
}

TEST_F(CloudSyncPage, AFailedWriteOfTheListIsShown) {
  // A settings file that could not be read is never written over.
  ConfigFileRegistry::get_instance().reset();
  // Written past the registry and after its reset, so the next load meets a file it cannot parse.
  // That load is meant to fail, and its result is dropped.
  std::ofstream(sandbox.file("preferences.cfg").to_string()) << "\x07garbage";
  (void)ConfigFileRegistry::get_instance().load_all();
  PreferencesPage_CloudSync page(nullptr);
  // Queued after the page was built, so the box recorded here belongs to apply().
  answer_box();
  page.apply();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CloudSyncPage, ApplyingKeepsWhatOthersWriteIntoTheSectionMeanwhile) {
  seed({{"cloud-sync", task_list({filesystem_task("/data/a")})}, {"counter", 0}});
  PreferencesPage_CloudSync page(nullptr);
  std::atomic<bool> stop{false};
  // A plain integer is enough: the thread alone changes it, and the test reads it after join().
  int increments = 0;
  std::thread other([&] {
    while (!stop.load()) {
      (void)ConfigFileRegistry::get_instance().update_section("preferences", [](json& section) {
        // The change is made inside the update, on the section as it stands at that moment.
        // Reading and writing in two separate calls could lose increments by itself.
        section["counter"] = section.value("counter", 0) + 1;
      });
      ++increments;
    }
  });
  // Applies many times so that some of the writes fall between two increments. The page is a
  // widget, so this stays on the test's own thread.
  for (int i = 0; i < 40; ++i) page.apply();
  stop = true;
  other.join();
  // If applying wrote back a section it had read earlier, the counter would fall back, say from 7
  // to 5, and end below the number of increments. It is compared in memory here and on disk below.
  EXPECT_EQ(ConfigFileRegistry::get_instance().read_section("preferences")["counter"], increments);
  EXPECT_EQ(stored()["counter"], increments);
}

// In the real preferences dialog: leaving the section applies it.
TEST_F(CloudSyncPage, LeavingTheSectionAppliesItAndCancellingLaterKeepsIt) {
  std::map<int, PreferencesPageMaker> saved;
  // Takes the makers away from all sections but 22, the one under test, so the dialog does not
  // build the other pages. set_maker() returns the former maker, which is kept for putting back.
  for (PreferencesSection& section : PreferencesPageTable::sections())
    if (section.id != 22) saved[section.id] = PreferencesPageTable::set_maker(section.id, PreferencesPageMaker());
  seed({{"cloud-sync", task_list({filesystem_task("/data/a")})}});
  {
    QtDialogPreferences dialog(nullptr);
    dialog.show();
    dialog.show_section(22);
    auto* page = dynamic_cast<PreferencesPage_CloudSync*>(dialog.page_of(22));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.section_on_display(), 22);
    click_box(child<QCheckBox>(*page, "checkBox_enabled"));
    EXPECT_FALSE(child<QCheckBox>(*page, "checkBox_enabled")->isChecked());
    // Going to another section is the step that applies the page just left. The other section
    // needs no page of its own for this.
    dialog.show_section(4);
    EXPECT_EQ(dialog.section_on_display(), 4);
    // Ends the dialog with 0, which is QDialog::Rejected. What was applied on leaving the section
    // must not be taken back by it.
    dialog.done(0);
  }
  // The table is global, so the makers go back for the tests that run later in the same process.
  for (auto& [id, make] : saved) PreferencesPageTable::set_maker(id, make);
  EXPECT_EQ(stored()["cloud-sync"]["sync-tasks"][0]["enabled"], false);
}

// The real desktop credential store: the throwaway keyring of the test services.
class CloudSyncPageKeyring : public CloudSyncPage {
 protected:
  // Runs once before the first test of this suite, so the address of the bus is in place before a
  // test uses the store. Without the variable the environment stays untouched.
  static void SetUpTestSuite() {
    const char* bus = getenv("VINDRAL_TEST_SECRET_BUS");
    // The store connects to the throwaway bus only.
    if (bus && *bus) setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
  }
  void SetUp() override {
    const char* bus = getenv("VINDRAL_TEST_SECRET_BUS");
    // The skip returns from here, before the base class sets anything up, and the test body is not
    // run.
    if (!bus || !*bus) GTEST_SKIP() << "no throwaway credential store (scripts/test starts one)";
    CloudSyncPage::SetUp();
    // Has to follow the base class's SetUp(), which installs the fake store. The shared TearDown()
    // takes the pointer away again before this member is destroyed.
    set_secure_preferences(&keyring);
  }
  SecurePreferences_Qt keyring;
};

TEST_F(CloudSyncPageKeyring, StoresLoadsAndRemovesTheWebDAVPassword) {
  // The keyring is shared by everything that runs on the same bus and can hold entries of earlier
  // runs. A random host gives each run a key of its own, so the field is expected to start empty.
  const std::string url = "https://dav-" + random_alphanumeric_string(8) + ".example/";
  const std::string service = SyncerServerOptions_WebDAV::kCredentialService;
  const std::string key = webdav_key(url, "bob");
  seed({{"cloud-sync", task_list({webdav_task(url, "bob")})}});
  {
    PreferencesPage_CloudSync page(nullptr);
    auto* password = child<QLineEdit>(page, "lineEdit_password");
    EXPECT_TRUE(password->text().isEmpty());
    QTest::keyClicks(password, kSecret);
    page.apply();
  }
  // Asks the keyring directly, so the answer does not depend on what the page believes it has
  // stored.
  VNResult<std::string> stored_password = keyring.read_text_synchronous(service, key);
  // Has to stop the test on failure, since the next line takes the value out of the result.
  ASSERT_TRUE(stored_password.has_value());
  EXPECT_EQ(stored_password.value(), kSecret);
  {
    // Loaded again when the page is built, and removed with its task.
    PreferencesPage_CloudSync page(nullptr);
    EXPECT_EQ(child<QLineEdit>(page, "lineEdit_password")->text().toStdString(), kSecret);
    QTest::mouseClick(child<QPushButton>(page, "button_remove"), Qt::LeftButton);
    // The scope ends after this, so the lookup below happens with the removal applied and the page
    // destroyed. The key must then give no value at all, not an empty password.
    page.apply();
  }
  EXPECT_FALSE(keyring.read_text_synchronous(service, key).has_value());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace PreferencesPage_CloudSyncTest
