#include "cloud/twoway/SyncActionPool.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FilenameUtils.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/SyncOwnedNames.h"
#include "cloud/synctree/VNError_Cloud_UnreadableServerFile.h"
#include "cloud/twoway/DeletionProof.h"
#include "cloud/twoway/VNError_Cloud_DeletionAwaitsMove.h"
#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"
#include "cloud/twoway/VNError_Cloud_PullHeldBack.h"
#include "cloud/twoway/VNError_Cloud_PushHeldBack.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ProjectFolder.h"

namespace {

std::vector<std::shared_ptr<SyncEntity>> living_children(const std::shared_ptr<SyncEntity>& entity) {
  std::vector<std::shared_ptr<SyncEntity>> children;
  if (!entity) return children;
  for (const std::weak_ptr<SyncEntity>& child : entity->mChildren)
    if (std::shared_ptr<SyncEntity> alive = child.lock()) children.push_back(std::move(alive));
  return children;
}

bool is_changed(SyncEntityChange change) {
  return change == SyncEntityChange::MODIFIED || change == SyncEntityChange::NEW;
}

bool strictly_below(const std::shared_ptr<SyncEntity>& entity, const Path& path) {
  return entity && entity->mPath.is_below(path);
}

bool has_living_child(const SyncEntity& entity) {
  return std::any_of(entity.mChildren.begin(), entity.mChildren.end(),
                     [](const std::weak_ptr<SyncEntity>& child) { return !child.expired(); });
}

// A bundle's server directory whose annotation went (removed by another
// system, or gone between a listing and its download) lists as a plain
// folder with neither description nor id. Taken for a change of kind, the
// library's bundle would be deleted and a description written beside the
// photo on the server.
bool is_bundle_without_annotation(const SyncEntity& local, const SyncEntity& remote) {
  return local.mType == SyncEntity::kTypeDataBundle && remote.mType == SyncEntity::kTypeFolder && !remote.mHasIFD &&
         remote.mId.empty() && !remote.mPath.empty();
}

VNErrorPtr missing_annotation_error(const Path& server_folder) {
  const std::string annotation = (server_folder / DataBundle::kAnnotationFileName).to_string();
  auto error = std::make_shared<VNError_Cloud_UnreadableServerFile>(annotation);
  error->set_cause(std::make_shared<VNError_Files_FileDoesNotExist>(annotation));
  return error;
}

// Whether a folder pair inside folder, which the run moves in the library
// to its server place, takes inner's library side to inner's server place.
bool carried_out(const std::vector<TwoWaySyncAction>& actions, const TwoWaySyncAction& inner, const Path& folder) {
  const Path& local = inner.mLocal->mPath;
  const Path& remote = inner.mRemote->mPath;
  return std::any_of(actions.begin(), actions.end(), [&](const TwoWaySyncAction& mover) {
    if (mover.mSkip || !mover.mErrors.empty() || !mover.mLocal || !mover.mRemote ||
        mover.mLocal->mType != SyncEntity::kTypeFolder || !strictly_below(mover.mLocal, folder))
      return false;
    const Path& from = mover.mLocal->mPath;
    const Path& to = mover.mRemote->mPath;
    return from != to && local.is_below(from) && remote.is_below(to) &&
           local.get_path_below(from, "carried_out") == remote.get_path_below(to, "carried_out");
  });
}

// Whether a folder pair inside folder, which the run deletes on one side,
// leaves it there for its place on the other side, with all it holds (also
// what the run makes in it, a conflict copy say): the library's folder
// follows the server's (a delete in the library), or the server's the
// library's (a delete on the server).
bool folder_moves_out(const TwoWaySyncAction& inner, const Path& folder, bool remote_delete) {
  if (!inner.mLocal || !inner.mRemote || inner.mLocal->mType != SyncEntity::kTypeFolder || inner.mSkip ||
      !inner.mErrors.empty())
    return false;
  const SyncEntity& kept = remote_delete ? *inner.mLocal : *inner.mRemote;
  return !kept.mPath.is_below(folder) && (!remote_delete || inner.mFollow == TwoWaySyncAction::Follow::server);
}

// The server path of a photo inside the library folder that the plan pairs
// with the server's entry of its id at another place, where this run leaves
// the pair out (below a folder that cannot be read, or one the library
// renamed to a name the sync keeps), or where the pair failed or was left
// out while the run went (its new place could not be pulled); empty when
// there is none. Deleted with the folder, the photo would go into the
// deleted entries while the server holds it. A pair that a folder inside
// takes along to its place, as the folder follows its move out, is not
// left: it fails there at every run (a folder the library lists only in
// part, say), and would keep the folder, and the move, for good.
std::optional<Path> photo_left_inside(const std::vector<TwoWaySyncAction>& actions, const Path& folder) {
  for (const TwoWaySyncAction& inner : actions) {
    if (!inner.mRemote || !strictly_below(inner.mLocal, folder) || carried_out(actions, inner, folder)) continue;
    // Nor may it take a photo paired with the server's entry inside the
    // server directory of the folder's name, unless the photo follows that
    // directory to the library folder it pairs with (of its id, which this
    // folder had before a copy or a rename took it).
    const bool stays_on_server = inner.mLocal->mType == SyncEntity::kTypeDataBundle &&
                                 inner.mRemote->mPath.is_below(folder) &&
                                 inner.mFollow != TwoWaySyncAction::Follow::library;
    if (inner.mSkip || !inner.mErrors.empty() || stays_on_server) return inner.mRemote->mPath;
  }
  return std::nullopt;
}

// Id -> library path of each library bundle this run leaves out alone in its
// record (below a folder whose server side cannot be read, say).
std::unordered_map<std::string, Path> library_bundles_left_out(const std::vector<TwoWaySyncAction>& actions) {
  std::unordered_map<std::string, Path> left_out;
  for (const TwoWaySyncAction& action : actions)
    if (action.mSkip && action.mLocal && !action.mRemote && action.mLocal->mType == SyncEntity::kTypeDataBundle &&
        !action.mLocal->mId.empty())
      left_out.emplace(action.mLocal->mId, action.mLocal->mPath);
  return left_out;
}

// The library path of a photo at or below the server entry that the library
// holds at a place this run leaves out; empty when there is none. The
// library moved it there and cannot push the move yet: deleted as gone from
// the library, the server's entry would take the photo off every other
// device while only this library holds it.
std::optional<Path> photo_moved_out_unpushed(const std::shared_ptr<SyncEntity>& server_entry,
                                             const std::unordered_map<std::string, Path>& left_out) {
  if (left_out.empty()) return std::nullopt;
  std::vector<std::shared_ptr<SyncEntity>> open = {server_entry};
  while (!open.empty()) {
    const std::shared_ptr<SyncEntity> entity = open.back();
    open.pop_back();
    if (entity->mType == SyncEntity::kTypeDataBundle && !entity->mId.empty()) {
      const auto held = left_out.find(entity->mId);
      if (held != left_out.end()) return held->second;
    }
    for (std::shared_ptr<SyncEntity>& child : living_children(entity)) open.push_back(std::move(child));
  }
  return std::nullopt;
}

// The proof of each deletion of a record absent on one side, in plan order
// (pre-order): empty for a proven one. A folder's deletion is proven only
// with every deletion below it: one held back holds back each folder above
// it that is deleted too, named with what holds it. A library folder also
// waits for a photo in it that the server holds elsewhere and this run
// cannot move out; a server entry, for a photo in it that the library moved
// to a place this run leaves out.
std::vector<std::optional<DeletionProof::HeldBack>> prove_deletions(const std::vector<TwoWaySyncAction>& actions,
                                                                    const DeletionProof& proof) {
  std::vector<std::optional<DeletionProof::HeldBack>> held(actions.size());
  std::vector<size_t> open_local, open_remote;  // the folder deletions a record is in
  const std::unordered_map<std::string, Path> left_out = library_bundles_left_out(actions);
  for (size_t i = 0; i < actions.size(); ++i) {
    const TwoWaySyncAction& action = actions[i];
    if (action.mSkip) continue;
    const bool local_delete = (action.mAction == SyncAction::DELETE_LOCAL && action.mLocal && !action.mRemote) ||
                              DeletionProof::pushes_what_the_server_lost(action);
    const bool remote_delete = action.mAction == SyncAction::DELETE_REMOTE && action.mRemote && !action.mLocal;
    if (!local_delete && !remote_delete) continue;
    using Side = std::shared_ptr<SyncEntity> TwoWaySyncAction::*;
    const Side side = local_delete ? &TwoWaySyncAction::mLocal : &TwoWaySyncAction::mRemote;
    const std::shared_ptr<SyncEntity>& entry = action.*side;
    std::vector<size_t>& open = local_delete ? open_local : open_remote;
    while (!open.empty() && !entry->mPath.is_below((actions[open.back()].*side)->mPath)) open.pop_back();
    held[i] = proof.check(action);
    std::optional<Path> photo;
    if (!held[i] && local_delete && entry->mType == SyncEntity::kTypeFolder)
      photo = photo_left_inside(actions, entry->mPath);
    else if (!held[i] && remote_delete)
      photo = photo_moved_out_unpushed(entry, left_out);
    if (photo)
      held[i] = DeletionProof::HeldBack{std::make_shared<VNError_Cloud_DeletionAwaitsMove>(
                                            entry->mPath.to_string(), photo->to_string(), local_delete),
                                        std::nullopt};
    if (held[i]) {
      const auto* error = dynamic_cast<const VNError_Cloud_DeletionHeldBack*>(held[i]->error.get());
      for (const size_t above : open)
        if (!held[above] && error)
          held[above] = DeletionProof::HeldBack{
              std::make_shared<VNError_Cloud_DeletionHeldBack>((actions[above].*side)->mPath.to_string(),
                                                               error->get_holder(), local_delete, false),
              std::nullopt};
    }
    if (entry->mType == SyncEntity::kTypeFolder) open.push_back(i);
  }
  return held;
}

// Whether a record of another library entry names server_entry, of its id:
// it is that entry's, also when the user deleted it here, not the entry at
// library_path moved there. So when the server's copy pass renews a folder
// another device made again beside it, this library pulls the new id over
// its own by its record.
bool named_for_another(const SyncStateDatabase* state, const SyncEntity& server_entry, const Path& library_path) {
  if (!state || server_entry.mId.empty()) return false;
  const std::optional<SyncStateItem> item = state->find_item_by_remote_path(server_entry.mPath);
  return item && item->path != library_path && item->id == server_entry.mId;
}

// Whether the library entry's own record names another server place than
// remote's, which another record names: the entry pairs there, not by id.
bool own_record_elsewhere(const SyncStateDatabase* state, const SyncEntity& local, const SyncEntity& remote) {
  if (!state) return false;
  const std::optional<SyncStateItem> item = state->find_item_by_path(local.mPath);
  return item && item->remote_path != remote.mPath && named_for_another(state, remote, local.mPath);
}

// The name a free name ("North-2") was made from, as a pull takes one
// beside a taken name; empty for a name without such a number.
std::string without_free_number(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  if (end == name.size() || end < 2 || name[end - 1] != '-') return {};
  return name.substr(0, end - 1);
}

}  // namespace

VNResult<bool> SyncActionPool::undelete(const std::shared_ptr<DataEntity>& entity) const {
  return undelete_entry ? undelete_entry(entity) : undelete_entity(entity);
}

std::shared_ptr<RemoteStorage> SyncActionPool::get_storage() const {
  return storage_ ? storage_ : get_current_remote_storage();
}

