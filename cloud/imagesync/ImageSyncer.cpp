#include "cloud/imagesync/ImageSyncer.h"

#include <algorithm>

#include "base/logging/Logging.h"
#include "cloud/imagesync/ImageSyncRun.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/ImageSyncStatus.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "library/storage/ImageLibrary.h"

namespace {

const char* const kImageSyncerTag = "ImageSyncer";

void syncer_info(const std::string& text) { log_info(kImageSyncerTag, Logging::Sync, text); }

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

void ImageSyncer::request_stop() { stop_.request_stop(); }

VNResult<int32_t> ImageSyncer::sync_all(const ImageSyncerOptions& options,
                                        const std::shared_ptr<OpenGLBackend>& backend) {
  std::lock_guard<std::mutex> run(run_mutex_);
  tell_working(true);
  stop_.clear();
  last_run_state_bytes_.store(0);
  VNResult<int32_t> result = [&]() -> VNResult<int32_t> {
    // Everything the run holds goes before the end notice: the tree, the
    // actions with their locks and the root lock.
    ImageSyncRun sync_run(*this, options, backend, get_current_remote_storage(), ImageLibrary::get_instance());
    VNResult<ImageSyncStatus> status = sync_run.run();
    const VNErrorPtr unsaved = sync_run.finish();
    if (const VNErrorPtr& failed = status.get_error()) return failed;
    // The next run would upload the recorded images again.
    if (unsaved) return unsaved;
    return static_cast<int32_t>(*status);
  }();
  tell_working(false);
  return result;
}
