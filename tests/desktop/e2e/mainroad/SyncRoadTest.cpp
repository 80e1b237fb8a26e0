// Cloud sync from the File menu of the real program in this process: a
// two-way task over a local folder and one over the test WebDAV server, run
// from File › "Run cloud sync" through its progress window; the libraries
// and servers are then read by the sync trees' checker. A foreign lock on
// the server blocks the run, a sync state that cannot be saved is shown as
// the run's error once the run has gone through, and a wrong password closes
// the window with the password message while the next task still runs, so
// that quitting is refused until it ends. A folder whose access list leaves
// the active user out stays on the server, and the server's root
// description reaches a library root without one, or with only the default
// that a start wrote. Entries named like the program's temporaries, on the
// server and carried into the library, stay through two syncs and a restart;
// on a server of endless nesting only the deepest folder the sync follows
// is left out, as the run's listed error; a folder another system moves
// out of one it removes takes along what lay too deep in it in the library;
// a photo another system moves into a server folder the library first met
// unlistable stays in the library, named, until that folder lists; a photo
// deleted here and restored after another computer renamed its folder away
// becomes a photo of its own beside the one the sync brought back; a photo
// moved into another's server directory without its annotation is kept.
// Two computers on one WebDAV task that both edited a bundle: the second to
// sync finds its version kept as a conflict copy, and its window names the
// copy without counting it as an error.
// The tasks can also be set up in the preferences: a local folder chosen in
// the directory chooser and the WebDAV server with a login check, then the
// server lock removed through the maintenance dialog.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTextDocument>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/SysCalls.h"
#include "base/locks/ChangeOperation.h"
#include "cloud/support/WebDAVFaultProxy.h"
#include "cloud/support/WebDAVFaultServer.h"
#include "cloud/support/WebDAVTestServer.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/cloud/Dialog_NewSyncTask.h"
#include "desktop/cloud/Dialog_ServerMaintenance.h"
#include "desktop/cloud/Dialog_SyncProgress.h"
#include "desktop/cloud/PreferencesPage_CloudSync.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/StoredSettingsFile.h"
#include "desktop/widgets/WrappableText.h"
#include "editcore/document/VNMFile.h"
#include "library/support/FilesContaining.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/ApplicationNames.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/MoveEntityLogic.h"
#include "library/operations/NewProjectFolder.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/operations/RenameResult.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Company.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "support/DeadProcessId.h"
#include "support/SourceTree.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace sync_road_test {

std::vector<std::string> files_under(const std::string& dir);

using nlohmann::json;
using road_steps::click_indicator;
using road_steps::menu_entry;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

const char* const kBlocked = "Server blocked by another client. Please retry at a later time.";
const char* const kPasswordMessage = "Cannot log in, please check your username and password in the sync settings.";
const char* const kQuitRefused = "Cannot quit program now because cloud synchronization is currently in progress.";

