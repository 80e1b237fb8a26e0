#include "library/operations/DuplicateFolderLogic.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OperationsFixture.h"
#include "support/TestTranslations.h"
#include "base/core/VNError.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DuplicateLogicCallback.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "base/files/Directory.h"

namespace {

class Reports : public DuplicateLogicCallback {
 public:
  void on_progress(int32_t processed, int32_t errors, int32_t found) override {
    lines.push_back("progress " + std::to_string(processed) + " " + std::to_string(errors) + " " +
                    std::to_string(found));
    if (cancel_after > 0 && --cancel_after == 0) logic->cancel = true;
  }
  void on_error(const std::shared_ptr<const VNError>&) override { lines.push_back("error"); }
  std::vector<std::string> lines;
  DuplicateFolderLogic* logic = nullptr;
  int cancel_after = 0;  // sets cancel at this progress report
};

class DuplicateTest : public OperationsTest {
 protected:
  std::shared_ptr<DataBundle> canvas(const std::shared_ptr<ProjectFolder>& folder, const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    return logic.create_canvas(title).value();
  }
  ScopedTranslationPool texts{{"filename-copy-tag", "copy"}};
};

TEST_F(DuplicateTest, FolderTreeCopiedWithTagOnTopOnlyAndReportsInOrder) {
  auto site = ProjectFolder::create(dir / "src" / "Site_A", "Site A").value();
  site->get_ifd()->has_number = true;
  site->get_ifd()->number = 4;
  ASSERT_TRUE(site->write_ifd().ok());
  canvas(site, "Wall");
  auto inner = ProjectFolder::create(dir / "src" / "Site_A" / "Roof", "Roof").value();
  auto gone = canvas(inner, "Old");
  ASSERT_FALSE(gone->set_deletion_timestamp(1000));
  records.clear();

  DuplicateFolderLogic logic;
  Reports reports;
  ASSERT_TRUE(logic.add_entity(site).ok());
  logic.duplicate_all(&reports, true);
  const Path copy = dir / "src" / "Site_A-copy";
  DataCache::get_instance().remove_subtree(Path());
  auto reopened = ProjectFolder::open(copy, false);
  ASSERT_TRUE(reopened.ok());
  EXPECT_EQ(reopened.value()->get_title(), "Site A-copy");
  EXPECT_NE(reopened.value()->get_ifd()->id, site->get_ifd()->id);
  EXPECT_EQ(reopened.value()->get_ifd()->number, 4);
  EXPECT_TRUE(fs_exists(copy / "Wall" / DataBundle::kAnnotationFileName));
  EXPECT_TRUE(fs_exists(copy / "Roof" / "Old" / DataBundle::kAnnotationFileName));
  EXPECT_EQ(logic.processed, 4);
  EXPECT_EQ(logic.errors, 0);
  // Listing order inside a folder is the directory's; the totals and the end are fixed.
  ASSERT_FALSE(reports.lines.empty());
  EXPECT_EQ(reports.lines.back(), "progress 4 0 4");
  EXPECT_EQ(records.size(), 4u);
  int folders_created = 0;
  for (const auto& r : records) {
    EXPECT_EQ(r.operation, ChangeOperation::created);
    if (r.entity_kind == ChangeOperation::project_folder) {
      ++folders_created;
      EXPECT_EQ(r.origin, "DuplicateFolderLogic::duplicate_project_folder_nonrecursive");
    }
  }
  EXPECT_EQ(folders_created, 2);
}

TEST_F(DuplicateTest, CopyNamesNeverDoubleTheTag) {
  struct Case {
    const char* title;
    const char* directory;
  };
  fs_mkdir(dir / "dst" / "Site_A-copy");
  fs_mkdir(dir / "dst" / "Site_A-copy-2");
  const Case cases[] = {{"Site A-copy-2", "Site_A-copy-3"}, {"Site A", "Site_A-copy-4"}, {"Plan", "Plan-copy"}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto source = ProjectFolder::create(dir / "src" / ("s" + std::to_string(round++)), c.title).value();
    DuplicateFolderLogic logic;
    auto made = logic.duplicate_project_folder_nonrecursive(source, dst, true);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.value()->get_path(), dir / "dst" / c.directory);
  }
}

