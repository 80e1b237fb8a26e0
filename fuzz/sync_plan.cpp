// Bytes -> SyncEntityTree::load as the server's tree, planned against a
// fixed library tree and sync state with both option values. Every entity
// must be in exactly one record, no record may delete on a side what changed
// on that side (nor a folder inside which that side changed), and every
// path a pull would write must map below the library root.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/files/FilenameUtils.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"
#include "library/prefs/CompanyAccessSnapshot.h"

namespace {

void add(SyncEntityTree& tree, const std::string& path, int type, const std::string& id, int64_t timestamp) {
  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = Path(path);
  entity->mType = type;
  entity->mId = id;
  entity->mTimestamp = timestamp;
  entity->mUsersWithSyncAccess = {SyncEntity::kAnybody};
  if (!path.empty()) {
    std::shared_ptr<SyncEntity> parent = tree.find_entry(entity->mPath.get_parent());
    parent->mChildren.push_back(entity);
    entity->mParent = parent;
  } else {
    tree.mRoot = entity;
  }
  tree.add_entry(entity);
}

void fill_local(SyncEntityTree& tree) {
  add(tree, "", SyncEntity::kTypeFolder, "", 0);
  add(tree, "a", SyncEntity::kTypeFolder, "fa", 10);
  add(tree, "a/x", SyncEntity::kTypeDataBundle, "bx", 10);
  add(tree, "a/y", SyncEntity::kTypeDataBundle, "by", 20);
  add(tree, "b", SyncEntity::kTypeFolder, "", 10);
  add(tree, "b/z", SyncEntity::kTypeDataBundle, "bz", 5);
  add(tree, "d", SyncEntity::kTypeDataBundle, "", 10);
}

std::shared_ptr<SyncStateDatabase> fixed_state() {
  auto state = std::make_shared<SyncStateDatabase>("fuzz-plan");
  for (const char* path : {"a", "a/x", "a/y", "b", "b/z", "c", "c/w", "d"}) {
    SyncStateItem item;
    item.path = Path(path);
    item.local_path = item.path;
    item.remote_path = item.path;
    item.mod_time = 10;
    state->set_item(item);
  }
  return state;
}

bool is_changed(SyncEntityChange change) {
  return change == SyncEntityChange::MODIFIED || change == SyncEntityChange::NEW;
}

bool is_safe_relative(const Path& path) {
  const std::string& text = path.to_string();
  if (text.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    if (!is_safe_path_part(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
      return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

void check(const SyncActionPool& pool, const SyncEntityTree& local, const SyncEntityTree& remote) {
  std::map<const SyncEntity*, int> seen;
  const std::vector<TwoWaySyncAction>& actions = pool.get_actions();
  for (const TwoWaySyncAction& a : actions) {
    if (a.mLocal) ++seen[a.mLocal.get()];
    if (a.mRemote) ++seen[a.mRemote.get()];
  }
  for (const SyncEntityTree* tree : {&local, &remote})
    for (const auto& e : tree->get_entries())
      if (seen[e.get()] != 1) abort();
  for (size_t i = 0; i < actions.size(); ++i) {
    const TwoWaySyncAction& a = actions[i];
    if (a.mSkip) continue;
    const bool local_delete = a.mAction == SyncAction::DELETE_LOCAL;
    const bool remote_delete = a.mAction == SyncAction::DELETE_REMOTE;
    if (local_delete && is_changed(a.mLocalChange)) abort();
    if (remote_delete && is_changed(a.mRemoteChange)) abort();
    if (local_delete || remote_delete) {
      const std::shared_ptr<SyncEntity>& subject = local_delete ? a.mLocal : a.mRemote;
      for (const TwoWaySyncAction& b : actions) {
        const std::shared_ptr<SyncEntity>& side = local_delete ? b.mLocal : b.mRemote;
        if (side && side->mPath.is_below(subject->mPath) &&
            is_changed(local_delete ? b.mLocalChange : b.mRemoteChange))
          abort();
      }
    }
    if ((a.mAction == SyncAction::PULL_NEW || a.mAction == SyncAction::PULL_UPDATE) &&
        !is_safe_relative(pool.get_local_path(a.mRemote->mPath)))
      abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SyncEntityTree remote;
  if (remote.load(std::vector<uint8_t>(data, data + size))) return 0;
  SyncEntityTree local;
  fill_local(local);
  const std::shared_ptr<SyncStateDatabase> state = fixed_state();
  for (bool delete_on : {false, true}) {
    TwoWaySyncerOptions options;
    options.delete_local = delete_on;
    options.delete_remote = delete_on;
    SyncActionPool pool;
    pool.create_actions(local, remote, state, options, CompanyAccessSnapshot());
    check(pool, local, remote);
  }
  return 0;
}
