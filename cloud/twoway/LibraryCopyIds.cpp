#include "cloud/twoway/LibraryCopyIds.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "base/core/StringUtils.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/LocalScanOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/VNError_Cloud_CopyGivenNewId.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"

namespace {

// Writes a new id into the bundle of entity and takes it into the entity.
VNErrorPtr give_new_id(SyncEntity& entity, const Path& root) {
  VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(Path::join(root, entity.mPath).to_string());
  if (!opened.ok()) return opened.get_error();
  const std::shared_ptr<DataBundle> bundle = opened.value();
  std::shared_ptr<VNMFile> annotation = bundle->get_vnm_file();
  if (!annotation) return bundle->get_load_error();
  annotation->id = generate_entity_id();
  annotation->mark_modified();
  if (VNErrorPtr failed = bundle->write_vnm_file()) return failed;
  entity.mId = annotation->id;
  // The write stamped a later time: the push and its record must carry it,
  // or the next run takes the copy for edited again, and every other device
  // that pulled it meanwhile for a conflict within one second.
  entity.mTimestamp = annotation->last_modification;
  return nullptr;
}

// Writes a new id into the folder description of entity and takes it into the entity.
VNErrorPtr give_folder_new_id(SyncEntity& entity, const Path& root) {
  VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(Path::join(root, entity.mPath), false);
  if (!opened.ok()) return opened.get_error();
  const std::shared_ptr<ProjectFolder> folder = opened.value();
  const std::shared_ptr<IFDFile> description = folder->get_ifd();
  if (!description) return nullptr;
  description->id = generate_entity_id();
  if (VNResult<void> written = folder->write_ifd(); written.get_error()) return written.get_error();
  entity.mId = description->id;
  // The stamped time, as for a bundle: the push and its record carry it.
  entity.mTimestamp = description->last_modification;
  return nullptr;
}

// Whether a library folder's record pairs it: one that knows another id is
// another folder's (moved away, a file manager's copy put at its place).
bool folder_record_pairs(const SyncStateDatabase& state, const SyncEntity& folder) {
  const std::optional<SyncStateItem> item = state.find_item_by_path(folder.mPath);
  return !item || item->id.empty() || item->id == folder.mId;
}

// Whether a server entity that cannot be read may hold place, below it. A
// bundle-kind one keeps what its listing showed (a torn folder whose photo
// moved out shows only what is left in it): the place is there only when
// a subfolder on the way is. Any other, or one that kept nothing, or could
// not be listed, may hold anything.
bool may_hold(const SyncEntity& error, const Path& place) {
  if (error.mType != SyncEntity::kTypeDataBundle || error.mUnlistable || error.mFiles.empty()) return true;
  Path next = place;
  while (!next.empty() && next.get_parent() != error.mPath) next = next.get_parent();
  const std::string name = next.get_last_part();
  return std::any_of(error.mSubfolders.begin(), error.mSubfolders.end(),
                     [&](const Path& subfolder) { return subfolder.get_last_part() == name; });
}

}  // namespace

