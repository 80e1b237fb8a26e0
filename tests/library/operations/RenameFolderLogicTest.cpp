#include "library/operations/RenameFolderLogic.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"

namespace rename_folder_logic_test {

using RenameFolderTest = OperationsTest;

std::string stored_title(const Path& path) {
  DataCache::get_instance().remove_subtree(path);
  return ProjectFolder::open(path, false).value()->get_title();
}

TEST_F(RenameFolderTest, NewTitlesAndTheirDirectories) {
  struct Case {
    const char* directory_before;
    const char* old_title;
    const char* new_title;
    const char* directory;
  };
  const Case cases[] = {
      {"Site", "Site", "Yard", "Yard"},
      {"Site_1", "Site 1", "Site_1", "Site_1-2"},  // its own directory counts as taken
      {"Plan", "Plan", "a/b", "a_b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.new_title);
    auto folder = ProjectFolder::create(dir / "src" / c.directory_before, c.old_title).value();
    records.clear();
    RenameFolderLogic logic(folder, c.new_title);
    RenameResult result = logic.rename();
    EXPECT_EQ(result.status, RenameResult::done);
    EXPECT_EQ(folder->get_path(), dir / "src" / c.directory);
    EXPECT_EQ(stored_title(dir / "src" / c.directory), c.new_title);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entity_kind, ChangeOperation::project_folder);
    EXPECT_EQ(records[0].operation, ChangeOperation::path_changed);
    EXPECT_EQ(records[0].path, (dir / "src" / c.directory).to_string());
    EXPECT_EQ(records[0].old_path, (dir / "src" / c.directory_before).to_string());
    EXPECT_EQ(records[0].origin, "RenameFolderLogic::rename/B");
  }
}

TEST_F(RenameFolderTest, UnchangedTitleTouchesNothingAndNoFreeNameKeepsTheTitle) {
  auto folder = ProjectFolder::create(dir / "src" / "odd-name", "Site").value();
  const std::string before = fs_read_text(folder->get_ifd_path());
  RenameFolderLogic same(folder, "Site");
  EXPECT_FALSE(same.title_exists_among_siblings(true));
  EXPECT_EQ(same.rename().status, RenameResult::done);
  EXPECT_EQ(fs_read_text(folder->get_ifd_path()), before);
  EXPECT_TRUE(records.empty());

  fs_mkdir(dir / "src" / "Roof");
  for (int n = 2; n <= 1000; ++n) fs_mkdir(dir / "src" / ("Roof-" + std::to_string(n)));
  RenameFolderLogic full(folder, "Roof");
  RenameResult result = full.rename();
  EXPECT_EQ(result.status, RenameResult::failed);
  EXPECT_NE(dynamic_cast<const VNError_ProjectFolder_CannotRenameFolder*>(result.error.get()), nullptr);
  EXPECT_EQ(stored_title(dir / "src" / "odd-name"), "Roof");
  EXPECT_EQ(record_lines(), (std::vector<std::string>{"0 6 src/odd-name RenameFolderLogic::rename/A"}));
}

// The parent refuses the rename: the title stays saved and is announced.
TEST_F(RenameFolderTest, ARefusedDirectoryRenameKeepsTheTitleAndAnnouncesIt) {
  auto folder = ProjectFolder::create(dir / "src" / "Site", "Site").value();
  give_to_unprivileged(dir / "src" / "Site");  // writable for the child; its parent is not
  const int code = fs_run_unprivileged([&] {
    RenameResult result = RenameFolderLogic(folder, "Roof").rename();
    if (result.status != RenameResult::title_only) return 1;
    if (!result.error || fs_chain_errno(result.error) != EACCES) return 2;
    if (folder->get_path() != dir / "src" / "Site") return 3;
    return record_lines() == std::vector<std::string>{"0 6 src/Site RenameFolderLogic::rename/A"} ? 0 : 4;
  });
  ASSERT_NE(code, -1) << "privileges could not be dropped";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(stored_title(dir / "src" / "Site"), "Roof");
  EXPECT_FALSE(fs_exists(dir / "src" / "Roof"));
}

}  // namespace rename_folder_logic_test
