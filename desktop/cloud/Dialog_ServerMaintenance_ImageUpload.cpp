/*
 * Builds the maintenance window of an image-upload task and runs its one operation, the reset of
 * the sync state. A click passes through on_reset_sync_state_clicked to the base's
 * start_operation; the constructor hands the base the module, the server type and the shared
 * options. The two overrides supply what differs per dialog: which widgets to switch on or off,
 * and the text id of a success.
 */
#include "desktop/cloud/Dialog_ServerMaintenance_ImageUpload.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "cloud/sync/SyncerTask.h"

Dialog_ServerMaintenance_ImageUpload::Dialog_ServerMaintenance_ImageUpload(
    const ImageSyncerOptions& options, CloudServerType type, std::shared_ptr<SyncerServerOptions> server_options,
    QWidget* parent)
    : ServerMaintenanceDialog(SyncModule::ImageUpload, type, std::move(server_options), parent), form(new Form) {
  // The base constructor has already run, so task can be filled here, before a click can start an
  // operation on it.
  task->image_options = options;
  Form& f = *form;
  setObjectName("Dialog_ServerMaintenance_ImageUpload");
  resize(392, 220);
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.label_syncState = add_description(f.verticalLayout, "label_syncState",
                                      "sync:server-maintenance:image-upload:reset-sync-state-description");
  f.pushButton_syncState =
      add_operation_button(f.verticalLayout, "horizontalLayout_3", &f.horizontalLayout_3, "pushButton_syncState",
                           "sync:server-maintenance:reset-sync-state-button");
  f.buttonBox = add_close_box(f.verticalLayout);

  connect(f.pushButton_syncState, &QPushButton::clicked, this, [this] { on_reset_sync_state_clicked(); });
}

// Form holds plain pointers, so this frees the struct and not the widgets.
Dialog_ServerMaintenance_ImageUpload::~Dialog_ServerMaintenance_ImageUpload() { delete form; }

void Dialog_ServerMaintenance_ImageUpload::on_reset_sync_state_clicked() {
  start_operation(SyncerTaskOperation::ResetSyncState);
}

void Dialog_ServerMaintenance_ImageUpload::set_buttons_enabled(bool enabled) {
  form->pushButton_syncState->setEnabled(enabled);
  form->buttonBox->setEnabled(enabled);
}

const char* Dialog_ServerMaintenance_ImageUpload::success_text(
    SyncerTaskOperation operation, const std::shared_ptr<const SyncerTaskResult>&) const {
  // An operation other than the reset has no success text here and gets null.
  return operation == SyncerTaskOperation::ResetSyncState ? "sync:server-maintenance:reset-sync-state:result:success"
                                                          : nullptr;
}
