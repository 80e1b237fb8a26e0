// The actions that change one side without a transfer: recording an
// unchanged pair, and the deletes in the library and on the server.
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/SysCalls.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/TwoWaySyncAction.h"
#include "cloud/twoway/VNError_Cloud_DeletionAwaitsMove.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibrary.h"

namespace {

constexpr const char* kActionTag = "SyncActionCPP";
constexpr int kDeleteSuffixLetters = 8;

// Only a place the file system says is not there counts as empty: one it
// cannot check may still hold the entry.
bool surely_absent(const Path& place) {
  struct stat st;
  if (SysCalls::get().stat(place.to_string().c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace

std::shared_ptr<SyncStateDatabase> TwoWaySyncAction::active_sync_state(const char* where) {
  if (state_) return state_;
  soft_assert(false, where, "get_currently_active_sync_state_hash()==nullopt");
  mErrors.push_back(std::make_shared<VNError_InternalError>(std::string(where) + ": no sync key"));
  return nullptr;
}

void TwoWaySyncAction::do_nop() {
  if (!mLocal || !mRemote) return;
  std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::do_nop");
  if (!state) return;
  SyncStateItem item;
  item.mod_time = mLocal->mTimestamp;
  item.path = mLocal->mPath;
  item.local_path = mLocal->mPath;
  item.remote_path = mRemote->mPath;
  item.last_sync = state->record_time();
  // Two sides of other ids pair two photos: the record knows neither.
  if (mLocal->mId.empty() || mRemote->mId.empty() || mLocal->mId == mRemote->mId)
    item.id = mLocal->mId.empty() ? mRemote->mId : mLocal->mId;
  record_pair(*state, item, false);
}

void TwoWaySyncAction::record_pair(SyncStateDatabase& state, const SyncStateItem& item, bool pulled) {
  const std::shared_ptr<SyncEntity>& side = mLocal ? mLocal : mRemote;
  if (side && side->mType == SyncEntity::kTypeDataBundle && mFoundAt && *mFoundAt != item.path)
    state.remove_item_of_path_and_id(*mFoundAt, item.id);
  if (pulled) state.set_pulled_item(item);
  else state.set_item(item);
}

void TwoWaySyncAction::do_delete_local(SyncActionPool& pool) {
  if (!mLocal) {
    soft_assert(false, "TwoWaySyncAction", "20");
    mErrors.push_back(std::make_shared<VNError_InternalError>("a local delete without local entity"));
    return;
  }
  std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::do_delete_local");
  if (!state) return;
  const Path relative = mLocal->mPath.get_parent() / mLocal->mPath.get_last_part();
  ImageLibrary* library = ImageLibrary::get_instance();
  const Path root = library ? library->get_root_directory() : Path();
  const Path full = Path::join(root, relative);
  // The move of a photo out of the folder may have failed while the run
  // went (its new place not pulled): it stays, and the folder with it.
  if (mLocal->mType == SyncEntity::kTypeFolder)
    if (const std::optional<Path> photo = pool.photo_left_inside(mLocal->mPath)) {
      log_info(kActionTag, Logging::Sync, "delete local entity " + full.to_string() + " -> kept for " + photo->to_string());
      mErrors.push_back(std::make_shared<VNError_Cloud_DeletionAwaitsMove>(mLocal->mPath.to_string(), photo->to_string(), true));
      return;
    }
  // A record below whose library place is empty is of an entry the library
  // moved out before a run could follow it: it is not deleted here, and
  // what the record tells (the server may hold it unread) still holds its
  // push back.
  std::vector<SyncStateItem> moved_out;
  for (const SyncStateItem& item : state->get_items()) {
    if (item.path.is_below(relative) && surely_absent(Path::join(root, item.path))) moved_out.push_back(item);
  }
  const std::string line = "delete local entity " + full.to_string();
  log_info(kActionTag, Logging::Sync, line);
  VNResult<std::shared_ptr<DataEntity>> entity = DataEntity::open_entity(full.to_string(), mLocal->mType);
  if (!entity.ok()) {
    mErrors.push_back(entity.get_error());
    log_error(kActionTag, Logging::Sync, line + " -> failure (load entity)");
    return;
  }
  // Into the library's deleted entries, from where the user can restore it;
  // the mark needs no lock beside the action's own.
  if (VNErrorPtr failed = DeleteFolderLogic::mark_delete_dataEntity(entity.value())) {
    mErrors.push_back(failed);
    log_error(kActionTag, Logging::Sync, line + " -> failure (delete)");
    return;
  }
  log_info(kActionTag, Logging::Sync, line + " -> success");
  pool.skip_below_local_path(mLocal->mPath);
  mLock.reset();
  state->remove_items_below(relative);
  for (const SyncStateItem& item : moved_out) state->set_item(item);
}

void TwoWaySyncAction::do_delete_remote(SyncActionPool& pool, SyncEntityTree& remote) {
  if (!mRemote || mRemote->mPath.empty()) {
    soft_assert(false, "TwoWaySyncAction", "21");
    mErrors.push_back(std::make_shared<VNError_InternalError>("a remote delete without remote entity or of the server root"));
    return;
  }
  std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::do_delete_remote");
  if (!state) return;
  const std::shared_ptr<RemoteStorage> storage = pool.get_storage();
  if (!storage) {
    mErrors.push_back(std::make_shared<VNError_InternalError>("no current remote storage"));
    return;
  }
  const Path path = mRemote->mPath.get_parent() / mRemote->mPath.get_last_part();
  const std::string line = "delete remote entity " + path.to_string();
  log_info(kActionTag, Logging::Sync, line);
  // A move out of the folder that the run did not make (its rename failed)
  // would go with it, and what only the server holds in the moved entry.
  if (mRemote->mType == SyncEntity::kTypeFolder)
    if (const TwoWaySyncAction* left = pool.pair_left_inside_server_folder(mRemote->mPath)) {
      log_info(kActionTag, Logging::Sync, line + " -> kept for " + left->mLocal->mPath.to_string());
      mErrors.push_back(std::make_shared<VNError_Cloud_DeletionAwaitsMove>(
          path.to_string(), left->mLocal->mPath.to_string(), false, left->mLocal->mType == SyncEntity::kTypeFolder));
      return;
    }
  // A backend may delete member by member and stop half way; under this
  // name what is left is an unfinished upload that every client removes.
  const Path doomed = path.get_parent() / (std::string(kIncompleteUploadPrefix) + path.get_last_part() + "-" +
                                           random_alphanumeric_string(kDeleteSuffixLetters));
  if (VNErrorPtr failed = storage->rename_folder(path, doomed)) {
    mErrors.push_back(failed);
    log_error(kActionTag, Logging::Sync, line + " -> failure");
    pool.skip_below_remote_path(mRemote->mPath);
    return;
  }
  IncompleteServerFiles::add(doomed.to_string());
  // Gone from its name: the state and the tree follow, whatever the delete says.
  pool.skip_below_remote_path(mRemote->mPath);
  // A library entry moved out of it whose action waits (a push held back
  // for what the server cannot read) keeps its record: without one it would
  // be new to the next run and go up again, over the deletion it waits on.
  const std::vector<SyncStateItem> held = pool.records_of_held_entries(*state, path);
  state->remove_items_below_remote_path(path);
  for (const SyncStateItem& item : held) state->set_item(item);
  remote.remove_entries(path);
  if (VNErrorPtr failed = storage->delete_folder(doomed)) {
    mErrors.push_back(failed);
    log_error(kActionTag, Logging::Sync, line + " -> failure");
    return;
  }
  IncompleteServerFiles::remove(doomed.to_string());
  log_info(kActionTag, Logging::Sync, line + " -> success");
  mLock.reset();
}