// What a command writes to its standard output and standard error, and whether it succeeded.
bool command_output(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return pclose(pipe) == 0;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A WebDAV two-way task of the test account on the server at url.
json webdav_task(const std::string& url, const std::string& user, const std::string& directory) {
  return {{"sync-module", "two-way"},
          {"server-backend", "WebDAV"},
          {"enabled", true},
          {"server-options", {{"server-url", url}, {"username", user}, {"data-directory", directory}}}};
}

json folder_task(const std::string& directory) {
  return {{"sync-module", "two-way"},
          {"server-backend", "filesystem"},
          {"enabled", true},
          {"server-options", {{"data-directory", directory}}}};
}

// What one run of the progress window showed.
// The descriptions of the tasks the runner starts, told on its thread.
class TaskStarts : public SyncerCallbacks {
 public:
  void on_start_sync_task(CloudServerType, std::string descr) override {
    std::lock_guard<std::mutex> lock(mutex_);
    started_.push_back(std::move(descr));
  }
  std::vector<std::string> started() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> started_;
};

struct Seen {
  std::vector<std::string> started;  // the tasks the runner started, in order
  std::vector<std::string> tasks;    // the task lines seen in the window, each once, in order
  std::vector<std::string> actions;  // the current-action lines, each once, in order
  std::vector<std::string> boxes;    // texts of the message boxes, in order
  std::vector<std::string> box_causes;  // their informative texts (an error's cause), in the same order
  std::vector<std::string> box_details;  // their detailed texts, in the same order
  std::string button;                // the window's button text at its end
  std::string progress;              // the progress bar's text when the button offered "Close"
  std::vector<std::string> errors;   // the window's listed errors then, as plain text
  std::vector<std::string> conflict_copies;  // the window's listed conflict copies then
  std::string stopping;              // the button's text right after the test pressed it to stop
  bool window = false;               // the progress window showed
  int widest = 0;                    // the progress window's widest frame seen (pixels)
  int screen_width = 0;              // the width available on its screen then (pixels)
  bool closed_by_itself = false;     // it went without the test pressing its button
};

class SyncRoad : public testing::Test {
 protected:
  void SetUp() override {
    const char* bus = std::getenv("VINDRAL_TEST_SECRET_BUS");
    if (!bus || !*bus) GTEST_SKIP() << "no throwaway credential store (scripts/test starts one)";
    // The program's credential store talks to the throwaway keyring only.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
    ASSERT_TRUE(webdav.ok());
    ASSERT_TRUE(root_.isValid());
    use_program_home(root_.path());
    ConfigFileRegistry::get_instance().reset();
    directory = "road-" + random_alphanumeric_string(8);
    ASSERT_EQ(webdav.request("MKCOL", directory + "/"), 201);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("folder-server"))));
  }
  void TearDown() override { ConfigFileRegistry::get_instance().reset(); }

  std::string path(const std::string& relative) const { return root_.filePath(QString::fromStdString(relative)).toStdString(); }
  std::string webdav_tree() const { return webdav.tree() + "/" + directory; }

  // The configuration file with the given sync tasks (of the home at home, when given).
  void store_tasks(const json& tasks, QString home = QString()) {
    const json file = {{"filetype", "Vindral-config-file"},
                       {"version", 1},
                       {"preferences", {{"cloud-sync", {{"sync-tasks", tasks}}}}}};
    if (home.isEmpty()) home = root_.path();
    const QString settings = home + "/config/" + kOrganizationName + "/Vindral/settings";
    ASSERT_TRUE(QDir().mkpath(settings));
    auto bytes = StoredTextCodec::encode(file.dump(), 1);
    ASSERT_TRUE(bytes.ok());
    QFile out(settings + "/preferences.cfg");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.value().data()), static_cast<qint64>(bytes.value().size()));
  }

  // A folder with one photo titled title in the running program's library; a
  // side above 48 gives a photo of noise, so that its file is large.
  static bool make_library_content(const std::string& library, int side = 48, const std::string& title = "Wall") {
    auto folder = ProjectFolder::create(Path(library) / "Site", "Site");
    return folder.ok() && import_wall(folder.value(), library, side, title);
  }
  // A photo of side pixels across, titled title, imported into folder.
  static bool import_wall(const std::shared_ptr<ProjectFolder>& folder, const std::string& library, int side = 48,
                          const std::string& title = "Wall") {
    QImage image(side, side * 2 / 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (side > 48) {
      uint32_t noise = 12345;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          noise = noise * 1103515245u + 12345u;
          image.setPixel(x, y, noise >> 8);
        }
    }
    const std::string photo = library + "/../wall.jpg";
    if (!image.save(QString::fromStdString(photo), "JPEG", 95)) return false;
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    return logic.import_image_file(photo, title).ok();
  }

  // Stores the one task: the folder "folder-server", made, with deletions
  // taken both ways. Its path; empty when it cannot be made.
  std::string store_deleting_folder_task() {
    const std::string server = path("folder-server");
    if (!QDir().mkpath(QString::fromStdString(server))) return std::string();
    json task = folder_task(server);
    task["sync-options"] = {{"delete-local", true}, {"delete-remote", true}};
    store_tasks(json::array({task}));
    return server;
  }

  // Another computer: the program's home at home, with its own library and
  // sync state, and the WebDAV task.
  void use_computer(const QString& home) {
    use_program_home(home);
    ConfigFileRegistry::get_instance().reset();
    // The sync states stay in the process from one run of the program to the next.
    SyncStateDatabase::clear_registry();
    store_tasks(json::array({webdav_task(webdav.url(), webdav.user(), directory)}), home);
  }

  // The name of the one directory in dir; empty when there is none or more, or no dir.
  static std::string only_subdirectory(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code failed;
    for (auto at = std::filesystem::directory_iterator(dir, failed);
         !failed && at != std::filesystem::directory_iterator(); at.increment(failed))
      if (at->is_directory()) names.push_back(at->path().filename().string());
    return names.size() == 1 ? names[0] : std::string();
  }

  // Moves the library entry at path into folder as the user's move does, and
  // edits it there when text is given; false when either fails.
  static bool move_entry(const std::string& path, const std::string& folder, const char* text = nullptr) {
    VNResult<std::shared_ptr<DataEntity>> entity = DataEntity::open_entity(path, 1);
    if (!entity.ok()) return false;
    MoveEntityLogic move;
    move.set_up(entity.value(), folder);
    if (move.do_move()) return false;
    return !text || edit_bundle(entity.value()->get_path().to_string(), text);
  }

  // Restores the deleted bundle at path as the library's browser does; whether it is live again.
  static bool restore_in_browser(const std::string& path) {
    auto* browser = MainWindow::get_instance()->findChild<FileBrowserWidget*>();
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(path);
    if (!browser || !bundle.ok()) return false;
    emit browser->onRestoreDataEntity(bundle.value());
    return bundle.value()->get_deletion_timestamp() == 0;
  }

  // The one bundle of the library's folder Site; empty when it holds another count.
  static std::string only_bundle(const std::string& library) {
    const std::string name = only_subdirectory(library + "/Site");
    return name.empty() ? std::string() : library + "/Site/" + name;
  }

  // Title -> directory name of each photo in folder.
  static std::map<std::string, std::string> bundle_directories(const std::string& folder) {
    std::map<std::string, std::string> dirs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(entry.path().string()); bundle.ok())
        dirs[bundle.value()->get_title()] = entry.path().filename().string();
    return dirs;
  }

  // The annotation of the bundle folder as JSON.
  static json annotation_of(const std::string& bundle) {
    QFile file(QString::fromStdString(bundle + "/annotation.vnm"));
    if (!file.open(QIODevice::ReadOnly)) return json();
    const QByteArray bytes = file.readAll();
    VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return text.ok() ? json::parse(text.value(), nullptr, false) : json();
  }

  // An edit of the bundle in the running program, saved as the editor saves
  // one: its elements become one text box holding text, and the library
  // hears of the change. Whether it was saved.
  static bool edit_bundle(const std::string& bundle, const std::string& text) {
    VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(bundle);
    if (!opened.ok()) return false;
    const bool changed = opened.value()->update_vnm_file([&](VNMFile& vnm) {
      vnm.document()["elements"] = json::array({{{"class", "textbox"},
                                                 {"id", 1},
                                                 {"center", {{"x", 2.0}, {"y", 3.0}}},
                                                 {"width", 120.0},
                                                 {"text", text},
                                                 {"arrows", json::array()}}});
    });
    if (!changed || opened.value()->write_vnm_file()) return false;
    ImageLibrary::broadcast_entity_operation_notification(
        ChangeOperation(bundle, ChangeOperation::data_bundle, ChangeOperation::content_changed, "sync road"));
    return true;
  }

  // The password of the WebDAV task, stored as the preferences page stores it.
  void store_password(const std::string& url, const std::string& password) {
    SyncerServerOptions_WebDAV options;
    options.server_url = url;
    options.username = webdav.user();
    options.data_directory = directory;
    options.password = password;
    stored_ = !options.store_secrets(nullptr).get_error();
  }

  // Watches the progress window and the message boxes until the window has
  // gone; presses the window's button once it offers "Close".
  void watch(Seen& seen) {
    auto* timer = new QTimer;
    auto on_window = on_window_;
    auto done = std::make_shared<bool>(false);
    auto returned = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [&seen, timer, done, returned, on_window] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.boxes.push_back(box->text().toStdString());
        seen.box_causes.push_back(box->informativeText().toStdString());
        seen.box_details.push_back(box->detailedText().toStdString());
        if (!box->buttons().isEmpty()) box->buttons().front()->click();
        return;
      }
      auto* dialog = visible_top_level<Dialog_SyncProgress>();
      if (!dialog) {
        // A window closed by itself may come and go between two looks.
        if (seen.window || *returned) {
          timer->stop();
          timer->deleteLater();
          *done = true;
        }
        return;
      }
      seen.window = true;
      if (dialog->frameGeometry().width() > seen.widest) {
        seen.widest = dialog->frameGeometry().width();
        seen.screen_width = dialog->screen()->availableGeometry().width();
      }
      // The window's invisible break chances in long paths are no part of what it says.
      auto note = [](std::vector<std::string>& list, const QLabel* label) {
        if (!label) return;
        const std::string text = without_break_chances(label->text()).toStdString();
        if (!text.empty() && (list.empty() || list.back() != text)) list.push_back(text);
      };
      note(seen.tasks, dialog->findChild<QLabel*>("label_syncTask"));
      note(seen.actions, dialog->findChild<QLabel*>("label_currentAction"));
      auto* button = dialog->findChild<QPushButton*>("button_cancel");
      if (on_window && button && button->isEnabled() && button->text() != "Close" && (*on_window)()) {
        button->click();
        seen.stopping = button->text().toStdString();
        return;
      }
      if (button && button->isEnabled() && button->text() == "Close") {
        seen.button = "Close";
        if (auto* bar = dialog->findChild<QProgressBar*>("progressBar")) seen.progress = bar->text().toStdString();
        if (auto* list = dialog->findChild<QWidget*>("scrollArea_conflictCopies_contents"))
          for (const QLabel* label : list->findChildren<QLabel*>())
            if (label->isVisibleTo(dialog))
              seen.conflict_copies.push_back(without_break_chances(label->text()).toStdString());
        if (auto* list = dialog->findChild<QWidget*>("scrollArea_error_contents"))
          for (const QLabel* label : list->findChildren<QLabel*>()) {
            QTextDocument html;
            html.setHtml(without_break_chances(label->text()));
            seen.errors.push_back(html.toPlainText().toStdString());
          }
        button->click();
      }
    });
    timer->start(30);
    watching_ = done;
    launcher_returned_ = returned;
  }

  // File › "Run cloud sync", watched until its window has gone; false when
  // the entry is missing or disabled.
  // Starts the program with the library's content and the WebDAV password;
  // place puts copies of the library's one bundle of Site onto the server
  // (what another system leaves there), whose folder Shared the server's
  // own process may then read and write; then one sync from the menu.
  // Whether it ran.
  bool sync_once_after_placing(const std::function<void(const std::string& bundle)>& place, Seen& seen) {
    bool ran = false;
    const int status = road_steps::run_program_with([&] {
      store_password(webdav.url(), webdav.password());
      if (stored_ && make_library_content(path("library"))) {
        const QStringList made =
            QDir(QString::fromStdString(path("library/Site"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (made.size() == 1) {
          std::filesystem::create_directories(webdav_tree() + "/Shared");
          place(path("library/Site/" + made[0].toStdString()));
          std::string out;
          EXPECT_TRUE(command_output("chmod -R a+rwX " + quoted(webdav_tree() + "/Shared"), out)) << out;
          ran = run_cloud_sync_from_the_menu(seen);
        }
      }
      MainWindow::get_instance()->close();
    });
    EXPECT_EQ(status, 0);
    return ran;
  }

  // One start of the program: before, then a sync from the menu seen as
  // seen, then the window closed. Whether both went through.
  // The folders of the library, each with its photos (title, side in pixels),
  // made in a program run that then syncs once from the menu.
  using FolderPhotos = std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>>;
  // The file-system task that deletes on both sides, and a first run of the
  // program that makes folders and their photos in library and syncs them
  // to the end: the task's server folder, empty when either failed.
  std::string first_folder_sync(const std::string& library, const FolderPhotos& folders) {
    const std::string server = store_deleting_folder_task();
    Seen first;
    if (server.empty() || !sync_new_folders_once(first, library, folders) || first.progress != "Finished") return "";
    return server;
  }

  // first_folder_sync of Site holding North and South, whose bundle
  // directories by title go into dirs; empty when it failed.
  std::string first_sync_of_north_and_south(const std::string& library, std::map<std::string, std::string>& dirs) {
    const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}, {"South", 60}}}});
    if (!server.empty()) dirs = bundle_directories(library + "/Site");
    return dirs.size() == 2 ? server : std::string();
  }

  bool sync_new_folders_once(Seen& seen, const std::string& library, const FolderPhotos& folders) {
    return run_program_once(seen, [&] {
      for (const auto& [name, photos] : folders) {
        auto folder = ProjectFolder::create(Path(library) / name, name);
        if (!folder.ok()) return false;
        for (const auto& [title, side] : photos)
          if (!import_wall(folder.value(), library, side, title)) return false;
      }
      return true;
    });
  }

  // Another system takes the deletion mark out of the server's bundle (a
  // path below server) and retitles the photo there: the next run pulls the
  // edit into the library's bundle here as it is, without a word and
  // without a conflict copy.
  void expect_unmarked_edit_pulled_as_is(const std::string& server, const std::string& bundle,
                                         const std::string& here, const std::string& title) {
    ASSERT_TRUE(std::filesystem::remove(server + "/" + bundle + "/.vindral-deleted"));
    VNResult<std::shared_ptr<DataBundle>> edited = DataBundle::open(server + "/" + bundle);
    ASSERT_TRUE(edited.ok());
    ASSERT_FALSE(edited.value()->set_title(title));
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
    Seen pulled;
    ASSERT_TRUE(run_program_once(pulled, [] { return true; }));
    EXPECT_EQ(pulled.progress, "Finished");
    EXPECT_TRUE(pulled.conflict_copies.empty()) << pulled.conflict_copies.front();
    EXPECT_TRUE(pulled.errors.empty()) << pulled.errors.front();
    VNResult<std::shared_ptr<DataBundle>> pulled_here = DataBundle::open(here);
    ASSERT_TRUE(pulled_here.ok());
    EXPECT_EQ(pulled_here.value()->get_title(), title);
  }

  // Starts the program twice more with nothing done before, as a user
  // syncs again once what held a run back is gone: whether both runs
  // started and the second finished (a failure is reported).
  bool settled_in_two_runs() {
    Seen listed, settled;
    if (!run_program_once(listed, [] { return true; }) || !run_program_once(settled, [] { return true; })) return false;
    EXPECT_EQ(settled.progress, "Finished") << ::testing::PrintToString(settled.errors);
    return settled.progress == "Finished";
  }

  bool run_program_once(Seen& seen, const std::function<bool()>& before) {
    // A program of its own loads the states from their files at start-up
    // and listens to its own library's changes, as a user's next start does.
    SyncStateDatabase::clear_registry();
    bool ran = false;
    const int status = road_steps::run_program_with([&] {
      ran = before() && run_cloud_sync_from_the_menu(seen);
      MainWindow::get_instance()->close();
    });
    return status == 0 && ran;
  }

  // The user's rename of the library's Site to name, and a new folder Site:
  // made by the library's new-folder command, or as a directory in a file
  // manager, which the library then describes.
  static bool rename_site_and_make_another(const std::string& library, const std::string& name, bool by_file_manager) {
    VNResult<std::shared_ptr<ProjectFolder>> site = ProjectFolder::open(Path(library + "/Site"), false);
    if (!site.ok() || RenameFolderLogic(site.value(), name).rename().status != RenameResult::done) return false;
    if (by_file_manager)
      return std::filesystem::create_directory(library + "/Site") &&
             ProjectFolder::open(Path(library + "/Site"), true).ok();
    VNResult<std::shared_ptr<ProjectFolder>> root = ProjectFolder::open(Path(library), false);
    std::string made = "Site";
    return root.ok() && create_new_project_folder(FolderNumberingOptions(), root.value(), made, true).ok();
  }

  // run_program_once with the user's rename of the library folder at folder (a full path) to name first.
  bool run_program_renaming(Seen& seen, const std::string& folder, const std::string& name) {
    return run_program_once(seen, [&] {
      VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(Path(folder), false);
      return opened.ok() && RenameFolderLogic(opened.value(), name).rename().status == RenameResult::done;
    });
  }

  // The user deletes Site's only photo while another computer retitles it
  // T5 on the server: the run brings the edit back beside the deleted
  // entry as its name with "-2". The photo's directory name; empty, with
  // the failure reported, when a step failed.
  std::string bring_back_beside_its_deleted_entry(const std::string& library, const std::string& server) {
    const std::string north = only_subdirectory(library + "/Site");
    if (north.empty()) return "";
    {
      // Let go at once: an open bundle would be what later checks read.
      VNResult<std::shared_ptr<DataBundle>> edited = DataBundle::open(server + "/Site/" + north);
      if (!edited.ok() || edited.value()->set_title("T5")) return "";
    }
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
    Seen back;
    const bool ran = run_program_once(back, [&] {
      VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Site/" + north);
      return bundle.ok() && !DeleteFolderLogic::mark_delete_dataEntity(bundle.value());
    });
    if (ran && std::filesystem::exists(library + "/Site/" + north + "-2")) return north;
    ADD_FAILURE() << "not brought back: " << ::testing::PrintToString(back.errors);
    return "";
  }

  // run_program_once with the user's deletion of the library folder at
  // folder (a full path) into the deleted entries first.
  bool run_program_deleting_folder(Seen& seen, const std::string& folder) {
    return run_program_once(seen, [&] {
      VNResult<std::shared_ptr<DataEntity>> opened = DataEntity::open_entity(folder, 0);
      return opened.ok() && !DeleteFolderLogic::mark_delete_dataEntity(opened.value());
    });
  }

  bool run_cloud_sync_from_the_menu(Seen& seen) {
    MainWindow* main = MainWindow::get_instance();
    QAction* entry = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (QString(a->text()).remove(QChar('&')).startsWith("Run cloud sync")) entry = a;
    if (!entry || !entry->isEnabled()) return false;
    watch(seen);
    // The window's lines are looked at now and then: a short task can come
    // and go between two looks.
    TaskStarts starts;
    SyncerBackgroundProcess::get_instance().add_callbacks(&starts);
    entry->trigger();  // returns when the progress window has closed
    *launcher_returned_ = true;
    wait_for([this] { return *watching_; }, 10000);
    SyncerBackgroundProcess::get_instance().remove_callbacks(&starts);
    seen.started = starts.started();
    seen.closed_by_itself = seen.button.empty();
    return true;
  }

  // The sync trees' checker over the library and the servers, against the
  // library's bundles as the checker finds them; its output, empty when all agree.
  std::string check_trees(const std::vector<std::string>& servers) {
    const std::string checker = vindral_source_dir() + "/tests/cloud/support/check_sync_trees.py";
    const std::string manifest = path("manifest.json");
    std::string out;
    if (!command_output("/usr/bin/python3 " + quoted(checker) + " snapshot " + quoted(path("library")) + " > " +
                            quoted(manifest),
                        out))
      return "snapshot: " + out;
    std::string trees = quoted(path("library"));
    for (const std::string& s : servers) trees += " " + quoted(s);
    if (!command_output("/usr/bin/python3 " + quoted(checker) + " check --manifest " + quoted(manifest) + " " + trees,
                        out))
      return out.empty() ? std::string("the checker failed") : out;
    return std::string();
  }

  static std::vector<std::string> files_below(const std::string& dir) {
    std::vector<std::string> out;
    QDir base(QString::fromStdString(dir));
    for (const QString& f : base.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
      out.push_back(f.toStdString());
    return out;
  }

  // The descriptions in a tree's root, as the sync trees' checker reads them.
  json descriptions(const std::string& tree) {
    const std::string checker = vindral_source_dir() + "/tests/cloud/support/check_sync_trees.py";
    std::string out;
    EXPECT_TRUE(command_output("/usr/bin/python3 " + quoted(checker) + " description " + quoted(tree), out)) << out;
    return json::parse(out, nullptr, false);
  }
  // The server's root described, the library's root not or, with
  // started_before, only by what a start and quit of the program wrote; one
  // sync from the menu.
  void expect_the_servers_description_taken(bool started_before) {
    const Path server(path("folder-server"));
    auto described = ProjectFolder::open(server, true);
    ASSERT_TRUE(described.ok());
    described.value()->set_access_rights(AccessRights({{"anybody", true, true}, {"ann", true, false}}));
    ASSERT_FALSE(described.value()->set_title("Shared library"));
    const json on_server = descriptions(server.to_string());
    ASSERT_EQ(on_server.size(), 1u) << on_server.dump();
    store_tasks(json::array({folder_task(server.to_string())}));
    bool made = false;
    if (started_before) {
      // One start and quit without a sync, at a start whose clean-up of old
      // images is due (as a day after the last one): it opens the root for
      // writing before the library browser shows it.
      QSettings settings(root_.path() + "/config/" + kOrganizationName + "/Vindral.conf", QSettings::IniFormat);
      settings.setValue("image-library/last-purge-operation-timestamp", 1);
      settings.sync();
      const int first = road_steps::run_program_with([&] {
        made = make_library_content(path("library"));
        MainWindow::get_instance()->close();
      });
      EXPECT_EQ(first, 0);
      ASSERT_TRUE(made);
      const json own = descriptions(path("library"));
      ASSERT_EQ(own.size(), 1u) << "the start wrote no default: " << own.dump();
      EXPECT_EQ(own["project.ifd"]["folder-name"], "library");
      EXPECT_NE(own["project.ifd"]["id"], on_server["project.ifd"]["id"]);
    }
    Seen seen;
    bool ran = false;
    json before_sync;
    const int status = road_steps::run_program_with([&] {
      if (started_before || make_library_content(path("library"))) {
        before_sync = descriptions(path("library"));
        ran = run_cloud_sync_from_the_menu(seen);
      }
      MainWindow::get_instance()->close();
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(ran);
    EXPECT_EQ(seen.progress, "Finished");
    EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
    // Without a start before, nothing gave the root one of its own.
    if (!started_before) EXPECT_EQ(before_sync, json::object());
    EXPECT_EQ(descriptions(path("library")), on_server);
    EXPECT_EQ(descriptions(server.to_string()), on_server);
    EXPECT_EQ(check_trees({server.to_string()}), "");
  }

  WebDAVTestServer webdav;
  QTemporaryDir root_;
  std::string directory;  // the test's folder below /dav/
  bool stored_ = false;
  std::shared_ptr<bool> watching_ = std::make_shared<bool>(false);
  std::shared_ptr<bool> launcher_returned_ = std::make_shared<bool>(false);
  // Asked at each look at the running window: true presses its button.
  std::shared_ptr<std::function<bool()>> on_window_;
};

TEST_F(SyncRoad, BothTasksRunToFinishedAndLeaveBothServersEqualToTheLibrary) {
  // The last task's name stays in the window once all have ended.
  store_tasks(json::array({webdav_task(webdav.url(), webdav.user(), directory), folder_task(path("folder-server"))}));
  Seen seen;
  bool ran = false;
  const int status = road_steps::run_program_with([&] {
    store_password(webdav.url(), webdav.password());
    if (stored_ && make_library_content(path("library"))) ran = run_cloud_sync_from_the_menu(seen);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(seen.window);
  EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
  // Each task started in turn, and the window names the last.
  ASSERT_EQ(seen.started.size(), 2u);
  EXPECT_NE(seen.started[0], seen.started[1]);
  ASSERT_FALSE(seen.tasks.empty());
  EXPECT_EQ(seen.tasks.back(), seen.started[1]);
  EXPECT_EQ(seen.button, "Close");
  EXPECT_EQ(seen.progress, "Finished");
  EXPECT_EQ(check_trees({path("folder-server"), webdav_tree()}), "");
}

TEST_F(SyncRoad, AFolderTheActiveUserMayNotSyncIsLeftAlone) {
  // On the folder server: one folder anybody may sync and one only another user may.
  const Path server(path("folder-server"));
  auto open = ProjectFolder::create(server / "Open", "Open");
  auto closed = ProjectFolder::create(server / "Closed", "Closed");
  ASSERT_TRUE(open.ok() && closed.ok());
  open.value()->set_access_rights(AccessRights::default_list());
  closed.value()->set_access_rights(AccessRights({AccessRights::Entry{"someone-else", true, true}}));
  const std::vector<std::string> closed_before = files_under(path("folder-server/Closed"));
  ASSERT_FALSE(closed_before.empty());
  store_tasks(json::array({folder_task(path("folder-server"))}));
  Seen seen;
  bool ran = false, switch_at_start = false;
  std::string user_at_start;
  const int status = road_steps::run_program_with([&] {
    CorePrefs_Company& company = AppPreferences::get_instance()->company_prefs();
    switch_at_start = company.is_user_management_enabled();
    user_at_start = company.get_active_user();
    // The start-up's "admin" passes every access list; a user without that
    // right shows what the switch does.
    company.set_active_user("nobody");
    if (make_library_content(path("library"))) ran = run_cloud_sync_from_the_menu(seen);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(switch_at_start) << "the start-up left the sync's access check off";
  EXPECT_EQ(user_at_start, "admin");
  EXPECT_EQ(seen.progress, "Finished");
  EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
  // The open folder came into the library, the closed one did not, and the
  // server's closed folder is as it was.
  bool open_pulled = false, closed_pulled = false;
  for (const std::string& file : files_under(path("library"))) {
    if (file.rfind("Open/", 0) == 0) open_pulled = true;
    if (file.find("Closed") != std::string::npos) closed_pulled = true;
  }
  EXPECT_TRUE(open_pulled);
  EXPECT_FALSE(closed_pulled);
  EXPECT_EQ(files_under(path("folder-server/Closed")), closed_before);
  EXPECT_TRUE(QDir(QString::fromStdString(path("folder-server/Site"))).exists()) << "the library's own folder was not pushed";
}

// The server's root already has a description (another computer's library
// synced first: a title and an access list); this library's root has none,
// or, once the program has been started on it, the default that the start
// wrote. The sync from the menu brings the server's description into the
// library and leaves the server's as it was, with no copy of the default.
TEST_F(SyncRoad, TheServersRootDescriptionReachesALibraryWithoutOne) {
  expect_the_servers_description_taken(false);
}

TEST_F(SyncRoad, TheServersRootDescriptionReplacesTheDefaultOfALibraryStartedBefore) {
  expect_the_servers_description_taken(true);
}

TEST_F(SyncRoad, CancelDuringAStalledUploadCutsItOffAndTheWindowEndsWithClose) {
  WebDAVFaultProxy proxy;
  ASSERT_NE(proxy.port(), 0);
  const std::string url = proxy.origin() + "/dav/";
  // The photo's upload crawls, so that it is still running when the test stops the sync.
  WebDAVFaultProxy::Fault slow;
  slow.method = "PUT";
  slow.path = "*.jpg";
  slow.kind = "throttle";
  slow.rate = 4000;
  store_tasks(json::array({webdav_task(url, webdav.user(), directory)}));
  // Stops once the proxy has passed on part of the photo's body.
  on_window_ = std::make_shared<std::function<bool()>>([&proxy, busy = false]() mutable {
    if (busy) return false;  // the journal's call waits in an event loop of its own
    busy = true;
    bool uploading = false;
    for (const WebDAVFaultProxy::Request& r : proxy.requests("PUT", "*.jpg"))
      if (r.outcome == "pending" && r.body_received > 0) uploading = true;
    busy = false;
    return uploading;
  });
  Seen seen;
  bool ran = false;
  std::vector<WebDAVFaultProxy::Request> puts;
  const int status = road_steps::run_program_with([&] {
    // The proxy's control calls wait in an event loop: only once the program runs.
    proxy.add_fault(slow);
    store_password(url, webdav.password());
    if (stored_ && make_library_content(path("library"), 400)) ran = run_cloud_sync_from_the_menu(seen);
    puts = proxy.requests("PUT", "*.jpg");
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_EQ(seen.stopping, "Sync process is being stopped");
  EXPECT_EQ(seen.button, "Close");
  // The photo's upload ended before its body was through.
  ASSERT_FALSE(puts.empty());
  bool cut_off = false;
  for (const WebDAVFaultProxy::Request& r : puts)
    if (r.outcome != "answered" && r.content_length > 0 && r.body_received < r.content_length) cut_off = true;
  EXPECT_TRUE(cut_off);
  // No photo reached the server.
  std::string out;
  command_output("find " + quoted(webdav_tree()) + " -name '*.jpg'", out);
  EXPECT_EQ(out, "");
}

TEST_F(SyncRoad, AForeignLockBlocksTheRunAndLeavesTheServerAsItWas) {
  store_tasks(json::array({webdav_task(webdav.url(), webdav.user(), directory)}));
  // Another computer's lock, taken a moment ago.
  const std::string lock = "lock-" + std::to_string(std::time(nullptr) - 5) + "-foreign1.lock";
  ASSERT_TRUE(QFile(QString::fromStdString(webdav_tree() + "/" + lock)).open(QIODevice::WriteOnly));
  const std::vector<std::string> before = files_below(webdav_tree());
  Seen seen;
  bool ran = false;
  const int status = road_steps::run_program_with([&] {
    store_password(webdav.url(), webdav.password());
    if (stored_ && make_library_content(path("library"))) ran = run_cloud_sync_from_the_menu(seen);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  ASSERT_EQ(seen.boxes.size(), 1u);
  EXPECT_EQ(seen.boxes[0].rfind(kBlocked, 0), 0u) << seen.boxes[0];
  EXPECT_EQ(files_below(webdav_tree()), before);
}


// An entry of a temporary's name but no temporary of this program: a
// complete bundle on the server, in a folder beside another bundle, and one
// carried into the library from elsewhere. Two syncs and a restart later
// both are whole where they were, the server's entry stays out by itself
// while the folder that holds it syncs, and the library's own bundle
// reached the server.
TEST_F(SyncRoad, EntriesNamedLikeTemporariesStayThroughTwoSyncsAndARestart) {
  store_tasks(json::array({webdav_task(webdav.url(), webdav.user(), directory)}));
  const std::string gone = ".tmp-" + std::to_string(dead_process_id()) + "-1";
  const std::string shared = webdav_tree() + "/Shared";
  const std::string carried = path("library") + "/.Carried" + gone;
  std::vector<std::string> shared_before, carried_before;
  std::vector<Seen> runs(2);
  bool ran = sync_once_after_placing(
      [&](const std::string& bundle) {
        std::filesystem::copy(bundle, shared + "/.Wall" + gone, std::filesystem::copy_options::recursive);
        std::filesystem::copy(bundle, shared + "/Roof", std::filesystem::copy_options::recursive);
        std::filesystem::copy(bundle, carried, std::filesystem::copy_options::recursive);
        shared_before = files_under(shared);
        carried_before = files_under(carried);
      },
      runs[0]);
  ASSERT_TRUE(ran);
  ASSERT_FALSE(carried_before.empty());
  ran = false;
  int status = road_steps::run_program_with([&] {
    // Another computer has synced since: the server's time is not this one's.
    if (QFile::remove(QString::fromStdString(webdav_tree() + "/server-dir.time")))
      ran = run_cloud_sync_from_the_menu(runs[1]);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  // The restart: its sweep of the library's remnants runs at every start.
  EXPECT_EQ(road_steps::run_program_with([] { MainWindow::get_instance()->close(); }), 0);

  for (const Seen& seen : runs) {
    SCOPED_TRACE(&seen == &runs[0] ? "first run" : "second run");
    // The run goes through; only the entry of that name is left out, and
    // the window lists it as the run's error.
    EXPECT_EQ(seen.progress, "Finished (1 errors)");
    EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
    ASSERT_EQ(seen.errors.size(), 1u);
    EXPECT_NE(seen.errors[0].find("The name '.Wall" + gone + "' is reserved for the cloud sync; rename the entry to sync it."),
              std::string::npos)
        << seen.errors[0];
  }
  // The folder that holds it got its description, as any folder without one.
  std::vector<std::string> shared_after = shared_before;
  shared_after.push_back("project.ifd");
  std::sort(shared_after.begin(), shared_after.end());
  EXPECT_EQ(files_under(shared), shared_after);
  EXPECT_EQ(files_under(carried), carried_before);
  EXPECT_FALSE(files_under(webdav_tree() + "/Site").empty()) << "the library's own folder was not pushed";
  // The folder's other bundle came; the entry and the carried bundle did not.
  EXPECT_TRUE(QDir(QString::fromStdString(path("library/Shared/Roof"))).exists());
  EXPECT_FALSE(QDir(QString::fromStdString(path("library/Shared/.Wall" + gone))).exists());
  EXPECT_FALSE(QDir(QString::fromStdString(webdav_tree() + "/.Carried" + gone)).exists());
}

// How often each photo id stands below root, read from the annotation files
// themselves (a bundle the program holds open would show what it read).
std::map<std::string, int> ids_below(const std::string& root) {
  std::map<std::string, int> ids;
  std::error_code failed;
  for (auto at = std::filesystem::recursive_directory_iterator(root, failed);
       !failed && at != std::filesystem::recursive_directory_iterator(); at.increment(failed)) {
    if (at->path().filename() != "annotation.vnm") continue;
    QFile file(QString::fromStdString(at->path().string()));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const json annotation = text.ok() ? json::parse(text.value(), nullptr, false) : json();
    if (annotation.is_object() && annotation.value("id", json()).is_string()) ++ids[annotation["id"].get<std::string>()];
  }
  return ids;
}

// The stored annotation with an id of its own (empty when it cannot be read).
QByteArray with_new_id(const QByteArray& annotation) {
  const std::vector<uint8_t> stored(annotation.begin(), annotation.end());
  VNResult<std::string> text = StoredTextCodec::decode(stored, VNMFile::kMaxTextBytes);
  if (!text.ok()) return QByteArray();
  json document = json::parse(text.value(), nullptr, false);
  if (!document.is_object()) return QByteArray();
  document["id"] = generate_entity_id();
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(document.dump(), 1);
  if (!bytes.ok()) return QByteArray();
  return QByteArray(reinterpret_cast<const char*>(bytes.value().data()), static_cast<int>(bytes.value().size()));
}

// A picture alone in a server folder (a bundle whose annotation another
// system removed) is named at every run and gets no description; once the
// annotation is back the photo comes.
TEST_F(SyncRoad, APictureAloneOnTheServerIsNamedUntilItsAnnotationIsBack) {
  store_tasks(json::array({webdav_task(webdav.url(), webdav.user(), directory)}));
  const std::string torn = webdav_tree() + "/Shared/Torn";
  std::vector<std::string> torn_before;
  QByteArray annotation;
  std::vector<Seen> runs(2);
  bool ran = sync_once_after_placing(
      [&](const std::string& bundle) {
        std::filesystem::copy(bundle, torn, std::filesystem::copy_options::recursive);
        QFile kept(QString::fromStdString(torn + "/annotation.vnm"));
        if (kept.open(QIODevice::ReadOnly)) annotation = kept.readAll();
        kept.close();
        kept.remove();
        torn_before = files_under(torn);
        // A photo of its own, not a copy of the library's: that one would be named as a copy.
        annotation = with_new_id(annotation);
      },
      runs[0]);
  ASSERT_TRUE(ran);
  ASSERT_FALSE(torn_before.empty());
  ASSERT_FALSE(annotation.isEmpty());
  EXPECT_EQ(runs[0].progress, "Finished (1 errors)");
  ASSERT_EQ(runs[0].errors.size(), 1u);
  // Named by what it holds: the photo, and no annotation.
  EXPECT_NE(runs[0].errors[0].find("The server folder 'Shared/Torn' holds '"), std::string::npos) << runs[0].errors[0];
  EXPECT_NE(runs[0].errors[0].find("' but no annotation file 'annotation.vnm'; the folder is not synced."),
            std::string::npos)
      << runs[0].errors[0];
  EXPECT_EQ(files_under(torn), torn_before) << "a description was written into the bundle's directory";
  EXPECT_FALSE(QDir(QString::fromStdString(path("library/Shared/Torn"))).exists());

  ran = false;
  int status = road_steps::run_program_with([&] {
    QFile back(QString::fromStdString(torn + "/annotation.vnm"));
    if (back.open(QIODevice::WriteOnly) && back.write(annotation) == annotation.size() && back.flush())
      ran = run_cloud_sync_from_the_menu(runs[1]);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_EQ(runs[1].progress, "Finished");
  EXPECT_TRUE(runs[1].errors.empty()) << runs[1].errors.front();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path("library/Shared/Torn/annotation.vnm"))));
}

// Another system took a photo's annotation away and put a described folder
// into its server directory: the library pulls the directory as a folder,
// and writes nothing into it. Once that folder is gone and the annotation is
// back, the library's folder goes into its deleted entries and the photo
// comes (under a free name beside that entry); the folder, a default nobody
// changed, is not pushed back as a new one beside the photo.
TEST_F(SyncRoad, APhotoPulledAsAFolderWhileItHeldOneComesAsThePhotoOnceWholeAgain) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Work", {{"Wall", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string wall = only_subdirectory(server + "/Work");
  ASSERT_FALSE(wall.empty());
  const std::string torn = server + "/Work/Torn";
  std::filesystem::copy(server + "/Work/" + wall, torn, std::filesystem::copy_options::recursive);
  QFile kept(QString::fromStdString(torn + "/annotation.vnm"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  const QByteArray annotation = with_new_id(kept.readAll());
  kept.close();
  ASSERT_FALSE(annotation.isEmpty());
  ASSERT_TRUE(kept.remove());
  ASSERT_TRUE(ProjectFolder::create(Path(torn) / "Sub", "Sub").ok());
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen folder;
  ASSERT_TRUE(run_program_once(folder, [] { return true; }));
  ASSERT_TRUE(std::filesystem::is_directory(library + "/Work/Torn/Sub")) << ::testing::PrintToString(folder.errors);
  EXPECT_FALSE(std::filesystem::exists(torn + "/project.ifd"));
  std::filesystem::remove_all(torn + "/Sub");
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  ASSERT_EQ(kept.write(annotation), annotation.size());
  kept.close();
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen whole;
  ASSERT_TRUE(run_program_once(whole, [] { return true; }));
  Seen settled;
  ASSERT_TRUE(run_program_once(settled, [] { return true; }));
  EXPECT_EQ(settled.progress, "Finished") << ::testing::PrintToString(settled.errors);
  std::vector<std::string> on_server;
  for (const auto& entry : std::filesystem::directory_iterator(server + "/Work"))
    if (entry.is_directory()) on_server.push_back(entry.path().filename().string());
  std::sort(on_server.begin(), on_server.end());
  EXPECT_EQ(on_server, (std::vector<std::string>{"Torn", wall}));
  EXPECT_TRUE(std::filesystem::is_regular_file(torn + "/annotation.vnm"));
  EXPECT_FALSE(std::filesystem::exists(torn + "/project.ifd"));
  ProjectFolder deleted;
  ASSERT_TRUE(deleted.load(Path(library) / "Work" / "Torn", false).ok());
  ASSERT_TRUE(deleted.get_ifd());
  EXPECT_NE(deleted.get_ifd()->deletion_time, 0);
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 2u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
  }
}

// Computers A and B hold floor-2 from the WebDAV task; each edits it
// without syncing, A syncs, then B. B's floor-2 then holds A's version and
// B's own edit lies in a new bundle: B's window names it, with the entry
// and the copy's title, and counts no error for it.
TEST_F(SyncRoad, AConflictCopyIsNamedInTheWindowAndCountsNoError) {
  const QString home_a = root_.path();
  const QString home_b = root_.path() + "/b";
  const std::string library_a = path("library"), library_b = path("b/library");
  std::vector<Seen> runs(4);  // A, B, A, B
  std::string floor_a, floor_b;
  const auto on = [&](const QString& home, Seen& seen, const std::function<bool()>& before,
                      const std::function<bool()>& after) {
    use_computer(home);
    bool ran = false;
    const int status = road_steps::run_program_with([&] {
      store_password(webdav.url(), webdav.password());
      if (stored_ && before()) ran = run_cloud_sync_from_the_menu(seen) && after();
      MainWindow::get_instance()->close();
    });
    EXPECT_EQ(status, 0);
    return ran;
  };
  const auto nothing = [] { return true; };
  // A pushes floor-2; B pulls it and edits it.
  ASSERT_TRUE(on(home_a, runs[0], [&] { return make_library_content(library_a, 48, "floor-2"); }, nothing));
  ASSERT_TRUE(on(home_b, runs[1], nothing, [&] {
    floor_b = only_bundle(library_b);
    return !floor_b.empty() && edit_bundle(floor_b, "B's dimension");
  }));
  // A edits it after B and syncs first: its version is the server's.
  ASSERT_TRUE(on(home_a, runs[2], [&] {
    floor_a = only_bundle(library_a);
    return !floor_a.empty() && edit_bundle(floor_a, "A's dimension");
  }, nothing));
  ASSERT_TRUE(on(home_b, runs[3], nothing, nothing));

  for (const Seen& seen : runs) {
    SCOPED_TRACE("run " + std::to_string(&seen - runs.data() + 1));
    EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
    EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
    EXPECT_EQ(seen.progress, "Finished");
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(runs[i].conflict_copies.empty()) << runs[i].conflict_copies.front();
  EXPECT_EQ(runs[3].conflict_copies,
            std::vector<std::string>{"'floor-2' was changed on this computer and on the server. It now holds the "
                                     "server's version; this computer's version is kept as 'floor-2-conflict copy'."});
  // What the window says is what B's library holds.
  std::map<std::string, std::string> texts;
  const QDir site(QString::fromStdString(library_b + "/Site"));
  for (const QString& name : site.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const json annotation = annotation_of(library_b + "/Site/" + name.toStdString());
    const json elements = annotation.value("elements", json::array());
    texts[annotation["image"].value("title", "")] = elements.empty() ? "" : elements[0].value("text", "");
  }
  EXPECT_EQ(texts, (std::map<std::string, std::string>{{"floor-2", "A's dimension"},
                                                       {"floor-2-conflict copy", "B's dimension"}}));
}

// A bundle whose directory name is not UTF-8 (the import's, renamed on
// disk): it syncs like any other, and the next sync finds the tree as it
// left it, with neither an error nor a box.
TEST_F(SyncRoad, ABundleNamedWithBytesThatAreNotUtf8SyncsAndTheNextSyncIsClean) {
  store_tasks(json::array({webdav_task(webdav.url(), webdav.user(), directory)}));
  const std::string bad = "bad\xff\xfeutf8";
  std::vector<Seen> runs(2);
  ASSERT_TRUE(make_library_content(path("library")));
  const QStringList made = QDir(QString::fromStdString(path("library/Site"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(made.size(), 1);
  // Joined here: a path through QString would turn the bad bytes into U+FFFD.
  std::filesystem::rename(path("library/Site/" + made[0].toStdString()), path("library/Site") + "/" + bad);
  ASSERT_TRUE(std::filesystem::is_directory(path("library/Site") + "/" + bad));
  for (Seen& seen : runs) {
    bool ran = false;
    const int status = road_steps::run_program_with([&] {
      store_password(webdav.url(), webdav.password());
      if (stored_) ran = run_cloud_sync_from_the_menu(seen);
      MainWindow::get_instance()->close();
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(ran);
  }
  for (const Seen& seen : runs) {
    SCOPED_TRACE(&seen == &runs[0] ? "first run" : "second run");
    EXPECT_EQ(seen.progress, "Finished");
    EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front() << " / " << seen.box_causes.front();
    EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(webdav_tree() + "/Site/" + bad + "/image.jpg"));
}

// A server whose every folder holds one more: the run, on the sync's own
// thread, ends its walk at the bound and goes through; the window lists the
// deepest folder it follows as not synced, no box comes, and what the
// library held stays as it was.
TEST_F(SyncRoad, AServerOfEndlessNestingListsTheDeepestFolderAsNotSynced) {
  WebDAVFaultServer endless;
  ASSERT_NE(endless.port(), 0);
  const std::string url = endless.origin() + "/endless/";
  store_tasks(json::array({webdav_task(url, webdav.user(), directory)}));
  Seen seen;
  bool ran = false;
  std::vector<std::string> library_before;
  const int status = road_steps::run_program_with([&] {
    store_password(url, "any");
    if (stored_ && make_library_content(path("library"))) {
      library_before = files_under(path("library"));
      ran = run_cloud_sync_from_the_menu(seen);
    }
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front() << " / " << seen.box_causes.front();
  std::string deepest = "a";
  for (int i = 1; i < 256; ++i) deepest += "/a";
  const std::string said =
      "The folder '" + deepest + "' holds the folder 'a', which lies more than 256 folders deep; the folder is not synced.";
  EXPECT_EQ(std::count_if(seen.errors.begin(), seen.errors.end(),
                          [&](const std::string& e) { return e.find(said) != std::string::npos; }),
            1)
      << (seen.errors.empty() ? std::string("no errors listed") : seen.errors.front());
  EXPECT_NE(seen.progress.find("errors)"), std::string::npos) << seen.progress;
  // The deepest path in the window's lines leaves it within the screen.
  EXPECT_GT(seen.widest, 0);
  EXPECT_LE(seen.widest, seen.screen_width);
  // Nothing of the library went; the folders above the deepest may have come.
  const std::vector<std::string> library_after = files_under(path("library"));
  for (const std::string& file : library_before)
    EXPECT_NE(std::find(library_after.begin(), library_after.end(), file), library_after.end()) << file;
  EXPECT_FALSE(QDir(QString::fromStdString(path("library/" + deepest))).exists());
}

// A chain of folders in the library as deep as the sync follows, with a
// photo in the deepest, synced from the menu. Then the user makes a folder
// below the deepest, and another system moves the chain below the top
// folder on the server up into a top folder of its own and removes the
// top: the next sync follows the move with the whole chain, which brings
// the new folder within reach, and deletes the top; no deletion waits for
// what the library could list only in part. The sync after pushes it.
TEST_F(SyncRoad, AFolderMovedOutOfOneTheServerRemovedTakesAlongWhatLayTooDeepInIt) {
  const std::string server = store_deleting_folder_task();
  ASSERT_FALSE(server.empty());
  std::string chain = "d";
  for (int depth = 2; depth <= 256; ++depth) chain += "/d";
  std::vector<Seen> runs(3);
  bool ran = false;
  int status = road_steps::run_program_with([&] {
    bool made = true;
    for (size_t at = 1; made && at <= chain.size(); at += 2) {
      auto folder = ProjectFolder::create(Path(path("library")) / chain.substr(0, at), "d");
      made = folder.ok() && (at != chain.size() || import_wall(folder.value(), path("library")));
    }
    ran = made && run_cloud_sync_from_the_menu(runs[0]);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_EQ(runs[0].progress, "Finished");
  ran = false;
  status = road_steps::run_program_with([&] {
    if (ProjectFolder::create(Path(path("library")) / (chain + "/x"), "x").ok()) {
      std::filesystem::rename(server + "/d/d", server + "/Moved");
      std::filesystem::remove_all(server + "/d");
      for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
      ran = run_cloud_sync_from_the_menu(runs[1]);
    }
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  // Listed before the move, the new folder is named once more where it was.
  ASSERT_EQ(runs[1].errors.size(), 1u) << ::testing::PrintToString(runs[1].errors);
  EXPECT_NE(runs[1].errors[0].find("' holds the folder 'x', which lies more than 256 folders deep"), std::string::npos)
      << runs[1].errors[0];
  // The photo and the new folder came along, the folder 256 deep now.
  const std::string moved = "/Moved" + chain.substr(3);
  EXPECT_EQ(QDir(QString::fromStdString(path("library") + moved)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2)
      << moved;
  EXPECT_FALSE(QDir(QString::fromStdString(path("library/d/d"))).exists());
  EXPECT_FALSE(std::filesystem::exists(server + "/d"));
  // And the next sync pushes it.
  ran = false;
  status = road_steps::run_program_with([&] {
    ran = run_cloud_sync_from_the_menu(runs[2]);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_EQ(runs[2].progress, "Finished");
  EXPECT_TRUE(std::filesystem::is_regular_file(server + moved + "/x/project.ifd"));
}

// The bundle directory below folder (the first holding an annotation); empty when none.
std::string bundle_below(const std::string& folder) {
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
    if (std::filesystem::is_regular_file(entry.path() / "annotation.vnm")) return entry.path().filename().string();
  return std::string();
}

// The system calls, with the listing of the directory at folder failing as a
// share's permissions would, for root too; unset when it cannot be found.
std::optional<SysCalls> listing_fails_at(const std::string& folder) {
  struct stat dark {};
  if (::stat(folder.c_str(), &dark) != 0) return std::nullopt;
  SysCalls calls = SysCalls::real();
  calls.opendir = [dark, real = calls.opendir](const char* at) -> DIR* {
    struct stat st {};
    if (::stat(at, &st) == 0 && st.st_dev == dark.st_dev && st.st_ino == dark.st_ino) {
      errno = EACCES;
      return nullptr;
    }
    return real(at);
  };
  return calls;
}

// Another system moves the server's folder name into its folder Dark, which
// then cannot be listed: what makes Dark's listing fail, none when a step failed.
std::optional<SysCalls> moved_into_dark(const std::string& server, const std::string& name) {
  std::error_code error;
  std::filesystem::rename(server + "/" + name, server + "/Dark/" + name, error);
  if (error) return std::nullopt;
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  return listing_fails_at(server + "/Dark");
}

// A server folder another system made, which this library first meets when
// it cannot be listed; then that system moves the library's synced photo
// into it. The sync keeps the photo where it is, and says why, however many
// runs met the folder so; once the folder lists, the photo follows the move.
TEST_F(SyncRoad, APhotoMovedIntoAServerFolderFirstMetDarkStaysInTheLibrary) {
  const std::string server = store_deleting_folder_task();
  ASSERT_FALSE(server.empty());
  std::vector<Seen> runs(4);
  const auto another_systems_write = [&] {
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  };
  ASSERT_TRUE(run_program_once(runs[0], [&] { return make_library_content(path("library")); }));
  EXPECT_EQ(runs[0].progress, "Finished");
  const std::string photo = bundle_below(path("library/Site"));
  ASSERT_FALSE(photo.empty());
  ASSERT_TRUE(ProjectFolder::create(Path(server) / "Dark", "Dark").ok());
  another_systems_write();
  const std::optional<SysCalls> calls = listing_fails_at(server + "/Dark");
  ASSERT_TRUE(calls);
  std::optional<SysCalls::Scoped> unlistable(std::in_place, *calls);
  for (Seen* seen : {&runs[1], &runs[2]}) {
    ASSERT_TRUE(run_program_once(*seen, [] { return true; }));
    ASSERT_EQ(seen->errors.size(), 1u) << ::testing::PrintToString(seen->errors);
    EXPECT_NE(seen->errors[0].find("Cannot list content of server folder 'Dark'"), std::string::npos) << seen->errors[0];
  }
  std::filesystem::rename(server + "/Site/" + photo, server + "/Dark/" + photo);
  another_systems_write();
  ASSERT_TRUE(run_program_once(runs[3], [] { return true; }));
  const std::string held = "'Site/" + photo + "' is no longer where it was on the server, but the server holds 'Dark', "
                           "which cannot be read; 'Site/" + photo + "' is kept until it can be read.";
  EXPECT_EQ(std::count_if(runs[3].errors.begin(), runs[3].errors.end(),
                          [&](const std::string& line) { return line.find(held) != std::string::npos; }),
            1)
      << ::testing::PrintToString(runs[3].errors);
  EXPECT_TRUE(std::filesystem::is_regular_file(path("library/Site/") + photo + "/annotation.vnm"));
  unlistable.reset();
  Seen listed;
  ASSERT_TRUE(run_program_once(listed, [] { return true; }));
  EXPECT_EQ(listed.progress, "Finished") << ::testing::PrintToString(listed.errors);
  EXPECT_TRUE(std::filesystem::is_regular_file(path("library/Dark/") + photo + "/annotation.vnm"));
  EXPECT_FALSE(std::filesystem::exists(path("library/Site/") + photo));
}

// Another system moves the synced folder Work into one that cannot be
// listed while the user retitles the photo in it. The sync keeps the photo
// and pushes neither it nor its folder again at the old place, and says so
// for both; once the folder lists, the photo follows the move with its new
// title, and no empty Work stays behind in the library or on the server.
TEST_F(SyncRoad, APhotoEditedWhileItsFolderWentDarkOnTheServerLeavesNoEmptyFolderBehind) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Work", {{"Hut", 48}}}, {"Dark", {{"P1", 60}}}});
  ASSERT_FALSE(server.empty());
  const std::string hut = only_subdirectory(library + "/Work");
  ASSERT_FALSE(hut.empty());
  const std::optional<SysCalls> calls = moved_into_dark(server, "Work");
  ASSERT_TRUE(calls);
  std::optional<SysCalls::Scoped> unlistable(std::in_place, *calls);
  Seen dark;
  ASSERT_TRUE(run_program_once(dark, [&] {
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Work/" + hut);
    return bundle.ok() && !bundle.value()->set_title("Renamed");
  }));
  const std::string held = "'Work/" + hut + "' is no longer where it was on the server, but the server holds 'Dark', "
                           "which cannot be read; 'Work/" + hut + "' is kept until it can be read.";
  // Named for the photo and for its folder, which waits with it.
  EXPECT_EQ(std::count_if(dark.errors.begin(), dark.errors.end(),
                          [&](const std::string& line) { return line.find(held) != std::string::npos; }),
            2)
      << ::testing::PrintToString(dark.errors);
  EXPECT_FALSE(std::filesystem::exists(server + "/Work")) << ::testing::PrintToString(dark.errors);
  unlistable.reset();
  ASSERT_TRUE(settled_in_two_runs());
  for (const std::string& tree : {library, server}) {
    EXPECT_FALSE(std::filesystem::exists(tree + "/Work")) << tree;
    VNResult<std::shared_ptr<DataBundle>> moved = DataBundle::open(tree + "/Dark/Work/" + hut);
    ASSERT_TRUE(moved.ok()) << tree;
    EXPECT_EQ(moved.value()->get_title(), "Renamed") << tree;
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 2u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
  }
}

// Another device renamed the synced folder Site on the server, where the new
// name cannot be listed; the sync holds Site back. The user then makes the
// folder Work, synced at the next run, and another system moves it into a
// photo's directory in the renamed folder, whose own time stays. That folder
// went dark before Work was last synced, but it may be Site renamed, which
// could have taken in anything since: Work stays in the library, named, and
// follows that system's move once the folder lists.
TEST_F(SyncRoad, AFolderMovedIntoASyncedFolderRenamedWhereItCannotBeListedStaysInTheLibrary) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}});
  ASSERT_FALSE(server.empty());
  const auto another_systems_write = [&] {
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  };
  std::filesystem::rename(server + "/Site", server + "/F5");
  another_systems_write();
  const std::optional<SysCalls> calls = listing_fails_at(server + "/F5");
  ASSERT_TRUE(calls);
  std::optional<SysCalls::Scoped> unlistable(std::in_place, *calls);
  Seen dark;
  ASSERT_TRUE(run_program_once(dark, [] { return true; }));
  ASSERT_TRUE(std::filesystem::is_directory(library + "/Site")) << ::testing::PrintToString(dark.errors);
  Seen made;
  ASSERT_TRUE(sync_new_folders_once(made, library, {{"Work", {{"Hut", 60}}}}));
  ASSERT_TRUE(std::filesystem::is_directory(server + "/Work")) << ::testing::PrintToString(made.errors);
  const std::string north = bundle_directories(library + "/Site")["North"];
  ASSERT_FALSE(north.empty());
  std::filesystem::rename(server + "/Work", server + "/F5/" + north + "/Work");
  another_systems_write();
  Seen moved;
  ASSERT_TRUE(run_program_once(moved, [] { return true; }));
  const std::string held =
      "'Work' is no longer where it was on the server, but the server holds 'F5', which cannot be read; "
      "'Work' is kept until it can be read.";
  EXPECT_EQ(std::count_if(moved.errors.begin(), moved.errors.end(),
                          [&](const std::string& line) { return line.find(held) != std::string::npos; }),
            1)
      << ::testing::PrintToString(moved.errors);
  EXPECT_EQ(bundle_directories(library + "/Work").count("Hut"), 1u);
  unlistable.reset();
  std::filesystem::rename(server + "/F5/" + north + "/Work", server + "/F5/Work");
  another_systems_write();
  ASSERT_TRUE(settled_in_two_runs());
  EXPECT_EQ(bundle_directories(library + "/F5/Work").count("Hut"), 1u);
  EXPECT_EQ(bundle_directories(library + "/F5").count("North"), 1u);
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 2u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
  }
}

// The user deletes the synced folder Other for good while its server
// description cannot be read, so the deletion waits, and then makes a
// directory of their own named Other, with files in it. Once the description
// reads, the record of the folder's old place is not of that directory: the
// run writes nothing into it, and the server's folder comes beside it.
TEST_F(SyncRoad, ADirectoryOfTheUsersOwnWhereASyncedFolderWasIsNotTakenOver) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Other", {{"P2", 48}}}, {"Work", {{"Hut", 60}}}});
  ASSERT_FALSE(server.empty());
  const std::string description = server + "/Other/project.ifd";
  const std::string kept = description + ".kept";
  std::filesystem::copy_file(description, kept);
  std::ofstream(description, std::ios::trunc) << "{ damaged";
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen deleted;
  ASSERT_TRUE(run_program_once(deleted, [&] {
    VNResult<std::shared_ptr<ProjectFolder>> other = ProjectFolder::open(Path(library + "/Other"), false);
    return other.ok() && !DeleteFolderLogic::delete_final_dataEntity(other.value());
  }));
  ASSERT_FALSE(std::filesystem::exists(library + "/Other")) << ::testing::PrintToString(deleted.errors);
  std::filesystem::create_directories(library + "/Other/sub");
  std::ofstream(library + "/Other/report.pdf") << "%PDF-1.4 mine";
  std::ofstream(library + "/Other/sub/notes.txt") << "mine";
  const std::vector<std::string> own = {"report.pdf", "sub", "sub/notes.txt"};
  std::filesystem::rename(kept, description);
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen listed;
  ASSERT_TRUE(run_program_once(listed, [] { return true; }));
  EXPECT_EQ(listed.progress, "Finished");
  EXPECT_TRUE(listed.errors.empty()) << listed.errors.front();
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(library + "/Other"))
    left.push_back(entry.path().lexically_relative(library + "/Other").string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, own);
  ASSERT_TRUE(std::filesystem::is_directory(library + "/Other-2"));
  EXPECT_EQ(bundle_directories(library + "/Other-2").count("P2"), 1u);
  EXPECT_EQ(bundle_directories(server + "/Other").count("P2"), 1u);
}

// The user moves a synced photo into another folder with a file manager and
// puts a copy of another photo at its old place, while another system has
// moved the photo's server folder into one that cannot be listed. The sync
// pushes the moved photo nowhere, since the server may hold it in there,
// and says so; the copy syncs as a photo of its own. Once the folder lists,
// every photo stands once in the library and on the server.
TEST_F(SyncRoad, APhotoMovedInAFileManagerWhileItsServerFolderIsDarkIsNotPushedTwice) {
  const std::string library = path("library");
  const std::string server =
      first_folder_sync(library, {{"Site", {{"Wall", 48}, {"Barn", 60}}}, {"Dark", {{"P1", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::map<std::string, int> synced = ids_below(library);
  ASSERT_EQ(synced.size(), 3u);
  // The bundles of Site, in name order: the one moved and the one copied.
  std::vector<std::string> site;
  for (const auto& entry : std::filesystem::directory_iterator(library + "/Site"))
    if (std::filesystem::is_directory(entry.path())) site.push_back(entry.path().filename().string());
  std::sort(site.begin(), site.end());
  ASSERT_EQ(site.size(), 2u);
  const std::string moved = site[0], copied = site[1];
  const std::optional<SysCalls> calls = moved_into_dark(server, "Site");
  ASSERT_TRUE(calls);
  std::optional<SysCalls::Scoped> unlistable(std::in_place, *calls);
  // While the program runs, as a file manager does it.
  Seen dark;
  ASSERT_TRUE(run_program_once(dark, [&] {
    if (!ProjectFolder::create(Path(library) / "Other", "Other").ok()) return false;
    std::filesystem::rename(library + "/Site/" + moved, library + "/Other/" + moved);
    std::filesystem::copy(library + "/Site/" + copied, library + "/Site/" + moved,
                          std::filesystem::copy_options::recursive);
    return true;
  }));
  const auto said = [&](const std::string& text) {
    return std::count_if(dark.errors.begin(), dark.errors.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  // Named for the photo and for its new folder, which waits with it.
  EXPECT_EQ(said("'Other/" + moved + "' is not pushed: the server holds the same photo at 'Dark', which is not "
                 "synced; 'Other/" + moved + "' is kept here until then."),
            2)
      << ::testing::PrintToString(dark.errors);
  EXPECT_EQ(said("'Site/" + moved + "' is a copy of 'Site/" + copied + "' in this library; it now syncs as a photo "
                 "of its own."),
            1)
      << ::testing::PrintToString(dark.errors);
  EXPECT_FALSE(std::filesystem::exists(server + "/Other/" + moved));
  EXPECT_TRUE(std::filesystem::is_regular_file(library + "/Other/" + moved + "/annotation.vnm"));
  unlistable.reset();
  ASSERT_TRUE(settled_in_two_runs());
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 4u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
    for (const auto& [id, count] : synced) EXPECT_EQ(ids.count(id), 1u) << tree << " " << id;
  }
}

// Each folder description below root, read afresh: "id title" by folder path.
std::map<std::string, std::string> folder_descriptions(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().filename() != "project.ifd") continue;
    ProjectFolder folder;
    if (!folder.load(Path(entry.path().parent_path().string()), false).ok() || !folder.get_ifd()) continue;
    out[std::filesystem::relative(entry.path().parent_path(), root).string()] =
        folder.get_ifd()->id + " " + folder.get_title();
  }
  return out;
}

// Another system copies a synced server folder beside it, the photo in it
// too. The program's next sync gives the folder's copy and the photo's an
// id of their own on the server, names each once, and pulls them: the
// library and the server hold each folder id and each photo id once.
TEST_F(SyncRoad, AnotherSystemsCopyOfAServerFolderSyncsAsAFolderOfItsOwn) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"Wall", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::map<std::string, std::string> before = folder_descriptions(library);
  ASSERT_EQ(before.size(), 1u);
  std::vector<std::string> bundles;
  for (const auto& entry : std::filesystem::directory_iterator(server + "/Site"))
    if (std::filesystem::is_directory(entry.path())) bundles.push_back(entry.path().filename().string());
  ASSERT_EQ(bundles.size(), 1u);
  std::filesystem::copy(server + "/Site", server + "/Site copy", std::filesystem::copy_options::recursive);
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen copied;
  ASSERT_TRUE(run_program_once(copied, [] { return true; }));
  for (const std::string& said :
       {std::string("The server's folder 'Site copy' carries the id of the folder 'Site' there; it now syncs as a "
                    "folder of its own."),
        "The server's 'Site copy/" + bundles[0] + "' is a copy of 'Site/" + bundles[0] + "' there"})
    EXPECT_EQ(std::count_if(copied.errors.begin(), copied.errors.end(),
                            [&](const std::string& line) { return line.find(said) != std::string::npos; }),
              1)
        << said << "\n" << ::testing::PrintToString(copied.errors);
  Seen settled;
  ASSERT_TRUE(run_program_once(settled, [] { return true; }));
  EXPECT_EQ(settled.progress, "Finished") << ::testing::PrintToString(settled.errors);
  const std::map<std::string, std::string> now = folder_descriptions(library);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now.at("Site"), before.at("Site"));
  EXPECT_NE(now.at("Site copy").substr(0, now.at("Site copy").find(' ')),
            before.at("Site").substr(0, before.at("Site").find(' ')));
  EXPECT_EQ(folder_descriptions(server), now);
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 2u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
  }
}

// The user renames a synced folder with a file manager and puts a copy of
// another folder at its old place, while the program runs. The sync reads
// the folder the disk holds there now, not the one the program read before:
// the server's folder follows the rename, and the copy, named once, gets an
// id of its own and is pushed with its description, so that the server
// holds what the library holds, each folder id once.
TEST_F(SyncRoad, AFolderReplacedInAFileManagerWhileTheProgramRunsSyncsAsTheDiskHoldsIt) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"Wall", 48}}}, {"Yard", {{"P1", 60}}}});
  ASSERT_FALSE(server.empty());
  const std::map<std::string, std::string> before = folder_descriptions(library);
  ASSERT_EQ(before.size(), 2u);
  Seen replaced;
  ASSERT_TRUE(run_program_once(replaced, [&] {
    std::filesystem::rename(library + "/Site", library + "/Moved");
    std::filesystem::copy(library + "/Yard", library + "/Site", std::filesystem::copy_options::recursive);
    return true;
  }));
  for (const char* said : {"'Site/P1' is a copy of 'Yard/P1' in this library; it now syncs as a photo of its own.",
                           "The folder 'Site' carries the id of the folder 'Yard' in this library; it now syncs as a "
                           "folder of its own."})
    EXPECT_EQ(std::count_if(replaced.errors.begin(), replaced.errors.end(),
                            [&](const std::string& line) { return line.find(said) != std::string::npos; }),
              1)
        << said << "\n" << ::testing::PrintToString(replaced.errors);
  const std::map<std::string, std::string> now = folder_descriptions(library);
  EXPECT_EQ(now.at("Moved"), before.at("Site"));
  EXPECT_EQ(now.at("Yard"), before.at("Yard"));
  // "id title": the copy keeps its title under an id of its own.
  const std::string yard = before.at("Yard");
  const std::string copy = now.at("Site");
  EXPECT_EQ(copy.substr(copy.find(' ')), yard.substr(yard.find(' ')));
  EXPECT_NE(copy.substr(0, copy.find(' ')), yard.substr(0, yard.find(' ')));
  EXPECT_EQ(folder_descriptions(server), now);
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 3u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
  }
}

// Another computer moved the synced folder Site into Keep, whose
// description then could not be read, so that the run here pushed a folder
// Inner and a photo new in Site into the moved place and kept Site where it
// was. Then that computer made new folders Site and Site/Inner of its own,
// and the user here retitled the photo. The next run follows the move, the
// retitle with it, and takes the new folders beside it: each photo stands
// once, and the title reaches the server.
TEST_F(SyncRoad, AFolderMovedWhoseNamesNewFoldersTookFollowsTheMoveWithAnEditMadeSince) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"Wall", 48}}}, {"Keep", {{"P1", 60}}}});
  ASSERT_FALSE(server.empty());
  QFile keep(QString::fromStdString(server + "/Keep/project.ifd"));
  ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
  const QByteArray description = keep.readAll();
  keep.close();
  std::filesystem::rename(server + "/Site", server + "/Keep/Site");
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly | QIODevice::Truncate));
  keep.close();
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen pushed;
  ASSERT_TRUE(run_program_once(pushed, [&] {
    auto inner = ProjectFolder::create(Path(library) / "Site" / "Inner", "Inner");
    return inner.ok() && import_wall(inner.value(), library, 60, "P2");
  }));
  const std::string p2 = only_subdirectory(library + "/Site/Inner");
  ASSERT_FALSE(p2.empty());
  ASSERT_TRUE(std::filesystem::exists(server + "/Keep/Site/Inner/" + p2)) << ::testing::PrintToString(pushed.errors);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(keep.write(description), description.size());
  keep.close();
  ASSERT_TRUE(ProjectFolder::create(Path(server) / "Site", "Site").ok());
  ASSERT_TRUE(ProjectFolder::create(Path(server) / "Site" / "Inner", "Inner").ok());
  const std::map<std::string, std::string> made = folder_descriptions(server);
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen moved;
  ASSERT_TRUE(run_program_once(moved, [&] {
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Site/Inner/" + p2);
    return bundle.ok() && !bundle.value()->set_title("North wall");
  }));
  EXPECT_EQ(moved.progress, "Finished") << ::testing::PrintToString(moved.errors);
  EXPECT_EQ(folder_descriptions(library), made);
  EXPECT_EQ(folder_descriptions(server), made);
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 3u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
    std::vector<std::string> titles;
    for (const auto& entry : std::filesystem::directory_iterator(tree + "/Keep/Site/Inner"))
      if (VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(entry.path().string()); bundle.ok())
        titles.push_back(bundle.value()->get_title());
    EXPECT_EQ(titles, std::vector<std::string>{"North wall"}) << tree;
  }
}

// The user deletes the photo Hut of Work while another computer renames
// Work to F8 and retitles Hut; the old server directory Work keeps only a
// loose picture. The run brings Hut back at F8. The user then restores
// Work/Hut from the deleted entries: the next run names it a copy and gives
// it an id of its own, so the library holds no photo twice. So it does where
// the old server directory Work then holds a description that cannot be
// read: Hut reads at F8, the place synced later.
class SyncRoadRestored : public SyncRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncRoadRestored, APhotoRestoredAfterItsFolderWasRenamedAwayBecomesAPhotoOfItsOwn) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Work", {{"Hut", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string hut = only_subdirectory(library + "/Work");
  ASSERT_FALSE(hut.empty());
  std::filesystem::rename(server + "/Work", server + "/F8");
  VNResult<std::shared_ptr<DataBundle>> renamed = DataBundle::open(server + "/F8/" + hut);
  ASSERT_TRUE(renamed.ok());
  ASSERT_FALSE(renamed.value()->set_title("T5"));
  std::string picture;
  for (const auto& entry : std::filesystem::directory_iterator(server + "/F8/" + hut))
    if (entry.path().extension() == ".jpg") picture = entry.path().string();
  ASSERT_FALSE(picture.empty());
  std::filesystem::create_directory(server + "/Work");
  std::filesystem::copy_file(picture, server + "/Work/loose3.jpg");
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen pulled;
  ASSERT_TRUE(run_program_once(pulled, [&] {
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Work/" + hut);
    return bundle.ok() && !DeleteFolderLogic::mark_delete_dataEntity(bundle.value());
  }));
  ASSERT_TRUE(std::filesystem::exists(library + "/F8/" + hut)) << ::testing::PrintToString(pulled.errors);
  if (GetParam()) {
    // Work now holds a description that cannot be read, which could hold Hut.
    ASSERT_TRUE(std::filesystem::remove(server + "/Work/loose3.jpg"));
    std::ofstream(server + "/Work/project.ifd") << "{ damaged";
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  }
  Seen restored;
  ASSERT_TRUE(run_program_once(restored, [&] { return restore_in_browser(library + "/Work/" + hut); }));
  const std::string named = "Work/" + hut + " (No action) :\n'Work/" + hut + "' is a copy of 'F8/" + hut +
                            "' in this library; it now syncs as a photo of its own.";
  EXPECT_NE(std::find(restored.errors.begin(), restored.errors.end(), named), restored.errors.end())
      << ::testing::PrintToString(restored.errors);
  const std::map<std::string, int> ids = ids_below(library);
  EXPECT_EQ(ids.size(), 2u);
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
  std::vector<std::string> titles;
  for (const std::string& at : {library + "/F8/" + hut, library + "/Work/" + hut})
    if (VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(at); bundle.ok())
      titles.push_back(bundle.value()->get_title());
  EXPECT_EQ(titles, (std::vector<std::string>{"T5", "Hut"}));
}

INSTANTIATE_TEST_SUITE_P(OldServerFolder, SyncRoadRestored, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DamagedDescription" : "LoosePicture";
                         });

