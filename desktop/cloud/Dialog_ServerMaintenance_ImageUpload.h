#pragma once
// Resets the sync state of an image-upload task, so that its next run
// uploads every image again; run as a maintenance task on the background
// runner. GUI thread only.
#include <memory>

#include "cloud/sync/SyncerOptions.h"
#include "desktop/cloud/ServerMaintenanceDialog.h"

class Dialog_ServerMaintenance_ImageUpload : public ServerMaintenanceDialog {
  Q_OBJECT

 public:
  // The dialog of an image-upload task with options on server type; the task shares server_options.
  Dialog_ServerMaintenance_ImageUpload(const ImageSyncerOptions& options, CloudServerType type,
                                       std::shared_ptr<SyncerServerOptions> server_options, QWidget* parent);
  ~Dialog_ServerMaintenance_ImageUpload() override;

  // The operation button.
  void on_reset_sync_state_clicked();

 protected:
  void set_buttons_enabled(bool enabled) override;
  const char* success_text(SyncerTaskOperation operation,
                           const std::shared_ptr<const SyncerTaskResult>& result) const override;

 private:
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_syncState = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* pushButton_syncState = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  Form* form;
};
