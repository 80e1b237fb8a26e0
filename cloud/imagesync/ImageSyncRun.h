#pragma once
// One image upload run, phase by phase: the sync state, the library root
// lock, the scan, the plan with its locks, the order of the actions, the
// data directory, the actions and the final save of the state. A run lives
// for one call of ImageSyncer::sync_all, on its worker thread, with the run
// mutex held; it uploads to the storage it was given and tells the syncer's
// listeners.
#include <memory>
#include <vector>

#include "base/core/VNResult.h"
#include "cloud/imagesync/ImageSyncActionList.h"
#include "cloud/sync/ImageSyncStatus.h"
#include "cloud/synctree/SyncEntityTree.h"

class ImageLibrary;
class ImageSyncStateSaver;
class ImageSyncer;
class OpenGLBackend;
class RemoteStorage;
class SyncStateDatabase;
class VNLock;
struct ImageSyncerOptions;

class ImageSyncRun {
 public:
  // A run of syncer with options and backend against storage and library
  // (either may be empty: the run then ends with an error).
  ImageSyncRun(ImageSyncer& syncer, const ImageSyncerOptions& options, const std::shared_ptr<OpenGLBackend>& backend,
               std::shared_ptr<RemoteStorage> storage, ImageLibrary* library);
  ImageSyncRun(const ImageSyncRun&) = delete;
  ImageSyncRun& operator=(const ImageSyncRun&) = delete;

  // Runs every phase: the status, a VNError_Cloud_SyncError whose cause
  // ended the run, or the failed final save's own error.
  VNResult<ImageSyncStatus> run();
  // Writes what the last batch recorded, also after a failure or a stop, and
  // gives the storage's abort back; call once after run. The error of that
  // write, when the state holding the run's uploads could not be saved.
  VNErrorPtr finish();

 private:
  // The sync state, with the entries to upload again made stale.
  void load_state();
  // The recursive read lock on the library root: false when refused.
  bool lock_library_root();
  // The plan and every action's lock; the root lock goes once all are held.
  VNErrorPtr plan();
  // Skips what lies outside the upload root, renames first, drops the no-ops.
  void order_actions();
  // Executes the actions by index (the list may grow) until a stop.
  void execute_actions();
  // Tells the listeners the progress before action i, then runs it and tells its errors.
  void execute_action(size_t i);
  // Records a complete run when no action failed and no stop came: the save's error.
  VNErrorPtr save_state();

  ImageSyncer& syncer_;
  const ImageSyncerOptions& options_;
  const std::shared_ptr<OpenGLBackend>& backend_;
  const std::shared_ptr<RemoteStorage> storage_;
  ImageLibrary* const library_;

  std::shared_ptr<SyncStateDatabase> state_;
  std::vector<std::weak_ptr<VNLock>> held_;
  std::shared_ptr<VNLock> root_lock_;
  SyncEntityTree tree_;
  std::shared_ptr<ImageSyncStateSaver> saver_;  // until the final save
  ImageSyncActionList list_;
};