void SyncActionPool::create_actions(const SyncEntityTree& local, const SyncEntityTree& remote,
                                    const std::shared_ptr<SyncStateDatabase>& state,
                                    const TwoWaySyncerOptions& options, const CompanyAccessSnapshot& access) {
  find_moved_folders(local, remote, state.get());
  // About one action per entry of the larger side: grown one by one, the vector moves every action many times.
  mActions.reserve(mActions.size() + std::max(local.get_entries().size(), remote.get_entries().size()) + 1);
  add_actions(local.mRoot, remote.mRoot, state, options);
  // A folder whose namesake of its id was paired otherwise stands alone.
  while (!waiting_folders_.empty()) {
    const std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>> lone = waiting_folders_.begin()->second;
    waiting_folders_.erase(waiting_folders_.begin());
    if (pair_folders_moved_into_each_other(lone, state, options)) continue;
    add_actions(lone.first, lone.second, state, options);
  }
  moved_folders_.clear();
  // A deletion in a folder moved on the other side is planned first, so
  // that its folder too comes back for what changed inside it.
  keep_deletions_of_entries_moved_on_the_server(local, remote, state, options);
  take_server_deletions_into_folders_moved_here(local, remote, state, options);
  // A deleted folder that comes back for what changed inside it is made
  // again by this run: a bundle moved into it pairs as moved there.
  keep_changed_content_of_deleted_folders(state);
  join_bundles_paired_elsewhere(state, options);
  pull_server_entries_the_library_holds_elsewhere(local, state);
  take_newcomers_at_places_paired_elsewhere(state);
  restore_bundles_missing_their_annotation(state);
  take_missing_folder_descriptions();
  complete_unlisted_folders(state);
  apply_sync_access_rights(access, options);
  skip_unreadable_and_reserved(state);
  meet_error_entities(local, remote, state);
  hold_back_pushes_the_server_holds(local, remote, state);
  hold_back_pulls_the_library_holds();
  hold_back_unproven_deletions(local, remote, state);
  delete_folders_after_what_moves_out();
  leave_records_of_held_entries(state);
  move_held_records_from_places_taken(state);
}

void SyncActionPool::add_actions(const std::shared_ptr<SyncEntity>& local, const std::shared_ptr<SyncEntity>& remote,
                                 const std::shared_ptr<SyncStateDatabase>& state,
                                 const TwoWaySyncerOptions& options) {
  add_pair(TwoWaySyncAction(local, remote, state), state, options);
}

void SyncActionPool::add_pair(TwoWaySyncAction pair, const std::shared_ptr<SyncStateDatabase>& state,
                              const TwoWaySyncerOptions& options) {
  const std::shared_ptr<SyncEntity> local = pair.mLocal, remote = pair.mRemote;
  pair.decide(options);
  mActions.push_back(std::move(pair));
  index_valid_ = false;
  const auto moved_elsewhere = [this](const SyncEntity& folder) -> const SyncEntity* {
    const auto moved = moved_folders_.find(folder.mId);
    if (moved == moved_folders_.end() || !moved->second.first || !moved->second.second) return nullptr;
    if (moved->second.first.get() == &folder) return moved->second.second.get();
    return moved->second.second.get() == &folder ? moved->second.first.get() : nullptr;
  };
  for (TwoWaySyncAction& child :
       matchChilds(living_children(local), living_children(remote), state, moved_elsewhere)) {
    if (wait_for_moved_folder(child.mLocal, child.mRemote, state, options)) continue;
    add_pair(std::move(child), state, options);
  }
}

void SyncActionPool::find_moved_folders(const SyncEntityTree& local, const SyncEntityTree& remote,
                                        const SyncStateDatabase* state) {
  // The described folders whose id each tree holds once: such a folder of
  // one side alone in its folder pair is the other's of the id, moved there.
  moved_folders_.clear();
  waiting_folders_.clear();
  paired_early_.clear();
  std::unordered_map<std::string, std::pair<int, int>> count;  // id: in the library, on the server
  const auto described = [](const std::shared_ptr<SyncEntity>& e) {
    return e->mType == SyncEntity::kTypeFolder && e->mHasIFD && !e->mListError && !e->mId.empty() && !e->mPath.empty();
  };
  for (const std::shared_ptr<SyncEntity>& e : local.get_entries())
    if (described(e) && ++count[e->mId].first == 1) moved_folders_[e->mId].first = e;
  for (const std::shared_ptr<SyncEntity>& e : remote.get_entries())
    if (described(e) && ++count[e->mId].second == 1) moved_folders_[e->mId].second = e;
  for (const auto& [id, n] : count)
    if (n.first != 1 || n.second != 1) moved_folders_.erase(id);
  // A server folder whose record names a library folder the pull described,
  // of that folder's id, pairs with that one by its record: it is not the
  // library's folder of its id moved there. When the copy pass renewed the
  // folder another device made again at the old place, taken for moved the
  // library's folder would leave that one to come as new, and be held back
  // as gone from the server for a run.
  if (!state) return;
  std::vector<std::string> described_here;
  for (const auto& [id, sides] : moved_folders_) {
    const std::optional<SyncStateItem> item = state->find_item_by_remote_path(sides.second->mPath);
    if (!item || item->path == sides.first->mPath) continue;
    const std::shared_ptr<SyncEntity> there = local.find_entry(item->path);
    // Of that folder's id, or of none (the server's folder had none when the
    // pull described it): not a record the user's rename left to a new folder.
    if (there && there->mType == SyncEntity::kTypeFolder && there->mUntouchedDescription &&
        (item->id.empty() || item->id == there->mId) && !moved_folders_.count(there->mId))
      described_here.push_back(id);
  }
  for (const std::string& id : described_here) moved_folders_.erase(id);
}

bool SyncActionPool::wait_for_moved_folder(const std::shared_ptr<SyncEntity>& local,
                                           const std::shared_ptr<SyncEntity>& remote,
                                           const std::shared_ptr<SyncStateDatabase>& state,
                                           const TwoWaySyncerOptions& options) {
  if ((local != nullptr) == (remote != nullptr) || !state) return false;
  const std::shared_ptr<SyncEntity>& entity = local ? local : remote;
  auto moved = moved_folders_.find(entity->mId);
  if (moved == moved_folders_.end() || (local ? moved->second.first : moved->second.second) != entity) return false;
  // Paired at its other side's place already: this side goes with that pair.
  if (paired_early_.count(entity->mId)) return true;
  auto waiting = waiting_folders_.find(entity->mId);
  if (waiting == waiting_folders_.end()) {
    // Its other side comes later in the plan, which then pairs both.
    waiting_folders_.emplace(entity->mId, std::make_pair(local, remote));
    return true;
  }
  const std::shared_ptr<SyncEntity> other_local = waiting->second.first;
  const std::shared_ptr<SyncEntity> other_remote = waiting->second.second;
  waiting_folders_.erase(waiting);
  const std::shared_ptr<SyncEntity>& l = local ? local : other_local;
  const std::shared_ptr<SyncEntity>& r = remote ? remote : other_remote;
  if (!l || !r) return false;
  // Pairs at the later place, where both parents are made; the side the
  // record does not name moves (a move in the library onto a server folder
  // still where it was goes to the server, otherwise the server's stands).
  std::optional<SyncStateItem> item = state->find_item_by_path(l->mPath);
  if (!item) item = state->find_item_by_remote_path(r->mPath);
  const bool library_moved = item && item->path != l->mPath && item->remote_path == r->mPath;
  const size_t at = mActions.size();
  add_actions(l, r, state, options);
  mActions[at].mFollow = library_moved ? TwoWaySyncAction::Follow::server : TwoWaySyncAction::Follow::library;
  return true;
}

bool SyncActionPool::pair_folders_moved_into_each_other(const FolderSides& lone,
                                                        const std::shared_ptr<SyncStateDatabase>& state,
                                                        const TwoWaySyncerOptions& options) {
  // One folder moved into another in the library while the server had the
  // other moved into the first: neither can follow the other, and each side
  // alone would delete the folder holding the other. The server's move,
  // pushed first, stands: the folder outer on the server pairs at its server
  // place with the library following it, and the other pairs inside it.
  const std::shared_ptr<SyncEntity>& entity = lone.first ? lone.first : lone.second;
  const auto own = moved_folders_.find(entity->mId);
  if (own == moved_folders_.end() || !own->second.first || !own->second.second) return false;
  const FolderSides& sides = own->second;
  std::string outer;
  for (const auto& [id, other] : moved_folders_) {
    if (id == entity->mId || !other.first || !other.second) continue;
    const bool inside_in_library = sides.first->mPath.is_below(other.first->mPath);
    const bool outside_in_library = other.first->mPath.is_below(sides.first->mPath);
    if (inside_in_library && other.second->mPath.is_below(sides.second->mPath)) {
      outer = entity->mId;
      break;
    }
    if (outside_in_library && sides.second->mPath.is_below(other.second->mPath)) {
      outer = id;
      break;
    }
  }
  if (outer.empty()) return false;
  if (outer != entity->mId) {
    // The outer one is met alone too, else its pair is made already.
    if (!waiting_folders_.count(outer)) return false;
    waiting_folders_.erase(outer);
    waiting_folders_.emplace(entity->mId, lone);
  }
  paired_early_.insert(outer);
  const FolderSides pair = moved_folders_[outer];
  const size_t at = mActions.size();
  add_actions(pair.first, pair.second, state, options);
  mActions[at].mFollow = TwoWaySyncAction::Follow::library;
  return true;
}

