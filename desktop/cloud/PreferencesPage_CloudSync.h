#pragma once
// The preferences page of cloud storage: the user's sync tasks as one-line
// texts, added through Dialog_NewSyncTask and removed here, the selected
// task's enabled flag, server sub-page and sync-option sub-page, the
// maintenance dialogs, and whether the progress window closes by itself.
// The page works on its own copy of the tasks, read with their secrets when
// it is built; apply writes the tasks into the preferences section, the
// secrets into the credential store and the flag into the application
// preferences. Secrets that did not load are never stored over. GUI thread only.
//
// The rest of this folder: SyncerCallbacks_Qt and RemoteStorageCallbacks_Qt
// turn the sync worker's and storages' listeners into queued signals for the
// GUI thread; RemoteStorageFactory_Qt, installed at start-up after the sync
// states, shares one OneDrive, Google Drive and Dropbox backend each and makes
// new WebDAV and local-folder backends per request;
// Dialog_CloudServerLogin_OAuth signs in a browser-signed server that refused a
// task; Dialog_SyncProgress shows the running task, bar, failed entries and a
// stop request, and Close once it ended; run_cloud_sync (File > Run cloud sync)
// checks every enabled task before its window opens. The server sub-pages are
// Partial_PrefsPage_Server_Filesystem, _WebDAV (completed to https unless http
// is named, a warning while the password would go in clear, the login check on
// its own thread) and OAuthServerPage with _OneDrive, _GoogleDrive and
// _Dropbox; the option pages are Partial_PrefsPage_Syncer_TwoWay and
// _ImageUpload; Dialog_ServerMaintenance and _ImageUpload run one maintenance
// task over ServerMaintenanceDialog, refused beside another sync.
#include <memory>
#include <utility>
#include <vector>

#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "cloud/sync/SyncerTaskList.h"
#include "cloud/sync/SyncerTaskListSection.h"
#include "desktop/dialogs/PreferencesPage.h"

class Partial_PrefsPage_Server;
class Partial_PrefsPage_Syncer;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QListView;
class QModelIndex;
class QPushButton;
class QStringListModel;
class QVBoxLayout;
class SyncerServerOptions;

class PreferencesPage_CloudSync : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Builds the page and reads the tasks and their secrets; what could not be
  // read is shown in one box each.
  explicit PreferencesPage_CloudSync(QWidget* parent);
  ~PreferencesPage_CloudSync() override;

  // Writes the tasks, the secrets and the auto-close flag.
  void apply() override;

  // A server sub-page committed a field: the selected task takes it and its line follows.
  void on_server_options_edited();
  // "Add": asks for backend and mode, appends the new task and selects it.
  void on_add_clicked();
  // "Remove": drops the selected task without asking.
  void on_remove_clicked();
  // "Server maintenance" of the selected task.
  void on_maintenance_clicked();

  // The page's tasks (for tests and the maintenance dialogs).
  const SyncerTaskList& get_task_list() const { return list; }

 private:
  struct Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QListView* list_syncTasks = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QPushButton* button_add = nullptr;
    QPushButton* button_remove = nullptr;
    QPushButton* button_maintenance = nullptr;
    QCheckBox* checkBox_enabled = nullptr;
    QGroupBox* group_serverParameters = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QGroupBox* group_syncParameter = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QGroupBox* groupBox_userInterface = nullptr;
    QFormLayout* formLayout = nullptr;
    QCheckBox* checkBox_autoCloseSyncWindow = nullptr;
  };
  // What the page knows of a task beyond the task itself.
  struct TaskState {
    // Whether the stored secret may be written over: it loaded, the user
    // typed a new one, or the task is new.
    bool secrets_known = true;
    // The element a task without server options was read from; written back
    // as it was, so that an unknown backend loses nothing.
    nlohmann::json kept_element;
  };
  using Snapshot = std::pair<std::shared_ptr<SyncerServerOptions>, std::shared_ptr<SyncerServerOptions>>;

  Form* form;
  SyncerTaskList list;
  std::vector<TaskState> states;
  SyncerTaskListSection section;
  std::vector<Snapshot> snapshots;
  int selected = -1;
  QStringList display_texts;
  QStringListModel* model;
  Partial_PrefsPage_Server* server_page = nullptr;
  Partial_PrefsPage_Syncer* syncer_page = nullptr;

  void build_form();
  void load_tasks();
  void on_current_task_changed(const QModelIndex& current, const QModelIndex& previous);
  void store_current_task();
  void update_task_list();
  void update_sub_pages();
  std::shared_ptr<SyncerServerOptions> find_original_server_options(const SyncerServerOptions* options) const;
  QString display_text(const SyncerTask& task) const;
  nlohmann::json task_json(std::size_t index) const;
};
