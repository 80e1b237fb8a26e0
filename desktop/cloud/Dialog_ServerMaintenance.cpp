#include "desktop/cloud/Dialog_ServerMaintenance.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/sync/SyncerTaskResult_RemoveServerLock.h"

Dialog_ServerMaintenance::Dialog_ServerMaintenance(const TwoWaySyncerOptions& options, CloudServerType type,
                                                   std::shared_ptr<SyncerServerOptions> server_options,
                                                   QWidget* parent)
    : ServerMaintenanceDialog(SyncModule::TwoWay, type, std::move(server_options), parent), form(new Form) {
  task->two_way_options = options;
  Form& f = *form;
  setObjectName("Dialog_ServerMaintenance");
  resize(397, 513);
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.label_serverLock =
      add_description(f.verticalLayout, "label_serverLock", "sync:server-maintenance:remove-server-lock-description");
  f.pushButton_serverLock = add_operation_button(f.verticalLayout, "horizontalLayout", &f.horizontalLayout,
                                                 "pushButton_serverLock",
                                                 "sync:server-maintenance:remove-server-lock-button");
  f.verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.label_serverCache =
      add_description(f.verticalLayout, "label_serverCache", "sync:server-maintenance:reset-server-cache-description");
  f.pushButton_serverCache = add_operation_button(f.verticalLayout, "horizontalLayout_serverCache",
                                                  &f.horizontalLayout_serverCache, "pushButton_serverCache",
                                                  "sync:server-maintenance:reset-server-cache-button");
  f.verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.label_syncState =
      add_description(f.verticalLayout, "label_syncState", "sync:server-maintenance:reset-sync-state-description");
  f.pushButton_syncState =
      add_operation_button(f.verticalLayout, "horizontalLayout_3", &f.horizontalLayout_3, "pushButton_syncState",
                           "sync:server-maintenance:reset-sync-state-button");
  f.buttonBox = add_close_box(f.verticalLayout);

  connect(f.pushButton_serverLock, &QPushButton::clicked, this, [this] { on_remove_server_lock_clicked(); });
  connect(f.pushButton_serverCache, &QPushButton::clicked, this, [this] { on_reset_server_cache_clicked(); });
  connect(f.pushButton_syncState, &QPushButton::clicked, this, [this] { on_reset_sync_state_clicked(); });
}

Dialog_ServerMaintenance::~Dialog_ServerMaintenance() { delete form; }

void Dialog_ServerMaintenance::on_remove_server_lock_clicked() {
  start_operation(SyncerTaskOperation::RemoveServerLock);
}

void Dialog_ServerMaintenance::on_reset_server_cache_clicked() {
  start_operation(SyncerTaskOperation::ResetServerCache);
}

void Dialog_ServerMaintenance::on_reset_sync_state_clicked() { start_operation(SyncerTaskOperation::ResetSyncState); }

void Dialog_ServerMaintenance::set_buttons_enabled(bool enabled) {
  form->pushButton_serverLock->setEnabled(enabled);
  form->pushButton_syncState->setEnabled(enabled);
  form->pushButton_serverCache->setEnabled(enabled);
  form->buttonBox->setEnabled(enabled);
}

const char* Dialog_ServerMaintenance::success_text(SyncerTaskOperation operation,
                                                   const std::shared_ptr<const SyncerTaskResult>& result) const {
  switch (operation) {
    case SyncerTaskOperation::RemoveServerLock: {
      const auto* removed = dynamic_cast<const SyncerTaskResult_RemoveServerLock*>(result.get());
      soft_assert(removed != nullptr, "Dialog_ServerMaintenance::success_text", "1");
      if (removed && removed->no_lock_found == 1) return "sync:server-maintenance:remove-server-lock:result:error:no-lock";
      return "sync:server-maintenance:remove-server-lock:result:success";
    }
    case SyncerTaskOperation::ResetServerCache: return "sync:server-maintenance:remove-server-cache:result:success";
    case SyncerTaskOperation::ResetSyncState: return "sync:server-maintenance:reset-sync-state:result:success";
    case SyncerTaskOperation::Sync: break;
  }
  return nullptr;
}
