#include "cloud/sync/SyncRunSteps.h"

#include <algorithm>

#include "base/core/Path.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"

VNErrorPtr ensure_data_directory(RemoteStorage& storage) {
  const VNResult<bool> found = storage.exists_with_error(Path());
  if (!found.ok()) return RemoteStorage::cannot_tell_exists(Path(), found.get_error());
  return found.value() ? nullptr : storage.create_folder(Path());
}

bool is_stopped_transfer(const VNErrorPtr& error) {
  if (!error) return false;
  if (dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get())) return true;
  return std::any_of(error->causes.begin(), error->causes.end(), is_stopped_transfer);
}
