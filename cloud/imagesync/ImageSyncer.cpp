#include "cloud/imagesync/ImageSyncer.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/imagesync/ImageSyncActionList.h"
#include "cloud/imagesync/ImageSyncStateSaver.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/sync/VNError_Cloud_SyncError.h"
#include "cloud/synctree/LocalScanOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "library/storage/ImageLibrary.h"
#include "media/image/MimeTypes.h"

namespace {

const char* const kImageSyncerTag = "ImageSyncer";

void syncer_info(const std::string& text) { log_info(kImageSyncerTag, Logging::Sync, text); }

// True when error or one of its causes ended a transfer the user stopped.
bool is_user_stopped(const VNErrorPtr& error) {
  if (!error) return false;
  if (dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get())) return true;
  return std::any_of(error->causes.begin(), error->causes.end(), is_user_stopped);
}

}  // namespace

ImageSyncer::ImageSyncer(ImageRenderFunction render)
    : render_(std::make_shared<const ImageRenderFunction>(render ? std::move(render)
                                                                 : ImageRenderFunction(render_export_image))) {}

std::shared_ptr<ImageSyncer> ImageSyncer::get_instance() {
  static const std::shared_ptr<ImageSyncer> instance = std::make_shared<ImageSyncer>();
  return instance;
}

void ImageSyncer::add_callbacks(SyncerCallbacks* callbacks) {
  std::lock_guard<std::mutex> lock(callbacks_mutex_);
  callbacks_.push_back(callbacks);
}

void ImageSyncer::remove_callbacks(SyncerCallbacks* callbacks) {
  std::lock_guard<std::mutex> lock(callbacks_mutex_);
  callbacks_.erase(std::remove(callbacks_.begin(), callbacks_.end(), callbacks), callbacks_.end());
}

bool ImageSyncer::is_working() const {
  std::lock_guard<std::mutex> lock(callbacks_mutex_);
  return working_;
}

void ImageSyncer::tell_working(bool working) {
  std::lock_guard<std::mutex> lock(callbacks_mutex_);
  syncer_info(working ? "--- start ImageSyncer ---" : "--- end ImageSyncer ---");
  working_ = working;
  for (SyncerCallbacks* listener : callbacks_) listener->on_syncer_change_work_state(working);
}

VNErrorPtr ImageSyncer::reset_sync_state() {
  std::lock_guard<std::mutex> run(run_mutex_);
  return SyncStateDatabase::reset_sync_state(SyncModule::ImageUpload);
}

void ImageSyncer::request_stop() {
  std::lock_guard<std::mutex> lock(abort_mutex_);
  stop_requested_.store(true);
  if (action_storage_) action_storage_->request_abort();
}

