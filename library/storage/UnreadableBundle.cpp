/*
 * Lets a bundle folder with an unreadable annotation pass through the same entity calls as other
 * bundles. Everything is derived from the stored path: the title, the parent, the place of the
 * deletion mark and the folder to remove. A move must therefore update that path before later
 * calls, or they act on the old place.
 */
#include "library/storage/UnreadableBundle.h"

#include <mutex>

#include "base/files/StagedDirectory.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNError_DataBundle_CannotDelete.h"
#include "library/storage/VNError_DataBundle_CannotWriteVNM.h"

UnreadableBundle::UnreadableBundle(const Path& path) : path_(path), access_(AccessRights::default_list()) {}

UnreadableBundle::~UnreadableBundle() = default;

bool UnreadableBundle::is_unreadable(const std::shared_ptr<DataEntity>& entity) {
  // An empty entity gives false, as the cast then yields null.
  return std::dynamic_pointer_cast<UnreadableBundle>(entity) != nullptr;
}

void UnreadableBundle::rebase_path(const Path& old_base, const Path& new_base) {
  path_ = path_.rebase(old_base, new_base);
}

void UnreadableBundle::set_path(const Path& path) { path_ = path; }

// Null means success, so a caller that sets a title after a move carries on.
VNErrorPtr UnreadableBundle::set_title(const std::string&) { return nullptr; }

VNResult<std::shared_ptr<ProjectFolder>> UnreadableBundle::get_parent_folder() {
  return ProjectFolder::open(path_.get_parent(), false);
}

VNErrorPtr UnreadableBundle::set_number(int32_t) {
  return std::make_shared<VNError_DataBundle_CannotWriteVNM>(path_.to_string());
}

VNErrorPtr UnreadableBundle::remove_number() {
  return std::make_shared<VNError_DataBundle_CannotWriteVNM>(path_.to_string());
}

VNErrorPtr UnreadableBundle::set_deletion_timestamp(int64_t seconds) {
  return BundleDeletionMark::write(path_, seconds);
}

int64_t UnreadableBundle::get_deletion_timestamp() { return BundleDeletionMark::read(path_); }

VNErrorPtr UnreadableBundle::delete_from_disk() {
  // Serialised with the opening of bundles, as a bundle's own deletion is.
  std::lock_guard<std::recursive_mutex> global(DataBundle::bundle_mutex());
  // The lock is recursive, so a thread already holding it may enter. Cached entries at or below
  // the path go before the folder does, while no other thread can open a bundle.
  DataCache::get_instance().remove_subtree(path_);
  VNResult<void> removed = StagedDirectory::remove_tree(path_);
  // The title comes from the path, not from disk, so it is available even if the removal stopped
  // halfway.
  if (removed.get_error()) return VNError_DataBundle_CannotDelete::with_cause(get_title(), removed.get_error());
  return nullptr;
}

void UnreadableBundle::set_access_rights(const AccessRights&) {}