std::vector<TwoWaySyncAction> SyncActionPool::matchChilds(std::vector<std::shared_ptr<SyncEntity>> local,
                                                          std::vector<std::shared_ptr<SyncEntity>> remote,
                                                          const std::shared_ptr<SyncStateDatabase>& state,
                                                          const MovedElsewhere& moved_elsewhere) {
  std::vector<TwoWaySyncAction> result;
  result.reserve(local.size() + remote.size());  // each entry ends in one action at most
  using Entity = std::shared_ptr<const SyncEntity>;
  // An entry that could not be read shows no id, and a library folder whose
  // description is a default nobody changed (one the pull wrote for a
  // server folder without one) has an id the server may never have held:
  // the record pairs either with the entry it names, whatever the names.
  // Paired by id instead, the other side's entry of the id elsewhere (a
  // copy, a rename onto it) would take its place, and what the one left
  // alone holds would go as deleted.
  std::unordered_map<const SyncEntity*, const SyncEntity*> recorded;  // library entry: its server entry
  std::unordered_set<const SyncEntity*> recorded_remote;
  const auto unreadable = [](const std::shared_ptr<SyncEntity>& e) { return static_cast<bool>(e->mListError); };
  const auto default_folder = [](const SyncEntity& e) {
    return e.mType == SyncEntity::kTypeFolder && e.mUntouchedDescription;
  };
  // Unless the server holds that id once, elsewhere, and the record's
  // entry carries another: then the folder was moved there, and a new one
  // took its old place. So too when the record is of the server entry's id
  // and the library holds that id once, elsewhere: the user moved the
  // recorded folder away, and a folder the library made took its name.
  const auto moved_from_record = [&moved_elsewhere](const SyncEntity& l, const SyncEntity& r,
                                                    const std::string& recorded_id) {
    if (!moved_elsewhere || r.mId.empty() || r.mId == l.mId) return false;
    return moved_elsewhere(l) != nullptr || (recorded_id == r.mId && moved_elsewhere(r) != nullptr);
  };
  const auto by_record = [&](const SyncEntity& l, const SyncEntity& r, const std::string& recorded_id) {
    return l.mListError || r.mListError ||
           (default_folder(l) && r.mType == SyncEntity::kTypeFolder && !moved_from_record(l, r, recorded_id));
  };
  const bool any_by_record =
      std::any_of(local.begin(), local.end(),
                  [&](const std::shared_ptr<SyncEntity>& e) { return unreadable(e) || default_folder(*e); }) ||
      std::any_of(remote.begin(), remote.end(), unreadable);
  if (state && any_by_record) {
    std::unordered_map<std::string, const SyncEntity*> remote_at;
    for (const std::shared_ptr<SyncEntity>& r : remote) remote_at.emplace(r->mPath.to_string(), r.get());
    for (const std::shared_ptr<SyncEntity>& l : local) {
      const std::optional<SyncStateItem> item = state->find_item_by_path(l->mPath);
      if (!item) continue;
      const auto r = remote_at.find(item->remote_path.to_string());
      if (r == remote_at.end() || !by_record(*l, *r->second, item->id)) continue;
      recorded.emplace(l.get(), r->second);
      recorded_remote.insert(r->second);
    }
  }
  const auto by_id = [&](const Entity& l, const Entity& r) {
    return l->mType == r->mType && !l->mId.empty() && l->mId == r->mId && !recorded.count(l.get()) &&
           !recorded_remote.count(r.get()) && !own_record_elsewhere(state.get(), *l, *r);
  };
  // Ids pair only when set: two plain folders of other names are different folders.
  match_pass(result, local, remote, state, [&by_id](const Entity& l, const Entity& r) {
    return by_id(l, r) && l->mPath.get_last_part() == r->mPath.get_last_part();
  });
  match_pass(result, local, remote, state, by_id);
  if (!recorded.empty())
    match_pass(result, local, remote, state, [&recorded](const Entity& l, const Entity& r) {
      const auto found = recorded.find(l.get());
      return found != recorded.end() && found->second == r.get();
    });
  // By name: folders of one name are one folder, but two images that only
  // share a name stay two images. An entity that could not be read pairs with
  // its namesake of either kind, so that nothing takes it for missing; so
  // does a bundle whose server directory lost its annotation.
  // A folder moved away on one side leaves its name to a new folder of
  // another id there: paired with that, it would miss its move, and what
  // it holds would stand at both places, an edit made since at the old one.
  // Not when that other side paired here by its record with another entry
  // (a folder the pull described, at its own place): it is that one's.
  const auto moved_away = [&](const Entity& l, const Entity& r) {
    if (!moved_elsewhere || l->mId.empty() || r->mId.empty() || l->mId == r->mId) return false;
    const SyncEntity* of_l = moved_elsewhere(*l);
    const SyncEntity* of_r = moved_elsewhere(*r);
    return (of_l && !recorded_remote.count(of_l) && !named_for_another(state.get(), *of_l, l->mPath)) ||
           (of_r && !recorded.count(of_r));
  };
  match_pass(result, local, remote, state, [&moved_away](const Entity& l, const Entity& r) {
    if (l->mPath.get_last_part() != r->mPath.get_last_part()) return false;
    if (l->mListError || r->mListError || is_bundle_without_annotation(*l, *r)) return true;
    if (l->mType != r->mType) return false;
    if (l->mType == SyncEntity::kTypeFolder) return !moved_away(l, r);
    return !(l->mType == SyncEntity::kTypeDataBundle && !l->mId.empty() && !r->mId.empty() && l->mId != r->mId);
  });
  // A record stands for one entry. When the library's entry at its place
  // and the server's at its server place did not pair, carry other ids and
  // both still carry the record's time, either could be the record's: the
  // server's then comes as new. Taken for the record's, it would go as
  // deleted from the server, a photo the library never held.
  std::unordered_map<std::string, std::shared_ptr<const SyncEntity>> lone_local;
  if (state && !remote.empty())
    for (const std::shared_ptr<SyncEntity>& l : local) lone_local.emplace(l->mPath.to_string(), l);
  for (std::shared_ptr<SyncEntity>& l : local) result.emplace_back(std::move(l), nullptr, state);
  for (std::shared_ptr<SyncEntity>& r : remote) {
    const std::optional<SyncStateItem> item =
        lone_local.empty() ? std::nullopt : state->find_item_by_remote_path(r->mPath);
    const auto namesake = item ? lone_local.find(item->path.to_string()) : lone_local.end();
    const bool another = namesake != lone_local.end() && namesake->second->mTimestamp == item->mod_time &&
                         !namesake->second->mId.empty() && !r->mId.empty() && namesake->second->mId != r->mId;
    result.emplace_back(nullptr, std::move(r), state);
    if (another && result.back().mRemoteChange == SyncEntityChange::IDLE) {
      result.back().mLocalChange = SyncEntityChange::NA;
      result.back().mRemoteChange = SyncEntityChange::NEW;
    }
  }
  return result;
}

void SyncActionPool::match_pass(std::vector<TwoWaySyncAction>& result, std::vector<std::shared_ptr<SyncEntity>>& local,
                                std::vector<std::shared_ptr<SyncEntity>>& remote,
                                const std::shared_ptr<SyncStateDatabase>& state, const MatchRule& rule) {
  std::vector<std::shared_ptr<SyncEntity>> unpaired;
  for (std::shared_ptr<SyncEntity>& l : local) {
    bool paired = false;
    for (auto r = remote.begin(); r != remote.end(); ++r) {
      if (!rule(l, *r)) continue;
      result.emplace_back(l, *r, state);
      remote.erase(r);
      paired = true;
      break;
    }
    if (!paired) unpaired.push_back(std::move(l));
  }
  local = std::move(unpaired);
}

bool SyncActionPool::is_bundle_missing_its_annotation(const SyncEntity& local, const SyncEntity& remote,
                                                      const std::shared_ptr<SyncStateDatabase>& state) {
  if (local.mType != SyncEntity::kTypeDataBundle || remote.mType != SyncEntity::kTypeFolder) return false;
  if (remote.mHasIFD || !remote.mId.empty() || remote.mListError || has_living_child(remote)) return false;
  // The record pairs them whatever the names (a conflict copy's name the
  // server spells otherwise).
  if (!state) return false;
  const std::optional<SyncStateItem> item = state->find_item_by_path(local.mPath);
  return item && item->remote_path == remote.mPath;
}

std::unordered_set<std::string> SyncActionPool::bundle_ids(Side side) const {
  std::unordered_set<std::string> ids;
  for (const TwoWaySyncAction& action : mActions) {
    const std::shared_ptr<SyncEntity>& entity = action.*side;
    if (entity && entity->mType == SyncEntity::kTypeDataBundle && !entity->mId.empty()) ids.insert(entity->mId);
  }
  return ids;
}

std::unordered_set<std::string> SyncActionPool::folders_emptied_into_undescribed() const {
  std::unordered_map<std::string, Path> undescribed_folder_of;  // server bundle id -> its folder
  for (const TwoWaySyncAction& action : mActions) {
    if (!action.mRemote || action.mRemote->mType != SyncEntity::kTypeDataBundle || action.mRemote->mId.empty())
      continue;
    const std::shared_ptr<SyncEntity> there = action.mRemote->mParent.lock();
    if (there && !there->mPath.empty() && there->mId.empty() && !there->mListError)
      undescribed_folder_of[action.mRemote->mId] = there->mPath;
  }
  std::unordered_set<std::string> folders;
  for (const TwoWaySyncAction& action : mActions) {
    if (!action.mLocal || action.mLocal->mType != SyncEntity::kTypeDataBundle) continue;
    const auto there = undescribed_folder_of.find(action.mLocal->mId);
    const Path folder = action.mLocal->mPath.get_parent();
    if (there != undescribed_folder_of.end() && there->second != get_remote_path(folder))
      folders.insert(folder.to_string());
  }
  return folders;
}

bool SyncActionPool::is_directory_of_moved_bundle(const SyncEntity& remote,
                                                  const std::shared_ptr<SyncStateDatabase>& state,
                                                  const std::unordered_set<std::string>& library_bundles) {
  if (!state || remote.mType != SyncEntity::kTypeFolder || remote.mHasIFD || !remote.mId.empty() ||
      remote.mListError || remote.mPath.empty())
    return false;
  // A change of kind only with another id: without one, the directory is
  // still the bundle its record names, which the library holds elsewhere.
  const std::optional<SyncStateItem> item = state->find_item_by_remote_path(remote.mPath);
  return item && !item->id.empty() && library_bundles.count(item->id) > 0;
}

std::vector<std::pair<size_t, size_t>> SyncActionPool::find_bundles_paired_elsewhere(
    const std::shared_ptr<SyncStateDatabase>& state) const {
  std::vector<size_t> lone_local, lone_remote;
  std::unordered_map<std::string, int> remote_bundles_of_id;
  // Folders this run pulls or pushes, whose content has a place on the
  // other side once they are made: another device may have moved the entry
  // into a new folder, or this library into one of its own (a folder it
  // made or renamed). The records come in pre-order, a folder before its
  // content.
  std::unordered_set<std::string> pulled_folders, pushed_folders;
  // A library bundle in a folder without a server place (gone there: the
  // server moved the folder and it lost its description) can still follow
  // the server's entry of its id into a placed folder, but not be followed.
  std::vector<bool> follows_only;
  for (size_t i = 0; i < mActions.size(); ++i) {
    const TwoWaySyncAction& action = mActions[i];
    if (action.mLocal && action.mRemote) continue;
    const std::shared_ptr<SyncEntity>& entity = action.mLocal ? action.mLocal : action.mRemote;
    if (entity->mPath.empty() || (action.mLocal && entity->mListError)) continue;
    const Path parent = entity->mPath.get_parent();
    const bool parent_paired = action.mLocal ? is_paired_local_path(parent) || pushed_folders.count(parent.to_string())
                                             : is_paired_remote_path(parent) || pulled_folders.count(parent.to_string());
    const bool placed_elsewhere = action.mLocal && entity->mType == SyncEntity::kTypeDataBundle;
    if (!parent_paired && !placed_elsewhere) continue;
    const bool made = !action.mSkip && action.mAction == (action.mLocal ? SyncAction::PUSH_NEW : SyncAction::PULL_NEW);
    if (entity->mType == SyncEntity::kTypeFolder && !entity->mListError && made)
      (action.mLocal ? pushed_folders : pulled_folders).insert(entity->mPath.to_string());
    if (action.mLocal && entity->mType != SyncEntity::kTypeDataBundle) continue;
    (action.mLocal ? lone_local : lone_remote).push_back(i);
    if (action.mLocal) follows_only.push_back(!parent_paired);
  }
  if (lone_local.empty()) return {};
  for (const TwoWaySyncAction& action : mActions)
    if (action.mRemote && action.mRemote->mType == SyncEntity::kTypeDataBundle && !action.mRemote->mId.empty())
      ++remote_bundles_of_id[action.mRemote->mId];
  std::vector<std::pair<size_t, size_t>> joins;  // local-only record, server-only record
  std::vector<bool> taken(lone_remote.size(), false), joined(lone_local.size(), false);
  for (const bool by_record : {true, false}) {
    for (size_t l = 0; l < lone_local.size(); ++l) {
      if (joined[l]) continue;
      const SyncEntity& local = *mActions[lone_local[l]].mLocal;
      const std::optional<SyncStateItem> item = state->find_item_by_path(local.mPath);
      for (size_t r = 0; r < lone_remote.size(); ++r) {
        const SyncEntity& remote = *mActions[lone_remote[r]].mRemote;
        if (taken[r]) continue;
        bool same;
        if (by_record) {
          const bool other_id = !local.mId.empty() && !remote.mId.empty() && local.mId != remote.mId;
          same = item && item->remote_path == remote.mPath && !other_id &&
                 (remote.mType == SyncEntity::kTypeDataBundle || remote.mListError ||
                  is_bundle_without_annotation(local, remote));
        } else {
          // Of two server copies of the id, neither is known to be it.
          same = remote.mType == SyncEntity::kTypeDataBundle && !remote.mListError && !local.mId.empty() &&
                 local.mId == remote.mId && remote_bundles_of_id[remote.mId] == 1;
        }
        if (!same || (follows_only[l] && library_moved(local, remote, *state))) continue;
        joins.emplace_back(lone_local[l], lone_remote[r]);
        taken[r] = joined[l] = true;
        break;
      }
    }
  }
  return joins;
}

