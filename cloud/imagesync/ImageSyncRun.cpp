/*
 * Carries one image upload from start to end. run() loads the sync state, locks and scans the
 * library, plans the actions, orders them, executes them and saves; a step that returns an error
 * ends it. finish() then writes what is still pending and ends the stop phase, whether or not
 * run() got that far. The action list and the state saver pass between the steps: actions may
 * append to the list while they run and report each recorded item to the saver.
 */
#include "cloud/imagesync/ImageSyncRun.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/imagesync/ImageSyncStateSaver.h"
#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/SyncRunSteps.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/sync/VNError_Cloud_SyncError.h"
#include "cloud/synctree/LocalScanOptions.h"
#include "library/storage/ImageLibrary.h"
#include "media/image/MimeTypes.h"

namespace {

const char* const kImageRunTag = "ImageSyncer";

void image_run_log(const std::string& text) { log_info(kImageRunTag, Logging::Sync, text); }

}  // namespace

ImageSyncRun::ImageSyncRun(ImageSyncer& syncer, const ImageSyncerOptions& options,
                           const std::shared_ptr<OpenGLBackend>& backend, std::shared_ptr<RemoteStorage> storage,
                           ImageLibrary* library)
    : syncer_(syncer), options_(options), backend_(backend), storage_(std::move(storage)), library_(library) {}

VNResult<ImageSyncStatus> ImageSyncRun::run() {
  ImageSyncAction::remove_stale_temporary_directories();
  load_state();
  if (!storage_) return make_sync_error(std::make_shared<VNError_InternalError>("no current storage"));
  if (!library_) return make_sync_error(std::make_shared<VNError_InternalError>("no image library"));
  if (!lock_library_root()) return ImageSyncStatus::LIBRARY_LOCKED;
  if (VNErrorPtr failed = tree_.fill_from_local_storage(library_->get_root_directory().to_string(), LocalScanOptions()))
    return make_sync_error(failed);
  if (VNErrorPtr refused = plan()) return make_sync_error(refused);
  order_actions();
  if (!list_.mActions.empty())
    if (VNErrorPtr failed = ensure_data_directory(*storage_)) return make_sync_error(failed);
  execute_actions();
  if (VNErrorPtr failed = save_state()) return failed;
  return ImageSyncStatus::DONE;
}

void ImageSyncRun::load_state() {
  image_run_log("check whether sync is required");
  std::optional<std::string> key = SyncStateDatabase::get_sync_state_hash(storage_);
  if (!key) {
    crash_log_message("assert ImageSyncer::sync_all", "get_currently_active_sync_state_hash()==nullopt");
    key = std::string();
  }
  state_ = SyncStateDatabase::get_sync_state(*key, SyncModule::ImageUpload);
  // The reset holds in memory for this run; its saves write it with the rest.
  for (const std::string& path : options_.mPathsToReupload) (void)state_->reset_items_below(Path(path));
  // Set before any upload; only save_state sets it to true, so a run that fails, is stopped or
  // dies leaves it false.
  state_->mLastSyncWasComplete.store(false);
}

bool ImageSyncRun::lock_library_root() {
  image_run_log("lock root");
  root_lock_ = DataLocker::get_instance().lock(Path(), LockMode::Shared, true, ImageSyncAction::kLockTag, held_);
  if (!root_lock_->is_held()) return false;
  held_.push_back(root_lock_);
  return true;
}

VNErrorPtr ImageSyncRun::plan() {
  // The list must be filled in before planning, which reads the suffix for the names and copies
  // the saver, renderer and storage into each action.
  saver_ = std::make_shared<ImageSyncStateSaver>(state_);
  list_.mFileSuffix = suffix_for_mime_type(options_.mImageExportSpec.mime_type);
  list_.mStateSaver = saver_;
  list_.mRender = syncer_.render_;
  list_.mStorage = storage_;
  list_.add_actions_for_subtree(tree_.mRoot, state_, storage_->get_type(), options_);

  for (ImageSyncAction& action : list_.mActions)
    if (VNErrorPtr refused = action.lock(held_)) {
      held_.clear();
      return refused;
    }
  // The root lock goes only after lock() was called for every action, so that the scanned library
  // is covered until the actions hold their own locks.
  root_lock_->release();
  return nullptr;
}

