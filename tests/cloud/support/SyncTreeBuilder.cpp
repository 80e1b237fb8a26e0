#include "cloud/support/SyncTreeBuilder.h"

#include <gtest/gtest.h>

#include "base/core/VNError_InternalError.h"

SyncTreeBuilder::SyncTreeBuilder() {
  auto root = std::make_shared<SyncEntity>();
  root->mUsersWithSyncAccess = {SyncEntity::kAnybody};
  tree_.add_entry(root);
  tree_.mRoot = root;
}

SyncTreeBuilder& SyncTreeBuilder::add(const std::string& path, int type, const std::string& id, int64_t timestamp) {
  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = Path(path);
  entity->mType = type;
  entity->mId = id;
  entity->mTimestamp = timestamp;
  entity->mTitle = entity->mPath.get_last_part();
  entity->mUsersWithSyncAccess = {SyncEntity::kAnybody};
  if (type == SyncEntity::kTypeDataBundle) {
    entity->mFiles = {{"image.jpg", "image/jpeg", false, {}}, {"annotation.vnm", SyncEntity::kAnnotationMime, true, {}}};
  } else if (!id.empty()) {
    entity->mHasIFD = true;
    entity->mFiles = {{"project.ifd", SyncEntity::kFolderDescriptionMime, true, {}}};
  }
  std::shared_ptr<SyncEntity> parent = tree_.find_entry(entity->mPath.get_parent());
  EXPECT_TRUE(parent) << "no parent for " << path;
  if (parent) {
    parent->mChildren.push_back(entity);
    entity->mParent = parent;
  }
  tree_.add_entry(entity);
  return *this;
}

SyncTreeBuilder& SyncTreeBuilder::folder(const std::string& path, const std::string& id, int64_t timestamp) {
  return add(path, SyncEntity::kTypeFolder, id, timestamp);
}

SyncTreeBuilder& SyncTreeBuilder::bundle(const std::string& path, const std::string& id, int64_t timestamp) {
  return add(path, SyncEntity::kTypeDataBundle, id, timestamp);
}

SyncTreeBuilder& SyncTreeBuilder::users(const std::string& path, std::vector<std::string> ids) {
  at(path)->mUsersWithSyncAccess = std::move(ids);
  return *this;
}

SyncTreeBuilder& SyncTreeBuilder::unreadable(const std::string& path) {
  at(path)->mListError = std::make_shared<VNError_InternalError>("unreadable " + path);
  return *this;
}

std::shared_ptr<SyncEntity> SyncTreeBuilder::at(const std::string& path) const {
  std::shared_ptr<SyncEntity> entity = tree_.find_entry(Path(path));
  EXPECT_TRUE(entity) << path;
  return entity;
}
