// The move that brings both sides of a pair across folders into one place
// before its action: the library's entry into the server's folder, or the
// server's entry into the library's.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/TwoWaySyncAction.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {
constexpr const char* kFollowTag = "SyncActionCPP";

// Another system's rename on the server is followed too. Where the server's
// name is taken here (a deleted entry, or a folder this library described
// anew while that rename was unfinished), the entry takes a free name of
// it, as a pull does: kept under its old name, it would stay paired so for
// good. A failed rename leaves the moved name.
void take_server_name(const std::shared_ptr<DataEntity>& entity, const Path& target, const std::string& server_name) {
  const std::string name = entity->get_path().get_last_part();
  UniqueFilenameGenerator_AppendNumber generator;
  std::string base = server_name;
  generator.set_base_name(base, false);
  if (name == server_name || generator.strip_name(name) == server_name) return;
  if (VNErrorPtr failed = generate_unique_filename(target, generator).get_error()) {
    log_error(kFollowTag, Logging::Sync, "rename local entity " + entity->get_path().to_string() +
                                             " -> failure: " + failed->get_message());
    return;
  }
  const std::string free = generator.get_name();
  const std::string renamed = "rename local entity " + entity->get_path().to_string() + " -> " + free;
  VNErrorPtr failed;
  if (const auto bundle = std::dynamic_pointer_cast<DataBundle>(entity)) {
    failed = bundle->rename_folder(free);
  } else if (const auto folder = std::dynamic_pointer_cast<ProjectFolder>(entity)) {
    failed = folder->rename_folder(free).get_error();
  }
  if (failed) log_error(kFollowTag, Logging::Sync, renamed + " -> failure: " + failed->get_message());
  else log_info(kFollowTag, Logging::Sync, renamed + " -> success");
}
}  // namespace

bool TwoWaySyncAction::follow(SyncActionPool& pool, SyncEntityTree& remote) {
  if (mFollow == Follow::none) return true;
  const Follow side = mFollow;
  mFollow = Follow::none;
  if (!mLocal || !mRemote) return fail(std::make_shared<VNError_InternalError>("a move without its entities"), "");
  return side == Follow::library ? move_library_entry(pool) : move_server_entry(pool, remote);
}

bool TwoWaySyncAction::move_library_entry(SyncActionPool& pool) {
  ImageLibrary* library = ImageLibrary::get_instance();
  const std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::follow");
  if (!library || !state) return fail(std::make_shared<VNError_InternalError>("a move without library or state"), "");
  const Path root = library->get_root_directory();
  const Path old_folder = Path::join(root, mLocal->mPath);
  const Path target = Path::join(root, pool.get_local_path(mRemote->mPath.get_parent()));
  const std::string line = "move local entity " + old_folder.to_string() + " -> " + target.to_string();
  log_info(kFollowTag, Logging::Sync, line);
  // A write lock: an editor that has the entry open refuses the move.
  if (!lock_for_pull(pool, old_folder)) return fail(mErrors.back(), line + " -> failure (locked)");
  VNResult<std::shared_ptr<DataEntity>> opened = DataEntity::open_entity(old_folder.to_string(), mLocal->mType);
  if (!opened.ok()) return fail(opened.get_error(), line + " -> failure");
  // A rename in place moves nothing.
  if (old_folder.get_parent() != target) {
    if (VNErrorPtr failed = opened.value()->move_to(target, 1)) return fail(failed, line + " -> failure");
    log_info(kFollowTag, Logging::Sync, line + " -> success");
  }
  take_server_name(opened.value(), target, mRemote->mPath.get_last_part());
  const Path new_folder = opened.value()->get_path();
  // Locked at its new place before the library is told of the move: the
  // browser lists a moved folder at once, and its listing would refuse the
  // action's lock.
  const bool locked = lock_for_pull(pool, new_folder);
  follow_local_move(pool, root, old_folder, new_folder, mLocal->mType, "TwoWaySyncAction::follow");
  return locked;
}

bool TwoWaySyncAction::move_server_entry(SyncActionPool& pool, SyncEntityTree& remote) {
  const std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::follow");
  const std::shared_ptr<RemoteStorage> storage = pool.get_storage();
  if (!storage || !state) return fail(std::make_shared<VNError_InternalError>("a move without storage or state"), "");
  const Path source = mRemote->mPath;
  const Path remote_parent = pool.get_remote_path(mLocal->mPath.get_parent());
  const std::string valid = make_valid_filename(
      mLocal->mPath.get_last_part(), filename_rules_for_server_type(static_cast<int>(storage->get_type())), 1);
  // The library's name as the server spells it, there already.
  if (remote_parent / valid == source) return true;
  VNResult<Path> free = find_unique_remote_filename(remote_parent / valid, "", *storage);
  if (!free.ok()) return fail(free.get_error(), "");
  return rename_server_entry(pool, remote, *state, source, free.value(), kFollowTag, "move server entity");
}

void TwoWaySyncAction::follow_local_move(SyncActionPool& pool, const Path& root, const Path& old_folder,
                                         const Path& new_folder, int type, const char* where) {
  const Path old_relative = old_folder.get_path_below(root, where);
  const Path new_relative = new_folder.get_path_below(root, where);
  // The entries that arrive, by their new paths: a record of one of them
  // standing there already is its own.
  std::map<std::string, std::string> arriving_ids;
  std::vector<std::shared_ptr<SyncEntity>> pending;
  if (mLocal && mLocal->mPath == old_relative) pending.push_back(mLocal);
  while (!pending.empty()) {
    const std::shared_ptr<SyncEntity> entity = pending.back();
    pending.pop_back();
    if (!entity->mId.empty())
      arriving_ids.emplace(entity->mPath.rebase(old_relative, new_relative).to_string(), entity->mId);
    for (const std::weak_ptr<SyncEntity>& weak : entity->mChildren)
      if (std::shared_ptr<SyncEntity> child = weak.lock()) pending.push_back(std::move(child));
  }
  if (const std::shared_ptr<SyncStateDatabase> state = active_sync_state(where))
    state->follow_library_move(old_relative, new_relative, arriving_ids);
  pool.rebase_local_paths(old_relative, new_relative);
  ChangeOperation op(new_folder.to_string(),
                     type == SyncEntity::kTypeDataBundle ? ChangeOperation::data_bundle : ChangeOperation::project_folder,
                     ChangeOperation::path_changed, where);
  op.old_path = old_folder.to_string();
  ImageLibrary::broadcast_entity_operation_notification(op);
}

bool TwoWaySyncAction::rename_server_entry(SyncActionPool& pool, SyncEntityTree& remote, SyncStateDatabase& state,
                                           const Path& source, const Path& target, const char* tag,
                                           const std::string& what) {
  const std::string line = what + " " + source.to_string() + " -> " + target.to_string();
  log_info(tag, Logging::Sync, line);
  if (VNErrorPtr failed = pool.get_storage()->rename_folder(source, target)) return fail(failed, line + " -> failure");
  log_info(tag, Logging::Sync, line + " -> success");
  pool.rebase_remote_paths(source, target);
  remote.rebase_entries(source, target);
  // The records of the old places would pair a later entry there with a
  // server entry that moved away, and delete it.
  state.follow_server_move(source, target, mLocal->mPath);
  return true;
}
