/*
 * Supplies the defaults a backend inherits where it overrides nothing, together with the state,
 * listener and abort handling that backends share. One mutex guards the state and the listener
 * list and stays held while listeners run, so a listener that asks the same storage for its state
 * or changes its registration would lock a non-recursive mutex twice. The abort flag is a separate
 * atomic and needs no lock. The existence check reduces a backend's detailed answer to a number.
 */
#include "cloud/storage/RemoteStorage.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "cloud/storage/RemoteStorageCallbacks.h"
#include "cloud/storage/SyncerServerOptions.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"

RemoteStorage::RemoteStorage() = default;
RemoteStorage::~RemoteStorage() = default;

void RemoteStorage::deactivate() {}

AuthorizationType RemoteStorage::get_authorization_type() const { return AuthorizationType::None; }

bool RemoteStorage::is_base_storage() const { return true; }

VNResult<std::shared_ptr<SyncerServerOptions>> RemoteStorage::read_server_options(const nlohmann::json&,
                                                                                  SyncModule) {
  return std::shared_ptr<SyncerServerOptions>();
}

std::shared_ptr<SyncerServerOptions> RemoteStorage::create_default_server_options(SyncModule) { return nullptr; }

void RemoteStorage::set_server_options(SyncModule, const std::shared_ptr<SyncerServerOptions>&) {}

void RemoteStorage::login() {}

bool RemoteStorage::check_sync_module(SyncModule module) const { return module == SyncModule::TwoWay; }

VNErrorPtr RemoteStorage::check_login() { return nullptr; }

std::shared_ptr<RemoteFolderContent> RemoteStorage::get_folder_content(const Path&) { return nullptr; }

// A backend without a transfer must not look as if the file had been moved:
// the sync would record a copy that is not there.
VNErrorPtr RemoteStorage::download_file(const Path& remote, const Path&) {
  auto error = std::make_shared<VNError_Cloud_CannotDownloadFile>(remote.to_string());
  // The cause names the backend, while the outer error carries just the remote path.
  error->set_cause(std::make_shared<VNError_InternalError>("the " + get_name() + " storage has no download"));
  return error;
}

VNErrorPtr RemoteStorage::upload_file(const Path& remote, const Path&, const std::string&, int64_t, bool, bool) {
  auto error = std::make_shared<VNError_Cloud_CannotUploadFile>(remote.to_string());
  error->set_cause(std::make_shared<VNError_InternalError>("the " + get_name() + " storage has no upload"));
  return error;
}

bool RemoteStorage::is_special_storage() const { return false; }

bool RemoteStorage::has_user_info() const { return false; }

std::string RemoteStorage::get_user_name() const { return std::string(); }

std::optional<std::string> RemoteStorage::get_storage_id() const { return std::nullopt; }

std::string RemoteStorage::get_data_directory_name() const { return std::string(); }

bool RemoteStorage::takes_names_that_are_not_utf8() const { return false; }

RemoteStorageState RemoteStorage::get_state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

// Calls notify for each listener under the held lock; a listener's
// UILayerException is reported under place and the walk goes on. Any other
// exception leaves through the caller's lock guard, which frees the mutex.
template <typename Notify>
static void walk_storage_listeners(const std::vector<RemoteStorageCallbacks*>& listeners, const char* place,
                                   const Notify& notify) {
  for (RemoteStorageCallbacks* listener : listeners) {
    try {
      // An exception caught here costs one listener its notification; the listeners after it are
      // still called.
      notify(*listener);
    } catch (const UILayerException& e) {
      crash_log_exception(place, e);
    }
  }
}

void RemoteStorage::change_state(RemoteStorageState state) {
  std::lock_guard<std::mutex> lock(mutex_);
  const RemoteStorageState old_state = state_;
  // Going from Initial to Ready notifies once with (Initial, Ready); a second change to Ready
  // returns here and notifies nobody.
  if (old_state == state) return;
  // Stored before the walk, so the new state stays in force even if a listener's exception ends
  // the walk early.
  state_ = state;
  walk_storage_listeners(listeners_, "RemoteStorage::change_state",
                         [&](RemoteStorageCallbacks& l) { l.on_state_change(old_state, state); });
}

void RemoteStorage::add_callbacks(RemoteStorageCallbacks* callbacks) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.push_back(callbacks);
}

void RemoteStorage::remove_callbacks(RemoteStorageCallbacks* callbacks) {
  // Waits for a walk running on another thread, so once this returns no notification is using the
  // listener and its owner may destroy it.
  std::lock_guard<std::mutex> lock(mutex_);
  // std::remove moves the kept listeners forward in their order, and erase cuts off the rest: {a,
  // b, a} without a becomes {b}.
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), callbacks), listeners_.end());
}

void RemoteStorage::call_oauth_success() {
  std::lock_guard<std::mutex> lock(mutex_);
  walk_storage_listeners(listeners_, "RemoteStorage::call_oauth_success",
                         [](RemoteStorageCallbacks& l) { l.on_oauth_success(); });
}

void RemoteStorage::call_oauth_error(const VNErrorPtr& error) {
  // The list stays locked for the whole walk, so each listener gets the same error before a
  // registration can change.
  std::lock_guard<std::mutex> lock(mutex_);
  walk_storage_listeners(listeners_, "RemoteStorage::call_oauth_error",
                         [&](RemoteStorageCallbacks& l) { l.on_oauth_error(error); });
}

void RemoteStorage::request_abort() {
  // Set before the hook runs, so a transfer that the hook wakes already finds the abort requested.
  abort_requested_.store(true);
  on_abort_requested();
}

void RemoteStorage::clear_abort() { abort_requested_.store(false); }

void RemoteStorage::on_abort_requested() {}

int RemoteStorage::exists(const Path& path) {
  const VNResult<bool> found = exists_with_error(path);
  // The error is tested first because value() is meant for a successful result. Callers must
  // compare with 1 or 0, since -1 counts as true in a condition.
  if (!found.ok()) return -1;
  return found.value() ? 1 : 0;
}

VNErrorPtr RemoteStorage::cannot_tell_exists(const Path& folder, const VNErrorPtr& reason) {
  auto error = std::make_shared<VNError_Cloud_CannotListFolderContent>(folder.to_string());
  // Without a reason the error still names the folder but gets no cause.
  if (reason) error->set_cause(reason);
  return error;
}
