#include "library/operations/RenameDataBundleLogic.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNError_DataBundle_CannotRenameFolder.h"

namespace {

class RenameTest : public OperationsTest {
 protected:
  std::shared_ptr<DataBundle> canvas(const std::shared_ptr<ProjectFolder>& folder, const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.create_canvas(title);
    EXPECT_TRUE(made.ok());
    records.clear();
    return made.value();
  }
  std::string stored_title(const Path& path) {
    DataCache::get_instance().remove_subtree(path);
    return DataBundle::open(path.to_string()).value()->get_title();
  }
};

TEST_F(RenameTest, NewTitlesAndTheirDirectories) {
  struct Case {
    const char* old_title;
    const char* new_title;
    const char* directory;  // after the rename
  };
  const Case cases[] = {
      {"Wall", "Floor", "Floor"},
      {"Wall 1", "Wall_1", "Wall_1-2"},  // its own directory counts as taken
      {"Plan", "a/b", "a_b"},
      {"Door", "Wall", "Wall"},  // a title, not a directory, of a sibling is no clash
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.new_title);
    const std::string name = "f" + std::to_string(round++);
    auto folder = ProjectFolder::create(dir / name, name).value();
    auto b = canvas(folder, c.old_title);
    const Path before = b->get_path();
    if (std::string(c.new_title) == "Wall") canvas(folder, "Something")->set_title("Wall");
    records.clear();
    RenameDataBundleLogic logic(b, c.new_title);
    EXPECT_TRUE(logic.title_changed);
    RenameResult result = logic.rename();
    EXPECT_EQ(result.status, RenameResult::done);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(b->get_path(), dir / name / c.directory);
    EXPECT_FALSE(fs_exists(before));
    EXPECT_EQ(stored_title(dir / name / c.directory), c.new_title);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].operation, ChangeOperation::path_changed);
    EXPECT_EQ(records[0].entity_kind, ChangeOperation::data_bundle);
    EXPECT_EQ(records[0].path, (dir / name / c.directory).to_string());
    EXPECT_EQ(records[0].old_path, before.to_string());
    EXPECT_EQ(records[0].origin, "RenameDataBundleLogic::rename/B");
  }
}

TEST_F(RenameTest, UnchangedTitleTouchesNothing) {
  auto b = canvas(dst, "Wall");
  ASSERT_FALSE(b->rename_folder("other-name"));
  const std::string before = fs_read_text(b->get_path() / DataBundle::kAnnotationFileName);
  RenameDataBundleLogic logic(b, "Wall");
  EXPECT_FALSE(logic.title_changed);
  EXPECT_FALSE(logic.title_exists_among_siblings(true));
  EXPECT_EQ(logic.rename().status, RenameResult::done);
  EXPECT_EQ(b->get_path(), dir / "dst" / "other-name");
  EXPECT_EQ(fs_read_text(b->get_path() / DataBundle::kAnnotationFileName), before);
  EXPECT_TRUE(records.empty());
}

TEST_F(RenameTest, NoFreeDirectoryNameKeepsTheTitleAndAnnouncesIt) {
  auto b = canvas(dst, "Wall");
  fs_mkdir(dir / "dst" / "Roof");
  for (int n = 2; n <= 1000; ++n) fs_mkdir(dir / "dst" / ("Roof-" + std::to_string(n)));
  RenameDataBundleLogic logic(b, "Roof");
  RenameResult result = logic.rename();
  EXPECT_EQ(result.status, RenameResult::failed);
  ASSERT_TRUE(result.error);
  EXPECT_NE(dynamic_cast<const VNError_DataBundle_CannotRenameFolder*>(result.error.get()), nullptr);
  EXPECT_EQ(result.error->causes.size(), 1u);
  EXPECT_EQ(b->get_path(), dir / "dst" / "Wall");
  EXPECT_EQ(stored_title(dir / "dst" / "Wall"), "Roof");
  EXPECT_EQ(record_lines(), (std::vector<std::string>{"1 6 dst/Wall RenameDataBundleLogic::rename/A"}));
}

// The parent refuses the rename: the title stays saved and is announced.
TEST_F(RenameTest, ARefusedDirectoryRenameKeepsTheTitleAndAnnouncesIt) {
  auto b = canvas(dst, "Wall");
  give_to_unprivileged(dir / "dst" / "Wall");  // writable for the child; its parent is not
  const int code = fs_run_unprivileged([&] {
    RenameResult result = RenameDataBundleLogic(b, "Roof").rename();
    if (result.status != RenameResult::title_only) return 1;
    if (!result.error || fs_chain_errno(result.error) != EACCES) return 2;
    if (b->get_path() != dir / "dst" / "Wall") return 3;
    return record_lines() == std::vector<std::string>{"1 6 dst/Wall RenameDataBundleLogic::rename/A"} ? 0 : 4;
  });
  ASSERT_NE(code, -1) << "privileges could not be dropped";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(stored_title(dir / "dst" / "Wall"), "Roof");
  EXPECT_FALSE(fs_exists(dir / "dst" / "Roof"));
}

TEST_F(RenameTest, SiblingTitles) {
  auto b = canvas(dst, "Wall");
  auto gone = canvas(dst, "Gone");
  gone->get_vnm_file()->deletion_time = 1000;
  ASSERT_FALSE(gone->write_vnm_file());
  ASSERT_TRUE(ProjectFolder::create(dir / "dst" / "sub", "Site").ok());
  struct Case {
    const char* title;
    bool ignore_deleted;
    bool expected;
  };
  const Case cases[] = {
      {"Gone", false, true}, {"Gone", true, false}, {"Site", true, true},
      {"site", true, false}, {"Wall ", true, false}, {"Nothing", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RenameDataBundleLogic logic(b, c.title);
    EXPECT_EQ(logic.title_exists_among_siblings(c.ignore_deleted), c.expected);
  }
}

}  // namespace