bool SyncActionPool::library_moved(const SyncEntity& local, const SyncEntity& remote, const SyncStateDatabase& state) {
  std::optional<SyncStateItem> item = state.find_item_by_path(local.mPath);
  if (!item) item = state.find_item_by_remote_path(remote.mPath);
  return item && item->path != local.mPath && item->remote_path == remote.mPath;
}

bool SyncActionPool::moved_out_of_recorded_folder(const SyncEntity& local, const SyncEntity& remote,
                                                  const SyncStateDatabase& state) {
  const std::optional<SyncStateItem> item = state.find_item_by_path(local.mPath);
  if (!item || item->remote_path != remote.mPath || remote.mPath.get_parent().empty()) return false;
  // The record of the server folder holding it follows that folder's
  // library renames: elsewhere than the photo's folder, the photo moved.
  const std::optional<SyncStateItem> folder = state.find_item_by_remote_path(remote.mPath.get_parent());
  return folder && folder->path != local.mPath.get_parent();
}

void SyncActionPool::join_bundles_paired_elsewhere(const std::shared_ptr<SyncStateDatabase>& state,
                                                   const TwoWaySyncerOptions& options) {
  // A library bundle left alone in its folder pair is one entry with the
  // server entry its record names, whatever the names, else with the one
  // live server bundle of its id elsewhere (moved or renamed there). Apart,
  // a move meeting an edit would stand twice. Only between folders paired
  // on both sides or made on the other side by this run (pulled, pushed),
  // so that the moved side has a place to go.
  if (!state) return;
  follow_server_renames(state);
  const std::vector<std::pair<size_t, size_t>> joins = find_bundles_paired_elsewhere(state);
  if (joins.empty()) return;
  // The joined record takes the later place, where both folders are made.
  std::vector<bool> dropped(mActions.size(), false);
  for (const auto& [l, r] : joins) {
    TwoWaySyncAction pair(mActions[l].mLocal, mActions[r].mRemote, state);
    pair.decide(options);
    const SyncEntity& local = *pair.mLocal;
    const SyncEntity& remote = *pair.mRemote;
    // A library folder paired with nothing maps onto the server folder of
    // its name, which may pair with another library folder (of its id):
    // the photo is apart from its server folder then too.
    const Path local_parent = local.mPath.get_parent(), remote_parent = remote.mPath.get_parent();
    if (get_remote_path(local_parent) != remote_parent || get_local_path(remote_parent) != local_parent) {
      // Only a move in the library onto a server entry still where it was
      // goes to the server; otherwise the server's place, pushed first, stands.
      const bool moved_here =
          library_moved(local, remote, *state) || moved_out_of_recorded_folder(local, remote, *state);
      pair.mFollow = moved_here ? TwoWaySyncAction::Follow::server : TwoWaySyncAction::Follow::library;
      if (moved_here && pair.mAction == SyncAction::NOP) {
        pair.mAction = SyncAction::PUSH_UPDATE;
        pair.mDanger = SyncActionDanger::SAFE;
      }
    }
    dropped[std::min(l, r)] = true;
    mActions[std::max(l, r)] = std::move(pair);
  }
  std::vector<TwoWaySyncAction> kept;
  kept.reserve(mActions.size());
  for (size_t i = 0; i < mActions.size(); ++i)
    if (!dropped[i]) kept.push_back(std::move(mActions[i]));
  mActions = std::move(kept);
  index_valid_ = false;
}

void SyncActionPool::follow_server_renames(const std::shared_ptr<SyncStateDatabase>& state) {
  // A bundle or described folder paired in its folder under another name
  // than the server's was renamed on one side, and the other side takes the
  // name. A record at the library's path (below a folder the library
  // renamed: at the folder's recorded path) naming another server place:
  // another system renamed it there, and the library follows. None there,
  // while the record of the server's place names another library path: the
  // library renamed it, and the server follows; a push renames it anyway,
  // but a file manager's rename or copy changes no time, and nothing else
  // would. Where another server entry holds the library's name there, the
  // push would keep the old name for good: the server's entry moves first,
  // to a free name of it, as the library takes a free name of the server's.
  // A name the server spells otherwise has its record at that very
  // place. Neither place recorded: both sides moved or renamed it, or the
  // server renamed it while its record kept an older library place (held
  // back while its folder moved); the server's name, pushed first, stands,
  // unless it is the library's name as a push spells it.
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  const int rules = filename_rules_for_server_type(storage ? static_cast<int>(storage->get_type()) : -1);
  // The server paths an entry keeps this run, made at its first use: most runs rename nothing.
  std::optional<std::unordered_set<std::string>> staying_remote;
  const auto stays = [&](const Path& path) {
    if (!staying_remote) {
      staying_remote.emplace();
      for (const TwoWaySyncAction& action : mActions)
        if (action.mRemote && !(action.mAction == SyncAction::DELETE_REMOTE && !action.mSkip))
          staying_remote->insert(action.mRemote->mPath.to_string());
    }
    return staying_remote->count(path.to_string()) > 0;
  };
  for (TwoWaySyncAction& action : mActions) {
    if (!action.mLocal || !action.mRemote || action.mFollow != TwoWaySyncAction::Follow::none) continue;
    const SyncEntity& local = *action.mLocal;
    const SyncEntity& remote = *action.mRemote;
    if (local.mType != remote.mType || local.mPath.empty()) continue;
    if (local.mListError || remote.mListError || local.mId.empty() || local.mId != remote.mId) continue;
    const std::string server_name = remote.mPath.get_last_part();
    if (local.mPath.get_last_part() == server_name) continue;
    std::optional<SyncStateItem> item = state->find_item_by_path(local.mPath);
    if (!item) {
      // In a folder the library renamed, the record stands under the
      // folder's recorded name.
      const std::optional<SyncStateItem> folder = state->find_item_by_remote_path(remote.mPath.get_parent());
      if (folder && folder->path != local.mPath.get_parent())
        item = state->find_item_by_path(folder->path / local.mPath.get_last_part());
    }
    if (item) {
      if (item->remote_path != remote.mPath) action.mFollow = TwoWaySyncAction::Follow::library;
      continue;
    }
    const std::string valid = make_valid_filename(local.mPath.get_last_part(), rules, 1);
    if (const std::optional<SyncStateItem> of_server = state->find_item_by_remote_path(remote.mPath)) {
      const bool pushed = action.mAction == SyncAction::PUSH_UPDATE || action.mAction == SyncAction::PUSH_NEW;
      const bool name_taken = valid != server_name && stays(remote.mPath.get_parent() / valid);
      if (of_server->path != local.mPath && (!pushed || name_taken)) action.mFollow = TwoWaySyncAction::Follow::server;
      continue;
    }
    if (valid == server_name) continue;
    action.mFollow = TwoWaySyncAction::Follow::library;
  }
}

void SyncActionPool::keep_deletions_of_entries_moved_on_the_server(const SyncEntityTree& local,
                                                                  const SyncEntityTree& remote,
                                                                  const std::shared_ptr<SyncStateDatabase>& state,
                                                                  const TwoWaySyncerOptions& options) {
  // The user deleted an entry here while another system moved or renamed
  // its folder on the server: in the folder pair the server's entry stands
  // alone, at a place no record names, and would come back as new. The
  // record at its library place, of its id, whose own server place is gone,
  // and the deleted entry there tell it is the one the user deleted.
  if (!library_root_ || !state) return;
  const auto record_at = [&](const Path& place) { return record_under_folders_old_place(local, *state, place); };
  // Deleted here: among the deleted entries, or gone for good, its id held
  // nowhere in the library (a move elsewhere here pairs by id before).
  const auto deleted_here = [&](const Path& place, const std::string& id) {
    const std::string at = Path::join(*library_root_, place).to_string();
    std::error_code failed;
    if (std::filesystem::symlink_status(at, failed).type() == std::filesystem::file_type::not_found)
      return std::none_of(local.get_entries().begin(), local.get_entries().end(),
                          [&](const std::shared_ptr<SyncEntity>& entry) { return entry && entry->mId == id; });
    VNResult<std::shared_ptr<DataEntity>> entity = DataEntity::open_entity_by_content(at);
    return entity.ok() && entity.value() && entity.value()->get_deletion_timestamp() != 0;
  };
  for (TwoWaySyncAction& action : mActions) {
    if (action.mLocal || !action.mRemote || action.mLocalChange != SyncEntityChange::NA) continue;
    const std::shared_ptr<SyncEntity> server_entry = action.mRemote;
    const Path remote_path = server_entry->mPath;
    if (server_entry->mListError || server_entry->mId.empty() || remote_path.empty()) continue;
    // Below a folder this pass took, the record followed already.
    std::optional<SyncStateItem> item = state->find_item_by_remote_path(remote_path);
    if (!item) {
      if (!is_paired_remote_path(remote_path.get_parent())) continue;
      const Path place = get_local_path(remote_path);
      item = record_at(place);
      // Pulled again beside its deleted entry, the photo took a free name
      // here (North-2) while the server kept its own: its record is the one
      // of its old server place, found through its folder's record.
      Path at = place;
      if (!item) item = record_from_old_server_place(local, state, place, remote_path.get_last_part(), at);
      // Or the server's name is the free one: another device pulled the
      // photo beside its own deleted entry (North-2) and pushed it anew
      // with its folder under a new name.
      if (!item) {
        const std::string base = without_free_number(remote_path.get_last_part());
        if (!base.empty()) {
          at = place.get_parent() / base;
          item = record_at(at);
        }
      }
      if (!item || item->id != server_entry->mId || item->remote_path.empty() || remote.find_entry(item->remote_path) ||
          local.find_entry(at) || !deleted_here(at, server_entry->mId))
        continue;
      // The records of the entry and what it holds follow it on the server.
      state->rebase_remote_paths(item->remote_path, remote_path);
    } else if (item->id != server_entry->mId) {
      continue;
    }
    action = TwoWaySyncAction(nullptr, server_entry, state);
    action.decide(options);
  }
}

std::optional<SyncStateItem> SyncActionPool::record_under_folders_old_place(const SyncEntityTree& local,
                                                                            const SyncStateDatabase& state,
                                                                            const Path& place) {
  std::optional<SyncStateItem> item = state.find_item_by_path(place);
  const std::shared_ptr<SyncEntity> folder = local.find_entry(place.get_parent());
  if (item || !folder || folder->mId.empty()) return item;
  const std::optional<SyncStateItem> of_folder =
      state.find_agreed_item_of_id(folder->mId, std::numeric_limits<int64_t>::max());
  if (of_folder && of_folder->path != place.get_parent())
    item = state.find_item_by_path(of_folder->path / place.get_last_part());
  return item;
}

