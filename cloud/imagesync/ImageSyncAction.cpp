/*
 * Decides what an upload run does with one library entity and takes its read lock. The constructor
 * compares the entity with its sync state item to set mChange, set_action_from_change derives
 * mAction from that, and lock acts on mAction, so they must run in this order. log reports the
 * outcome and copes with an absent entity or item.
 */
#include "cloud/imagesync/ImageSyncAction.h"

#include <sstream>

#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "base/locks/VNLock.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntity.h"
#include "library/storage/ImageLibrary.h"

namespace {

// text with blanks in front up to width bytes.
std::string right_in(const std::string& text, size_t width) {
  // The size test must come first: the unsigned subtraction would wrap for longer text. Three
  // bytes at width 8 get five blanks.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

ImageSyncAction::ImageSyncAction(std::shared_ptr<SyncEntity> entity, Path remote_desired_path,
                                 std::shared_ptr<SyncStateDatabase> database)
    : mEntity(std::move(entity)), mRemoteDesiredPath(std::move(remote_desired_path)), mDatabase(std::move(database)) {
  // Without an entity mChange stays NA, and set_action_from_change then yields NOP.
  if (!mEntity) return;
  if (mDatabase) {
    mSyncStateEntry = mDatabase->find_item_by_path(mEntity->mPath);
    if (!mSyncStateEntry) mSyncStateEntry = mDatabase->find_item_by_local_path(mEntity->mPath);
  }
  if (!mSyncStateEntry) {
    mChange = SyncEntityChange::NEW;
  } else if (mEntity->mTimestamp > mSyncStateEntry->mod_time) {
    // Strictly newer: against a mod_time of 100, timestamp 101 is MODIFIED, while 100 goes on to
    // the rename test.
    mChange = SyncEntityChange::MODIFIED;
  } else {
    // The library renamed the entity since its upload when the two differ.
    mChange = mSyncStateEntry->path == mSyncStateEntry->local_path ? SyncEntityChange::IDLE
                                                                   : SyncEntityChange::MODIFIED;
  }
}

void ImageSyncAction::set_action_from_change() {
  if (!mEntity || mEntity->mPath.empty()) {
    mAction = SyncAction::NOP;
    return;
  }
  switch (mChange) {
    case SyncEntityChange::IDLE:
      mAction = SyncAction::NOP;
      break;
    case SyncEntityChange::MODIFIED:
      mAction = SyncAction::PUSH_UPDATE;
      break;
    case SyncEntityChange::NEW:
      mAction = SyncAction::PUSH_NEW;
      break;
    default:
      break;
  }
}

VNErrorPtr ImageSyncAction::lock(std::vector<std::weak_ptr<VNLock>>& held) {
  // set_action_from_change picks a push only when there is an entity, so mEntity can be
  // dereferenced below.
  if (mAction != SyncAction::PUSH_NEW && mAction != SyncAction::PUSH_UPDATE) return nullptr;
  ImageLibrary* library = ImageLibrary::get_instance();
  const Path path = Path::join(library ? library->get_root_directory() : Path(), mEntity->mPath);
  mLock = DataLocker::get_instance().lock(path, LockMode::Shared, false, kLockTag, held);
  if (!mLock->is_held())
    return std::make_shared<VNError_CannotLockPath>(path.to_string(), LockMode::Shared, mLock->get_blocking_tag());
  // held gets a weak pointer only; mLock is the owning reference here.
  held.push_back(mLock);
  return nullptr;
}

void ImageSyncAction::log(const TextSink& sink) const {
  std::ostringstream change;
  change << mChange;
  sink("local:  " + right_in(change.str(), 8) + " " + (mEntity ? mEntity->get_description() : std::string()));
  sink("synced remote path: " + (mSyncStateEntry ? mSyncStateEntry->remote_path.to_string() : std::string("---")));
  sink("remote desired path: " + right_in(mRemoteDesiredPath.to_string(), 8));
  sink("-> action: " + to_string(mAction) + (mSkip ? " / SKIP" : ""));
  sink(".");
}
