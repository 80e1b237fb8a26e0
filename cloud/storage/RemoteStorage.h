#pragma once
// A remote file store as one blocking interface: every call returns when the
// operation has finished and reports failure as an error value (empty on
// success). Paths are relative to the storage's data directory ("/"-separated,
// the empty path is the data directory itself). Beside the file operations a
// storage has a sign-in state and listeners that hear its changes.
//
// The rest of this folder: RemoteStorageState, AuthorizationType,
// RemoteFolderContent and RemoteStorageCallbacks; CloudServerType and
// SyncModule; SyncerServerOptions with SyncerServerOptions_DataDirectory for
// options that are one data directory; RemoteStorageFactory, which the desktop
// fills with RemoteStorageFactory_Qt at start-up; the process's current
// storage, the default data directories, and the cloud errors the backends
// share.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/Path.h"
#include "base/core/VNResult.h"
#include "cloud/storage/AuthorizationType.h"
#include "cloud/storage/CloudServerType.h"
#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/storage/RemoteStorageState.h"
#include "cloud/storage/SyncModule.h"

class RemoteStorageCallbacks;
class SyncerServerOptions;

class RemoteStorage {
 public:
  RemoteStorage();
  RemoteStorage(const RemoteStorage&) = delete;
  RemoteStorage& operator=(const RemoteStorage&) = delete;
  // Notifies nobody; listeners unregister themselves before they go.
  virtual ~RemoteStorage();

  // Called on the storage that stops being the current one; does nothing here.
  virtual void deactivate();
  // The backend's kind.
  virtual CloudServerType get_type() const = 0;
  // The backend's display name.
  virtual std::string get_name() const = 0;
  // How the backend signs in; None here.
  virtual AuthorizationType get_authorization_type() const;
  // True only for this interface's own bodies; every backend answers false.
  virtual bool is_base_storage() const;
  // The backend's options read from a task's "server-options" for module; an
  // empty value when the backend has none for it. Never throws.
  virtual VNResult<std::shared_ptr<SyncerServerOptions>> read_server_options(const nlohmann::json& json,
                                                                             SyncModule module);
  // The options a new task of module starts with; empty here.
  virtual std::shared_ptr<SyncerServerOptions> create_default_server_options(SyncModule module);
  // Copies what the storage needs out of options (of the backend's own kind).
  virtual void set_server_options(SyncModule module, const std::shared_ptr<SyncerServerOptions>& options);
  // Sets the state Ready.
  virtual void mark_ready() = 0;
  // Starts an interactive sign-in; does nothing here.
  virtual void login();
  // Whether the backend can run module; here true for two-way only.
  virtual bool check_sync_module(SyncModule module) const;
  // Checks that the storage can be used with its options and sign-in.
  virtual VNErrorPtr check_login();
  // The files and sub-folders of folder; a failed listing comes back in the content's error.
  virtual std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder);
  // Writes the content of the remote file to the local file. Here
  // VNError_Cloud_CannotDownloadFile: the backend has no download.
  virtual VNErrorPtr download_file(const Path& remote, const Path& local);
  // Stores the local file under the remote path. size is in bytes (no backend
  // reads it); mute asks the service not to announce the change; without
  // overwrite an existing remote file makes the upload fail. Here
  // VNError_Cloud_CannotUploadFile: the backend has no upload.
  virtual VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type,
                                 int64_t size, bool mute, bool overwrite);
  // Makes the folder; its parent must exist.
  virtual VNErrorPtr create_folder(const Path& path) = 0;
  // Removes the folder with everything below it.
  virtual VNErrorPtr delete_folder(const Path& path) = 0;
  // Removes the file.
  virtual VNErrorPtr delete_file(const Path& path) = 0;
  // Gives the file the path new_path (whose folder must exist).
  virtual VNErrorPtr rename_file(const Path& old_path, const Path& new_path) = 0;
  // Gives the folder the path new_path (whose parent must exist).
  virtual VNErrorPtr rename_folder(const Path& old_path, const Path& new_path) = 0;
  // Whether path exists, or the backend's reason why that cannot be told.
  virtual VNResult<bool> exists_with_error(const Path& path) = 0;
  // 1 when path exists, 0 when it does not, -1 when that cannot be told
  // (exists_with_error without the reason).
  int exists(const Path& path);
  // The error for an entry of folder whose existence cannot be told:
  // VNError_Cloud_CannotListFolderContent of folder, caused by reason.
  static VNErrorPtr cannot_tell_exists(const Path& folder, const VNErrorPtr& reason);
  // False here and in every backend.
  virtual bool is_special_storage() const;
  // Whether a signed-in user name is known; false here.
  virtual bool has_user_info() const;
  // The signed-in user's name; empty here.
  virtual std::string get_user_name() const;
  // A text naming the storage and its data directory; absent here.
  virtual std::optional<std::string> get_storage_id() const;
  // The data directory as the task names it, for messages; empty here.
  virtual std::string get_data_directory_name() const;
  // Whether names that are not UTF-8 can be stored (the server keeps bytes);
  // false here, as for every service whose requests are JSON.
  virtual bool takes_names_that_are_not_utf8() const;

  // The current state.
  RemoteStorageState get_state() const;
  // Stores state and tells every listener of the change; nothing when it is the current one.
  void change_state(RemoteStorageState state);
  // Appends a listener (not owned); one added twice hears everything twice.
  void add_callbacks(RemoteStorageCallbacks* callbacks);
  // Removes every registration of the listener; an unknown one is ignored.
  void remove_callbacks(RemoteStorageCallbacks* callbacks);
  // Tells every listener that the browser sign-in succeeded.
  void call_oauth_success();
  // Tells every listener that the browser sign-in failed with error.
  void call_oauth_error(const VNErrorPtr& error);

  // Asks the running transfer and those that follow to end with
  // VNError_Cloud_TransferStopped; any thread. Calls on_abort_requested.
  void request_abort();
  // Lets transfers run again.
  void clear_abort();
  // True from request_abort to clear_abort.
  bool is_abort_requested() const { return abort_requested_.load(); }

 protected:
  // Called by request_abort on its thread, for a backend that must end a
  // pending request itself; does nothing here.
  virtual void on_abort_requested();

 private:
  std::atomic<bool> abort_requested_{false};
  mutable std::mutex mutex_;  // guards state_ and listeners_; held while listeners run
  RemoteStorageState state_ = RemoteStorageState::Initial;
  std::vector<RemoteStorageCallbacks*> listeners_;
};
