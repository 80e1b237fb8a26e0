#pragma once
// Repairs the server side or the sync state of a two-way task: removes the
// server lock, resets the server directory cache or resets the sync state,
// each run as a maintenance task on the background runner. GUI thread only.
#include <memory>

#include "cloud/sync/SyncerOptions.h"
#include "desktop/cloud/ServerMaintenanceDialog.h"

class Dialog_ServerMaintenance : public ServerMaintenanceDialog {
  Q_OBJECT

 public:
  // The dialog of a two-way task with options on server type; the task shares server_options.
  Dialog_ServerMaintenance(const TwoWaySyncerOptions& options, CloudServerType type,
                           std::shared_ptr<SyncerServerOptions> server_options, QWidget* parent);
  ~Dialog_ServerMaintenance() override;

  // The three operation buttons.
  void on_remove_server_lock_clicked();
  void on_reset_server_cache_clicked();
  void on_reset_sync_state_clicked();

 protected:
  void set_buttons_enabled(bool enabled) override;
  const char* success_text(SyncerTaskOperation operation,
                           const std::shared_ptr<const SyncerTaskResult>& result) const override;

 private:
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_serverLock = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* pushButton_serverLock = nullptr;
    QLabel* label_serverCache = nullptr;
    QHBoxLayout* horizontalLayout_serverCache = nullptr;
    QPushButton* pushButton_serverCache = nullptr;
    QLabel* label_syncState = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* pushButton_syncState = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };
  Form* form;
};
