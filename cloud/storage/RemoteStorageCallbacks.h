#pragma once
// A listener of a storage; every operation may be called on any thread, with
// the storage's mutex held, so a listener never calls back into that storage.
#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/storage/RemoteStorageState.h"

class RemoteStorageCallbacks {
 public:
  virtual ~RemoteStorageCallbacks();
  // The browser sign-in finished and the user information was fetched.
  virtual void on_oauth_success() {}
  // The browser sign-in or the fetching of the user information failed.
  virtual void on_oauth_error(std::shared_ptr<const VNError> error) { (void)error; }
  // The state changed from oldState to newState.
  virtual void on_state_change(RemoteStorageState oldState, RemoteStorageState newState) {
    (void)oldState;
    (void)newState;
  }
  // Progress of a download, in percent.
  virtual void on_download_progress(Path remotePath, int percentage) {
    (void)remotePath;
    (void)percentage;
  }
  // Progress of an upload, in percent.
  virtual void on_upload_progress(Path remotePath, int percentage) {
    (void)remotePath;
    (void)percentage;
  }
};