// Another system moves the photo North into the server directory of the
// photo South and takes its annotation away there. South still reads, and
// the folder with North's picture in it looks like a storage's litter; the
// run keeps North, named, and so does the next one, which reads the cache.
// Where the user deletes South here meanwhile, South's directory, deleted
// whole on the server, would take North's picture along, and North would go
// on every device: South stays on the server, named, run after run.
class SyncRoadMovedIn : public SyncRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncRoadMovedIn, APhotoMovedIntoAnotherWithoutItsAnnotationIsKeptAndNamed) {
  const bool delete_south = GetParam();
  const std::string library = path("library");
  std::map<std::string, std::string> dirs;
  const std::string server = first_sync_of_north_and_south(library, dirs);
  ASSERT_FALSE(server.empty()) << ::testing::PrintToString(dirs);
  const std::string north = dirs["North"], south = dirs["South"];
  const std::string moved = server + "/Site/" + south + "/Moved6";
  std::filesystem::rename(server + "/Site/" + north, moved);
  ASSERT_TRUE(std::filesystem::remove(moved + "/annotation.vnm"));
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  std::vector<std::string> named = {"'Site/" + north + "' is no longer where it was on the server, but the server "
                                    "holds 'Site/" + south + "/Moved6', which cannot be read; 'Site/" + north +
                                    "' is kept until it can be read."};
  if (delete_south)
    named.push_back("'Site/" + south + "' is not deleted on the server: its directory there holds 'Site/" + south +
                    "/Moved6', which may be another photo moved into it; 'Site/" + south +
                    "' stays on the server until that is moved out.");
  for (int run = 0; run < 2; ++run) {
    Seen seen;
    ASSERT_TRUE(run_program_once(seen, [&] {
      if (!delete_south || run > 0) return true;
      VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Site/" + south);
      return bundle.ok() && !DeleteFolderLogic::mark_delete_dataEntity(bundle.value());
    }));
    for (const std::string& line : named)
      EXPECT_NE(std::find_if(seen.errors.begin(), seen.errors.end(),
                             [&](const std::string& error) { return error.find(line) != std::string::npos; }),
                seen.errors.end())
          << run << " " << line << " " << ::testing::PrintToString(seen.errors);
    VNResult<std::shared_ptr<DataBundle>> kept = DataBundle::open(library + "/Site/" + north);
    ASSERT_TRUE(kept.ok()) << run;
    EXPECT_EQ(kept.value()->get_deletion_timestamp(), 0) << run;
    // The server keeps what the other system left.
    EXPECT_TRUE(std::filesystem::exists(moved + "/image.jpg")) << run;
  }
}

