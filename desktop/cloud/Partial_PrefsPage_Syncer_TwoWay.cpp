/*
 * Shows what a deletion on one side does to the other, one box per direction. The boxes are copied
 * from the task and back only on the owner's calls, so a click alone changes no task.
 */
#include "desktop/cloud/Partial_PrefsPage_Syncer_TwoWay.h"

#include <string>

#include <QCheckBox>
#include <QFormLayout>

#include "base/i18n/TranslationPool.h"
#include "cloud/sync/SyncerTask.h"

namespace {

// Adds the "pc:" prefix to the text id; the parent owns the box.
QCheckBox* two_way_box(QWidget* parent, const char* name, const char* id) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  box->setText(QString::fromStdString(translate(std::string("pc:") + id)));
  return box;
}

}  // namespace

Partial_PrefsPage_Syncer_TwoWay::Partial_PrefsPage_Syncer_TwoWay(QWidget* parent) : QWidget(parent), form(new Form) {
  setObjectName("Partial_PrefsPage_Syncer_TwoWay");
  resize(408, 265);
  form->formLayout = new QFormLayout(this);
  form->formLayout->setObjectName("formLayout");
  form->formLayout->setContentsMargins(0, 0, 0, 0);
  form->checkBox_deleteOnServer = two_way_box(
      this, "checkBox_deleteOnServer", "prefs:sync-options:two-way:delete-remotely-when-deleted-locally");
  form->checkBox_deleteLocally = two_way_box(
      this, "checkBox_deleteLocally", "prefs:sync-options:two-way:delete-locally-when-deleted-remotely");
  form->checkBox_syncConflicts =
      two_way_box(this, "checkBox_syncConflicts", "prefs:sync-options:two-way:sync-when-edit-conflict");
  // Display only: neither option method below reads or sets this box, so it stays unchecked.
  form->checkBox_syncConflicts->setEnabled(false);
  form->formLayout->setWidget(0, QFormLayout::LabelRole, form->checkBox_deleteOnServer);
  form->formLayout->setWidget(1, QFormLayout::LabelRole, form->checkBox_deleteLocally);
  form->formLayout->setWidget(2, QFormLayout::LabelRole, form->checkBox_syncConflicts);
}

// Frees only the struct of pointers; the boxes are children of the page.
Partial_PrefsPage_Syncer_TwoWay::~Partial_PrefsPage_Syncer_TwoWay() { delete form; }

void Partial_PrefsPage_Syncer_TwoWay::set_sync_options(const SyncerTask& task) {
  // The box names the server side and the option the remote side: both mean that a local deletion
  // is repeated on the server.
  form->checkBox_deleteOnServer->setChecked(task.two_way_options.delete_remote);
  form->checkBox_deleteLocally->setChecked(task.two_way_options.delete_local);
}

void Partial_PrefsPage_Syncer_TwoWay::get_sync_options(SyncerTask& task) {
  task.two_way_options.delete_remote = form->checkBox_deleteOnServer->isChecked();
  task.two_way_options.delete_local = form->checkBox_deleteLocally->isChecked();
}
