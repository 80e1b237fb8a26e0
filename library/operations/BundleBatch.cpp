#include "library/operations/BundleBatch.h"

#include <set>
#include <utility>

#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/StagedDirectory.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/VNLock.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibrary.h"

struct BundleBatch::Entry {
  std::unique_ptr<StagedDirectory> staged;  // null inside the staging of root
  int root = -1;                            // index of the staged entry holding this one
  std::shared_ptr<DataEntity> entity;
  std::string origin;
  std::shared_ptr<VNLock> claim;
  bool failed = false;
};

BundleBatch::BundleBatch(Flush flush) : flush_(flush) {}

BundleBatch::~BundleBatch() {
  for (auto& entry : entries_)
    if (entry->claim) entry->claim->release();
}

void BundleBatch::add_staged(std::unique_ptr<StagedDirectory> staged, const std::shared_ptr<DataEntity>& entity,
                             const std::string& origin, const std::shared_ptr<VNLock>& claim) {
  auto entry = std::make_unique<Entry>();
  entry->staged = std::move(staged);
  entry->entity = entity;
  entry->origin = origin;
  entry->claim = claim;
  entries_.push_back(std::move(entry));
  ++staged_count_;
}

void BundleBatch::add_inside(const std::shared_ptr<DataEntity>& entity, const std::string& origin,
                             const std::shared_ptr<VNLock>& claim) {
  const Path path = entity->get_path();
  int root = -1;
  for (size_t i = 0; i < entries_.size() && root < 0; ++i) {
    const StagedDirectory* staged = entries_[i]->staged.get();
    if (staged && path.is_below(staged->staging_path())) root = static_cast<int>(i);
  }
  auto entry = std::make_unique<Entry>();
  entry->root = root;
  entry->entity = entity;
  entry->origin = origin;
  entry->claim = claim;
  entries_.push_back(std::move(entry));
}

bool BundleBatch::is_staging(const Path& directory) const {
  for (const auto& entry : entries_) {
    const StagedDirectory* staged = entry->staged.get();
    if (staged && (directory == staged->staging_path() || directory.is_below(staged->staging_path()))) return true;
  }
  return false;
}

VNErrorPtr BundleBatch::flush_staged() {
  if (flush_ == Flush::file_system) {
    for (const auto& entry : entries_) {
      if (!entry->staged) continue;
      VNResult<void> synced = sync_file_system(entry->staged->staging_path());
      return synced.get_error();  // one file system holds the library
    }
    return nullptr;
  }
  for (const auto& entry : entries_) {
    if (!entry->staged) continue;
    VNResult<void> synced = sync_directory_tree(entry->staged->staging_path());
    if (synced.get_error()) return synced.get_error();
  }
  return nullptr;
}

void BundleBatch::fail_all(const VNErrorPtr& error) {
  for (auto& entry : entries_) failures_.push_back({entry->entity, error});
  for (auto& entry : entries_) {
    if (entry->staged) entry->staged->discard();
    if (entry->claim) entry->claim->release();
  }
  entries_.clear();
  staged_count_ = 0;
}

void BundleBatch::commit() {
  if (VNErrorPtr error = flush_staged()) {
    fail_all(error);
    return;
  }
  // Into place, each staged tree at once; then their folders to the disk.
  std::set<std::string> parents;
  for (auto& entry : entries_) {
    if (!entry->staged) continue;
    VNResult<void> published = entry->staged->publish();
    if (published.get_error()) {
      entry->failed = true;
      failures_.push_back({entry->entity, published.get_error()});
      entry->staged->discard();
      continue;
    }
    parents.insert(entry->staged->target_path().get_parent().to_string());
  }
  for (const std::string& parent : parents) (void)sync_path(Path(parent));

  for (auto& entry : entries_) {
    if (entry->root >= 0 && entries_[entry->root]->failed) entry->failed = true;
    if (entry->failed) continue;
    const bool is_bundle = entry->entity->is_data_bundle();
    if (entry->staged) {
      // A folder is in the cache at its staging path, with what was opened inside it.
      entry->entity->set_path(entry->staged->target_path());
    } else if (entry->root >= 0) {
      const StagedDirectory& root = *entries_[entry->root]->staged;
      const Path path = entry->entity->get_path();
      if (path.is_below(root.staging_path())) entry->entity->rebase_path(root.staging_path(), root.target_path());
    }
    // In front of whatever an earlier bundle of that path left in the cache.
    if (is_bundle && DataCache::get_instance().lookup(entry->entity->get_path()) != entry->entity)
      DataBundle::adopt(std::static_pointer_cast<DataBundle>(entry->entity));
  }
  std::vector<std::unique_ptr<Entry>> done;
  done.swap(entries_);
  staged_count_ = 0;
  for (auto& entry : done) {
    if (entry->claim) entry->claim->release();
    if (entry->failed || entry->origin.empty()) continue;
    ChangeOperation op(entry->entity->get_path().to_string(),
                       entry->entity->is_data_bundle() ? ChangeOperation::data_bundle : ChangeOperation::project_folder,
                       ChangeOperation::created, entry->origin);
    ImageLibrary::broadcast_entity_operation_notification(op);
  }
}

std::vector<BundleBatch::Failure> BundleBatch::take_failures() {
  std::vector<Failure> taken;
  taken.swap(failures_);
  return taken;
}