INSTANTIATE_TEST_SUITE_P(SouthHere, SyncRoadMovedIn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "DeletedHere" : "Kept";
                         });

// The user moves the folder Site into Work while another system has left
// Site on the server without its description, a loose picture in it, and
// taken the annotation of North inside it away. Pushed as new, the photo
// would stand twice on the server once all is back; the push waits, named,
// and the run after it follows the move there.
TEST_F(SyncRoad, AFolderMovedHereWhileItsPhotoLacksItsAnnotationOnTheServerIsNotPushedTwice) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}, {"Work", {}}});
  ASSERT_FALSE(server.empty());
  const std::string north = only_subdirectory(library + "/Site");
  ASSERT_FALSE(north.empty());
  const std::string annotation = server + "/Site/" + north + "/annotation.vnm";
  std::filesystem::rename(annotation, path("annotation.vnm"));
  std::filesystem::rename(server + "/Site/project.ifd", path("project.ifd"));
  std::filesystem::copy_file(server + "/Site/" + north + "/image.jpg", server + "/Site/loose1.jpg");
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen held;
  ASSERT_TRUE(run_program_once(held, [&] {
    VNResult<std::shared_ptr<DataEntity>> site = DataEntity::open_entity(library + "/Site", 0);
    if (!site.ok()) return false;
    MoveEntityLogic move;
    move.set_up(site.value(), library + "/Work");
    return !move.do_move();
  }));
  const std::string waits = "'Work/Site/" + north + "' is not pushed: the server holds the same photo at 'Site/" +
                            north + "', which is not synced; 'Work/Site/" + north + "' is kept here until then.";
  EXPECT_NE(std::find_if(held.errors.begin(), held.errors.end(),
                         [&](const std::string& line) { return line.find(waits) != std::string::npos; }),
            held.errors.end())
      << ::testing::PrintToString(held.errors);
  EXPECT_FALSE(std::filesystem::exists(server + "/Work/Site/" + north));
  std::filesystem::rename(path("annotation.vnm"), annotation);
  std::filesystem::rename(path("project.ifd"), server + "/Site/project.ifd");
  std::filesystem::remove(server + "/Site/loose1.jpg");
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen seen;
  ASSERT_TRUE(run_program_once(seen, [] { return true; }));
  EXPECT_EQ(seen.progress, "Finished");
  EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 1u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
    EXPECT_TRUE(std::filesystem::exists(tree + "/Work/Site/" + north + "/annotation.vnm")) << tree;
  }
  EXPECT_EQ(check_trees({server}), "");
}

