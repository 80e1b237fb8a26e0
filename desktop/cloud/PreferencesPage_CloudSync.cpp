/*
 * Edits a working copy of the configured sync tasks and writes the tasks back in apply(). The row
 * in selected decides which task the two sub-pages show. Edits sit in the widgets until they are
 * stored into that task, so for a task that stays this has to happen before selected changes or
 * the sub-pages are rebuilt. The entries of states run parallel to list.tasks, and snapshots pair
 * the options as loaded with the live object, which lets apply() tell kept, added and removed
 * tasks apart.
 */
#include "desktop/cloud/PreferencesPage_CloudSync.h"

#include <string>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringListModel>
#include <QVBoxLayout>

#include "base/enums/EnumNames_Devices.h"
#include "base/enums/NameTable.h"
#include "base/i18n/TranslationPool.h"
#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"
#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/storage/SyncerServerOptions.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "desktop/cloud/CredentialStoreAdvice.h"
#include "desktop/cloud/Dialog_NewSyncTask.h"
#include "desktop/cloud/Dialog_ServerMaintenance.h"
#include "desktop/cloud/Dialog_ServerMaintenance_ImageUpload.h"
#include "desktop/cloud/Partial_PrefsPage_Server_Dropbox.h"
#include "desktop/cloud/Partial_PrefsPage_Server_Filesystem.h"
#include "desktop/cloud/Partial_PrefsPage_Server_GoogleDrive.h"
#include "desktop/cloud/Partial_PrefsPage_Server_OneDrive.h"
#include "desktop/cloud/Partial_PrefsPage_Server_WebDAV.h"
#include "desktop/cloud/Partial_PrefsPage_Syncer_ImageUpload.h"
#include "desktop/cloud/Partial_PrefsPage_Syncer_TwoWay.h"
#include "desktop/cloud/TranslatedFormat.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/VNError_QKeychain.h"

namespace {

// The credential store's code for a key it holds nothing under.
constexpr int kCredentialEntryNotFound = 1;

QString cloud_page_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

template <typename W>
W* cloud_page_widget(QWidget* parent, const char* name) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  return widget;
}

// The server sub-page for the options' class; null for none of the known ones.
template <typename Page, typename Options>
QWidget* cloud_page_server_page(const SyncerServerOptions& options, Partial_PrefsPage_Server** out) {
  // A pointer cast, so a mismatch gives null and the caller can try the next kind.
  if (!dynamic_cast<const Options*>(&options)) return nullptr;
  // Has no parent yet; adding it to a layout of the page gives it one.
  auto* page = new Page(nullptr);
  *out = page;
  // One object is handed out twice: as a QWidget for the layout and through out as the interface
  // for its values, because neither of the two bases derives from the other.
  return page;
}

}  // namespace

PreferencesPage_CloudSync::PreferencesPage_CloudSync(QWidget* parent)
    : QWidget(parent), form(new Form), model(new QStringListModel()) {
  build_form();
  form->checkBox_enabled->setEnabled(false);
  form->checkBox_enabled->setChecked(false);
  connect(form->button_add, &QPushButton::clicked, this, [this] { on_add_clicked(); });
  connect(form->button_remove, &QPushButton::clicked, this, [this] { on_remove_clicked(); });
  connect(form->button_maintenance, &QPushButton::clicked, this, [this] { on_maintenance_clicked(); });
  // The view gets its selection model from setModel(), so this has to come before the connection
  // to currentChanged below.
  form->list_syncTasks->setModel(model);
  connect(form->list_syncTasks->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            on_current_task_changed(current, previous);
          });
  // Needs the finished form and the model, as it fills the list and may already build the first
  // task's sub-pages.
  load_tasks();
  const auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance());
  // Without preferences of this class the box starts unchecked.
  form->checkBox_autoCloseSyncWindow->setChecked(prefs && prefs->get_auto_close_sync_window());
}

