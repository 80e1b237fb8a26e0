#include "desktop/cloud/Dialog_ServerMaintenance_ImageUpload.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "cloud/sync/SyncerTask.h"

Dialog_ServerMaintenance_ImageUpload::Dialog_ServerMaintenance_ImageUpload(
    const ImageSyncerOptions& options, CloudServerType type, std::shared_ptr<SyncerServerOptions> server_options,
    QWidget* parent)
    : ServerMaintenanceDialog(SyncModule::ImageUpload, type, std::move(server_options), parent), form(new Form) {
  task->image_options = options;
  Form& f = *form;
  setObjectName("Dialog_ServerMaintenance_ImageUpload");
  resize(392, 220);
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.label_syncState = new QLabel(this);
  f.label_syncState->setObjectName("label_syncState");
  f.label_syncState->setWordWrap(true);
  f.label_syncState->setText(
      QString::fromStdString(translate("sync:server-maintenance:image-upload:reset-sync-state-description")));
  f.verticalLayout->addWidget(f.label_syncState);
  f.horizontalLayout_3 = new QHBoxLayout();
  f.horizontalLayout_3->setObjectName("horizontalLayout_3");
  f.horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.pushButton_syncState = new QPushButton(this);
  f.pushButton_syncState->setObjectName("pushButton_syncState");
  f.pushButton_syncState->setText(QString::fromStdString(translate("sync:server-maintenance:reset-sync-state-button")));
  f.horizontalLayout_3->addWidget(f.pushButton_syncState);
  f.verticalLayout->addLayout(f.horizontalLayout_3);
  f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  f.buttonBox->setObjectName("buttonBox");
  f.verticalLayout->addWidget(f.buttonBox);
  setWindowTitle(QString::fromStdString(translate("sync:server-maintenance:title")));

  connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(f.pushButton_syncState, &QPushButton::clicked, this, [this] { on_reset_sync_state_clicked(); });
}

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
  return operation == SyncerTaskOperation::ResetSyncState ? "sync:server-maintenance:reset-sync-state:result:success"
                                                          : nullptr;
}