// A photo the user moved into another folder and edited, which another
// system renamed on the server meanwhile: at neither recorded place, it is
// still the one photo, changed here only. The run takes the edit to the
// server and makes no conflict copy of the unchanged version.
TEST_F(SyncRoad, APhotoMovedHereAndRenamedOnTheServerIsPushedWithoutAConflictCopy) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}, {"Work", {{"Hut", 60}}}});
  ASSERT_FALSE(server.empty());
  const QStringList work =
      QDir(QString::fromStdString(library + "/Work")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(work.size(), 1);
  const std::string hut = work[0].toStdString();
  std::filesystem::rename(server + "/Work/" + hut, server + "/Work/Shed");
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen seen;
  ASSERT_TRUE(run_program_once(
      seen, [&] { return move_entry(library + "/Work/" + hut, library + "/Site", "measured after the move"); }));
  EXPECT_EQ(seen.progress, "Finished");
  EXPECT_TRUE(seen.conflict_copies.empty()) << seen.conflict_copies.front();
  EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
  // Each side holds the two photos once, the edit on the moved one.
  for (const std::string& tree : {library, server}) {
    std::map<std::string, std::string> texts;  // title -> first element's text
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
      if (entry.path().filename() != "annotation.vnm") continue;
      const json annotation = annotation_of(entry.path().parent_path().string());
      const json elements = annotation.value("elements", json::array());
      texts[annotation["image"].value("title", "")] = elements.empty() ? "" : elements[0].value("text", "");
    }
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"Hut", "measured after the move"}, {"North", ""}})) << tree;
  }
}

// The user deletes the photo North while another computer retitles it: the
// run brings the edit back beside the deleted entry, under a free name. The
// user then renames the folder; the next run takes the rename to the server
// and counts the photo as unchanged on both sides, without a conflict copy.
TEST_F(SyncRoad, APhotoBroughtBackBesideItsDeletedEntryMakesNoConflictCopyAfterARename) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string north = bring_back_beside_its_deleted_entry(library, server);
  ASSERT_FALSE(north.empty());
  Seen renamed;
  ASSERT_TRUE(run_program_renaming(renamed, library + "/Site", "F2"));
  EXPECT_EQ(renamed.progress, "Finished");
  EXPECT_TRUE(renamed.conflict_copies.empty()) << renamed.conflict_copies.front();
  EXPECT_TRUE(renamed.errors.empty()) << renamed.errors.front();
  const std::string on_server = only_subdirectory(server + "/F2");
  ASSERT_FALSE(on_server.empty());
  VNResult<std::shared_ptr<DataBundle>> kept = DataBundle::open(server + "/F2/" + on_server);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value()->get_title(), "T5");
}

// The run brings North back beside its deleted entry, as North-2, for an
// edit made elsewhere. Another computer then renames the folder Site on the
// server, and the user deletes North-2 for good: its record names the free
// name, the server the old one, and the run finds it by the folder's record.
// The deletion goes to the server; North is not pulled back a third time.
TEST_F(SyncRoad, APhotoBroughtBackBesideItsDeletedEntryAndDeletedForGoodGoesFromTheServerWhoseFolderWasRenamed) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string north = bring_back_beside_its_deleted_entry(library, server);
  ASSERT_FALSE(north.empty());
  std::filesystem::rename(server + "/Site", server + "/Moved");
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen deleted;
  ASSERT_TRUE(run_program_once(deleted, [&] {
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Site/" + north + "-2");
    return bundle.ok() && !DeleteFolderLogic::delete_final_dataEntity(bundle.value());
  }));
  EXPECT_EQ(deleted.progress, "Finished");
  EXPECT_TRUE(deleted.errors.empty()) << deleted.errors.front();
  EXPECT_TRUE(ids_below(server).empty()) << ::testing::PrintToString(ids_below(server));
  // Only North's deleted entry holds its id here, in the folder that followed the rename.
  const std::map<std::string, int> here = ids_below(library);
  EXPECT_EQ(here.size(), 1u) << ::testing::PrintToString(files_under(library));
  for (const auto& [id, count] : here) EXPECT_EQ(count, 1) << id;
  EXPECT_FALSE(std::filesystem::exists(library + "/Moved/" + north + "-2"));
  EXPECT_EQ(check_trees({server}), "");
}