PreferencesPage_CloudSync::~PreferencesPage_CloudSync() {
  // The sub-pages call back into the page; they go first.
  delete dynamic_cast<QWidget*>(syncer_page);
  delete dynamic_cast<QWidget*>(server_page);
  syncer_page = nullptr;
  server_page = nullptr;
  delete form;
  // Created without a parent, and setModel() does not take ownership, so the page deletes it.
  delete model;
}

void PreferencesPage_CloudSync::build_form() {
  Form& f = *form;
  setObjectName("PreferencesPage_CloudSync");
  resize(386, 412);
  f.verticalLayout_2 = new QVBoxLayout(this);
  f.verticalLayout_2->setObjectName("verticalLayout_2");
  f.horizontalLayout = new QHBoxLayout();
  f.horizontalLayout->setObjectName("horizontalLayout");
  f.list_syncTasks = cloud_page_widget<QListView>(this, "list_syncTasks");
  f.list_syncTasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  f.horizontalLayout->addWidget(f.list_syncTasks);
  f.verticalLayout = new QVBoxLayout();
  f.verticalLayout->setObjectName("verticalLayout");
  f.button_add = cloud_page_widget<QPushButton>(this, "button_add");
  f.button_remove = cloud_page_widget<QPushButton>(this, "button_remove");
  f.button_maintenance = cloud_page_widget<QPushButton>(this, "button_maintenance");
  f.button_maintenance->setEnabled(false);
  f.verticalLayout->addWidget(f.button_add);
  f.verticalLayout->addWidget(f.button_remove);
  f.verticalLayout->addWidget(f.button_maintenance);
  f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.horizontalLayout->addLayout(f.verticalLayout);
  // Spare height is shared by stretch: the list gets 1 part and each of the two groups below 2, so
  // roughly a fifth against two fifths each.
  f.verticalLayout_2->addLayout(f.horizontalLayout, 1);
  f.checkBox_enabled = cloud_page_widget<QCheckBox>(this, "checkBox_enabled");
  f.verticalLayout_2->addWidget(f.checkBox_enabled);
  f.group_serverParameters = cloud_page_widget<QGroupBox>(this, "group_serverParameters");
  // This layout and the one of the sync group start empty; update_sub_pages() puts the sub-page of
  // the selected task into each.
  f.verticalLayout_4 = new QVBoxLayout(f.group_serverParameters);
  f.verticalLayout_4->setObjectName("verticalLayout_4");
  f.verticalLayout_2->addWidget(f.group_serverParameters, 2);
  f.group_syncParameter = cloud_page_widget<QGroupBox>(this, "group_syncParameter");
  f.verticalLayout_5 = new QVBoxLayout(f.group_syncParameter);
  f.verticalLayout_5->setObjectName("verticalLayout_5");
  f.verticalLayout_2->addWidget(f.group_syncParameter, 2);
  f.groupBox_userInterface = cloud_page_widget<QGroupBox>(this, "groupBox_userInterface");
  f.formLayout = new QFormLayout(f.groupBox_userInterface);
  f.formLayout->setObjectName("formLayout");
  f.checkBox_autoCloseSyncWindow = cloud_page_widget<QCheckBox>(f.groupBox_userInterface, "checkBox_autoCloseSyncWindow");
  f.formLayout->setWidget(0, QFormLayout::FieldRole, f.checkBox_autoCloseSyncWindow);
  f.verticalLayout_2->addWidget(f.groupBox_userInterface);

  f.button_add->setText(QString::fromStdString(translate("ui:list:add-entry")));
  f.button_remove->setText(QString::fromStdString(translate("ui:list:remove-entry")));
  f.button_maintenance->setText(cloud_page_text("prefs:sync:server-maintenance"));
  f.checkBox_enabled->setText(cloud_page_text("prefs:sync:enable-sync-config"));
  f.group_serverParameters->setTitle(cloud_page_text("prefs:server-params:group-title"));
  f.group_syncParameter->setTitle(cloud_page_text("prefs:sync-options:group-title"));
  f.groupBox_userInterface->setTitle(cloud_page_text("prefs:sync-options:user-interface"));
  f.checkBox_autoCloseSyncWindow->setText(cloud_page_text("prefs:sync-options:user-interface:auto-close-after-sync"));
}