std::optional<SyncStateItem> SyncActionPool::record_from_old_server_place(const SyncEntityTree& local,
                                                                         const std::shared_ptr<SyncStateDatabase>& state,
                                                                         const Path& place, const std::string& name,
                                                                         Path& at) {
  const std::shared_ptr<SyncEntity> folder = local.find_entry(place.get_parent());
  if (!folder || folder->mId.empty()) return std::nullopt;
  const std::optional<SyncStateItem> of_folder =
      state->find_agreed_item_of_id(folder->mId, std::numeric_limits<int64_t>::max());
  if (!of_folder) return std::nullopt;
  std::optional<SyncStateItem> item = state->find_item_by_remote_path(of_folder->remote_path / name);
  if (!item || item->path.get_parent() != of_folder->path) return std::nullopt;
  at = place.get_parent() / item->path.get_last_part();
  return item;
}

void SyncActionPool::take_server_deletions_into_folders_moved_here(const SyncEntityTree& local,
                                                                   const SyncEntityTree& remote,
                                                                   const std::shared_ptr<SyncStateDatabase>& state,
                                                                   const TwoWaySyncerOptions& options) {
  // The mirror: another device deleted an entry on the server while the
  // user here moved or renamed its folder. The records stand under the
  // folder's old place until a run, so the library's entry, alone in the
  // folder pair, finds none and would go back to the server as new. The
  // record of its server place through the pair, of its id, whose library
  // place is empty now, is its own: it follows the entry here, with the
  // records below it, and the deletion comes here, on proof as any other.
  if (!state) return;
  const std::unordered_set<std::string> emptied_into_undescribed = folders_emptied_into_undescribed();
  const std::unordered_set<std::string> on_server = bundle_ids(&TwoWaySyncAction::mRemote);
  for (TwoWaySyncAction& action : mActions) {
    if (!action.mLocal || action.mRemote || action.mRemoteChange != SyncEntityChange::NA) continue;
    const std::shared_ptr<SyncEntity> entry = action.mLocal;
    const Path place = entry->mPath;
    if (entry->mListError || entry->mId.empty() || place.empty()) continue;
    // Below a folder this pass took, the record followed already.
    std::optional<SyncStateItem> item = state->find_item_by_path(place);
    if (!item) {
      const bool paired = is_paired_local_path(place.get_parent());
      if (paired) item = state->find_item_by_remote_path(get_remote_path(place));
      else if (!emptied_into_undescribed.count(place.get_parent().to_string()) || on_server.count(entry->mId)) continue;
      // The server folder renamed since (its records follow at a run): the
      // record names the folder's old server place. So it does when nothing
      // pairs with the folder, while what else it held went into a server
      // folder without description (another system moved it and took that,
      // or only took it, and a folder the library made took the old place):
      // the folder goes up anew, but what another device deleted in it
      // stays deleted. Not while another folder stands at that place.
      Path unused;
      if (!item) item = record_from_old_server_place(local, state, place, place.get_last_part(), unused);
      // Or the server spells the name its own way (North_copy for North
      // copy): the record of the name stands under the folder's old place.
      if (!item && paired) item = record_under_folders_old_place(local, *state, place);
      const std::shared_ptr<SyncEntity> old_folder =
          item && !paired ? remote.find_entry(item->remote_path.get_parent()) : nullptr;
      if (!item || item->id != entry->mId || item->path == place || item->path.empty() ||
          local.find_entry(item->path) || remote.find_entry(item->remote_path) ||
          (old_folder && (!old_folder->mId.empty() || old_folder->mListError)))
        continue;
      state->rebase_paths(item->path, place);
      records_taken_here_.emplace_back(place, item->path);
    } else if (item->id != entry->mId) {
      continue;
    }
    action = TwoWaySyncAction(entry, nullptr, state);
    action.decide(options);
  }
}

void SyncActionPool::leave_records_of_held_entries(const std::shared_ptr<SyncStateDatabase>& state) {
  // An entry whose action ends held back or skipped stays where it was
  // for the next runs, and its records go back under its folder's recorded
  // place with the folder's own: there the next runs look.
  for (auto taken = records_taken_here_.rbegin(); taken != records_taken_here_.rend(); ++taken) {
    const Path place = taken->first;
    const Path recorded = taken->second;
    const auto carried_out = std::find_if(mActions.begin(), mActions.end(), [&](const TwoWaySyncAction& action) {
      return action.mLocal && action.mLocal->mPath == place && !action.mSkip;
    });
    if (carried_out == mActions.end() && state) state->rebase_paths(place, recorded);
  }
  records_taken_here_.clear();
}

void SyncActionPool::move_held_records_from_places_taken(const std::shared_ptr<SyncStateDatabase>& state) {
  // A pair held back whose record stands at an older library place (renamed
  // here onto a name the sync keeps) loses that record to a new entry
  // there, which this run syncs: one record a place. Read as new on both
  // sides, the pair would then take the server's name over the user's. The
  // record goes to the held entry's library place.
  if (!state) return;
  std::unordered_set<std::string> synced_places;
  for (const TwoWaySyncAction& action : mActions)
    if (action.mLocal && !action.mSkip) synced_places.insert(action.mLocal->mPath.to_string());
  for (const TwoWaySyncAction& action : mActions) {
    if (!action.mSkip || !action.mLocal || !action.mRemote || !action.found_at()) continue;
    const Path& recorded = *action.found_at();
    if (recorded == action.mLocal->mPath || !synced_places.count(recorded.to_string())) continue;
    std::optional<SyncStateItem> item = state->find_item_by_path(recorded);
    if (!item || item->id.empty() || item->id != action.mLocal->mId || state->find_item_by_path(action.mLocal->mPath))
      continue;
    state->remove_item_of_path_and_id(recorded, item->id);
    item->path = item->local_path = action.mLocal->mPath;
    state->set_item(*item);
  }
}

void SyncActionPool::pull_server_entries_the_library_holds_elsewhere(const SyncEntityTree& local,
                                                                      const std::shared_ptr<SyncStateDatabase>& state) {
  // A server entry that moved to the place its record names (another
  // library moved it back under a folder's old name) pairs with nothing
  // here, while the library's entry of the record stands under a folder
  // paired elsewhere: the library did not delete it, and that entry goes as
  // moved away on the server. Deleting the server's would lose both. The
  // folders above it, which come before it in the list, come too.
  if (!state) return;
  for (size_t i = 0; i < mActions.size(); ++i) {
    const TwoWaySyncAction& action = mActions[i];
    if (action.mAction != SyncAction::DELETE_REMOTE || action.mLocal || !action.mRemote) continue;
    if (action.mRemote->mId.empty()) continue;
    const std::optional<SyncStateItem> item = state->find_item_by_remote_path(action.mRemote->mPath);
    if (!item) continue;
    const std::shared_ptr<SyncEntity> held = local.find_entry(item->path);
    if (!held || held->mId != action.mRemote->mId || held->mType != action.mRemote->mType) continue;
    const Path kept = action.mRemote->mPath;
    for (size_t k = 0; k <= i; ++k) {
      TwoWaySyncAction& above = mActions[k];
      if (above.mAction != SyncAction::DELETE_REMOTE || above.mLocal || !above.mRemote) continue;
      if (!kept.is_below_or_equal(above.mRemote->mPath)) continue;
      above.mAction = SyncAction::PULL_NEW;
      above.mDanger = SyncActionDanger::CONFLICT;
      above.mSkip = false;
    }
  }
}

void SyncActionPool::take_newcomers_at_places_paired_elsewhere(const std::shared_ptr<SyncStateDatabase>& state) {
  // A record stands for one entry. Once the bundle at its place on one side
  // pairs with the other side's bundle of its id elsewhere (moved there), a
  // bundle of another id at the record's place on the other side is not the
  // record's entry but a newcomer: taken for the record's, it would go as
  // deleted from the side that holds it. It comes as new, after the moved
  // one has left the place it takes.
  if (!state) return;
  size_t i = 0;
  while (i < mActions.size()) {
    // Moved behind its pair, the record now at i is the next one.
    if (!take_as_newcomer(i, state)) ++i;
  }
}

bool SyncActionPool::take_as_newcomer(size_t i, const std::shared_ptr<SyncStateDatabase>& state) {
  TwoWaySyncAction& action = mActions[i];
  if ((action.mLocal != nullptr) == (action.mRemote != nullptr)) return false;
  const bool on_server = action.mRemote != nullptr;
  const auto readable_bundle = [](const SyncEntity& e) {
    return e.mType == SyncEntity::kTypeDataBundle && !e.mListError && !e.mId.empty();
  };
  const SyncEntity& lone = on_server ? *action.mRemote : *action.mLocal;
  if (!readable_bundle(lone)) return false;
  const std::optional<SyncStateItem> item =
      on_server ? state->find_item_by_remote_path(lone.mPath) : state->find_item_by_path(lone.mPath);
  if (!item) return false;
  ensure_index();
  const std::unordered_map<std::string, size_t>& paired_at = on_server ? by_local_path_ : by_remote_path_;
  const auto found = paired_at.find((on_server ? item->path : item->remote_path).to_string());
  if (found == paired_at.end()) return false;
  const size_t pair = found->second;
  const SyncEntity& recorded = on_server ? *mActions[pair].mLocal : *mActions[pair].mRemote;
  const SyncEntity& partner = on_server ? *mActions[pair].mRemote : *mActions[pair].mLocal;
  if (!readable_bundle(recorded) || !readable_bundle(partner) || partner.mId != recorded.mId ||
      recorded.mId == lone.mId)
    return false;
  action.mLocalChange = on_server ? SyncEntityChange::NA : SyncEntityChange::NEW;
  action.mRemoteChange = on_server ? SyncEntityChange::NEW : SyncEntityChange::NA;
  action.mAction = on_server ? SyncAction::PULL_NEW : SyncAction::PUSH_NEW;
  action.mDanger = SyncActionDanger::SAFE;
  // A skip came from the delete option, which no longer applies.
  action.mSkip = false;
  take_lone_folders_above_as_new(i, on_server);
  if (pair < i) return false;
  TwoWaySyncAction newcomer = std::move(action);
  mActions.erase(mActions.begin() + static_cast<std::ptrdiff_t>(i));
  mActions.insert(mActions.begin() + static_cast<std::ptrdiff_t>(pair), std::move(newcomer));
  index_valid_ = false;
  return true;
}

void SyncActionPool::take_lone_folders_above_as_new(size_t i, bool on_server) {
  // The newcomer's folders that stand on its side alone come with it: their
  // deletion would take it along. They come before it in the list.
  const Path& path = on_server ? mActions[i].mRemote->mPath : mActions[i].mLocal->mPath;
  const SyncAction deletion = on_server ? SyncAction::DELETE_REMOTE : SyncAction::DELETE_LOCAL;
  for (size_t k = 0; k < i; ++k) {
    TwoWaySyncAction& above = mActions[k];
    if (above.mAction != deletion || (above.mLocal != nullptr) == (above.mRemote != nullptr)) continue;
    const SyncEntity& folder = on_server ? *above.mRemote : *above.mLocal;
    if (folder.mType != SyncEntity::kTypeFolder || !path.is_below(folder.mPath)) continue;
    above.mLocalChange = on_server ? SyncEntityChange::NA : SyncEntityChange::NEW;
    above.mRemoteChange = on_server ? SyncEntityChange::NEW : SyncEntityChange::NA;
    above.mAction = on_server ? SyncAction::PULL_NEW : SyncAction::PUSH_NEW;
    above.mDanger = SyncActionDanger::SAFE;
    above.mSkip = false;
  }
}

