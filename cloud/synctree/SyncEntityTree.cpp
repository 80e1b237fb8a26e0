#include "cloud/synctree/SyncEntityTree.h"

#include <algorithm>

#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/synctree/VNError_Cloud_FolderTreeTooDeep.h"

std::shared_ptr<RemoteStorage> SyncEntityTree::get_storage() const {
  return storage_ ? storage_ : get_current_remote_storage();
}

VNErrorPtr SyncEntityTree::depth_error(const Path& path, int type) {
  // A bundle's directory is no folder of the tree: it counts as its folder's.
  const Path folder = type == SyncEntity::kTypeDataBundle ? path.get_parent() : path;
  if (folder.count_parts() <= kMaxFolderDepth) return nullptr;
  return std::make_shared<VNError_Cloud_FolderTreeTooDeep>(folder.get_parent().to_string(), folder.get_last_part());
}

void SyncEntityTree::add_entry(const std::shared_ptr<SyncEntity>& entity) {
  mEntries.push_back(entity);
  index_.emplace(entity->mPath.to_string(), entity);
}

std::shared_ptr<SyncEntity> SyncEntityTree::find_entry(const Path& path) const {
  auto found = index_.find(path.to_string());
  return found == index_.end() ? nullptr : found->second;
}

void SyncEntityTree::set_entry(const Path& path, const std::shared_ptr<const SyncEntity>& source) {
  std::shared_ptr<SyncEntity> target = find_entry(path);
  if (!target) {
    target = std::make_shared<SyncEntity>();
    target->mPath = path;
    add_entry(target);
  }
  if (target.get() == source.get()) return;
  target->mType = source->mType;
  target->mHasIFD = source->mHasIFD;
  target->mUntouchedDescription = source->mUntouchedDescription;
  target->mId = source->mId;
  target->mTitle = source->mTitle;
  target->mTimestamp = source->mTimestamp;
  target->mHasThumbnail = source->mHasThumbnail;
  if (source->mHasThumbnail) target->mThumbnail = source->mThumbnail;
  target->mFiles = source->mFiles;
  target->mUsersWithSyncAccess = source->mUsersWithSyncAccess;
}

void SyncEntityTree::rebase_entries(const Path& old_path, const Path& new_path) {
  for (const std::shared_ptr<SyncEntity>& entity : mEntries)
    if (entity->mPath.is_below_or_equal(old_path)) entity->mPath = entity->mPath.rebase(old_path, new_path);
  rebuild_index();
}

void SyncEntityTree::remove_entries(const Path& path) {
  mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                [&](const std::shared_ptr<SyncEntity>& entity) {
                                  return entity->mPath.is_below_or_equal(path);
                                }),
                 mEntries.end());
  rebuild_index();
}

void SyncEntityTree::drop_newest_entry(const std::shared_ptr<SyncEntity>& entity) {
  if (mEntries.empty() || mEntries.back() != entity) {
    remove_entries(entity->mPath);
    return;
  }
  mEntries.pop_back();
  auto found = index_.find(entity->mPath.to_string());
  if (found != index_.end() && found->second == entity) index_.erase(found);
}

void SyncEntityTree::add_error(const VNErrorPtr& error) {
  mErrors.push_back(error);
  ++mNumErrors;
}

void SyncEntityTree::rebuild_index() {
  index_.clear();
  for (const std::shared_ptr<SyncEntity>& entity : mEntries) index_.emplace(entity->mPath.to_string(), entity);
}
