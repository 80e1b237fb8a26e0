#include "library/operations/MoveEntityLogic.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/FsScratch.h"
#include "library/support/TestImageLibrary.h"
#include "base/locks/DataLocker.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNError_Entity_CannotMove.h"

namespace {

class MoveEntityLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataCache::get_instance().remove_subtree(Path());
    TestImageLibrary::install().set_root(dir.path());
    listener = TestImageLibrary::install().entity_operation_listeners.subscribe(
        [this](ChangeOperation op) { records.push_back(op); });
    src = ProjectFolder::create(dir / "src", "Source").value();
    dst = ProjectFolder::create(dir / "dst", "Target").value();
  }
  void TearDown() override {
    listener.reset();
    DataCache::get_instance().remove_subtree(Path());
  }
  std::shared_ptr<DataBundle> bundle(const Path& path, const std::string& title) {
    auto made = DataBundle::create_new(path.to_string(), false).value();
    EXPECT_FALSE(made->set_title(title));
    return made;
  }

  FsScratchDir dir;
  std::vector<ChangeOperation> records;
  std::shared_ptr<std::function<void(ChangeOperation)>> listener;
  std::shared_ptr<ProjectFolder> src, dst;
};

TEST_F(MoveEntityLogicTest, MoveIntoTheSameFolderDoesNothingAndSendsNothing) {
  auto b = bundle(dir / "src" / "Wall", "Wall");
  MoveEntityLogic logic;
  logic.set_up(b, (dir / "src").to_string());
  logic.conflict_mode = 2;
  EXPECT_FALSE(logic.do_move());
  EXPECT_EQ(b->get_path(), dir / "src" / "Wall");
  EXPECT_TRUE(records.empty());
}

TEST_F(MoveEntityLogicTest, TakenNameGetsANumberAndOneRecordNamesBothPaths) {
  auto b = bundle(dir / "src" / "Wall", "Wall");
  fs_mkdir(dir / "dst" / "Wall");
  fs_write_text(dir / "dst" / "Wall" / "other", "y");
  MoveEntityLogic logic;
  logic.set_up(b, (dir / "dst").to_string());
  logic.conflict_mode = 2;
  ASSERT_FALSE(logic.do_move());
  EXPECT_EQ(b->get_path(), dir / "dst" / "Wall-2");
  EXPECT_TRUE(fs_exists(dir / "dst" / "Wall-2" / DataBundle::kAnnotationFileName));
  EXPECT_EQ(fs_read_text(dir / "dst" / "Wall" / "other"), "y");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].entity_kind, ChangeOperation::data_bundle);
  EXPECT_EQ(records[0].operation, ChangeOperation::path_changed);
  EXPECT_EQ(records[0].path, (dir / "dst" / "Wall-2").to_string());
  EXPECT_EQ(records[0].old_path, (dir / "src" / "Wall").to_string());
  EXPECT_EQ(records[0].origin, "MoveEntityLogic::do_move");
}

TEST_F(MoveEntityLogicTest, FailedMoveNamesTheOldPathWithOneCauseAndSendsNothing) {
  auto b = bundle(dir / "src" / "Wall", "Wall");
  fs_mkdir(dir / "dst" / "Wall");
  MoveEntityLogic logic;
  logic.set_up(b, (dir / "dst").to_string());
  logic.conflict_mode = 0;  // no check: the rename onto the taken directory fails
  fs_write_text(dir / "dst" / "Wall" / "keeps-it-full", "y");
  VNErrorPtr err = logic.do_move();
  ASSERT_TRUE(err);
  auto* cannot = dynamic_cast<const VNError_Entity_CannotMove*>(err.get());
  ASSERT_NE(cannot, nullptr);
  EXPECT_EQ(cannot->get_title(), (dir / "src" / "Wall").to_string());
  ASSERT_EQ(err->causes.size(), 1u);
  EXPECT_TRUE(err->causes[0]);
  EXPECT_EQ(b->get_path(), dir / "src" / "Wall");
  EXPECT_TRUE(fs_exists(dir / "src" / "Wall" / DataBundle::kAnnotationFileName));
  EXPECT_TRUE(records.empty());
}

TEST_F(MoveEntityLogicTest, FolderMovesWithItsContentInOneRecordAndLocksBelowFollow) {
  auto inner = ProjectFolder::create(dir / "src" / "Site", "Site").value();
  bundle(dir / "src" / "Site" / "Wall", "Wall");
  auto held = DataLocker::get_instance().lock(dir / "src" / "Site" / "Wall", LockMode::Shared, false, "lock:test");
  ASSERT_TRUE(held->is_held());
  MoveEntityLogic logic;
  logic.set_up(inner, (dir / "dst").to_string());
  ASSERT_FALSE(logic.do_move());
  EXPECT_TRUE(fs_exists(dir / "dst" / "Site" / "Wall" / DataBundle::kAnnotationFileName));
  EXPECT_FALSE(fs_exists(dir / "src" / "Site"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].entity_kind, ChangeOperation::project_folder);
  EXPECT_EQ(records[0].path, (dir / "dst" / "Site").to_string());
  EXPECT_EQ(records[0].old_path, (dir / "src" / "Site").to_string());
  EXPECT_EQ(DataLocker::get_instance().get_path(*held), dir / "dst" / "Site" / "Wall");
}

}  // namespace
