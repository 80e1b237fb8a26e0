#pragma once
// What the background sync process needs of the two syncers. The syncers
// derive from these and are installed at start-up; until then there are
// none, and tasks that need one end with an error.
#include <cstdint>
#include <memory>

#include "base/core/VNResult.h"

class OpenGLBackend;
class SyncerCallbacks;
struct ImageSyncerOptions;
struct TwoWaySyncerOptions;

class TwoWaySyncerInterface {
 public:
  virtual ~TwoWaySyncerInterface();
  // Appends a listener (not owned).
  virtual void add_callback(SyncerCallbacks* callbacks) = 0;
  // Removes every registration of the listener.
  virtual void remove_callback(SyncerCallbacks* callbacks) = 0;
  // One two-way run: status 0 no sync required, 1 synced, 2 server locked by
  // another client, 3 library could not be locked; or the error that ended it.
  virtual VNResult<int32_t> sync_all(const TwoWaySyncerOptions& options) = 0;
  // Deletes every server lock file: true when one was deleted, false when there was none.
  virtual VNResult<bool> remove_all_server_locks() = 0;
  // Deletes the server directory cache.
  virtual VNErrorPtr reset_server_cache() = 0;
  // Forgets the two-way state of the current storage.
  virtual VNErrorPtr reset_sync_state() = 0;
  // Sets the stop flag, which a run reads between its steps.
  virtual void request_stop() = 0;
};

class ImageSyncerInterface {
 public:
  virtual ~ImageSyncerInterface();
  // Appends a listener (not owned).
  virtual void add_callbacks(SyncerCallbacks* callbacks) = 0;
  // Removes every registration of the listener.
  virtual void remove_callbacks(SyncerCallbacks* callbacks) = 0;
  // One upload run rendering with backend: its status, or the error that ended it.
  virtual VNResult<int32_t> sync_all(const ImageSyncerOptions& options,
                                     const std::shared_ptr<OpenGLBackend>& backend) = 0;
  // Forgets the image-upload state of the current storage.
  virtual VNErrorPtr reset_sync_state() = 0;
  // Sets the stop flag, which a run reads between its steps.
  virtual void request_stop() = 0;
};

// Installs the two-way syncer (start-up only; empty removes it).
void set_two_way_syncer(std::shared_ptr<TwoWaySyncerInterface> syncer);
// The installed two-way syncer, or empty.
std::shared_ptr<TwoWaySyncerInterface> get_two_way_syncer();
// Installs the image syncer (start-up only; empty removes it).
void set_image_syncer(std::shared_ptr<ImageSyncerInterface> syncer);
// The installed image syncer, or empty.
std::shared_ptr<ImageSyncerInterface> get_image_syncer();
