#include "desktop/cloud/Dialog_ServerMaintenance.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/sync/SyncerTaskResult_RemoveServerLock.h"

namespace {

QLabel* maintenance_label(QWidget* parent, const char* name, const char* id, QVBoxLayout* layout) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setText(QString::fromStdString(translate(id)));
  layout->addWidget(label);
  return label;
}

QPushButton* maintenance_button(QWidget* parent, const char* row_name, const char* name, const char* id,
                                QVBoxLayout* layout, QHBoxLayout** row) {
  *row = new QHBoxLayout();
  (*row)->setObjectName(row_name);
  (*row)->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setText(QString::fromStdString(translate(id)));
  (*row)->addWidget(button);
  layout->addLayout(*row);
  return button;
}

}  // namespace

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
  f.label_serverLock = maintenance_label(this, "label_serverLock",
                                         "sync:server-maintenance:remove-server-lock-description", f.verticalLayout);
  f.pushButton_serverLock =
      maintenance_button(this, "horizontalLayout", "pushButton_serverLock",
                         "sync:server-maintenance:remove-server-lock-button", f.verticalLayout, &f.horizontalLayout);
  f.verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.label_serverCache = maintenance_label(this, "label_serverCache",
                                          "sync:server-maintenance:reset-server-cache-description", f.verticalLayout);
  f.pushButton_serverCache = maintenance_button(this, "horizontalLayout_serverCache", "pushButton_serverCache",
                                                "sync:server-maintenance:reset-server-cache-button", f.verticalLayout,
                                                &f.horizontalLayout_serverCache);
  f.verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.label_syncState = maintenance_label(this, "label_syncState", "sync:server-maintenance:reset-sync-state-description",
                                        f.verticalLayout);
  f.pushButton_syncState =
      maintenance_button(this, "horizontalLayout_3", "pushButton_syncState",
                         "sync:server-maintenance:reset-sync-state-button", f.verticalLayout, &f.horizontalLayout_3);
  f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  f.buttonBox->setObjectName("buttonBox");
  f.verticalLayout->addWidget(f.buttonBox);
  setWindowTitle(QString::fromStdString(translate("sync:server-maintenance:title")));

  connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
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
