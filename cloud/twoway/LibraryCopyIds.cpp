#include "cloud/twoway/LibraryCopyIds.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "base/core/StringUtils.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/LocalScanOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/VNError_Cloud_CopyGivenNewId.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"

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

}  // namespace

std::vector<std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>>> LibraryCopyIds::find_copies(
    const SyncEntityTree& tree, const std::function<bool(const Path&)>& recorded) {
  std::map<std::string, std::vector<std::shared_ptr<SyncEntity>>> by_id;
  for (const std::shared_ptr<SyncEntity>& entity : tree.get_entries())
    if (entity->mType == SyncEntity::kTypeDataBundle && !entity->mId.empty() && !entity->mListError)
      by_id[entity->mId].push_back(entity);
  std::vector<std::pair<std::shared_ptr<SyncEntity>, std::shared_ptr<SyncEntity>>> copies;
  for (auto& [id, entities] : by_id) {
    if (entities.size() < 2) continue;
    std::sort(entities.begin(), entities.end(),
              [](const auto& a, const auto& b) { return a->mPath.to_string() < b->mPath.to_string(); });
    auto found = std::find_if(entities.begin(), entities.end(), [&](const auto& e) { return recorded(e->mPath); });
    // The recorded one keeps the id; without a record, the first in path order.
    const std::shared_ptr<SyncEntity> keeper = found != entities.end() ? *found : entities.front();
    for (const std::shared_ptr<SyncEntity>& entity : entities)
      if (entity != keeper && !recorded(entity->mPath)) copies.emplace_back(entity, keeper);
  }
  return copies;
}

namespace {

std::function<bool(const Path&)> recorded_in(const SyncStateDatabase& state) {
  return [&state](const Path& path) { return state.find_item_by_path(path).has_value(); };
}

}  // namespace

bool LibraryCopyIds::found_in(const Path& root, const SyncStateDatabase& state) {
  SyncEntityTree local;
  // A library that cannot be scanned holds none the run could renew.
  if (local.fill_from_local_storage(root.to_string(), LocalScanOptions())) return false;
  return !find_copies(local, recorded_in(state)).empty();
}

std::vector<std::pair<Path, VNErrorPtr>> LibraryCopyIds::renew(SyncEntityTree& local, const Path& root,
                                                               const SyncStateDatabase& state) {
  std::vector<std::pair<Path, VNErrorPtr>> renewed;
  for (const auto& [copy, keeper] : find_copies(local, recorded_in(state))) {
    VNErrorPtr failed = give_new_id(*copy, root);
    renewed.emplace_back(copy->mPath, failed ? failed
                                             : std::make_shared<VNError_Cloud_CopyGivenNewId>(copy->mPath.to_string(),
                                                                                              keeper->mPath.to_string()));
  }
  return renewed;
}