VNResult<int32_t> ImageSyncer::sync_all(const ImageSyncerOptions& options,
                                        const std::shared_ptr<OpenGLBackend>& backend) {
  std::lock_guard<std::mutex> run(run_mutex_);
  tell_working(true);
  stop_requested_.store(false);
  last_run_state_bytes_.store(0);
  std::shared_ptr<ImageSyncStateSaver> saver;
  // Everything the run holds goes before the end notice: the tree, the
  // actions with their locks and the root lock.
  VNResult<int32_t> result = [&]() -> VNResult<int32_t> {
    ImageSyncAction::remove_stale_temporary_directories();
    syncer_info("check whether sync is required");
    std::optional<std::string> key = SyncStateDatabase::get_currently_active_sync_state_hash();
    if (!key) {
      crash_log_message("assert ImageSyncer::sync_all", "get_currently_active_sync_state_hash()==nullopt");
      key = std::string();
    }
    const std::shared_ptr<SyncStateDatabase> state = SyncStateDatabase::get_sync_state(*key, SyncModule::ImageUpload);
    for (const std::string& path : options.mPathsToReupload) (void)state->reset_items_below(Path(path));
    state->mLastSyncWasComplete.store(false);

    const std::shared_ptr<RemoteStorage> storage = get_current_remote_storage();
    ImageLibrary* library = ImageLibrary::get_instance();
    if (!storage) return make_sync_error(std::make_shared<VNError_InternalError>("no current storage"));
    if (!library) return make_sync_error(std::make_shared<VNError_InternalError>("no image library"));

    syncer_info("lock root");
    std::vector<std::weak_ptr<VNLock>> held;
    std::shared_ptr<VNLock> root_lock =
        DataLocker::get_instance().lock(Path(), LockMode::Shared, true, ImageSyncAction::kLockTag, held);
    if (!root_lock->is_held()) return kLibraryLocked;
    held.push_back(root_lock);

    SyncEntityTree tree;
    if (VNErrorPtr failed = tree.fill_from_local_storage(library->get_root_directory().to_string(), LocalScanOptions()))
      return make_sync_error(failed);

    saver = std::make_shared<ImageSyncStateSaver>(state);
    ImageSyncActionList list;
    list.mFileSuffix = suffix_for_mime_type(options.mImageExportSpec.mime_type);
    list.mStateSaver = saver;
    list.mRender = render_;
    list.add_actions_for_subtree(tree.mRoot, state, storage->get_type(), options);

    for (ImageSyncAction& action : list.mActions)
      if (VNErrorPtr refused = action.lock(held)) {
        held.clear();
        return make_sync_error(refused);
      }
    root_lock->release();

    for (ImageSyncAction& action : list.mActions)
      if (!action.mEntity->mPath.empty() && !action.mEntity->mPath.is_below_or_equal(options.mUploadRoot) &&
          !options.mUploadRoot.empty()) {
        action.mSkip = true;
        action.mLock.reset();
      }

    // Server folders are renamed before anything is uploaded into them.
    std::stable_partition(list.mActions.begin(), list.mActions.end(),
                          [](const ImageSyncAction& a) { return a.mAction == SyncAction::PUSH_UPDATE; });

    syncer_info("--- actions ---");
    const ImageSyncAction::TextSink sink = syncer_info;
    for (const ImageSyncAction& action : list.mActions) action.log(sink);
    list.mActions.erase(std::remove_if(list.mActions.begin(), list.mActions.end(),
                                       [](const ImageSyncAction& a) { return a.mSkip || a.mAction == SyncAction::NOP; }),
                        list.mActions.end());

    if (!list.mActions.empty()) {
      switch (storage->exists(Path())) {
        case 1:
          break;
        case 0:
          if (VNErrorPtr failed = storage->create_folder(Path())) return make_sync_error(failed);
          break;
        default:
          return make_sync_error(std::make_shared<VNError_Cloud_CannotListFolderContent>(Path().to_string()));
      }
    }

    {
      std::lock_guard<std::mutex> lock(abort_mutex_);
      action_storage_ = storage;
      // A stop asked for before this point has not reached the storage.
      if (stop_requested_.load()) storage->request_abort();
    }
    for (size_t i = 0; i < list.mActions.size(); ++i) {
      ImageSyncAction& action = list.mActions[i];
      if (action.mSkip || action.mAction == SyncAction::NOP || stop_requested_.load()) continue;
      syncer_info("--- start action ---");
      action.log(sink);
      {
        std::lock_guard<std::mutex> lock(callbacks_mutex_);
        const auto [total, done, failed] = list.count_progress(static_cast<int>(i));
        for (SyncerCallbacks* listener : callbacks_)
          listener->on_sync_progress(action.mAction, action.mEntity->mPath, done - failed, total, failed);
      }
      action.execute(list, options, backend);
      std::vector<SyncerCallbacks*> listeners;
      {
        std::lock_guard<std::mutex> lock(callbacks_mutex_);
        listeners = callbacks_;
      }
      for (const VNErrorPtr& error : action.mErrors) {
        // The user asked for the stop: no error to show for it.
        if (is_user_stopped(error)) continue;
        for (SyncerCallbacks* listener : listeners)
          listener->on_sync_error(action.mEntity->mTitle, action.mEntity->mPath, action.mAction, error);
      }
    }

    syncer_info("--- update sync state ---");
    const auto [total, done, failed] = list.count_progress(-1);
    (void)total;
    (void)done;
    if (failed == 0 && !stop_requested_.load()) {
      state->mMaxSyncedItemModificationTimestamp.store(
          std::max(state->mMaxSyncedItemModificationTimestamp.load(), list.get_newest_timestamp()));
      state->mLastSyncWasComplete.store(true);
      last_run_state_bytes_.store(saver->get_bytes_written());
      saver.reset();
      if (VNErrorPtr save_failed = state->save()) return save_failed;
      struct stat info {};
      if (stat(state->get_state_file_path().c_str(), &info) == 0) last_run_state_bytes_ += info.st_size;
    }
    return kRunDone;
  }();
  // What the last batch recorded reaches the file also after a failure or a stop.
  if (saver) {
    saver->flush();
    last_run_state_bytes_.store(saver->get_bytes_written());
  }
  {
    std::lock_guard<std::mutex> lock(abort_mutex_);
    if (action_storage_) action_storage_->clear_abort();
    action_storage_.reset();
  }
  tell_working(false);
  return result;
}