void SyncActionPool::restore_bundles_missing_their_annotation(const std::shared_ptr<SyncStateDatabase>& state) {
  // The library's bundle is the only whole form of the entry: it goes back
  // into its server directory, whatever the change states say (the
  // directory's time is none of the bundle's).
  for (TwoWaySyncAction& action : mActions) {
    if (!action.mLocal || !action.mRemote) continue;
    if (!is_bundle_missing_its_annotation(*action.mLocal, *action.mRemote, state)) continue;
    action.mAction = SyncAction::PUSH_UPDATE;
    action.mDanger = SyncActionDanger::SAFE;
    action.mSkip = false;
  }
}

void SyncActionPool::take_missing_folder_descriptions() {
  // A folder without description has nothing to give: the newer side's
  // update would delete the other side's title, access list and numbering
  // (a fresh library's root against the server's). The side without one
  // takes the existing description instead, whichever side is newer. Of two
  // descriptions apart, a default the program wrote by itself and nobody
  // changed counts as none (the start-up writes one for the root). Two
  // versions of one description (one id) follow their change states.
  for (TwoWaySyncAction& action : mActions) {
    if (!action.mLocal || !action.mRemote) continue;
    const SyncEntity& local = *action.mLocal;
    const SyncEntity& remote = *action.mRemote;
    if (local.mType != SyncEntity::kTypeFolder || remote.mType != SyncEntity::kTypeFolder) continue;
    if (!local.mHasIFD && !remote.mHasIFD) continue;
    std::optional<SyncAction> take;
    if (local.mHasIFD != remote.mHasIFD) {
      take = local.mHasIFD ? SyncAction::PUSH_UPDATE : SyncAction::PULL_UPDATE;
    } else if (local.mId != remote.mId && local.mUntouchedDescription != remote.mUntouchedDescription) {
      take = local.mUntouchedDescription ? SyncAction::PULL_UPDATE : SyncAction::PUSH_UPDATE;
    } else if (local.mId != remote.mId && local.mUntouchedDescription) {
      // Two defaults: the server's stays, so that the other libraries keep
      // the id they have.
      take = SyncAction::PULL_UPDATE;
    } else if (local.mId != remote.mId && action.mAction == SyncAction::NOP && is_changed(action.mLocalChange) &&
               is_changed(action.mRemoteChange)) {
      // Two descriptions of one second: as with a bundle, the server's is
      // taken and the library's kept as a copy.
      action.mAction = SyncAction::PULL_UPDATE;
      action.mDanger = local.mPath.empty() ? SyncActionDanger::UPDATE : SyncActionDanger::CONFLICT;
    }
    if (!take) continue;
    action.mAction = *take;
    action.mDanger = SyncActionDanger::SAFE;
    action.mSkip = false;
  }
}

void SyncActionPool::keep_changed_content_of_deleted_folders(const std::shared_ptr<SyncStateDatabase>& state) {
  // A folder delete would take what the other side changed inside it: the
  // folder comes back instead, and its unchanged content is deleted by its
  // own records. The records below a folder follow it in the list. Runs
  // before the pairing across folders, which takes a folder that comes back
  // for a place.
  // Made at its first use: most runs delete no folder.
  std::optional<std::unordered_map<std::string, std::vector<const SyncEntity*>>> server_bundles_of_id;
  const auto bundles_of_id = [&]() -> const auto& {
    if (server_bundles_of_id) return *server_bundles_of_id;
    server_bundles_of_id.emplace();
    for (const TwoWaySyncAction& action : mActions)
      if (action.mRemote && action.mRemote->mType == SyncEntity::kTypeDataBundle && !action.mRemote->mListError &&
          !action.mRemote->mId.empty())
        (*server_bundles_of_id)[action.mRemote->mId].push_back(action.mRemote.get());
    return *server_bundles_of_id;
  };
  // A library bundle that will follow the server's one of its id elsewhere
  // (the server moved it: the library did not).
  const auto follows_the_server = [&](const SyncEntity& local) {
    const auto& server_bundles = bundles_of_id();
    const auto found = server_bundles.find(local.mId);
    return state && found != server_bundles.end() && found->second.size() == 1 &&
           !library_moved(local, *found->second.front(), *state);
  };
  for (size_t i = 0; i < mActions.size(); ++i) {
    TwoWaySyncAction& folder = mActions[i];
    const bool remote_delete = folder.mAction == SyncAction::DELETE_REMOTE;
    const bool local_delete = folder.mAction == SyncAction::DELETE_LOCAL;
    if (!remote_delete && !local_delete) continue;
    const std::shared_ptr<SyncEntity>& subject = remote_delete ? folder.mRemote : folder.mLocal;
    if (!subject || subject->mType != SyncEntity::kTypeFolder) continue;
    bool changed_inside = false;
    std::vector<Path> moving_out;  // folders inside that move out, on the deleted side
    for (size_t k = i + 1; k < mActions.size(); ++k) {
      const TwoWaySyncAction& inner = mActions[k];
      const std::shared_ptr<SyncEntity>& side = remote_delete ? inner.mRemote : inner.mLocal;
      if (!strictly_below(side, subject->mPath)) continue;
      if (std::any_of(moving_out.begin(), moving_out.end(), [&](const Path& out) { return side->mPath.is_below(out); }))
        continue;
      // Moved into it on the side that keeps it (a folder of its id), the
      // other side follows it there, which takes the folder too.
      if (inner.mFollow == (remote_delete ? TwoWaySyncAction::Follow::library : TwoWaySyncAction::Follow::server)) {
        changed_inside = true;
        break;
      }
      if (folder_moves_out(inner, subject->mPath, remote_delete)) moving_out.push_back(side->mPath);
      // Paired with the server elsewhere, or to follow it there, it moves
      // out before the folder goes.
      if (local_delete && (inner.mRemote || (inner.mLocal && inner.mLocal->mType == SyncEntity::kTypeDataBundle &&
                                             follows_the_server(*inner.mLocal))))
        continue;
      if (is_changed(remote_delete ? inner.mRemoteChange : inner.mLocalChange)) {
        changed_inside = true;
        break;
      }
    }
    if (!changed_inside) continue;
    folder.mAction = remote_delete ? SyncAction::PULL_NEW : SyncAction::PUSH_NEW;
    folder.mDanger = SyncActionDanger::CONFLICT;
    // The skip came from the delete option, which no longer applies.
    folder.mSkip = false;
  }
}

void SyncActionPool::complete_unlisted_folders(const std::shared_ptr<SyncStateDatabase>& state) {
  // A synced folder whose directory stands without its description (as an
  // earlier version's pull left it) was not deleted: the scan passed over
  // it and all inside. Nothing of it is deleted; the folder is completed in
  // its directory from the server, and its content syncs from the next
  // run, which lists it. Runs after the passes that may turn a delete into
  // a pull, so that none brings one back below it.
  if (!library_root_ || !state) return;
  for (TwoWaySyncAction& action : mActions) {
    if (action.mLocal || !action.mRemote || action.mLocalChange != SyncEntityChange::DELETED) continue;
    if (action.mRemote->mType != SyncEntity::kTypeFolder || action.mRemote->mPath.empty()) continue;
    const Path remote_path = action.mRemote->mPath;
    // Only in a folder the library lists: below a folder deleted there, the
    // delete of that folder decides.
    const Path parent = remote_path.get_parent();
    if (!is_paired_remote_path(parent)) continue;
    const std::optional<SyncStateItem> item = state->find_item_by_remote_path(remote_path);
    if (!item || item->path.empty() || !is_unlisted_directory(Path::join(*library_root_, item->path))) continue;
    // The user's own directory at the recorded place (the library's folder
    // moved or went from there since): the record is not of it. It is left
    // alone, and the server's folder comes beside it as new.
    if (holds_entries_of_its_own(Path::join(*library_root_, item->path))) {
      pull_beside_a_directory_of_its_own(remote_path);
      continue;
    }
    for (TwoWaySyncAction& inner : mActions)
      if (strictly_below(inner.mRemote, remote_path)) {
        inner.mAction = SyncAction::NOP;
        inner.mSkip = true;
        inner.mLock.reset();
      }
    // The pull completes an unlisted directory of the server's name only.
    const bool completed_there =
        action.mRemote->mHasIFD && item->path == get_local_path(parent) / remote_path.get_last_part();
    action.mAction = completed_there ? SyncAction::PULL_NEW : SyncAction::NOP;
    action.mDanger = SyncActionDanger::SAFE;
    action.mSkip = !completed_there;
    action.mLock.reset();
  }
}

void SyncActionPool::pull_beside_a_directory_of_its_own(const Path& remote_path) {
  for (TwoWaySyncAction& action : mActions) {
    if (action.mLocal || !action.mRemote || !action.mRemote->mPath.is_below_or_equal(remote_path)) continue;
    if (action.mAction != SyncAction::DELETE_REMOTE) continue;
    action.mAction = SyncAction::PULL_NEW;
    action.mDanger = SyncActionDanger::SAFE;
    action.mLocalChange = SyncEntityChange::NA;
    action.mSkip = false;
  }
}

void SyncActionPool::apply_sync_access_rights(const CompanyAccessSnapshot& access,
                                              const TwoWaySyncerOptions& options) {
  if (!access.user_management_enabled) return;
  const std::string& user = access.active_user;
  for (size_t i = 0; i < mActions.size(); ++i) {
    TwoWaySyncAction& action = mActions[i];
    if (action.is_root()) continue;
    if (!action.mRemote) {
      soft_assert(static_cast<bool>(action.mLocal), "TwoWaySyncAction", "10");
      continue;
    }
    // Access lists name folders; a bundle paired with its server directory
    // that lost the annotation is still a bundle.
    if (action.mRemote->mType == SyncEntity::kTypeDataBundle) continue;
    if (action.mLocal && action.mLocal->mType == SyncEntity::kTypeDataBundle) continue;
    if (action.mRemote->is_user_allowed(access, user)) continue;
    // Whoever may write a folder description on the server decides what is
    // synced, not what is deleted in the library.
    if (action.mLocal && options.delete_local) {
      action.mAction = SyncAction::DELETE_LOCAL;
      action.mSkip = false;
    } else {
      action.mSkip = true;
      action.mLock.reset();
    }
    // Copied: the skips below may not be given a path of the list they change.
    const Path remote_path = action.mRemote->mPath;
    const std::shared_ptr<SyncEntity> local = action.mLocal;
    skip_below_remote_path(remote_path);
    if (local) skip_below_local_path(local->mPath);
  }
}

std::optional<Path> SyncActionPool::photo_left_inside(const Path& folder) const {
  return ::photo_left_inside(mActions, folder);
}

