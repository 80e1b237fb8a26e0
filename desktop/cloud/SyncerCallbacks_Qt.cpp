#include "desktop/cloud/SyncerCallbacks_Qt.h"

#include <utility>

SyncerCallbacks_Qt::SyncerCallbacks_Qt(QObject* parent) : QObject(parent) {}

void SyncerCallbacks_Qt::on_syncer_change_work_state(bool isWorking) { emit signal_syncer_change_work_state(isWorking); }

void SyncerCallbacks_Qt::on_check_server_progress() { emit signal_check_server_progress(); }

void SyncerCallbacks_Qt::on_scan_progress(int nImagesFound, int nFoldersFound, int nErrors, int nItemsLeft) {
  emit signal_scan_progress(nImagesFound, nFoldersFound, nErrors, nItemsLeft);
}

void SyncerCallbacks_Qt::on_sync_progress(SyncAction action, Path currentItem, int nItemsSynced, int nItemsTotal,
                                          int nErrors) {
  emit signal_sync_progress(action, std::move(currentItem), nItemsSynced, nItemsTotal, nErrors);
}

void SyncerCallbacks_Qt::on_cleanup_server_progress() { emit signal_cleanup_server_progress(); }

void SyncerCallbacks_Qt::on_delete_incomplete_files_error(std::shared_ptr<const VNError> err) {
  emit signal_delete_incomplete_files_error(std::move(err));
}

void SyncerCallbacks_Qt::on_login_error(std::shared_ptr<const VNError> error) {
  emit signal_login_error(std::move(error));
}

void SyncerCallbacks_Qt::on_error(std::shared_ptr<const VNError> error) { emit signal_error(std::move(error)); }

void SyncerCallbacks_Qt::on_sync_error(std::string entityName, Path entityPath, SyncAction action,
                                       std::shared_ptr<const VNError> error) {
  emit signal_sync_error(std::move(entityName), std::move(entityPath), action, std::move(error));
}

void SyncerCallbacks_Qt::on_conflict_copy(std::string entityName, Path entityPath, SyncAction action,
                                          std::string copyTitle) {
  emit signal_conflict_copy(std::move(entityName), std::move(entityPath), action, std::move(copyTitle));
}

void SyncerCallbacks_Qt::on_start_sync_task(CloudServerType serverType, std::string descr) {
  emit signal_start_sync_task(serverType, std::move(descr));
}

void SyncerCallbacks_Qt::on_all_sync_tasks_ended() { emit signal_all_sync_tasks_ended(); }