// The partition must be stable: parents have to stay before children, as a child's synced path is
// corrected when its parent is renamed.
void ImageSyncRun::order_actions() {
  // With "2023/Trip" as upload root, "2022" is left out, and so is "2023" itself; if the server
  // lacks that folder, the missing-parent case of do_push_new plans it. An empty upload root takes
  // the whole library.
  for (ImageSyncAction& action : list_.mActions)
    if (!action.mEntity->mPath.empty() && !action.mEntity->mPath.is_below_or_equal(options_.mUploadRoot) &&
        !options_.mUploadRoot.empty()) {
      action.mSkip = true;
      action.mLock.reset();
    }

  // Server folders are renamed before anything is uploaded into them.
  std::stable_partition(list_.mActions.begin(), list_.mActions.end(),
                        [](const ImageSyncAction& a) { return a.mAction == SyncAction::PUSH_UPDATE; });

  image_run_log("--- actions ---");
  for (const ImageSyncAction& action : list_.mActions) action.log(image_run_log);
  list_.mActions.erase(std::remove_if(list_.mActions.begin(), list_.mActions.end(),
                                      [](const ImageSyncAction& a) { return a.mSkip || a.mAction == SyncAction::NOP; }),
                       list_.mActions.end());
}

void ImageSyncRun::execute_actions() {
  // A stop asked for before this point has not reached the storage.
  syncer_.stop_.begin_actions(storage_, true);
  // The size is read on each pass because an action may append more, and mSkip is tested here
  // because an earlier action may have set it.
  for (size_t i = 0; i < list_.mActions.size(); ++i) {
    const ImageSyncAction& action = list_.mActions[i];
    if (action.mSkip || action.mAction == SyncAction::NOP || syncer_.stop_.is_stop_requested()) continue;
    execute_action(i);
  }
}

void ImageSyncRun::execute_action(size_t i) {
  ImageSyncAction& action = list_.mActions[i];
  image_run_log("--- start action ---");
  action.log(image_run_log);
  {
    std::lock_guard<std::mutex> lock(syncer_.callbacks_mutex_);
    const auto [total, done, failed] = list_.count_progress(static_cast<int>(i));
    for (SyncerCallbacks* listener : syncer_.callbacks_)
      listener->on_sync_progress(action.mAction, action.mEntity->mPath, done - failed, total, failed);
  }
  action.execute(list_, options_, backend_);
  // The listeners are copied so that on_sync_error runs without the mutex; on_sync_progress runs
  // under it and must not lock it again.
  std::vector<SyncerCallbacks*> listeners;
  {
    std::lock_guard<std::mutex> lock(syncer_.callbacks_mutex_);
    listeners = syncer_.callbacks_;
  }
  for (const VNErrorPtr& error : action.mErrors) {
    // The user asked for the stop: no error to show for it.
    if (is_stopped_transfer(error)) continue;
    for (SyncerCallbacks* listener : listeners)
      listener->on_sync_error(action.mEntity->mTitle, action.mEntity->mPath, action.mAction, error);
  }
}

VNErrorPtr ImageSyncRun::save_state() {
  image_run_log("--- update sync state ---");
  const int failed = std::get<2>(list_.count_progress(-1));
  // A failure or a stop is no error of saving: the state keeps its incomplete mark, and finish()
  // flushes the items recorded so far.
  if (failed != 0 || syncer_.stop_.is_stop_requested()) return nullptr;
  state_->mMaxSyncedItemModificationTimestamp.store(
      std::max(state_->mMaxSyncedItemModificationTimestamp.load(), list_.get_newest_timestamp()));
  state_->mLastSyncWasComplete.store(true);
  syncer_.last_run_state_bytes_.store(saver_->get_bytes_written());
  // The full save below covers the recorded items, so finish() is to find no saver to flush. Its
  // byte count is read first.
  saver_.reset();
  if (VNErrorPtr save_failed = state_->save()) return save_failed;
  struct stat info {};
  if (stat(state_->get_state_file_path().c_str(), &info) == 0) syncer_.last_run_state_bytes_ += info.st_size;
  return nullptr;
}

// Reports a failed flush but ends the stop phase in either case.
VNErrorPtr ImageSyncRun::finish() {
  VNErrorPtr unsaved;
  if (saver_) {
    unsaved = saver_->flush();
    syncer_.last_run_state_bytes_.store(saver_->get_bytes_written());
  }
  syncer_.stop_.end_actions();
  return unsaved;
}