void PreferencesPage_CloudSync::load_tasks() {
  const nlohmann::json preferences = ConfigFileRegistry::get_instance().read_section("preferences");
  const bool present = preferences.is_object() && preferences.contains("cloud-sync");
  // A missing section is read as a null value, so the reader handles it like all other input.
  const VNResult<void> read = section.read(present ? preferences.at("cloud-sync") : nlohmann::json());
  list = section.list;
  // One state per task at the same index. Adding and removing a task must change both vectors
  // together, or states would describe the wrong task.
  states.assign(list.tasks.size(), TaskState());
  // A task without options could not be read in full. Its original element is kept so that
  // task_json() can write it back with its contents.
  for (std::size_t i = 0; i < list.tasks.size(); ++i)
    if (!list.tasks[i].server_options && i < section.read_elements().size())
      states[i].kept_element = section.read_elements()[i];
  // apply() skips writing a section that is not writable, so the user is told here that the list
  // stays as it is, with or without an error to show.
  if (!section.is_writable()) {
    const QString kept = cloud_page_text("prefs:sync:task-list-kept");
    if (VNErrorPtr error = read.get_error()) show_error_dialog(error, kept);
    else show_message_dialog(MessageType_Error, kept.toStdString(), nullptr);
  } else if (VNErrorPtr error = read.get_error()) {
    // The list can still be written here; the extra text is added only when some entries were left
    // unread.
    show_error_dialog(error, section.unread().empty() ? QString() : cloud_page_text("prefs:sync:task-list-read-in-part"));
  }

  // One task's failure must not count against the others: each loads alone.
  VNErrorPtr secrets_error;
  std::string failed_tasks;
  for (std::size_t i = 0; i < list.tasks.size(); ++i) {
    SyncerTask& task = list.tasks[i];
    if (!task.server_options) continue;
    // Failures are collected and shown in one dialog after the loop, not one dialog per task.
    if (VNErrorPtr error = task.server_options->load_secrets().get_error()) {
      // Nothing stored yet is nothing that could be lost.
      const auto* store_error = dynamic_cast<const VNError_QKeychain*>(error.get());
      if (store_error && store_error->get_error_code() == kCredentialEntryNotFound) continue;
      // The last error wins, while failed_tasks names each task concerned, one per line.
      secrets_error = error;
      // Makes apply() leave this task's stored secrets alone, since an empty value could replace
      // one that merely failed to load. Typing a password sets it back to true.
      states[i].secrets_known = false;
      if (!failed_tasks.empty()) failed_tasks += "\n";
      failed_tasks += display_text(task).toStdString();
    }
  }
  if (secrets_error)
    show_error_dialog(secrets_error,
                      QString::fromStdString(format_translated_text("pc:prefs:sync:secrets-not-loaded", failed_tasks)));

  // Taken after the secrets were loaded, so the clone stands for the state before any edit. The
  // second pointer is the live object itself, which later identifies the task.
  for (const SyncerTask& task : list.tasks)
    if (task.server_options) snapshots.emplace_back(task.server_options->clone(), task.server_options);
  if (!list.tasks.empty()) {
    // Set directly rather than through the view: update_task_list() blocks the selection signals,
    // so the sub-pages must be built by the explicit call after it.
    selected = 0;
    update_task_list();
    update_sub_pages();
  }
}

// Joins the parts with " - ". A task without options gets an empty description, so its text ends
// in the separator.
QString PreferencesPage_CloudSync::display_text(const SyncerTask& task) const {
  const std::string module = enum_to_string(enum_names::sync_module(), task.sync_module);
  const std::string backend = enum_to_string(enum_names::cloud_server_type(), task.server_type);
  const std::string description = task.server_options ? task.server_options->get_description() : std::string();
  return QString::fromStdString(module + " - " + backend + " - " + description);
}