// Another computer deletes South on the server while another system empties
// Hut's annotation there, which may be South moved: the deletion waits here.
// The user then moves Site into Work while Site's description goes on the
// server, so the run makes Work/Site anew there and deletes the old Site.
// South's record, below the old Site, stays with its held deletion: South
// is not pushed again as new, and once Hut reads, its deletion comes here.
TEST_F(SyncRoad, APhotoWhoseDeletionWaitsStaysDeletedWhenTheRunDeletesTheServerFolderItWasMovedOutOf) {
  const std::string library = path("library");
  const std::string server =
      first_folder_sync(library, {{"Site", {{"North", 48}, {"South", 60}}}, {"Work", {{"Hut", 72}}}});
  ASSERT_FALSE(server.empty());
  std::map<std::string, std::string> dirs = bundle_directories(library + "/Site");
  ASSERT_EQ(dirs.size(), 2u);
  const std::string south = dirs["South"], hut = only_subdirectory(library + "/Work");
  const std::map<std::string, int> south_id = ids_below(library + "/Site/" + south);
  ASSERT_EQ(south_id.size(), 1u);
  const std::string id = south_id.begin()->first;
  const auto another_systems_write = [&] {
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  };
  std::filesystem::remove_all(server + "/Site/" + south);
  const std::string annotation = server + "/Work/" + hut + "/annotation.vnm";
  std::filesystem::rename(annotation, path("annotation.vnm"));
  std::ofstream(annotation) << "";
  another_systems_write();
  Seen held;
  ASSERT_TRUE(run_program_once(held, [] { return true; }));
  const std::string waits = "'Site/" + south + "' is no longer where it was on the server, but the server holds 'Work/" +
                            hut + "', which cannot be read; 'Site/" + south + "' is kept until it can be read.";
  EXPECT_NE(std::find_if(held.errors.begin(), held.errors.end(),
                         [&](const std::string& line) { return line.find(waits) != std::string::npos; }),
            held.errors.end())
      << ::testing::PrintToString(held.errors);
  ASSERT_TRUE(std::filesystem::remove(server + "/Site/project.ifd"));
  another_systems_write();
  for (int run = 0; run < 2; ++run) {
    Seen seen;
    ASSERT_TRUE(run_program_once(seen, [&] {
      if (run > 0) return true;
      VNResult<std::shared_ptr<DataEntity>> site = DataEntity::open_entity(library + "/Site", 0);
      if (!site.ok()) return false;
      MoveEntityLogic move;
      move.set_up(site.value(), library + "/Work");
      return !move.do_move();
    }));
    EXPECT_EQ(ids_below(server).count(id), 0u) << "run " << run << " " << ::testing::PrintToString(files_under(server));
  }
  ASSERT_TRUE(std::filesystem::exists(library + "/Work/Site/" + south));
  std::filesystem::rename(path("annotation.vnm"), annotation);
  another_systems_write();
  Seen read;
  ASSERT_TRUE(run_program_once(read, [] { return true; }));
  EXPECT_TRUE(read.errors.empty()) << read.errors.front();
  EXPECT_EQ(ids_below(server).count(id), 0u) << ::testing::PrintToString(files_under(server));
  VNResult<std::shared_ptr<DataBundle>> gone = DataBundle::open(library + "/Work/Site/" + south);
  ASSERT_TRUE(gone.ok());
  EXPECT_NE(gone.value()->get_deletion_timestamp(), 0);
  EXPECT_EQ(check_trees({server}), "");
}

// The run brings North back beside its deleted entry, as North-2, for an
// edit made elsewhere. Another system then moves it on the server into F5,
// which cannot be listed, and the user restores North: it gets an id of its
// own and takes its old server place. North-2, whose record names that
// place, is not pushed again as new while F5 may hold it; once F5 lists,
// the library holds each photo once, and so does the server.
TEST_F(SyncRoad, APhotoBroughtBackBesideItsDeletedEntryIsNotPushedAgainWhileItsMovedSelfCannotBeRead) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}});
  ASSERT_FALSE(server.empty());
  const auto another_systems_write = [&] {
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  };
  const std::string north = bring_back_beside_its_deleted_entry(library, server);
  ASSERT_FALSE(north.empty());
  std::filesystem::create_directory(server + "/F5");
  std::filesystem::rename(server + "/Site/" + north, server + "/F5/" + north);
  another_systems_write();
  const std::optional<SysCalls> calls = listing_fails_at(server + "/F5");
  ASSERT_TRUE(calls);
  std::optional<SysCalls::Scoped> unlistable(std::in_place, *calls);
  Seen restored;
  ASSERT_TRUE(run_program_once(restored, [&] { return restore_in_browser(library + "/Site/" + north); }));
  Seen held;
  ASSERT_TRUE(run_program_once(held, [] { return true; }));
  const std::string waits = "'Site/" + north + "-2' is not pushed: the server holds the same photo at 'F5', which is "
                            "not synced; 'Site/" + north + "-2' is kept here until then.";
  EXPECT_NE(std::find_if(held.errors.begin(), held.errors.end(),
                         [&](const std::string& line) { return line.find(waits) != std::string::npos; }),
            held.errors.end())
      << ::testing::PrintToString(restored.errors) << ::testing::PrintToString(held.errors);
  EXPECT_FALSE(std::filesystem::exists(server + "/Site/" + north + "-2"));
  unlistable.reset();
  another_systems_write();
  for (int run = 0; run < 2; ++run) {
    Seen listed;
    ASSERT_TRUE(run_program_once(listed, [] { return true; }));
  }
  for (const std::string& tree : {library, server}) {
    const std::map<std::string, int> ids = ids_below(tree);
    EXPECT_EQ(ids.size(), 2u) << tree;
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree << " " << id;
  }
}

// The user deletes North, the only photo of Site, while another system
// moves the server's Site to Moved. The run follows the move, and North's
// deletion goes to the server with it. Where the other system left Moved's
// description unreadable, Moved holds a folder of North's name, so it may be
// Site: Site stays in the library, named, until Moved reads; then the run
// follows the move and deletes North there all the same. Where the user
// moved Site into Other here first, the run finds North's record under
// Site's old place, and the deletion goes to the server as well; so it does
// where the user deleted North for good.
enum class DeletedInMoved { readable, unreadable_description, moved_here, for_good };
class SyncRoadDeletedInMoved : public SyncRoad, public ::testing::WithParamInterface<DeletedInMoved> {};

TEST_P(SyncRoadDeletedInMoved, APhotoDeletedHereWhileItsFolderMovedOnTheServerStaysDeleted) {
  const bool unreadable = GetParam() == DeletedInMoved::unreadable_description;
  const bool moved_here = GetParam() == DeletedInMoved::moved_here;
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}, {"Other", {}}});
  ASSERT_FALSE(server.empty());
  const std::string north = only_subdirectory(library + "/Site");
  ASSERT_FALSE(north.empty());
  std::filesystem::rename(server + "/Site", server + "/Moved");
  if (unreadable) {
    std::filesystem::rename(server + "/Moved/project.ifd", path("project.ifd"));
    std::ofstream(server + "/Moved/project.ifd") << "";
  }
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen deleted;
  ASSERT_TRUE(run_program_once(deleted, [&] {
    if (moved_here) {
      VNResult<std::shared_ptr<DataEntity>> site = DataEntity::open_entity(library + "/Site", 0);
      if (!site.ok()) return false;
      MoveEntityLogic move;
      move.set_up(site.value(), library + "/Other");
      if (move.do_move()) return false;
    }
    const std::string at = library + (moved_here ? "/Other/Site/" : "/Site/") + north;
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(at);
    if (!bundle.ok()) return false;
    if (GetParam() == DeletedInMoved::for_good) return !DeleteFolderLogic::delete_final_dataEntity(bundle.value());
    return !DeleteFolderLogic::mark_delete_dataEntity(bundle.value());
  }));
  if (unreadable) {
    const std::string waits = "'Site' is no longer where it was on the server, but the server holds 'Moved', which "
                              "cannot be read; 'Site' is kept until it can be read.";
    EXPECT_NE(std::find_if(deleted.errors.begin(), deleted.errors.end(),
                           [&](const std::string& line) { return line.find(waits) != std::string::npos; }),
              deleted.errors.end())
        << ::testing::PrintToString(deleted.errors);
    VNResult<std::shared_ptr<ProjectFolder>> site = ProjectFolder::open(Path(library + "/Site"), false);
    ASSERT_TRUE(site.ok());
    EXPECT_EQ(site.value()->get_deletion_timestamp(), 0);
    std::filesystem::rename(path("project.ifd"), server + "/Moved/project.ifd");
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
    Seen seen;
    ASSERT_TRUE(run_program_once(seen, [] { return true; }));
    EXPECT_EQ(seen.progress, "Finished");
    EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
  } else {
    EXPECT_EQ(deleted.progress, "Finished");
    EXPECT_TRUE(deleted.errors.empty()) << deleted.errors.front();
  }
  VNResult<std::shared_ptr<ProjectFolder>> moved = ProjectFolder::open(Path(library + "/Moved"), false);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value()->get_deletion_timestamp(), 0);
  EXPECT_FALSE(std::filesystem::exists(library + "/Site"));
  EXPECT_FALSE(std::filesystem::exists(library + "/Other/Site"));
  // North stays deleted: only its deleted entry holds it here, the server not at all.
  const std::map<std::string, int> here = ids_below(library);
  EXPECT_EQ(here.size(), GetParam() == DeletedInMoved::for_good ? 0u : 1u);
  for (const auto& [id, count] : here) EXPECT_EQ(count, 1) << id;
  EXPECT_TRUE(ids_below(server).empty()) << ::testing::PrintToString(ids_below(server));
  EXPECT_EQ(check_trees({server}), "");
}

INSTANTIATE_TEST_SUITE_P(ServerMove, SyncRoadDeletedInMoved,
                         ::testing::Values(DeletedInMoved::readable, DeletedInMoved::unreadable_description,
                                           DeletedInMoved::moved_here, DeletedInMoved::for_good),
                         [](const ::testing::TestParamInfo<DeletedInMoved>& info) {
                           switch (info.param) {
                             case DeletedInMoved::readable: return "Readable";
                             case DeletedInMoved::unreadable_description: return "UnreadableDescription";
                             case DeletedInMoved::moved_here: return "MovedHere";
                             case DeletedInMoved::for_good: return "ForGood";
                           }
                           return "";
                         });

// The user deletes the folder Site here while another system takes its
// description on the server. The server's Site, at its recorded place and
// holding only what the user deleted, changed nothing: it goes from the
// server, and no description of a new id is written into it, which would
// make it a folder apart from the one the other libraries hold.
TEST_F(SyncRoad, AFolderDeletedHereWhoseServerDescriptionWasTakenGoesFromTheServer) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}, {"Work", {}}});
  ASSERT_FALSE(server.empty());
  ASSERT_TRUE(std::filesystem::remove(server + "/Site/project.ifd"));
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen deleted;
  ASSERT_TRUE(run_program_deleting_folder(deleted, library + "/Site"));
  EXPECT_EQ(deleted.progress, "Finished");
  EXPECT_TRUE(deleted.errors.empty()) << deleted.errors.front();
  EXPECT_FALSE(std::filesystem::exists(server + "/Site")) << ::testing::PrintToString(files_under(server + "/Site"));
  EXPECT_TRUE(ids_below(server).empty()) << ::testing::PrintToString(ids_below(server));
  VNResult<std::shared_ptr<ProjectFolder>> site = ProjectFolder::open(Path(library + "/Site"), false);
  ASSERT_TRUE(site.ok());
  EXPECT_NE(site.value()->get_deletion_timestamp(), 0);
  EXPECT_EQ(check_trees({server}), "");
}

// The mirror: another computer deletes North on the server while the user
// here renames its folder Site to Renamed. The run finds North's record
// under Site's old place, and the deletion comes here: North goes into the
// deleted entries, not back to the server as new. So it does when another
// computer renamed Site on the server too, whose name then stands.
class SyncRoadDeletedElsewhere : public SyncRoad, public ::testing::WithParamInterface<std::string> {};

TEST_P(SyncRoadDeletedElsewhere, APhotoDeletedElsewhereStaysDeletedWhenItsFolderWasRenamedHere) {
  const std::string server_name = GetParam();  // Site's name on the server when the run starts
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string north = only_subdirectory(library + "/Site");
  ASSERT_FALSE(north.empty());
  std::filesystem::remove_all(server + "/Site/" + north);
  if (server_name != "Site") std::filesystem::rename(server + "/Site", server + "/" + server_name);
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen renamed;
  ASSERT_TRUE(run_program_renaming(renamed, library + "/Site", "Renamed"));
  EXPECT_EQ(renamed.progress, "Finished");
  EXPECT_TRUE(renamed.errors.empty()) << renamed.errors.front();
  const std::string now = server_name == "Site" ? "Renamed" : server_name;
  EXPECT_TRUE(std::filesystem::is_directory(server + "/" + now));
  EXPECT_TRUE(ids_below(server).empty()) << ::testing::PrintToString(ids_below(server));
  VNResult<std::shared_ptr<DataBundle>> kept = DataBundle::open(library + "/" + now + "/" + north);
  ASSERT_TRUE(kept.ok()) << ::testing::PrintToString(files_under(library));
  EXPECT_NE(kept.value()->get_deletion_timestamp(), 0);
  EXPECT_EQ(check_trees({server}), "");
}

INSTANTIATE_TEST_SUITE_P(Rename, SyncRoadDeletedElsewhere, ::testing::Values("Site", "Elsewhere"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param == "Site" ? "HereOnly" : "OnTheServerToo";
                         });

// The same while another system moved the server's Site to Moved and took
// its description: nothing pairs with Renamed, which goes up anew, and
// South follows the server's copy into Moved. North, which another
// computer deleted, stays deleted here and does not go up with Renamed. So
// it is when another system only took Site's description and the user
// made a new Site beside Renamed, which pairs with the server's Site.
class SyncRoadUndescribed : public SyncRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncRoadUndescribed, APhotoDeletedElsewhereStaysDeletedWhenItsFolderRenamedHereWentOnTheServerWithoutItsDescription) {
  const bool moved = GetParam();  // else Site stays on the server, and the user makes a new Site here
  const std::string library = path("library");
  std::map<std::string, std::string> dirs;
  const std::string server = first_sync_of_north_and_south(library, dirs);
  ASSERT_FALSE(server.empty()) << ::testing::PrintToString(dirs);
  const std::string north = dirs["North"], south = dirs["South"];
  std::filesystem::remove_all(server + "/Site/" + north);
  if (moved) std::filesystem::rename(server + "/Site", server + "/Moved");
  ASSERT_TRUE(std::filesystem::remove(server + (moved ? "/Moved" : "/Site") + "/project.ifd"));
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen renamed;
  if (moved) {
    ASSERT_TRUE(run_program_renaming(renamed, library + "/Site", "Renamed"));
  } else {
    ASSERT_TRUE(run_program_once(renamed, [&] { return rename_site_and_make_another(library, "Renamed", false); }));
  }
  EXPECT_EQ(renamed.progress, "Finished");
  EXPECT_TRUE(renamed.errors.empty()) << renamed.errors.front();
  EXPECT_FALSE(std::filesystem::exists(server + "/Renamed/" + north)) << ::testing::PrintToString(ids_below(server));
  EXPECT_TRUE(std::filesystem::is_directory(server + (moved ? "/Moved/" : "/Renamed/") + south))
      << ::testing::PrintToString(files_under(server));
  VNResult<std::shared_ptr<DataBundle>> kept = DataBundle::open(library + "/Renamed/" + north);
  ASSERT_TRUE(kept.ok()) << ::testing::PrintToString(files_under(library));
  EXPECT_NE(kept.value()->get_deletion_timestamp(), 0);
  EXPECT_EQ(check_trees({server}), "");
}

INSTANTIATE_TEST_SUITE_P(Made, SyncRoadUndescribed, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "MovedThere" : "LeftInPlaceBesideANewFolderOfItsName";
                         });

// The user renames Site to Renamed and makes a new folder named Site before
// the next run: Renamed is the server's Site, which follows it with both
// photos, and the new Site goes up as a folder of its own. So it is for a
// folder of the library's new-folder command, which carries settings of its
// own, and for a directory made in a file manager, to which the library
// gives the description it gives any new folder.
class SyncRoadNewNamesake : public SyncRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncRoadNewNamesake, AFolderRenamedHereFollowsItsServerCopyWhenANewFolderTookItsName) {
  const bool by_file_manager = GetParam();
  const std::string library = path("library");
  std::map<std::string, std::string> dirs;
  const std::string server = first_sync_of_north_and_south(library, dirs);
  ASSERT_FALSE(server.empty()) << ::testing::PrintToString(dirs);
  const std::string north = dirs["North"], south = dirs["South"];
  Seen renamed;
  ASSERT_TRUE(
      run_program_once(renamed, [&] { return rename_site_and_make_another(library, "Renamed", by_file_manager); }));
  EXPECT_EQ(renamed.progress, "Finished");
  EXPECT_TRUE(renamed.errors.empty()) << renamed.errors.front();
  EXPECT_TRUE(std::filesystem::is_directory(server + "/Renamed/" + north)) << ::testing::PrintToString(files_under(server));
  EXPECT_TRUE(std::filesystem::is_directory(server + "/Renamed/" + south));
  EXPECT_TRUE(std::filesystem::is_directory(server + "/Site"));
  EXPECT_TRUE(bundle_directories(server + "/Site").empty());
  EXPECT_EQ(check_trees({server}), "");
}

INSTANTIATE_TEST_SUITE_P(Made, SyncRoadNewNamesake, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InAFileManager" : "ByTheNewFolderCommand";
                         });

