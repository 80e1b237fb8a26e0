#pragma once
// The process-wide image syncer: uploads the library to the current storage
// as rendered, annotated images, one server folder per library folder and
// one image per data bundle, remembering in the image-upload sync state what
// was uploaded so that later runs send only what is new or changed. Nothing
// is downloaded and nothing in the library changes. Runs and the state reset
// take the run mutex and run on a sync task's worker thread; listeners may
// be added and removed from any thread, but not from inside a listener call.
//
// ImageSyncRun is one run of sync_all, phase by phase, on the storage it is
// given. ImageSyncActionList plans against the image-upload sync state with
// server names that never collide among siblings (compared after NFC
// normalisation and case folding; a sibling keeps the name it was uploaded
// under, the others take "-2", "-3" before the suffix; names cut to 255 bytes).
// Actions create folders, upload images rendered through ImageRenderFunction
// (ExportRenderJob in the product) overwriting before the old file goes, move
// or take over renamed folders, and plan a vanished server folder again at most
// once per run. ImageSyncStateSaver saves every 50 items or 10 seconds and at
// the end; scratch images of killed runs go at the next run.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/core/VNResult.h"
#include "cloud/imagesync/ImageRenderFunction.h"
#include "cloud/sync/ImageSyncStatus.h"
#include "cloud/sync/SyncStopSwitch.h"
#include "cloud/sync/SyncerInterfaces.h"

class RemoteStorage;
class SyncerCallbacks;

class ImageSyncer : public ImageSyncerInterface {
 public:
  // The outcomes of a run as sync_all gives them (ImageSyncStatus).
  static constexpr int32_t kRunDone = static_cast<int32_t>(ImageSyncStatus::DONE);
  static constexpr int32_t kLibraryLocked = static_cast<int32_t>(ImageSyncStatus::LIBRARY_LOCKED);

  // A syncer that renders through render (ExportRenderJob when empty).
  explicit ImageSyncer(ImageRenderFunction render = {});
  ImageSyncer(const ImageSyncer&) = delete;
  ImageSyncer& operator=(const ImageSyncer&) = delete;

  // The process-wide syncer, made on first use.
  static std::shared_ptr<ImageSyncer> get_instance();

  // Appends a listener (not owned); it is not told the current working state.
  void add_callbacks(SyncerCallbacks* callbacks) override;
  // Removes every registration of the listener.
  void remove_callbacks(SyncerCallbacks* callbacks) override;
  // One upload run (an ImageSyncRun) of the library to the current storage, rendering with
  // backend: kRunDone or kLibraryLocked, or a VNError_Cloud_SyncError whose
  // cause ended the run (a failed final save, also the one a run with
  // failed actions or a stop makes of its last batch: that error itself).
  VNResult<int32_t> sync_all(const ImageSyncerOptions& options,
                             const std::shared_ptr<OpenGLBackend>& backend) override;
  // Forgets the image-upload state of the current storage.
  VNErrorPtr reset_sync_state() override;
  // Asks a running upload to stop: the transfer that runs ends at once, no
  // further action starts. Any thread.
  void request_stop() override;
  // True while a stop is asked for.
  bool is_stop_requested() const { return stop_.is_stop_requested(); }
  // True from a run's start notice to its end notice.
  bool is_working() const;
  // The bytes the last run's batched saves wrote to the state file (its
  // final save included); for measurements.
  int64_t get_last_run_state_bytes() const { return last_run_state_bytes_.load(); }

 private:
  // A run works on the syncer's listeners, stop request and renderer.
  friend class ImageSyncRun;

  void tell_working(bool working);

  std::shared_ptr<const ImageRenderFunction> render_;
  std::mutex run_mutex_;
  mutable std::mutex callbacks_mutex_;
  std::vector<SyncerCallbacks*> callbacks_;  // guarded by callbacks_mutex_
  bool working_ = false;                     // guarded by callbacks_mutex_
  SyncStopSwitch stop_;
  std::atomic<int64_t> last_run_state_bytes_{0};
};