void PreferencesPage_CloudSync::update_task_list() {
  QItemSelectionModel* selection = form->list_syncTasks->selectionModel();
  // Setting the current index would emit currentChanged, and on_current_task_changed() would then
  // delete the sub-pages. One of them may be the caller, waiting in notify_options_changed().
  const bool blocked = selection->blockSignals(true);
  display_texts.clear();
  for (const SyncerTask& task : list.tasks) display_texts.append(display_text(task));
  // Replacing the strings resets the model and loses the current row, so it is set again below.
  model->setStringList(display_texts);
  if (selected < 0) selection->clearSelection();
  else form->list_syncTasks->setCurrentIndex(model->index(selected, 0));
  // Restores the former state instead of plain false, so signals blocked by a caller stay blocked.
  selection->blockSignals(blocked);
}

// Moves the widgets' values into the task at selected; without a valid row it does nothing. It
// reads the sub-pages as they are, so they must still belong to that row.
void PreferencesPage_CloudSync::store_current_task() {
  if (selected < 0 || selected >= static_cast<int>(list.tasks.size())) return;
  SyncerTask& task = list.tasks[static_cast<std::size_t>(selected)];
  task.enabled = form->checkBox_enabled->isChecked();
  if (syncer_page) syncer_page->get_sync_options(task);
  if (server_page && task.server_options) {
    server_page->get_server_options(*task.server_options);
    // A typed password is known even if loading the stored one failed, so apply() may store it.
    if (server_page->secrets_edited()) states[static_cast<std::size_t>(selected)].secrets_known = true;
  }
}

void PreferencesPage_CloudSync::update_sub_pages() {
  // The interface pointer is cast across to the QWidget base of the same object. For a null
  // pointer the cast gives null and delete does nothing.
  delete dynamic_cast<QWidget*>(syncer_page);
  syncer_page = nullptr;
  delete dynamic_cast<QWidget*>(server_page);
  server_page = nullptr;
  // Without a selected task both groups stay empty and the controls that act on a task are
  // disabled.
  if (selected < 0 || selected >= static_cast<int>(list.tasks.size())) {
    form->checkBox_enabled->setEnabled(false);
    form->checkBox_enabled->setChecked(false);
    form->button_maintenance->setEnabled(false);
    return;
  }
  const SyncerTask& task = list.tasks[static_cast<std::size_t>(selected)];
  form->checkBox_enabled->setEnabled(true);
  form->checkBox_enabled->setChecked(task.enabled);
  form->button_maintenance->setEnabled(task.sync_module == SyncModule::TwoWay ||
                                       task.sync_module == SyncModule::ImageUpload);
  if (task.server_options) {
    const SyncerServerOptions& options = *task.server_options;
    Partial_PrefsPage_Server* page = nullptr;
    // The kinds are tried in turn until one matches the class of the options. When none does,
    // widget stays null and the server group stays empty.
    QWidget* widget = cloud_page_server_page<Partial_PrefsPage_Server_Filesystem, SyncerServerOptions_Filesystem>(options, &page);
    if (!widget) widget = cloud_page_server_page<Partial_PrefsPage_Server_WebDAV, SyncerServerOptions_WebDAV>(options, &page);
    if (!widget) widget = cloud_page_server_page<Partial_PrefsPage_Server_OneDrive, SyncerServerOptions_OneDrive>(options, &page);
    if (!widget)
      widget = cloud_page_server_page<Partial_PrefsPage_Server_GoogleDrive, SyncerServerOptions_GoogleDrive>(options, &page);
    if (!widget) widget = cloud_page_server_page<Partial_PrefsPage_Server_Dropbox, SyncerServerOptions_Dropbox>(options, &page);
    if (widget) {
      server_page = page;
      // Filled before the owner is set, so nothing that happens while filling can report an edit.
      page->set_server_options(options);
      page->owner = this;
      // Adding the widget to the layout makes the group box its parent.
      form->verticalLayout_4->addWidget(widget);
    }
  }
  QWidget* widget = nullptr;
  if (task.sync_module == SyncModule::TwoWay) {
    auto* page = new Partial_PrefsPage_Syncer_TwoWay(nullptr);
    syncer_page = page;
    widget = page;
  } else {
    // Any module other than TwoWay gets this sub-page, so syncer_page is set whenever a task is
    // selected.
    auto* page = new Partial_PrefsPage_Syncer_ImageUpload(nullptr);
    syncer_page = page;
    widget = page;
  }
  syncer_page->set_sync_options(task);
  form->verticalLayout_5->addWidget(widget);
}