// The user renames Site to a name the sync keeps, which the run names and
// leaves out, and makes a new folder named Site; later the user renames the
// first one again. The new Site goes up under a free name, and the next run
// takes the user's new name to the server: the waiting folder kept its
// record through the new one's push. A photo the user moved into the new
// Site stays there, and its server copy follows it into Site-2: at its
// recorded place on both sides, it left the folder it was recorded in.
class SyncRoadKeptName : public SyncRoad, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncRoadKeptName, AFolderRenamedOntoAKeptNameTakesTheUsersNextNameAfterANewFolderTookItsOldOne) {
  const bool north_moved = GetParam();  // the user moves North into the new Site
  const std::string library = path("library");
  std::map<std::string, std::string> dirs;
  const std::string server = first_sync_of_north_and_south(library, dirs);
  ASSERT_FALSE(server.empty()) << ::testing::PrintToString(dirs);
  const std::string north = dirs["North"], south = dirs["South"];
  Seen kept;
  ASSERT_TRUE(run_program_once(kept, [&] {
    return rename_site_and_make_another(library, "server-dir.cache", false) &&
           (!north_moved || move_entry(library + "/server-dir.cache/" + north, library + "/Site"));
  }));
  EXPECT_EQ(kept.progress, "Finished (1 errors)");
  ASSERT_EQ(kept.errors.size(), 1u);
  EXPECT_NE(kept.errors.front().find("server-dir.cache"), std::string::npos) << kept.errors.front();
  EXPECT_TRUE(std::filesystem::is_directory(server + "/Site-2")) << ::testing::PrintToString(files_under(server));
  Seen renamed;
  ASSERT_TRUE(run_program_renaming(renamed, library + "/server-dir.cache", "Renamed"));
  EXPECT_EQ(renamed.progress, "Finished");
  EXPECT_TRUE(renamed.errors.empty()) << renamed.errors.front();
  const std::string north_on_server = (north_moved ? "/Site-2/" : "/Renamed/") + north;
  const std::string north_here = (north_moved ? "/Site/" : "/Renamed/") + north;
  EXPECT_TRUE(std::filesystem::is_directory(server + north_on_server)) << ::testing::PrintToString(files_under(server));
  EXPECT_TRUE(std::filesystem::is_directory(server + "/Renamed/" + south));
  EXPECT_TRUE(std::filesystem::is_directory(library + north_here)) << ::testing::PrintToString(files_under(library));
  EXPECT_EQ(check_trees({server}), "");
}

INSTANTIATE_TEST_SUITE_P(Made, SyncRoadKeptName, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "APhotoMovedIntoTheNewOne" : "ThePhotosLeftInIt";
                         });

// The user deletes the folder Inner here while another system renames Site
// to F2 on the server and another computer adds the photo Added to Inner
// there. Deleted on the server, Inner would take Added along: it comes back
// for it, and only North, which the user deleted with it, goes.
TEST_F(SyncRoad, AFolderDeletedHereWhileItsParentWasRenamedOnTheServerComesBackForAPhotoAddedThere) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {}}, {"Site/Inner", {{"North", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string north = only_subdirectory(server + "/Site/Inner");
  ASSERT_FALSE(north.empty());
  std::filesystem::rename(server + "/Site", server + "/F2");
  const std::string added = server + "/F2/Inner/Added";
  std::filesystem::copy(server + "/F2/Inner/" + north, added, std::filesystem::copy_options::recursive);
  QFile annotation(QString::fromStdString(added + "/annotation.vnm"));
  ASSERT_TRUE(annotation.open(QIODevice::ReadOnly));
  const QByteArray own = with_new_id(annotation.readAll());
  annotation.close();
  ASSERT_FALSE(own.isEmpty());
  ASSERT_TRUE(annotation.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(annotation.write(own), own.size());
  annotation.close();
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen deleted;
  ASSERT_TRUE(run_program_deleting_folder(deleted, library + "/Site/Inner"));
  EXPECT_EQ(deleted.progress, "Finished");
  EXPECT_TRUE(deleted.errors.empty()) << deleted.errors.front();
  EXPECT_TRUE(std::filesystem::is_directory(added)) << ::testing::PrintToString(ids_below(server));
  EXPECT_FALSE(std::filesystem::exists(server + "/F2/Inner/" + north));
  EXPECT_TRUE(std::filesystem::is_directory(library + "/F2/Inner/Added"));
  EXPECT_EQ(ids_below(server).size(), 1u);
  EXPECT_EQ(check_trees({server}), "");
}

// Another computer renames the folder Site on the server while the server
// directory of its photo South holds a deletion mark another system left:
// the run follows the rename and names South. The user renames the folder
// again, and the run takes that to the server. Once the mark is gone and
// South was edited elsewhere, the run pulls the edit as it is, without a
// conflict copy of the version this library never changed.
TEST_F(SyncRoad, APhotoNamedWhileItsFolderWasRenamedOnBothSidesTakesTheEditWithoutAConflictCopy) {
  const std::string library = path("library");
  std::map<std::string, std::string> dirs;
  const std::string server = first_sync_of_north_and_south(library, dirs);
  ASSERT_FALSE(server.empty()) << ::testing::PrintToString(dirs);
  const std::string south = dirs["South"];
  std::ofstream(server + "/Site/" + south + "/.vindral-deleted").put('\n');
  std::filesystem::rename(server + "/Site", server + "/F2");
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen followed;
  ASSERT_TRUE(run_program_once(followed, [] { return true; }));
  ASSERT_TRUE(std::filesystem::exists(library + "/F2/" + south)) << ::testing::PrintToString(followed.errors);
  Seen renamed;
  ASSERT_TRUE(run_program_renaming(renamed, library + "/F2", "F6"));
  ASSERT_TRUE(std::filesystem::is_directory(server + "/F6/" + south)) << ::testing::PrintToString(renamed.errors);
  expect_unmarked_edit_pulled_as_is(server, "F6/" + south, library + "/F6/" + south, "T7");
}

// The user moves the folder Inner out of Site into Other while another
// computer renames Site to F2 on the server and leaves a deletion mark in
// the server directory of Inner's photo North. The run brings Inner back to
// the server's place, F2/Inner, and names North. Once the mark is gone and
// North was edited elsewhere, the run pulls the edit as it is, without a
// conflict copy of the version this library never changed.
TEST_F(SyncRoad, APhotoInAFolderMovedHereWhileTheServerRenamedItsParentTakesTheEditWithoutAConflictCopy) {
  const std::string library = path("library");
  const std::string server =
      first_folder_sync(library, {{"Site", {}}, {"Site/Inner", {{"North", 48}}}, {"Other", {}}});
  ASSERT_FALSE(server.empty());
  const std::string north = only_subdirectory(library + "/Site/Inner");
  ASSERT_FALSE(north.empty());
  std::filesystem::rename(server + "/Site", server + "/F2");
  std::ofstream(server + "/F2/Inner/" + north + "/.vindral-deleted").put('\n');
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen moved;
  ASSERT_TRUE(run_program_once(moved, [&] {
    VNResult<std::shared_ptr<DataEntity>> inner = DataEntity::open_entity(library + "/Site/Inner", 0);
    if (!inner.ok()) return false;
    MoveEntityLogic move;
    move.set_up(inner.value(), library + "/Other");
    return !move.do_move();
  }));
  ASSERT_TRUE(std::filesystem::exists(library + "/F2/Inner/" + north)) << ::testing::PrintToString(moved.errors);
  expect_unmarked_edit_pulled_as_is(server, "F2/Inner/" + north, library + "/F2/Inner/" + north, "T9");
}

// The user moves the photo South into Work twice while another system
// renames its server directory each time, and the second time retitles it
// too. Each run takes the photo back to the server's place; the second
// pulls the new title as it is, the photo unchanged here since the first,
// without a conflict copy.
TEST_F(SyncRoad, APhotoMovedHereTwiceAndRenamedOnTheServerEachTimeTakesTheEditWithoutAConflictCopy) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"South", 48}}}, {"Work", {{"Hut", 60}}}});
  ASSERT_FALSE(server.empty());
  const std::string south = bundle_directories(library + "/Site")["South"];
  ASSERT_FALSE(south.empty());
  const auto move_into_work = [&](const std::string& name) {
    return move_entry(library + "/Site/" + name, library + "/Work");
  };
  std::filesystem::rename(server + "/Site/" + south, server + "/Site/Shed");
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen first;
  ASSERT_TRUE(run_program_once(first, [&] { return move_into_work(south); }));
  ASSERT_TRUE(std::filesystem::is_directory(library + "/Site/Shed")) << ::testing::PrintToString(first.errors);
  std::filesystem::rename(server + "/Site/Shed", server + "/Site/Barn");
  VNResult<std::shared_ptr<DataBundle>> edited = DataBundle::open(server + "/Site/Barn");
  ASSERT_TRUE(edited.ok());
  ASSERT_FALSE(edited.value()->set_title("T7"));
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen second;
  ASSERT_TRUE(run_program_once(second, [&] { return move_into_work("Shed"); }));
  EXPECT_EQ(second.progress, "Finished");
  EXPECT_TRUE(second.conflict_copies.empty()) << second.conflict_copies.front();
  EXPECT_TRUE(second.errors.empty()) << second.errors.front();
  VNResult<std::shared_ptr<DataBundle>> here = DataBundle::open(library + "/Site/Barn");
  ASSERT_TRUE(here.ok());
  EXPECT_EQ(here.value()->get_title(), "T7");
}

// The user deletes the photo Hut while another system renames its server
// directory: the run brings the photo back under the server's name, and the
// record of the deleted place stays. The user then moves the photo into Site
// and edits it while that system renames it again. Of the photo's two
// records, the one of the version both sides last held tells that only the
// library changed it: the run takes the edit to the server's place without
// a conflict copy.
TEST_F(SyncRoad, APhotoBroughtBackUnderTheServersNameThenMovedOnBothSidesTakesTheEditWithoutAConflictCopy) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {{"North", 48}}}, {"Work", {{"Hut", 60}}}});
  ASSERT_FALSE(server.empty());
  const std::string hut = only_subdirectory(library + "/Work"), north = only_subdirectory(library + "/Site");
  ASSERT_FALSE(hut.empty());
  ASSERT_FALSE(north.empty());
  const auto another_systems_rename = [&](const std::string& from, const std::string& to) {
    std::filesystem::rename(server + "/Work/" + from, server + "/Work/" + to);
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  };
  another_systems_rename(hut, "Shed");
  Seen back;
  ASSERT_TRUE(run_program_once(back, [&] {
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Work/" + hut);
    return bundle.ok() && !DeleteFolderLogic::mark_delete_dataEntity(bundle.value());
  }));
  ASSERT_TRUE(std::filesystem::is_directory(library + "/Work/Shed")) << ::testing::PrintToString(back.errors);
  another_systems_rename("Shed", "Barn");
  Seen moved;
  ASSERT_TRUE(run_program_once(
      moved, [&] { return move_entry(library + "/Work/Shed", library + "/Site", "measured after the move"); }));
  EXPECT_EQ(moved.progress, "Finished");
  EXPECT_TRUE(moved.conflict_copies.empty()) << moved.conflict_copies.front();
  EXPECT_TRUE(moved.errors.empty()) << moved.errors.front();
  for (const std::string& tree : {library, server}) {
    std::map<std::string, std::string> texts;  // title -> first element's text
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
      if (entry.path().filename() != "annotation.vnm") continue;
      const std::string bundle = entry.path().parent_path().string();
      VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(bundle);
      ASSERT_TRUE(opened.ok()) << bundle;
      if (opened.value()->get_deletion_timestamp() != 0) continue;  // the user's deleted entry
      const json annotation = annotation_of(bundle);
      const json elements = annotation.value("elements", json::array());
      texts[bundle.substr(tree.size() + 1)] = elements.empty() ? "" : elements[0].value("text", "");
    }
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"Work/Barn", "measured after the move"},
                                                         {"Site/" + north, ""}}))
        << tree;
  }
}