LibraryCopyIds::Copies LibraryCopyIds::find_copies(const SyncEntityTree& tree,
                                                   const std::function<bool(const Path&)>& recorded,
                                                   const std::function<bool(const SyncEntity&)>& pairs, int kind,
                                                   bool all_but_one) {
  // The bundles sorted by id, so that one id's stand side by side: no map
  // of every id (and no copy of each) for a tree that mostly holds none twice.
  std::vector<const std::shared_ptr<SyncEntity>*> bundles;
  bundles.reserve(tree.get_entries().size());
  for (const std::shared_ptr<SyncEntity>& entity : tree.get_entries())
    if (entity->mType == kind && !entity->mId.empty() && !entity->mListError && !entity->mPath.empty() &&
        (kind == SyncEntity::kTypeDataBundle || entity->mHasIFD))
      bundles.push_back(&entity);
  std::stable_sort(bundles.begin(), bundles.end(),
                   [](const auto* a, const auto* b) { return (*a)->mId < (*b)->mId; });
  const auto standing = [&](const std::shared_ptr<SyncEntity>& e) {
    return recorded(e->mPath) && (!pairs || pairs(*e));
  };
  Copies copies;
  for (size_t begin = 0, end = 0; begin < bundles.size(); begin = end) {
    for (end = begin + 1; end < bundles.size() && (*bundles[end])->mId == (*bundles[begin])->mId;) ++end;
    if (end - begin < 2) continue;
    std::vector<std::shared_ptr<SyncEntity>> entities;
    for (size_t i = begin; i < end; ++i) entities.push_back(*bundles[i]);
    std::sort(entities.begin(), entities.end(),
              [](const auto& a, const auto& b) { return a->mPath.to_string() < b->mPath.to_string(); });
    // The recorded one that pairs keeps the id; else a recorded one; else the first in path order.
    auto found = std::find_if(entities.begin(), entities.end(), standing);
    if (found == entities.end())
      found = std::find_if(entities.begin(), entities.end(), [&](const auto& e) { return recorded(e->mPath); });
    const std::shared_ptr<SyncEntity> keeper = found != entities.end() ? *found : entities.front();
    for (const std::shared_ptr<SyncEntity>& entity : entities)
      if (entity != keeper && (all_but_one || !standing(entity))) copies.emplace_back(entity, keeper);
  }
  return copies;
}

namespace {

// Whether the sync state records the library path: at its own place, or
// below a folder the user moved since, at the place that folder's record
// names, where the records of a library move wait for the run. A folder
// whose old place still holds one of its id was copied there, not moved.
std::function<bool(const Path&)> recorded_in(const SyncStateDatabase& state, const SyncEntityTree& local) {
  // Made on first use: most runs hold no id twice.
  auto places = std::make_shared<std::optional<std::unordered_map<std::string, Path>>>();
  return [&state, &local, places](const Path& path) {
    if (state.find_item_by_path(path)) return true;
    for (Path above = path.get_parent(); !above.empty(); above = above.get_parent()) {
      const std::shared_ptr<SyncEntity> folder = local.find_entry(above);
      if (!folder || folder->mType != SyncEntity::kTypeFolder || folder->mId.empty()) continue;
      if (state.find_item_by_path(above)) return false;
      if (!*places) {
        places->emplace();
        for (const SyncStateItem& item : state.get_items())
          if (!item.id.empty()) (*places)->emplace(item.id, item.path);
      }
      const auto recorded = (*places)->find(folder->mId);
      if (recorded == (*places)->end()) continue;
      const std::shared_ptr<SyncEntity> still = local.find_entry(recorded->second);
      if (still && still->mId == folder->mId) return false;
      return state.find_item_by_path(path.rebase(above, recorded->second)).has_value();
    }
    return false;
  };
}

}  // namespace

bool LibraryCopyIds::found_in(const Path& root, const SyncStateDatabase& state) {
  SyncEntityTree local;
  // A library that cannot be scanned holds none the run could renew.
  if (local.fill_from_local_storage(root.to_string(), LocalScanOptions())) return false;
  if (!find_copies(local, recorded_in(state, local)).empty()) return true;
  const auto pairs = [&state](const SyncEntity& folder) { return folder_record_pairs(state, folder); };
  return !find_copies(local, recorded_in(state, local), pairs, SyncEntity::kTypeFolder).empty();
}

