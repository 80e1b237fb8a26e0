#include "cloud/storage/CurrentRemoteStorage.h"

#include <mutex>

#include "base/i18n/TranslationPool.h"
#include "cloud/storage/RemoteStorage.h"

namespace {

// Readers on other threads copy the pointer while the sync worker replaces it.
std::mutex& current_storage_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<RemoteStorage>& current_storage() {
  static std::shared_ptr<RemoteStorage> storage;
  return storage;
}

}  // namespace

void set_current_remote_storage(std::shared_ptr<RemoteStorage> next) {
  if (std::shared_ptr<RemoteStorage> previous = get_current_remote_storage()) previous->deactivate();
  {
    std::lock_guard<std::mutex> lock(current_storage_mutex());
    current_storage().swap(next);
  }
  // next now holds the replaced storage, which goes here, outside the lock.
}

std::shared_ptr<RemoteStorage> get_current_remote_storage() {
  std::lock_guard<std::mutex> lock(current_storage_mutex());
  return current_storage();
}

Path get_default_server_directory(SyncModule module) {
  switch (module) {
    case SyncModule::TwoWay:
      return Path(translate("sync:default-server-directory:two-way"));
    case SyncModule::ImageUpload:
      return Path(translate("sync:default-server-directory:anno-image"));
    default:
      return Path();
  }
}