// Going from row 0 to row 2, the widgets are first stored into task 0, then selected becomes 2 and
// the sub-pages are rebuilt. Changing selected first would write task 0's values into task 2.
void PreferencesPage_CloudSync::on_current_task_changed(const QModelIndex& current, const QModelIndex&) {
  store_current_task();
  // An invalid index means that no row is current, which selected expresses as -1.
  selected = current.isValid() ? current.row() : -1;
  update_sub_pages();
}

// Runs inside a call from the server sub-page. It must not rebuild the sub-pages, as that would
// delete the caller; it stores the values and refreshes the list, whose texts include the options'
// description.
void PreferencesPage_CloudSync::on_server_options_edited() {
  if (selected < 0 || selected >= static_cast<int>(list.tasks.size())) return;
  SyncerTask& task = list.tasks[static_cast<std::size_t>(selected)];
  if (server_page && task.server_options) {
    server_page->get_server_options(*task.server_options);
    if (server_page->secrets_edited()) states[static_cast<std::size_t>(selected)].secrets_known = true;
  }
  update_task_list();
}

void PreferencesPage_CloudSync::on_add_clicked() {
  CloudServerType backend = CloudServerType::None;
  SyncModule module = SyncModule::None;
  {
    Dialog_NewSyncTask dialog(this);
    // 1 is QDialog::Accepted; any other way out adds nothing.
    if (dialog.exec() != 1) return;
    backend = dialog.get_server_backend();
    module = dialog.get_sync_module();
  }
  SyncerTask task;
  task.enabled = true;
  task.sync_module = module;
  task.server_type = backend;
  // Without a factory or a storage for the backend the options stay null. The task is added all
  // the same and shows no server sub-page.
  if (RemoteStorageFactory* factory = RemoteStorageFactory::get_instance())
    if (std::shared_ptr<RemoteStorage> storage = factory->create_remote_storage(backend))
      task.server_options = storage->create_default_server_options(module);
  // Saves the widgets into the task still selected; the rebuild below would lose those edits.
  store_current_task();
  list.tasks.push_back(task);
  // Keeps states in step with list.tasks.
  states.emplace_back();
  // The new task is the last one: after a fourth task is added, selected is 3.
  selected = static_cast<int>(list.tasks.size()) - 1;
  update_task_list();
  update_sub_pages();
}

void PreferencesPage_CloudSync::on_remove_clicked() {
  if (selected < 0 || selected >= static_cast<int>(list.tasks.size())) return;
  // A reference of its own, as the task that holds the options is erased below.
  const std::shared_ptr<SyncerServerOptions> options = list.tasks[static_cast<std::size_t>(selected)].server_options;
  // An empty second pointer marks the task as removed. The clone stays, so apply() can still
  // remove its secrets; until then the credential store is untouched. A task added on this page
  // has no snapshot and nothing to mark.
  if (options)
    for (Snapshot& snapshot : snapshots)
      if (snapshot.second == options) snapshot.second.reset();
  list.tasks.erase(list.tasks.begin() + selected);
  states.erase(states.begin() + selected);
  // Reset without calling store_current_task(): the widgets still show the erased task, and their
  // values would land in the task that moved up into its row.
  selected = -1;
  update_task_list();
  update_sub_pages();
}