std::vector<SyncStateItem> SyncActionPool::records_of_held_entries(const SyncStateDatabase& state,
                                                                   const Path& folder) const {
  // Each at its library place now: the folder's record, under which the
  // next run would look for it, goes with the folder.
  // Held is an entry whose own action names why, or one below such a
  // folder (a server folder that cannot be listed holds back all below it).
  std::vector<Path> held_folders;
  for (const TwoWaySyncAction& action : mActions)
    if (action.mSkip && action.mLocal && !action.mErrors.empty()) held_folders.push_back(action.mLocal->mPath);
  const auto held_below = [&held_folders](const Path& path) {
    return std::any_of(held_folders.begin(), held_folders.end(), [&](const Path& f) { return path.is_below(f); });
  };
  std::unordered_map<std::string, Path> places;  // id: the held entry's library path
  for (const TwoWaySyncAction& action : mActions)
    if (action.mSkip && action.mLocal && !action.mRemote && !action.mLocal->mId.empty() &&
        (!action.mErrors.empty() || held_below(action.mLocal->mPath)))
      places.emplace(action.mLocal->mId, action.mLocal->mPath);
  std::vector<SyncStateItem> out;
  if (places.empty()) return out;
  for (SyncStateItem item : state.get_items()) {
    const auto place = places.find(item.id);
    if (!item.remote_path.is_below(folder) || place == places.end()) continue;
    item.path = item.local_path = place->second;
    out.push_back(item);
  }
  return out;
}

const TwoWaySyncAction* SyncActionPool::pair_left_inside_server_folder(const Path& folder) const {
  for (const TwoWaySyncAction& action : mActions)
    if (strictly_below(action.mRemote, folder) && action.mLocal && !action.mLocal->mPath.is_below_or_equal(folder))
      return &action;
  return nullptr;
}

void SyncActionPool::skip_below_remote_path(const Path& path) { skip_below(&TwoWaySyncAction::mRemote, path); }

void SyncActionPool::skip_below_local_path(const Path& path) { skip_below(&TwoWaySyncAction::mLocal, path); }

void SyncActionPool::skip_below(Side side, const Path& path) {
  for (TwoWaySyncAction& action : mActions)
    if (strictly_below(action.*side, path)) {
      action.mSkip = true;
      action.mLock.reset();
    }
}

void SyncActionPool::skip_record_and_below(TwoWaySyncAction& action, const VNErrorPtr& error) {
  action.mSkip = true;
  action.mLock.reset();
  action.mErrors.push_back(error);
  const std::shared_ptr<SyncEntity> local = action.mLocal;
  const std::shared_ptr<SyncEntity> remote = action.mRemote;
  if (remote) skip_below_remote_path(remote->mPath);
  if (local) skip_below_local_path(local->mPath);
}

void SyncActionPool::skip_unreadable_and_reserved(const std::shared_ptr<SyncStateDatabase>& state) {
  const std::unordered_set<std::string> library_bundles = bundle_ids(&TwoWaySyncAction::mLocal);
  for (size_t i = 0; i < mActions.size(); ++i) {
    TwoWaySyncAction& action = mActions[i];
    // Not read in full: nothing at or below it is pulled, pushed or deleted.
    if (action.mLocal && action.mLocal->mListError) {
      skip_record_and_below(action, action.mLocal->mListError);
    } else if (action.mRemote && action.mRemote->mListError) {
      skip_record_and_below(action, action.mRemote->mListError);
    } else if (action.mLocal && action.mRemote && is_bundle_without_annotation(*action.mLocal, *action.mRemote) &&
               !is_bundle_missing_its_annotation(*action.mLocal, *action.mRemote, state)) {
      // Neither side is touched until the annotation is back or the
      // directory is gone; where this library synced the bundle to that
      // very directory, the push puts it back instead.
      skip_record_and_below(action, missing_annotation_error(action.mRemote->mPath));
    } else if (!action.mLocal && action.mRemote &&
               is_directory_of_moved_bundle(*action.mRemote, state, library_bundles)) {
      // Pulled as a folder, it would take the place of the bundle's record,
      // which waits there for the library's move to be pushed.
      skip_record_and_below(action, missing_annotation_error(action.mRemote->mPath));
    } else if (action.mRemote && action.mRemote->mTakesNoDescription &&
               (action.mAction == SyncAction::PUSH_UPDATE || action.mAction == SyncAction::PULL_UPDATE)) {
      action.mSkip = true;  // a folder's description only; its loose files name why
    } else if (action.mLocal && SyncOwnedNames::is_reserved(action.mLocal->mPath)) {
      // Pushed, such a name would be deleted as a leftover, refused by every
      // device or stand where the sync keeps its own files.
      skip_record_and_below(action, SyncOwnedNames::refusal(action.mLocal->mPath, false));
    }
  }
}

void SyncActionPool::hold_back_pushes_the_server_holds(const SyncEntityTree& local, const SyncEntityTree& remote,
                                                       const std::shared_ptr<SyncStateDatabase>& state) {
  // A server bundle this run leaves out stays where it is: a library bundle
  // of its id pushed as new would make the photo stand twice there (another
  // system moved it into a folder that cannot be read while this library
  // moved it too). So would one moved in the library while its server entry
  // cannot be read at all. It waits until the two pair. A bundle left out
  // for a name it holds was read all the same: its id counts.
  std::unordered_map<std::string, Path> left_out;
  for (const TwoWaySyncAction& action : mActions)
    if (action.mSkip && !action.mLocal && action.mRemote && action.mRemote->mType == SyncEntity::kTypeDataBundle &&
        !action.mRemote->mId.empty())
      left_out.emplace(action.mRemote->mId, action.mRemote->mPath);
  const DeletionProof proof(local, remote, state, library_root_, get_storage());
  for (TwoWaySyncAction& action : mActions) {
    if (action.mSkip || action.mAction != SyncAction::PUSH_NEW || action.mRemote || !action.mLocal) continue;
    if (action.mLocal->mType != SyncEntity::kTypeDataBundle) continue;
    // One its record pairs, gone from the server, waits as its deletion would, in those words.
    if (DeletionProof::pushes_what_the_server_lost(action)) continue;
    auto held = left_out.find(action.mLocal->mId);
    std::optional<Path> holder;
    if (held != left_out.end()) holder = held->second;
    else holder = proof.unreadable_origin(*action.mLocal, [this](const Path& path) { return get_local_path(path); });
    if (!holder) continue;
    const VNErrorPtr error =
        std::make_shared<VNError_Cloud_PushHeldBack>(action.mLocal->mPath.to_string(), holder->to_string());
    skip_record_and_below(action, error);
    // Its new folder, pushed empty, would give the server a second folder
    // of what it may hold unread (a folder renamed here, moved there).
    hold_back_folders_of_waiting({action.mLocal->mPath}, &TwoWaySyncAction::mLocal, error);
  }
}

void SyncActionPool::hold_back_pulls_the_library_holds() {
  // A library bundle paired (by its record or its name) with a server entry
  // that cannot be read now is still this library's photo of its id, and
  // that entry may be another one. Another system may have renamed the
  // server's photo while a newcomer took its old name: pulled as new from
  // there, the photo would stand twice in the library. It waits until the
  // unreadable entry reads and the two pair. So does one whose pair this
  // run leaves out (below a server folder that cannot be read, say, while
  // another device moved the folder's copy elsewhere).
  std::unordered_map<std::string, Path> paired_with_unreadable;
  for (const TwoWaySyncAction& action : mActions)
    if (action.mLocal && action.mRemote && (action.mRemote->mListError || action.mSkip) &&
        !action.mLocal->mListError && action.mLocal->mType == SyncEntity::kTypeDataBundle &&
        !action.mLocal->mId.empty())
      paired_with_unreadable.emplace(action.mLocal->mId, action.mLocal->mPath);
  if (paired_with_unreadable.empty()) return;
  for (TwoWaySyncAction& action : mActions) {
    if (action.mSkip || action.mAction != SyncAction::PULL_NEW || action.mLocal || !action.mRemote) continue;
    if (action.mRemote->mType != SyncEntity::kTypeDataBundle || action.mRemote->mId.empty()) continue;
    const auto held = paired_with_unreadable.find(action.mRemote->mId);
    if (held == paired_with_unreadable.end()) continue;
    const VNErrorPtr error =
        std::make_shared<VNError_Cloud_PullHeldBack>(action.mRemote->mPath.to_string(), held->second.to_string());
    skip_record_and_below(action, error);
    // Its new folder, pulled empty, would stand in the library for nothing.
    hold_back_folders_of_waiting({action.mRemote->mPath}, &TwoWaySyncAction::mRemote, error);
  }
}

void SyncActionPool::delete_folders_after_what_moves_out() {
  // A folder deleted as gone from the other side may hold an entry the plan
  // pairs with that side's entry elsewhere (the server renamed the folder
  // and it lost its description there, while an inner folder kept its own;
  // or the library renamed it while the server's could not be read, and
  // the new name went up as a folder of its own): deleted first, it would
  // take that entry along, into the deleted entries here or, on the server,
  // out of every other device. It goes last, once what moves out has moved.
  std::vector<size_t> last;
  for (size_t i = 0; i < mActions.size(); ++i) {
    const TwoWaySyncAction& action = mActions[i];
    const bool local_delete = action.mAction == SyncAction::DELETE_LOCAL && action.mLocal && !action.mRemote;
    const bool remote_delete = action.mAction == SyncAction::DELETE_REMOTE && action.mRemote && !action.mLocal;
    if (action.mSkip || (!local_delete && !remote_delete)) continue;
    const std::shared_ptr<SyncEntity>& doomed = local_delete ? action.mLocal : action.mRemote;
    if (doomed->mType != SyncEntity::kTypeFolder) continue;
    const Path folder = doomed->mPath;
    if (std::any_of(mActions.begin(), mActions.end(), [&](const TwoWaySyncAction& inner) {
          return !inner.mSkip && inner.mLocal && inner.mRemote &&
                 strictly_below(local_delete ? inner.mLocal : inner.mRemote, folder);
        }))
      last.push_back(i);
  }
  if (last.empty()) return;
  std::vector<TwoWaySyncAction> ordered;
  ordered.reserve(mActions.size());
  std::vector<bool> moved(mActions.size(), false);
  for (const size_t i : last) moved[i] = true;
  for (size_t i = 0; i < mActions.size(); ++i)
    if (!moved[i]) ordered.push_back(std::move(mActions[i]));
  for (const size_t i : last) ordered.push_back(std::move(mActions[i]));
  mActions = std::move(ordered);
  index_valid_ = false;
}

void SyncActionPool::meet_error_entities(const SyncEntityTree& local, const SyncEntityTree& remote,
                                         const std::shared_ptr<SyncStateDatabase>& state) {
  if (!state) return;
  std::vector<SyncStateDatabase::ErrorEntity> local_errors, remote_errors;
  for (const auto& [tree, errors] : {std::make_pair(&local, &local_errors), std::make_pair(&remote, &remote_errors)})
    for (const std::shared_ptr<SyncEntity>& entity : tree->get_entries())
      if (entity->mListError || !entity->mSubfolders.empty())
        for (const Path& path : DeletionProof::met_paths(*entity)) {
          if (path == entity->mPath && DeletionProof::is_unlistable(*entity))
            errors->emplace_back(path, true, entity->mFolderStamp);
          else
            errors->emplace_back(path);
        }
  state->meet_error_entities(local_errors, remote_errors, run_time_ ? *run_time_ : state->record_time());
}

