#include "cloud/support/FakeImageSyncer.h"

void FakeImageSyncer::add_callbacks(SyncerCallbacks* callbacks) {
  core.record("add_callbacks");
  core.add_listener(callbacks);
}

void FakeImageSyncer::remove_callbacks(SyncerCallbacks* callbacks) {
  core.record("remove_callbacks");
  core.remove_listener(callbacks);
}

VNResult<int32_t> FakeImageSyncer::sync_all(const ImageSyncerOptions&, const std::shared_ptr<OpenGLBackend>& backend) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = backend;
  }
  core.run("sync_all");
  if (core.error) return core.error;
  return core.status;
}

VNErrorPtr FakeImageSyncer::reset_sync_state() {
  core.run("reset_sync_state");
  return core.error;
}

std::shared_ptr<OpenGLBackend> FakeImageSyncer::last_backend() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return backend_;
}