void PreferencesPage_CloudSync::on_maintenance_clicked() {
  if (selected < 0 || selected >= static_cast<int>(list.tasks.size())) return;
  const SyncerTask& task = list.tasks[static_cast<std::size_t>(selected)];
  // Each module has its own dialog, which works on the selected task's options; exec() returns
  // when it is closed.
  if (task.sync_module == SyncModule::TwoWay) {
    Dialog_ServerMaintenance dialog(task.two_way_options, task.server_type, task.server_options, this);
    dialog.exec();
  } else if (task.sync_module == SyncModule::ImageUpload) {
    Dialog_ServerMaintenance_ImageUpload dialog(task.image_options, task.server_type, task.server_options, this);
    dialog.exec();
  }
}

// Compares object identity, not contents. Options of a task added on this page give null. Pass no
// null pointer: it would match the snapshot of a removed task, whose live pointer is empty.
std::shared_ptr<SyncerServerOptions> PreferencesPage_CloudSync::find_original_server_options(
    const SyncerServerOptions* options) const {
  for (const Snapshot& snapshot : snapshots)
    if (snapshot.second.get() == options) return snapshot.first;
  return nullptr;
}

nlohmann::json PreferencesPage_CloudSync::task_json(std::size_t index) const {
  const SyncerTask& task = list.tasks[index];
  const nlohmann::json& kept = states[index].kept_element;
  // The usual case: a task with options, or one without a kept element, is written from its own
  // fields.
  if (task.server_options || !kept.is_object()) return task.to_json();
  // Nothing of a task the program could not read is dropped; only what the page shows changes.
  nlohmann::json element = kept;
  // Overwrites just the values this page can change for such a task, and leaves the other keys of
  // the kept element as they were read.
  element["enabled"] = task.enabled;
  const nlohmann::json own = task.to_json();
  if (own.contains("sync-options")) element["sync-options"] = own["sync-options"];
  return element;
}

// Stores the open edits first, then writes the task list, then removes secrets and stores the
// current ones. An error in one step is shown and does not stop the later ones.
void PreferencesPage_CloudSync::apply() {
  store_current_task();
  if (section.is_writable()) {
    std::vector<nlohmann::json> tasks;
    for (std::size_t i = 0; i < list.tasks.size(); ++i) tasks.push_back(task_json(i));
    // The interval is not edited here; it goes back as it was loaded.
    const nlohmann::json value = section.write(tasks, list.auto_sync_interval_secs);
    // Sets only the "cloud-sync" key inside the section, so the other preferences in it stay as
    // they are.
    const VNResult<void> written = ConfigFileRegistry::get_instance().update_section(
        "preferences", [&value](nlohmann::json& preferences) { preferences["cloud-sync"] = value; });
    if (VNErrorPtr error = written.get_error()) show_error_dialog(error, QString());
  }
  // Removal comes before storing, so if a remaining task used the same key as a removed one, its
  // secret would be written last and stay. The result is dropped on purpose of flow: a failure
  // here shows no dialog.
  for (const Snapshot& snapshot : snapshots)
    if (!snapshot.second) (void)snapshot.first->remove_secrets();
  for (std::size_t i = 0; i < list.tasks.size(); ++i) {
    const SyncerTask& task = list.tasks[i];
    // Skips tasks without options and those whose secrets could not be loaded and were not typed
    // anew.
    if (!task.server_options || !states[i].secrets_known) continue;
    // The clone made at loading, or null for a task added since; it gives store_secrets() the
    // earlier state next to the new one.
    const std::shared_ptr<SyncerServerOptions> original = find_original_server_options(task.server_options.get());
    if (VNErrorPtr error = task.server_options->store_secrets(original.get()).get_error())
      show_error_dialog(error, credential_store_advice(error));
  }
  // This setting lives apart from the task list, so it is saved even when the section cannot be
  // written.
  if (auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance())) {
    prefs->set_auto_close_sync_window(form->checkBox_autoCloseSyncWindow->isChecked());
    prefs->save();
  }
}
