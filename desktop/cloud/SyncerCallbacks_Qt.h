#pragma once
// A sync listener that turns every report of the sync worker into a signal,
// so that widgets connected with queued connections handle it on the GUI
// thread with copies of their own. Holds no state.
#include <memory>
#include <string>

#include <QObject>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/storage/CloudServerType.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/sync/SyncerCallbacks.h"

class SyncerCallbacks_Qt : public QObject, public SyncerCallbacks {
  Q_OBJECT

 public:
  // An adapter owned by parent (Qt ownership).
  explicit SyncerCallbacks_Qt(QObject* parent = nullptr);

  // Emits signal_syncer_change_work_state.
  void on_syncer_change_work_state(bool isWorking) override;
  // Emits signal_check_server_progress.
  void on_check_server_progress() override;
  // Emits signal_scan_progress.
  void on_scan_progress(int nImagesFound, int nFoldersFound, int nErrors, int nItemsLeft) override;
  // Emits signal_sync_progress.
  void on_sync_progress(SyncAction action, Path currentItem, int nItemsSynced, int nItemsTotal,
                        int nErrors) override;
  // Emits signal_cleanup_server_progress.
  void on_cleanup_server_progress() override;
  // Emits signal_delete_incomplete_files_error.
  void on_delete_incomplete_files_error(std::shared_ptr<const VNError> err) override;
  // Emits signal_login_error.
  void on_login_error(std::shared_ptr<const VNError> error) override;
  // Emits signal_error.
  void on_error(std::shared_ptr<const VNError> error) override;
  // Emits signal_sync_error.
  void on_sync_error(std::string entityName, Path entityPath, SyncAction action,
                     std::shared_ptr<const VNError> error) override;
  // Emits signal_conflict_copy.
  void on_conflict_copy(std::string entityName, Path entityPath, SyncAction action, std::string copyTitle) override;
  // Emits signal_start_sync_task.
  void on_start_sync_task(CloudServerType serverType, std::string descr) override;
  // Emits signal_all_sync_tasks_ended.
  void on_all_sync_tasks_ended() override;

 signals:
  // A syncer began (true) or ended (false) its work.
  void signal_syncer_change_work_state(bool isWorking);
  // A syncer looks at the server.
  void signal_check_server_progress();
  // The scan's counts so far.
  void signal_scan_progress(int nImagesFound, int nFoldersFound, int nErrors, int nItemsLeft);
  // An action on currentItem and the run's counts so far.
  void signal_sync_progress(SyncAction action, Path currentItem, int nItemsSynced, int nItemsTotal, int nErrors);
  // A syncer tidies the server.
  void signal_cleanup_server_progress();
  // Unfinished uploads could not be deleted.
  void signal_delete_incomplete_files_error(std::shared_ptr<const VNError> err);
  // The storage refused the sign-in.
  void signal_login_error(std::shared_ptr<const VNError> error);
  // The task failed as a whole.
  void signal_error(std::shared_ptr<const VNError> error);
  // One entry could not be synced.
  void signal_sync_error(std::string entityName, Path entityPath, SyncAction action,
                         std::shared_ptr<const VNError> error);
  // An update kept the version it overwrote as the bundle copyTitle.
  void signal_conflict_copy(std::string entityName, Path entityPath, SyncAction action, std::string copyTitle);
  // A task begins.
  void signal_start_sync_task(CloudServerType serverType, std::string descr);
  // The worker ran out of tasks or stopped.
  void signal_all_sync_tasks_ended();
};
