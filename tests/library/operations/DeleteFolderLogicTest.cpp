#include "library/operations/DeleteFolderLogic.h"

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "library/support/TestImageLibrary.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

namespace {

class DeleteTest : public OperationsTest {
 protected:
  std::shared_ptr<DataBundle> canvas(const std::shared_ptr<ProjectFolder>& folder, const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.create_canvas(title).value();
    records.clear();
    return made;
  }
};

TEST_F(DeleteTest, MarkTwiceThenRestore) {
  auto b = canvas(src, "Wall");
  ASSERT_FALSE(DeleteFolderLogic::mark_delete_dataEntity(b));
  const int64_t first = b->get_deletion_timestamp();
  EXPECT_NE(first, 0);
  ASSERT_FALSE(b->set_deletion_timestamp(1000));  // an earlier mark
  ASSERT_FALSE(DeleteFolderLogic::mark_delete_dataEntity(b));
  EXPECT_EQ(b->get_deletion_timestamp(), 1000);
  EXPECT_EQ(record_lines(), (std::vector<std::string>{
                                "1 1 src/Wall DeleteFolderLogic::mark_delete_dataEntity/A",
                                "1 2 src/Wall DeleteFolderLogic::mark_delete_dataEntity/B",
                                "1 2 src/Wall DeleteFolderLogic::mark_delete_dataEntity/B",
                            }));
  records.clear();
  auto restored = undelete_entity(b);
  ASSERT_TRUE(restored.ok());
  EXPECT_TRUE(restored.value());
  EXPECT_EQ(b->get_deletion_timestamp(), 0);
  EXPECT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].operation, ChangeOperation::metadata_changed);
  records.clear();
  const std::string before = fs_read_text(b->get_path() / DataBundle::kAnnotationFileName);
  auto again = undelete_entity(b);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again.value());
  EXPECT_EQ(fs_read_text(b->get_path() / DataBundle::kAnnotationFileName), before);
  EXPECT_TRUE(records.empty());
}

TEST_F(DeleteTest, FinalDeletionRemovesTheTreeAndAnnouncesTheFolderOnly) {
  auto site = ProjectFolder::create(dir / "src" / "Site", "Site").value();
  canvas(site, "Wall");
  auto gone = canvas(site, "Gone");
  ASSERT_FALSE(gone->set_deletion_timestamp(1000));
  EXPECT_TRUE(folder_has_content(site));
  {
    // Under the caller's own recursive delete lock the content is seen only
    // when that lock is passed in; the lock stays the caller's.
    std::shared_ptr<VNLock> held =
        DataLocker::get_instance().lock(site->get_path(), LockMode::Exclusive, true, "lock:delete-entity");
    ASSERT_TRUE(held->is_held());
    EXPECT_FALSE(folder_has_content(site));
    EXPECT_TRUE(folder_has_content(site, {held}));
    EXPECT_TRUE(held->is_held());
  }
  records.clear();
  ASSERT_FALSE(DeleteFolderLogic::delete_final_dataEntity(site));
  EXPECT_FALSE(fs_exists(dir / "src" / "Site"));
  EXPECT_EQ(record_lines(), (std::vector<std::string>{
                                "0 3 src/Site DeleteFolderLogic::delete_final_dataEntity/A",
                                "0 4 src/Site DeleteFolderLogic::delete_final_dataEntity/B",
                            }));
  EXPECT_FALSE(folder_has_content(dst));
}

TEST_F(DeleteTest, AnEntryInUseIsNotRemovedUnlessTheCallerHoldsTheLock) {
  struct Case {
    const char* tag;
    LockMode mode;
    bool recursive;
    bool passed_in;  // the caller's own lock, in the disregard list
    bool removed;
  };
  const Case cases[] = {
      {"lock:editor", LockMode::Shared, false, false, false},
      {"lock:rendering", LockMode::Shared, false, false, false},
      {"lock:syncer", LockMode::Exclusive, true, false, false},
      {"lock:syncer", LockMode::Exclusive, true, true, true},
      {"lock:delete-entity", LockMode::Exclusive, false, true, true},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.passed_in ? " passed in" : ""));
    auto b = canvas(src, "B" + std::to_string(round++));
    auto other = DataLocker::get_instance().lock(b->get_path(), c.mode, c.recursive, c.tag);
    ASSERT_TRUE(other->is_held());
    std::vector<std::weak_ptr<VNLock>> held;
    if (c.passed_in) held.push_back(other);
    VNErrorPtr err = DeleteFolderLogic::delete_final_dataEntity(b, held);
    EXPECT_EQ(fs_exists(b->get_path()), !c.removed);
    if (c.removed) {
      EXPECT_FALSE(err);
      EXPECT_EQ(records.size(), 2u);
    } else {
      auto* refused = dynamic_cast<const VNError_CannotLockPath*>(err.get());
      ASSERT_NE(refused, nullptr);
      EXPECT_EQ(refused->get_blocking_tag(), c.tag);
      EXPECT_EQ(refused->get_path(), b->get_path().to_string());
      EXPECT_TRUE(records.empty());
    }
    other->release();
  }
}

TEST_F(DeleteTest, PurgeRemovesThroughTheFinalDeletion) {
  auto b = canvas(src, "Old");
  ASSERT_FALSE(b->set_deletion_timestamp(1000));
  DeleteFolderLogic::install_final_removal(TestImageLibrary::install());
  ASSERT_FALSE(TestImageLibrary::install().purge_deleted_entries(0));
  EXPECT_FALSE(fs_exists(dir / "src" / "Old"));
  EXPECT_EQ(record_lines(), (std::vector<std::string>{
                                "1 3 src/Old DeleteFolderLogic::delete_final_dataEntity/A",
                                "1 4 src/Old DeleteFolderLogic::delete_final_dataEntity/B",
                            }));
  TestImageLibrary::install().set_final_removal(nullptr);
}

}  // namespace