void SyncActionPool::hold_back_unproven_deletions(const SyncEntityTree& local, const SyncEntityTree& remote,
                                                  const std::shared_ptr<SyncStateDatabase>& state) {
  if (!state) return;
  const DeletionProof proof(local, remote, state, library_root_, get_storage());
  const std::vector<std::optional<DeletionProof::HeldBack>> held = prove_deletions(mActions, proof);
  for (size_t i = 0; i < mActions.size(); ++i) {
    TwoWaySyncAction& action = mActions[i];
    // Below a folder held back, a record waits with it.
    if (!held[i] || action.mSkip) continue;
    const bool local_delete =
        action.mAction == SyncAction::DELETE_LOCAL || DeletionProof::pushes_what_the_server_lost(action);
    log_info("SyncActionPool", Logging::Sync, "deletion held back: " + held[i]->error->get_message());
    action.mAction = SyncAction::NOP;
    skip_record_and_below(action, held[i]->error);
    // A folder the run would make again on the other side, holding nothing
    // but what waits, waits too: made empty, it would stay behind once the
    // entry follows its move.
    const std::shared_ptr<SyncEntity>& kept = local_delete ? action.mLocal : action.mRemote;
    if (kept)
      hold_back_folders_of_waiting({kept->mPath}, local_delete ? &TwoWaySyncAction::mLocal : &TwoWaySyncAction::mRemote,
                                   held[i]->error);
    hold_back_other_places_of(local_delete ? action.mLocal : action.mRemote, local_delete, held[i]->error);
    if (!held[i]->namesake) continue;
    // The other kind's entry at its place waits too: pulled or pushed beside
    // it under another name, it would stand twice.
    for (TwoWaySyncAction& other : mActions) {
      const std::shared_ptr<SyncEntity>& side = local_delete ? other.mRemote : other.mLocal;
      const std::shared_ptr<SyncEntity>& counterpart = local_delete ? other.mLocal : other.mRemote;
      if (side && !counterpart && side->mPath == *held[i]->namesake && !other.mSkip)
        skip_record_and_below(other, held[i]->error);
    }
  }
  take_what_deleted_folders_hold();
}

void SyncActionPool::take_what_deleted_folders_hold() {
  // A folder deleted whole takes along what the plan left out below it (a
  // folder nested too deep, an entry that cannot be read or has a name the
  // sync keeps): into the deleted entries, or off the server. Named as not
  // synced, it would be named for what is gone.
  std::unordered_set<std::string> local_folders, remote_folders;
  for (const TwoWaySyncAction& action : mActions) {
    if (action.mSkip) continue;
    if (action.mAction == SyncAction::DELETE_LOCAL && action.mLocal && !action.mRemote &&
        action.mLocal->mType == SyncEntity::kTypeFolder)
      local_folders.insert(action.mLocal->mPath.to_string());
    if (action.mAction == SyncAction::DELETE_REMOTE && action.mRemote && !action.mLocal &&
        action.mRemote->mType == SyncEntity::kTypeFolder)
      remote_folders.insert(action.mRemote->mPath.to_string());
  }
  const auto below_one_of = [](const std::shared_ptr<SyncEntity>& entity,
                               const std::unordered_set<std::string>& folders) {
    if (!entity || folders.empty()) return false;
    for (Path above = entity->mPath.get_parent(); !above.empty(); above = above.get_parent())
      if (folders.count(above.to_string())) return true;
    return false;
  };
  for (TwoWaySyncAction& action : mActions)
    if (action.mSkip && !action.mErrors.empty() &&
        ((!action.mRemote && below_one_of(action.mLocal, local_folders)) ||
         (!action.mLocal && below_one_of(action.mRemote, remote_folders))))
      action.mErrors.clear();
}

void SyncActionPool::hold_back_other_places_of(const std::shared_ptr<SyncEntity>& kept, bool local_delete,
                                               const VNErrorPtr& error) {
  // What the held-back entry keeps on its side, the other side's new entries
  // of the same ids (found at another place, under a folder the run could
  // not pair) would give a second time.
  std::unordered_set<std::string> ids;
  std::vector<std::shared_ptr<SyncEntity>> open = {kept};
  while (!open.empty()) {
    const std::shared_ptr<SyncEntity> entity = open.back();
    open.pop_back();
    if (entity->mType == SyncEntity::kTypeDataBundle && !entity->mId.empty()) ids.insert(entity->mId);
    for (const std::weak_ptr<SyncEntity>& weak : entity->mChildren)
      if (const std::shared_ptr<SyncEntity> child = weak.lock()) open.push_back(child);
  }
  if (ids.empty()) return;
  std::vector<Path> waiting;
  for (TwoWaySyncAction& other : mActions) {
    const std::shared_ptr<SyncEntity>& side = local_delete ? other.mRemote : other.mLocal;
    const std::shared_ptr<SyncEntity>& counterpart = local_delete ? other.mLocal : other.mRemote;
    if (side && other.mSkip && strictly_below(counterpart, kept->mPath)) {
      waiting.push_back(side->mPath);  // paired with an entry inside the kept one, it waits with it
      continue;
    }
    if (other.mSkip || !side || counterpart || side->mType != SyncEntity::kTypeDataBundle || side->mListError) continue;
    if (!ids.count(side->mId)) continue;
    skip_record_and_below(other, error);
    waiting.push_back(side->mPath);
  }
  hold_back_folders_of_waiting(waiting, local_delete ? &TwoWaySyncAction::mRemote : &TwoWaySyncAction::mLocal, error);
}

void SyncActionPool::hold_back_folders_of_waiting(const std::vector<Path>& waiting, Side new_side,
                                                  const VNErrorPtr& error) {
  // A new folder that would hold nothing but what waits waits too: made
  // empty, it would stand in the way of the kept one's name.
  const Side kept_side = new_side == &TwoWaySyncAction::mLocal ? &TwoWaySyncAction::mRemote : &TwoWaySyncAction::mLocal;
  for (const Path& path : waiting)
    for (Path folder = path.get_parent(); !folder.empty(); folder = folder.get_parent()) {
      auto made = std::find_if(mActions.begin(), mActions.end(), [&](const TwoWaySyncAction& a) {
        return !a.mSkip && (a.*new_side) && !(a.*kept_side) && (a.*new_side)->mPath == folder;
      });
      if (made == mActions.end()) break;
      const bool all_wait = std::all_of(mActions.begin(), mActions.end(), [&](const TwoWaySyncAction& a) {
        return a.mSkip || !(a.*new_side) || !(a.*new_side)->mPath.is_below(folder);
      });
      if (!all_wait) break;
      skip_record_and_below(*made, error);
    }
}

int64_t SyncActionPool::get_newest_timestamp() const {
  int64_t newest = 0;
  for (const TwoWaySyncAction& action : mActions) {
    if (action.mLocal && action.mLocal->mTimestamp > newest) newest = action.mLocal->mTimestamp;
    if (action.mRemote && action.mRemote->mTimestamp > newest) newest = action.mRemote->mTimestamp;
  }
  return newest;
}

void SyncActionPool::ensure_index() const {
  if (index_valid_) return;
  by_remote_path_.clear();
  by_local_path_.clear();
  for (size_t i = 0; i < mActions.size(); ++i) {
    const TwoWaySyncAction& action = mActions[i];
    if (!action.mLocal || !action.mRemote) continue;
    by_remote_path_.emplace(action.mRemote->mPath.to_string(), i);
    by_local_path_.emplace(action.mLocal->mPath.to_string(), i);
  }
  index_valid_ = true;
}

bool SyncActionPool::is_paired_remote_path(const Path& path) const {
  ensure_index();
  return by_remote_path_.count(path.to_string()) > 0;
}

bool SyncActionPool::is_paired_local_path(const Path& path) const {
  ensure_index();
  return by_local_path_.count(path.to_string()) > 0;
}

bool SyncActionPool::is_unlisted_directory(const Path& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path.to_string(), ec))) return false;
  VNResult<DirectoryKind> kind = classify_directory(path);
  return kind.ok() && kind.value() == DirectoryKind::None;
}

bool SyncActionPool::holds_entries_of_its_own(const Path& path) {
  // A pull without the description leaves bundles and folders, and
  // directories of either; no deeper than the sync goes.
  constexpr int kDeepest = 64;
  std::vector<std::pair<Path, int>> open = {{path, 0}};
  while (!open.empty()) {
    const auto [directory, depth] = open.back();
    open.pop_back();
    if (depth > kDeepest) return true;
    std::error_code failed;
    for (auto at = std::filesystem::directory_iterator(directory.to_string(), failed);
         !failed && at != std::filesystem::directory_iterator(); at.increment(failed)) {
      const Path entry = directory / at->path().filename().string();
      const std::filesystem::file_status status = at->symlink_status(failed);
      if (failed) return true;
      if (!std::filesystem::is_directory(status)) {
        // The sync's own files here are those of any depth (a save's
        // temporary, a deletion mark), never those of the data root.
        if (!SyncOwnedNames::is_reserved(Path("folder") / at->path().filename().string())) return true;
        continue;
      }
      VNResult<DirectoryKind> kind = classify_directory(entry);
      if (!kind.ok()) return true;
      if (kind.value() == DirectoryKind::None) open.emplace_back(entry, depth + 1);
    }
    if (failed) return true;
  }
  return false;
}

Path SyncActionPool::get_local_path(const Path& remote_path) const {
  if (remote_path.empty()) return Path();
  ensure_index();
  auto found = by_remote_path_.find(remote_path.to_string());
  if (found != by_remote_path_.end()) return mActions[found->second].mLocal->mPath;
  return get_local_path(remote_path.get_parent()) / remote_path.get_last_part();
}

Path SyncActionPool::get_remote_path(const Path& local_path) const {
  if (local_path.empty()) return Path();
  ensure_index();
  auto found = by_local_path_.find(local_path.to_string());
  if (found != by_local_path_.end()) return mActions[found->second].mRemote->mPath;
  return get_remote_path(local_path.get_parent()) / local_path.get_last_part();
}

void SyncActionPool::rebase_local_paths(const Path& old_path, const Path& new_path) {
  rebase(&TwoWaySyncAction::mLocal, old_path, new_path);
}

void SyncActionPool::rebase_remote_paths(const Path& old_path, const Path& new_path) {
  rebase(&TwoWaySyncAction::mRemote, old_path, new_path);
}

void SyncActionPool::rebase(Side side, const Path& old_path, const Path& new_path) {
  for (TwoWaySyncAction& action : mActions) {
    const std::shared_ptr<SyncEntity>& entity = action.*side;
    if (entity && entity->mPath.is_below_or_equal(old_path)) entity->mPath = entity->mPath.rebase(old_path, new_path);
  }
  index_valid_ = false;
}

std::vector<std::weak_ptr<VNLock>> SyncActionPool::held_locks() const {
  std::vector<std::weak_ptr<VNLock>> held;
  for (const TwoWaySyncAction& action : mActions)
    if (action.mLock && action.mLock->is_held()) held.push_back(action.mLock);
  return held;
}

VNResult<Path> SyncActionPool::make_incoming_staging(const Path& root) {
  const Path staging_root = root / SyncOwnedNames::kIncomingStagingName;
  VNResult<std::string> made = ensure_directory(staging_root, false);
  if (!made.ok()) return made.get_error();
  constexpr int kLetters = 12;
  const Path staging = staging_root / random_alphanumeric_string(kLetters);
  VNResult<std::string> inner = create_directory(staging, false);
  if (!inner.ok()) return inner.get_error();
  return staging;
}

VNErrorPtr SyncActionPool::clear_incoming_staging(const Path& root) {
  const Path staging_root = root / SyncOwnedNames::kIncomingStagingName;
  if (!is_directory(staging_root)) return nullptr;
  return delete_directory_recursive(staging_root, true).get_error();
}

void SyncActionPool::release_incoming_staging(const Path& staging) {
  if (is_directory(staging)) (void)delete_directory_recursive(staging, true);
  // Removes only an empty directory: what another entry staged there stays.
  std::error_code ignored;
  std::filesystem::remove(staging.get_parent().to_string(), ignored);
}