LibraryCopyIds::Copies LibraryCopyIds::find_library_copies(const SyncEntityTree& local, const SyncEntityTree& remote,
                                                           const SyncStateDatabase& state) {
  // What tells which of one id's bundles pairs, made only once an id stands
  // twice: most runs meet none.
  struct Tables {
    std::set<std::string> on_server;                // the ids the server holds readable
    std::map<std::string, int64_t> latest_at;       // the latest sync of each server place a record names
    std::map<std::string, int64_t> latest_of_id;    // of each id among the library's recorded bundles
    std::map<std::string, int64_t> latest_read_of_id;  // of those whose server place reads with the id
  };
  std::optional<Tables> tables;
  const auto made = [&]() -> Tables& {
    if (tables) return *tables;
    tables.emplace();
    for (const std::shared_ptr<SyncEntity>& entity : remote.get_entries())
      if (entity->mType == SyncEntity::kTypeDataBundle && !entity->mId.empty() && !entity->mListError)
        tables->on_server.insert(entity->mId);
    for (const SyncStateItem& item : state.get_items()) {
      int64_t& latest = tables->latest_at[item.remote_path.to_string()];
      latest = std::max(latest, item.last_sync);
    }
    for (const std::shared_ptr<SyncEntity>& entity : local.get_entries())
      if (entity->mType == SyncEntity::kTypeDataBundle && !entity->mId.empty() && !entity->mListError)
        if (const std::optional<SyncStateItem> item = state.find_item_by_path(entity->mPath)) {
          int64_t& latest = tables->latest_of_id[entity->mId];
          latest = std::max(latest, item->last_sync);
          const std::shared_ptr<SyncEntity> there = remote.find_entry(item->remote_path);
          if (there && !there->mListError && there->mId == entity->mId) {
            int64_t& read = tables->latest_read_of_id[entity->mId];
            read = std::max(read, item->last_sync);
          }
        }
    return *tables;
  };
  const std::function<bool(const Path&)> recorded = recorded_in(state, local);
  const auto pairs = [&](const SyncEntity& entity) {
    const std::optional<SyncStateItem> item = state.find_item_by_path(entity.mPath);
    if (!item) return true;
    // A record of another id is another photo's: the one recorded moved
    // away, and a file manager's copy took its place.
    if (entity.is_photo_other_than(item->id)) return false;
    Tables& t = made();
    // A server place synced since to another library place (the photo
    // pulled again beside this one, deleted here, then restored) is that one's.
    if (t.latest_at[item->remote_path.to_string()] > item->last_sync) return false;
    // With the id nowhere the server can show, the place synced last is the
    // photo's: an earlier one is a place it left (deleted here while another
    // device moved it, pulled at its new place, then restored).
    if (!t.on_server.count(entity.mId)) return item->last_sync >= t.latest_of_id[entity.mId];
    // What stands at the record's server place, or above it, and cannot be
    // read may still be it, unless its listing shows nothing on the way
    // there, or a later record finds the photo readable at its own place
    // (deleted here while another device moved it, pulled there, then restored).
    for (Path at = item->remote_path;; at = at.get_parent()) {
      const std::shared_ptr<SyncEntity> there = remote.find_entry(at);
      if (there && there->mListError && t.latest_read_of_id[entity.mId] > item->last_sync) return false;
      if (there && there->mListError) return at == item->remote_path || may_hold(*there, item->remote_path);
      if (there && at == item->remote_path) return there->mId.empty() || there->mId == entity.mId;
      if (there || at.empty()) return false;
    }
  };
  return find_copies(local, recorded, pairs);
}

std::vector<std::pair<Path, VNErrorPtr>> LibraryCopyIds::renew(SyncEntityTree& local, const SyncEntityTree& remote,
                                                               const Path& root, const SyncStateDatabase& state) {
  std::vector<std::pair<Path, VNErrorPtr>> renewed;
  for (const auto& [copy, keeper] : find_library_copies(local, remote, state)) {
    VNErrorPtr failed = give_new_id(*copy, root);
    renewed.emplace_back(copy->mPath, failed ? failed
                                             : std::make_shared<VNError_Cloud_CopyGivenNewId>(copy->mPath.to_string(),
                                                                                              keeper->mPath.to_string()));
  }
  // A file manager's copy of a folder carries its description, and with it its id.
  const auto pairs = [&state](const SyncEntity& folder) { return folder_record_pairs(state, folder); };
  for (const auto& [copy, keeper] : find_copies(local, recorded_in(state, local), pairs, SyncEntity::kTypeFolder)) {
    VNErrorPtr failed = give_folder_new_id(*copy, root);
    renewed.emplace_back(copy->mPath, failed ? failed
                                             : std::make_shared<VNError_Cloud_CopyGivenNewId>(
                                                   copy->mPath.to_string(), keeper->mPath.to_string(), false, true));
  }
  return renewed;
}
