#pragma once
// The listener of sync runs. Every call arrives on the sync worker thread;
// a listener that touches the user interface passes the call on to the GUI
// thread. Every operation does nothing unless overridden.
#include <memory>
#include <string>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/storage/CloudServerType.h"
#include "cloud/sync/SyncEnumNames.h"

class SyncerTask;
class SyncerTaskResult;

class SyncerCallbacks {
 public:
  virtual ~SyncerCallbacks();
  // A syncer began (true) or ended (false) its work.
  virtual void on_syncer_change_work_state(bool isWorking);
  // A syncer looks at the server.
  virtual void on_check_server_progress();
  // A syncer's scan of the library and the server so far.
  virtual void on_scan_progress(int nImagesFound, int nFoldersFound, int nErrors, int nItemsLeft);
  // A syncer took action for currentItem; the counts of the run so far.
  virtual void on_sync_progress(SyncAction action, Path currentItem, int nItemsSynced, int nItemsTotal, int nErrors);
  // A syncer tidies the server.
  virtual void on_cleanup_server_progress();
  // Unfinished uploads of an earlier run could not be deleted from the server.
  virtual void on_delete_incomplete_files_error(std::shared_ptr<const VNError> err);
  // The task's storage refused its sign-in; the task ends.
  virtual void on_login_error(std::shared_ptr<const VNError> error);
  // The task failed as a whole.
  virtual void on_error(std::shared_ptr<const VNError> error);
  // One entry could not be synced; the run goes on.
  virtual void on_sync_error(std::string entityName, Path entityPath, SyncAction action,
                             std::shared_ptr<const VNError> error);
  // No error: an update overwrote a bundle that both sides changed and kept
  // the version it overwrote as a new bundle titled copyTitle beside it.
  // entityName is the entry's title after the update; action is the update
  // (PULL_UPDATE: the copy holds the library's version, PUSH_UPDATE: the server's).
  virtual void on_conflict_copy(std::string entityName, Path entityPath, SyncAction action, std::string copyTitle);
  // A task begins: its storage kind and its description.
  virtual void on_start_sync_task(CloudServerType serverType, std::string descr);
  // A maintenance task ended without error; result may be empty.
  virtual void on_sync_task_successfully_finished(const std::shared_ptr<const SyncerTask>& task,
                                                  const std::shared_ptr<const SyncerTaskResult>& result);
  // The worker ran out of tasks or stopped.
  virtual void on_all_sync_tasks_ended();
};