TEST_F(DuplicateTest, WithoutAnnotationsTheCopyLosesItsElements) {
  auto b = canvas(src, "Wall");
  b->get_vnm_file()->document()["elements"] = nlohmann::json::array({{{"class", "unknown-x"}}});
  ASSERT_FALSE(b->write_vnm_file());
  DuplicateFolderLogic logic;
  logic.copy_annotations = false;
  auto copy = logic.duplicate_bundle(src, b, true);
  ASSERT_TRUE(copy.ok()) << copy.get_error()->get_message();
  DataCache::get_instance().remove_subtree(copy.value()->get_path());
  auto reread = DataBundle::open(copy.value()->get_path().to_string()).value();
  EXPECT_TRUE(reread->get_vnm_file()->document()["elements"].empty());
}

TEST_F(DuplicateTest, CancelAndStopOnErrorEndTheRun) {
  auto site = ProjectFolder::create(dir / "src" / "Site", "Site").value();
  for (const char* t : {"a", "b", "c"}) canvas(site, t);
  {
    DuplicateFolderLogic logic;
    Reports reports;
    reports.logic = &logic;
    reports.cancel_after = 1;  // after the first bundle of the folder
    ASSERT_TRUE(logic.add_entity(site).ok());
    logic.duplicate_all(&reports, true);
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"progress 2 0 4"}));  // nothing after the cancel
    EXPECT_EQ(fs_names(dir / "src" / "Site-copy").size(), 2u);  // description and one bundle
  }
  {
    // A source bundle whose folder vanished fails; with stop_on_error once.
    auto lost = canvas(src, "Lost");
    auto kept = canvas(src, "Kept");
    ASSERT_TRUE(delete_directory_recursive(lost->get_path(), true).ok());
    DuplicateFolderLogic logic;
    Reports reports;
    ASSERT_TRUE(logic.add_entity(lost).ok());
    ASSERT_TRUE(logic.add_entity(kept).ok());
    logic.duplicate_all(&reports, true);
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"error"}));
    EXPECT_FALSE(fs_exists(dir / "src" / "Kept-copy"));
    // Without stop_on_error the run goes on.
    DuplicateFolderLogic go_on;
    Reports more;
    ASSERT_TRUE(go_on.add_entity(lost).ok());
    ASSERT_TRUE(go_on.add_entity(kept).ok());
    go_on.duplicate_all(&more, false);
    EXPECT_EQ(more.lines, (std::vector<std::string>{"error", "progress 1 1 2", "progress 2 1 2"}));
    EXPECT_TRUE(fs_exists(dir / "src" / "Kept-copy"));
  }
  // A null callback duplicates without reports.
  DuplicateFolderLogic quiet;
  ASSERT_TRUE(quiet.add_entity(site).ok());
  quiet.duplicate_all(nullptr, true);
  EXPECT_EQ(quiet.processed, 4);
}

// A subfolder that cannot be read is one error of the listing: with
// stop_on_error nothing of the folder's content is copied, else the rest is.
TEST_F(DuplicateTest, AnUnreadableSubfolderFailsAloneOrStopsTheRun) {
  auto site = ProjectFolder::create(dir / "src" / "Site", "Site").value();
  canvas(site, "a");
  canvas(site, "b");
  auto locked = ProjectFolder::create(dir / "src" / "Site" / "Locked", "Locked").value();
  canvas(locked, "inside");
  give_to_unprivileged(dir / "src");
  ASSERT_EQ(chmod((dir / "src" / "Site" / "Locked").to_string().c_str(), 0), 0);
  fs_mkdir(dir / "out", 0777);
  ASSERT_EQ(chmod((dir / "out").to_string().c_str(), 0777), 0);
  const int code = fs_run_unprivileged([&] {
    for (bool stop : {true, false}) {
      DuplicateFolderLogic logic;
      Reports reports;
      if (!logic.add_entity(site).ok()) return 1;
      logic.duplicate_all(&reports, stop);
      std::string text;
      for (const std::string& line : reports.lines) text += line + "\n";
      fs_write_text(dir / "out" / (stop ? "stop" : "go-on"), text);
    }
    return 0;
  });
  ASSERT_EQ(chmod((dir / "src" / "Site" / "Locked").to_string().c_str(), 0755), 0);
  ASSERT_NE(code, -1) << "privileges could not be dropped";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(fs_read_text(dir / "out" / "stop"), "error\n");
  EXPECT_EQ(fs_names(dir / "src" / "Site-copy"), std::vector<std::string>{ProjectFolder::default_ifd_filename});
  EXPECT_EQ(fs_read_text(dir / "out" / "go-on"), "error\nprogress 2 1 3\nprogress 3 1 3\nprogress 3 1 3\n");
  EXPECT_EQ(fs_names(dir / "src" / "Site-copy-2"),
            (std::vector<std::string>{"a", "b", ProjectFolder::default_ifd_filename}));
}

}  // namespace
