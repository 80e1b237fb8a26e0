#include "cloud/synctree/SyncOwnedNames.h"

#include <memory>
#include <string>

#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_FolderAtSyncFile.h"
#include "cloud/synctree/VNError_Cloud_ReservedName.h"

namespace {

bool in_data_root(const Path& path) { return path.count_parts() == 1; }

bool is_cache_name(const std::string& name) { return name == SyncEntityTree::kServerCacheName; }

bool is_time_name(const std::string& name) { return name == SyncEntityTree::kServerTimeName; }

bool is_staging_name(const std::string& name) { return name == SyncOwnedNames::kIncomingStagingName; }

}  // namespace

bool SyncOwnedNames::is_unfinished_upload(const Path& path) {
  return !path.empty() && starts_with(path.get_last_part(), kIncompleteUploadPrefix);
}

bool SyncOwnedNames::is_reserved(const Path& path) {
  if (path.empty()) return false;
  const std::string name = path.get_last_part();
  if (is_unfinished_upload(path) || is_save_temporary_name(name) || is_deletion_mark_name(name)) return true;
  return in_data_root(path) && (is_cache_name(name) || is_time_name(name) || is_staging_name(name));
}

VNErrorPtr SyncOwnedNames::refusal(const Path& path, bool on_server) {
  const std::string name = path.get_last_part();
  if (on_server && in_data_root(path) && (is_cache_name(name) || is_time_name(name)))
    return std::make_shared<VNError_Cloud_FolderAtSyncFile>(name, is_cache_name(name));
  return std::make_shared<VNError_Cloud_ReservedName>(name);
}