// Another system renames the folder Site on the server and takes its
// description away, while the user copies the photo in Site/Inner with a
// file manager. The run follows Inner to the server's place, and the copy
// goes along (named as a photo of its own). Site, left with nothing of its
// own, goes into the deleted entries: it is not pushed back empty.
TEST_F(SyncRoad, AFolderRenamedOnTheServerWithoutItsDescriptionTakesACopyMadeInsideAlong) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {}}, {"Site/Inner", {{"Hut", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string hut = only_subdirectory(library + "/Site/Inner");
  ASSERT_FALSE(hut.empty());
  std::filesystem::rename(server + "/Site", server + "/F1");
  ASSERT_TRUE(std::filesystem::remove(server + "/F1/project.ifd"));
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  std::filesystem::copy(library + "/Site/Inner/" + hut, library + "/Site/Inner/" + hut + " copy",
                        std::filesystem::copy_options::recursive);
  Seen seen;
  ASSERT_TRUE(run_program_once(seen, [] { return true; }));
  EXPECT_EQ(seen.progress, "Finished (1 errors)");
  EXPECT_EQ(seen.errors.size(), 1u) << ::testing::PrintToString(seen.errors);
  // The library keeps Site in its deleted entries; the server, nothing of it.
  VNResult<std::shared_ptr<ProjectFolder>> site = ProjectFolder::open(Path(library + "/Site"), false);
  ASSERT_TRUE(site.ok());
  EXPECT_NE(site.value()->get_deletion_timestamp(), 0);
  EXPECT_FALSE(std::filesystem::exists(server + "/Site"));
  for (const std::string& tree : {library, server}) {
    int photos = 0;  // the photo and its copy, both titled Hut
    for (const auto& entry : std::filesystem::directory_iterator(tree + "/F1/Inner"))
      photos += std::filesystem::exists(entry.path() / "annotation.vnm");
    EXPECT_EQ(photos, 2) << tree;
  }
  EXPECT_EQ(check_trees({server}), "");
}

// The mirror: the user moves the folder Site/Inner into Other and deletes
// Site, while another computer adds a photo in Inner on the server. The
// server's Inner follows the move, with the new photo: Site does not come
// back for it. Where that move fails (the server refuses the rename once),
// Site waits on the server, named, and goes at the next run.
TEST_F(SyncRoad, AFolderDeletedAfterAFolderInsideMovedOutStaysDeletedForWhatTheServerAddedInThatOne) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Site", {}}, {"Site/Inner", {{"Hut", 48}}}, {"Other", {}}});
  ASSERT_FALSE(server.empty());
  SysCalls refusing = SysCalls::real();
  refusing.rename_noreplace = [real = refusing.rename_noreplace, inner = server + "/Site/Inner"](const char* from,
                                                                                                const char* to) {
    if (inner == from) {
      errno = EIO;
      return -1;
    }
    return real(from, to);
  };
  std::optional<SysCalls::Scoped> refused(std::in_place, refusing);
  Seen held;
  ASSERT_TRUE(run_program_once(held, [&] {
    // The other computer's photo, made away from this library.
    std::filesystem::create_directories(path("elsewhere"));
    VNResult<std::shared_ptr<ProjectFolder>> spare = ProjectFolder::create(Path(path("elsewhere")) / "Spare", "Spare");
    if (!spare.ok() || !import_wall(spare.value(), path("elsewhere"), 48, "Barn")) return false;
    const std::string barn = only_subdirectory(path("elsewhere/Spare"));
    std::filesystem::copy(path("elsewhere/Spare/" + barn), server + "/Site/Inner/" + barn,
                          std::filesystem::copy_options::recursive);
    for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
    VNResult<std::shared_ptr<DataEntity>> inner = DataEntity::open_entity(library + "/Site/Inner", 0);
    if (!inner.ok()) return false;
    MoveEntityLogic move;
    move.set_up(inner.value(), library + "/Other");
    if (move.do_move()) return false;
    VNResult<std::shared_ptr<ProjectFolder>> site = ProjectFolder::open(Path(library + "/Site"), false);
    return site.ok() && !DeleteFolderLogic::mark_delete_dataEntity(site.value());
  }));
  refused.reset();
  const std::string waits = "'Site' is no longer where it was in the library, but a folder in it now stands in the "
                            "library at 'Other/Inner', which is not synced; 'Site' is kept until the folder can be "
                            "moved there.";
  EXPECT_NE(std::find_if(held.errors.begin(), held.errors.end(),
                         [&](const std::string& line) { return line.find(waits) != std::string::npos; }),
            held.errors.end())
      << ::testing::PrintToString(held.errors);
  EXPECT_TRUE(std::filesystem::is_directory(server + "/Site/Inner"));
  Seen seen;
  ASSERT_TRUE(run_program_once(seen, [] { return true; }));
  EXPECT_EQ(seen.progress, "Finished");
  EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
  EXPECT_FALSE(std::filesystem::exists(server + "/Site"));
  VNResult<std::shared_ptr<ProjectFolder>> site = ProjectFolder::open(Path(library + "/Site"), false);
  ASSERT_TRUE(site.ok());
  EXPECT_NE(site.value()->get_deletion_timestamp(), 0);
  for (const std::string& tree : {library, server}) {
    std::set<std::string> titles;
    for (const auto& entry : std::filesystem::directory_iterator(tree + "/Other/Inner"))
      if (VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(entry.path().string()); bundle.ok())
        titles.insert(bundle.value()->get_title());
    EXPECT_EQ(titles, (std::set<std::string>{"Barn", "Hut"})) << tree;
  }
  EXPECT_EQ(check_trees({server}), "");
}

// A folder 256 deep that the library cannot follow up to the top, where
// another system moved it on the server (the user gave a folder above it a
// name the sync keeps for itself): a folder added in it there is not pulled
// into the library's place of it, where no scan would list it again.
TEST_F(SyncRoad, AFolderIsNotPulledDeeperThanTheSyncFollows) {
  const std::string library = path("library");
  FolderPhotos chain;  // d, d/d, ... 255 deep, and Up inside
  std::string at;
  for (int depth = 1; depth < 256; ++depth) {
    at += at.empty() ? "d" : "/d";
    chain.push_back({at, {}});
  }
  chain.push_back({at + "/Up", {}});
  const std::string server = first_folder_sync(library, chain);
  ASSERT_FALSE(server.empty());
  std::filesystem::rename(library + "/d/d", library + "/d/incomplete.upload-x");
  std::filesystem::rename(server + "/" + at + "/Up", server + "/Up");
  ASSERT_TRUE(ProjectFolder::create(Path(server) / "Up/Done", "Done").ok());
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen seen;
  ASSERT_TRUE(run_program_once(seen, [] { return true; }));
  const std::string kept_up = "d/incomplete.upload-x" + at.substr(3) + "/Up";
  EXPECT_EQ(seen.errors, (std::vector<std::string>{
                             "d/d (No action) :\nThe name 'incomplete.upload-x' is reserved for the cloud sync; rename "
                             "the entry to sync it.",
                             "Done (Download new) :\nThe folder '" + kept_up +
                                 "' holds the folder 'Done', which lies more than 256 folders deep; the folder is not "
                                 "synced."}));
  EXPECT_FALSE(std::filesystem::exists(library + "/" + kept_up + "/Done"));
  EXPECT_TRUE(std::filesystem::is_directory(server + "/Up/Done"));
}

// Another device moved the folder Site into Work on the server while Site's
// old server directory, its description gone and a loose picture in it,
// could not be read, and stayed. The photo this library keeps at Site/South,
// left out below it, is not pulled a second time from Work/Site/South: the
// pull waits, named, and the library holds the photo once.
TEST_F(SyncRoad, APhotoLeftOutBelowAFolderThatCannotBeReadIsNotPulledAgainFromTheFoldersMovedCopy) {
  const std::string library = path("library");
  const std::string server =
      first_folder_sync(library, {{"Site", {{"North", 48}, {"South", 60}}}, {"Work", {{"Hut", 40}}}});
  ASSERT_FALSE(server.empty());
  const auto title_of = [](const std::filesystem::path& dir) {
    const json annotation = annotation_of(dir.string());
    return annotation.is_object() ? annotation.value("image", json::object()).value("title", "") : std::string();
  };
  std::string south;  // the photo's directory name
  for (const auto& entry : std::filesystem::directory_iterator(library + "/Site"))
    if (title_of(entry.path()) == "South")
      south = entry.path().filename().string();
  ASSERT_FALSE(south.empty());
  std::string north;
  for (const auto& entry : std::filesystem::directory_iterator(server + "/Site"))
    if (entry.is_directory() && entry.path().filename() != south) north = entry.path().filename().string();
  ASSERT_FALSE(north.empty());
  // The other device's move: the folder new at Work/Site with both photos,
  // the old directory left with what it could not move.
  std::filesystem::create_directory(server + "/Work/Site");
  std::filesystem::rename(server + "/Site/project.ifd", server + "/Work/Site/project.ifd");
  std::filesystem::rename(server + "/Site/" + north, server + "/Work/Site/" + north);
  std::filesystem::copy(server + "/Site/" + south, server + "/Work/Site/" + south);
  ASSERT_TRUE(std::filesystem::remove(server + "/Site/" + south + "/annotation.vnm"));
  std::ofstream(server + "/Site/" + south + "/.DS_Store") << "litter";
  std::ofstream(server + "/Site/loose.jpg") << "picture";
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen seen;
  ASSERT_TRUE(run_program_once(seen, [&] { return edit_bundle(library + "/Site/" + south, "measured here"); }));
  const std::string waits = "'Work/Site/" + south +
                            "' on the server is not pulled: this library holds the same photo at 'Site/" + south +
                            "', which is not synced; 'Work/Site/" + south + "' stays on the server until then.";
  EXPECT_NE(std::find_if(seen.errors.begin(), seen.errors.end(),
                         [&](const std::string& line) { return line.find(waits) != std::string::npos; }),
            seen.errors.end())
      << ::testing::PrintToString(seen.errors);
  int held = 0;  // the library's copies of the photo
  for (const auto& entry : std::filesystem::recursive_directory_iterator(library))
    if (entry.path().filename() == "annotation.vnm" && title_of(entry.path().parent_path()) == "South")
      ++held;
  EXPECT_EQ(held, 1);
  EXPECT_EQ(annotation_of(library + "/Site/" + south)["elements"][0].value("text", ""), "measured here");
}

// The user deletes a photo, which another device has moved on the server
// meanwhile, where another system left only an older copy of its
// annotation. That copy is no version this computer would take, wherever
// the photo stands now: the run names it and pulls nothing.
TEST_F(SyncRoad, AnOlderCopyOfADeletedPhotosAnnotationIsNotPulledWhereThePhotoWasMoved) {
  const std::string library = path("library");
  const std::string server = first_folder_sync(library, {{"Work", {{"Hut", 48}}}});
  ASSERT_FALSE(server.empty());
  const std::string hut = only_subdirectory(library + "/Work");
  ASSERT_FALSE(hut.empty());
  // An older save of the photo, as a backup program keeps it.
  json older = annotation_of(server + "/Work/" + hut);
  ASSERT_TRUE(older["last-modification"].is_number_unsigned());
  older["last-modification"] = older["last-modification"].get<uint64_t>() - 60;
  older["image"]["title"] = "Older";
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(older.dump(), 0);
  ASSERT_TRUE(bytes.ok());
  std::filesystem::rename(server + "/Work/" + hut, server + "/Work/Moved");
  ASSERT_TRUE(std::filesystem::remove(server + "/Work/Moved/annotation.vnm"));
  std::ofstream(server + "/Work/Moved/Annotation.vnm", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.value().data()), static_cast<std::streamsize>(bytes.value().size()));
  for (const char* cache : {"/server-dir.cache", "/server-dir.time"}) std::filesystem::remove(server + cache);
  Seen seen;
  ASSERT_TRUE(run_program_once(seen, [&] {
    VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(library + "/Work/" + hut);
    return bundle.ok() && !DeleteFolderLogic::mark_delete_dataEntity(bundle.value());
  }));
  const std::string named = "The server file 'Work/Moved/Annotation.vnm' is older than this computer's copy of its "
                            "photo, and no 'annotation.vnm' stands beside it; its folder is not synced.";
  EXPECT_NE(std::find_if(seen.errors.begin(), seen.errors.end(),
                         [&](const std::string& line) { return line.find(named) != std::string::npos; }),
            seen.errors.end())
      << ::testing::PrintToString(seen.errors);
  EXPECT_FALSE(std::filesystem::exists(library + "/Work/Moved")) << ::testing::PrintToString(seen.errors);
}

// Refuses to write or name a two-way sync state file, as a full or
// read-only disk would; everything else goes to the real calls.
SysCalls sync_state_files_unwritable() {
  SysCalls calls = SysCalls::real();
  auto is_state_file = [](const char* path) {
    const std::string text(path);
    const std::string name = text.substr(text.rfind('/') + 1);
    return name.find("sync-") != std::string::npos && name.find(".state") != std::string::npos;
  };
  calls.open = [is_state_file, real = calls.open](const char* path, int flags, mode_t mode) {
    if ((flags & O_ACCMODE) != O_RDONLY && is_state_file(path)) {
      errno = EROFS;
      return -1;
    }
    return real(path, flags, mode);
  };
  calls.linkat = [is_state_file, real = calls.linkat](int from_dir, const char* from, int to_dir, const char* to,
                                                      int flags) {
    if (is_state_file(to)) {
      errno = EROFS;
      return -1;
    }
    return real(from_dir, from, to_dir, to, flags);
  };
  return calls;
}

TEST_F(SyncRoad, ASyncStateThatCannotBeSavedIsReportedOnceTheRunHasGoneThrough) {
  store_tasks(json::array({folder_task(path("folder-server"))}));
  Seen seen;
  bool ran = false;
  // Installed before the program starts its threads and removed after they ended.
  std::optional<SysCalls::Scoped> unwritable(std::in_place, sync_state_files_unwritable());
  const int status = road_steps::run_program_with([&] {
    if (make_library_content(path("library"))) ran = run_cloud_sync_from_the_menu(seen);
    MainWindow::get_instance()->close();
  });
  unwritable.reset();
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  ASSERT_EQ(seen.boxes.size(), 1u);
  EXPECT_EQ(seen.boxes[0], "Cannot sync with server.");
  EXPECT_EQ(seen.box_causes[0].rfind("Cannot write sync state file '", 0), 0u) << seen.box_causes[0];
  // The run itself went through: the server holds the library.
  EXPECT_EQ(check_trees({path("folder-server")}), "");
}

TEST_F(SyncRoad, AWrongPasswordClosesTheWindowAndQuittingWaitsForTheNextTask) {
  // The second task's server takes connections and never answers.
  std::optional<WebDAVFaultServer> silent;
  silent.emplace();
  ASSERT_NE(silent->port(), 0);
  const std::string silent_url = silent->origin() + "/silent/";
  store_tasks(json::array({webdav_task(webdav.url(), webdav.user(), directory),
                           webdav_task(silent_url, webdav.user(), directory)}));
  Seen seen;
  bool ran = false, busy_after_window = false, open_after_quit = false;
  std::vector<std::string> quit_boxes;
  const int status = road_steps::run_program_with([&] {
    store_password(webdav.url(), "not the password");
    store_password(silent_url, "any");
    MainWindow* main = MainWindow::get_instance();
    if (!stored_) {
      main->close();
      return;
    }
    ran = run_cloud_sync_from_the_menu(seen);
    busy_after_window = wait_for([] { return SyncerBackgroundProcess::get_instance().is_busy(); }, 10000);
    // Ctrl+Q while the second task waits for its server.
    auto* answering = new QTimer(main);
    QObject::connect(answering, &QTimer::timeout, [&quit_boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        quit_boxes.push_back(box->text().toStdString());
        if (!box->buttons().isEmpty()) box->buttons().front()->click();
      }
    });
    answering->start(30);
    QAction* quit = nullptr;
    for (QAction* a : main->findChildren<QAction*>())
      if (a->shortcuts().contains(QKeySequence(QKeySequence::Quit))) quit = a;
    if (quit) quit->trigger();
    wait_for([&] { return !quit_boxes.empty(); }, 10000);
    open_after_quit = main->isVisible();
    // The server goes away: the task ends with its error, and quitting works.
    silent.reset();
    wait_for([] { return !SyncerBackgroundProcess::get_instance().is_busy(); }, 60000);
    answering->stop();
    main->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(seen.closed_by_itself) << "the window waited for its button";
  ASSERT_GE(seen.boxes.size(), 1u);
  EXPECT_EQ(seen.boxes[0], kPasswordMessage);
  EXPECT_TRUE(busy_after_window) << "the second task did not run after the window closed";
  ASSERT_EQ(quit_boxes.size(), 1u);
  EXPECT_EQ(quit_boxes[0], kQuitRefused);
  EXPECT_TRUE(open_after_quit);
}

// The paths of the files below dir, relative to it, sorted.
std::vector<std::string> files_under(const std::string& dir) {
  std::vector<std::string> out;
  const QDir base(QString::fromStdString(dir));
  QDirIterator it(base.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) out.push_back(base.relativeFilePath(it.next()).toStdString());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(SyncRoad, TasksSetUpInThePreferencesSyncAfterTheServerLockIsRemoved) {
  const std::string settings = root_.path().toStdString() + "/config/" + kOrganizationName + "/Vindral/settings";
  std::string check_result, problem;
  std::vector<std::string> maintenance_boxes;
  json stored;
  bool password_in_store = false, ran = false;
  std::vector<std::string> password_files;
  Seen seen;
  const std::string lock = "lock-" + std::to_string(std::time(nullptr) - 5) + "-abcdefgh.lock";
  const int status = road_steps::run_program_with([&] {
    ModalAnswerer answerer;
    QAction* preferences = menu_entry("Preferences");
    if (!make_library_content(path("library")) || !preferences) {
      problem = "no library or no preferences entry";
      MainWindow::get_instance()->close();
      return;
    }
    // Two tasks: a local folder and the WebDAV server.
    when_shown([] { return visible_top_level<QtDialogPreferences>(); }, [&](QWidget* w) {
      auto* dialog = static_cast<QtDialogPreferences*>(w);
      dialog->show_section(22);
      auto* page = dynamic_cast<PreferencesPage_CloudSync*>(dialog->page_of(22));
      if (!page) {
        problem = "no cloud storage page";
        dialog->reject();
        return;
      }
      // Dialogs of one kind come one after another, so each is found by its kind.
      auto add = [&](const char* backend) {
        when_shown([] { return visible_top_level<Dialog_NewSyncTask>(); }, [backend](QWidget* d) {
          click_indicator(d->findChild<QRadioButton*>(backend));
          click_indicator(d->findChild<QRadioButton*>("radioButton_mode_twoway"));
          QTest::mouseClick(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(page->findChild<QPushButton*>("button_add"), Qt::LeftButton);
      };
      add("radioButton_backend_filesystem");
      answerer.then_directory(QString::fromStdString(path("folder-server")));
      QTest::mouseClick(page->findChild<QPushButton*>("button_setDirectory"), Qt::LeftButton);
      add("radioButton_backend_wavdav");
      auto type = [&](const char* name, const std::string& text) {
        auto* edit = page->findChild<QLineEdit*>(name);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromStdString(text));
        QTest::keyClick(edit, Qt::Key_Return);
      };
      type("lineEdit_serverURL", webdav.url());
      type("lineEdit_username", webdav.user());
      type("lineEdit_password", webdav.password());
      type("lineEdit_directory", directory);
      QTest::mouseClick(page->findChild<QPushButton*>("button_checkLogin"), Qt::LeftButton);
      auto* result = page->findChild<QLabel*>("label_checkLoginResult");
      wait_for([&] { return page->findChild<QPushButton*>("button_checkLogin")->isEnabled(); }, 20000);
      check_result = result->text().toStdString();
      QTest::mouseClick(dialog->button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    preferences->trigger();
    stored = read_stored_settings_file(Path(settings + "/preferences.cfg"));
    password_files = files_containing(Path(settings), webdav.password());
    SyncerServerOptions_WebDAV options;
    options.server_url = webdav.url();
    options.username = webdav.user();
    options.data_directory = directory;
    password_in_store = options.load_secrets().ok() && options.password == webdav.password();

    // A lock left on the server; the maintenance dialog removes it.
    QFile(QString::fromStdString(webdav_tree() + "/" + lock)).open(QIODevice::WriteOnly);
    when_shown([] { return visible_top_level<QtDialogPreferences>(); }, [&](QWidget* w) {
      auto* dialog = static_cast<QtDialogPreferences*>(w);
      dialog->show_section(22);
      auto* page = dialog->page_of(22);
      auto* view = page->findChild<QListView*>("list_syncTasks");
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
      when_shown([] { return visible_top_level<Dialog_ServerMaintenance>(); }, [&](QWidget* m) {
        for (int i = 0; i < 2; ++i) {
          when_shown([] { return visible_top_level<QMessageBox>(); }, [&](QWidget* box) {
            maintenance_boxes.push_back(static_cast<QMessageBox*>(box)->text().toStdString());
            press_key(box, Qt::Key_Escape);
          });
          QTest::mouseClick(m->findChild<QPushButton*>("pushButton_serverLock"), Qt::LeftButton);
          wait_for([&] { return maintenance_boxes.size() > static_cast<std::size_t>(i); }, 20000);
        }
        static_cast<QDialog*>(m)->reject();
      });
      QTest::mouseClick(page->findChild<QPushButton*>("button_maintenance"), Qt::LeftButton);
      dialog->reject();
    });
    preferences->trigger();
    ran = run_cloud_sync_from_the_menu(seen);
    MainWindow::get_instance()->close();
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(problem.empty()) << problem;
  EXPECT_EQ(check_result, "Success");
  ASSERT_TRUE(stored.is_object());
  const json tasks = stored["preferences"]["cloud-sync"]["sync-tasks"];
  ASSERT_EQ(tasks.size(), 2u) << stored.dump();
  EXPECT_EQ(tasks[0]["server-backend"], "filesystem");
  EXPECT_EQ(tasks[0]["server-options"]["data-directory"], path("folder-server"));
  EXPECT_EQ(tasks[0]["sync-options"], (json{{"delete-local", false}, {"delete-remote", true}}));
  EXPECT_EQ(tasks[1]["server-backend"], "WebDAV");
  EXPECT_EQ(tasks[1]["server-options"],
            (json{{"server-url", webdav.url()}, {"username", webdav.user()}, {"data-directory", directory}}));
  EXPECT_EQ(stored.dump().find(webdav.password()), std::string::npos);
  EXPECT_TRUE(password_files.empty());
  EXPECT_TRUE(password_in_store);
  EXPECT_EQ(maintenance_boxes, (std::vector<std::string>{"Successfully removed server lock.", "There was no server lock."}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(webdav_tree() + "/" + lock)));
  ASSERT_TRUE(ran);
  EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front();
  // Both servers now hold the library's folder with the same files.
  const std::vector<std::string> on_folder = files_under(path("folder-server") + "/Site");
  EXPECT_FALSE(on_folder.empty());
  EXPECT_EQ(files_under(webdav_tree() + "/Site"), on_folder);
  EXPECT_EQ(check_trees({path("folder-server"), webdav_tree()}), "");
}

}  // namespace sync_road_test
