#pragma once
// An image syncer for the runner's tests: records its calls, listeners and
// the renderer it was given, and gives back what the test scripts in core.
#include <memory>
#include <mutex>

#include "cloud/support/SyncerDoubleCore.h"
#include "cloud/sync/SyncerInterfaces.h"

class FakeImageSyncer : public ImageSyncerInterface {
 public:
  void add_callbacks(SyncerCallbacks* callbacks) override;
  void remove_callbacks(SyncerCallbacks* callbacks) override;
  // core.error, or core.status.
  VNResult<int32_t> sync_all(const ImageSyncerOptions& options, const std::shared_ptr<OpenGLBackend>& backend) override;
  VNErrorPtr reset_sync_state() override;
  void request_stop() override { core.request_stop(); }
  // The renderer of the last run.
  std::shared_ptr<OpenGLBackend> last_backend() const;

  SyncerDoubleCore core;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<OpenGLBackend> backend_;
};
