#include "cloud/sync/SyncerCallbacks.h"

SyncerCallbacks::~SyncerCallbacks() = default;
void SyncerCallbacks::on_syncer_change_work_state(bool) {}
void SyncerCallbacks::on_check_server_progress() {}
void SyncerCallbacks::on_scan_progress(int, int, int, int) {}
void SyncerCallbacks::on_sync_progress(SyncAction, Path, int, int, int) {}
void SyncerCallbacks::on_cleanup_server_progress() {}
void SyncerCallbacks::on_delete_incomplete_files_error(std::shared_ptr<const VNError>) {}
void SyncerCallbacks::on_login_error(std::shared_ptr<const VNError>) {}
void SyncerCallbacks::on_error(std::shared_ptr<const VNError>) {}
void SyncerCallbacks::on_sync_error(std::string, Path, SyncAction, std::shared_ptr<const VNError>) {}
void SyncerCallbacks::on_conflict_copy(std::string, Path, SyncAction, std::string) {}
void SyncerCallbacks::on_start_sync_task(CloudServerType, std::string) {}
void SyncerCallbacks::on_sync_task_successfully_finished(const std::shared_ptr<const SyncerTask>&,
                                                         const std::shared_ptr<const SyncerTaskResult>&) {}
void SyncerCallbacks::on_all_sync_tasks_ended() {}
