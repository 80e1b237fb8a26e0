#include "library/export/ExportImagesSet.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/files/FileErrors.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/support/TestImageLibrary.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace ExportImagesSetTest {

class ByteOrder : public StringSortingPredicate {
 public:
  bool less(const std::string& a, const std::string& b) override { return a < b; }
  bool contains(const std::string& text, const std::string& part) override { return text.find(part) != std::string::npos; }
};

// The library root holds:
//   Site/            Wall, Door (deleted), sub/ (Door), empty/ (no images)
//   Other/           Roof
//   Top              an image at the top level
class ExportSet : public testing::Test {
 protected:
  void SetUp() override {
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(scratch.path());
    site = ProjectFolder::create(scratch / "Site", "Site").value();
    wall = bundle(scratch / "Site" / "Wall");
    deleted = bundle(scratch / "Site" / "Gone");
    ASSERT_EQ(deleted->set_deletion_timestamp(1700000000), nullptr);
    sub = ProjectFolder::create(scratch / "Site" / "sub", "sub").value();
    door = bundle(scratch / "Site" / "sub" / "Door");
    empty = ProjectFolder::create(scratch / "Site" / "empty", "empty").value();
    other = ProjectFolder::create(scratch / "Other", "Other").value();
    roof = bundle(scratch / "Other" / "Roof");
    top = bundle(scratch / "Top");
  }
  void TearDown() override {
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(Path(), 0);
  }
  static std::shared_ptr<DataBundle> bundle(const Path& path) {
    return DataBundle::create_new(path.to_string(), false).value();
  }
  static std::vector<std::string> names(const ExportBatch& batch) {
    std::vector<std::string> out;
    for (const ExportBatchEntry& e : batch.entries) out.push_back(e.display_name);
    return out;
  }
  static std::vector<std::string> titles(const std::vector<ExportBatch>& list) {
    std::vector<std::string> out;
    for (const ExportBatch& b : list) out.push_back(b.title);
    return out;
  }
  ExportImagesSet set_of(std::initializer_list<std::shared_ptr<DataEntity>> entities) {
    ExportImagesSet set;
    for (const auto& e : entities) EXPECT_EQ(set.list_entities_for_export(e), nullptr);
    return set;
  }

  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
  std::shared_ptr<ProjectFolder> site, sub, empty, other;
  std::shared_ptr<DataBundle> wall, deleted, door, roof, top;
};

TEST_F(ExportSet, DeletedEntitiesAreLeftOut) {
  ExportImagesSet set = set_of({deleted});
  EXPECT_TRUE(set.get_nodes().empty());
  EXPECT_EQ(set.get_image_count(), 0);
  EXPECT_TRUE(set.create_flat_batch().entries.empty());

  set = set_of({site});
  ASSERT_EQ(set.get_nodes().size(), 1u);
  EXPECT_EQ(set.get_image_count(), 2);   // Wall and Door
  EXPECT_EQ(set.get_folder_count(), 3);  // Site, sub, empty
  for (const ExportBatchEntry& e : set.create_flat_batch().entries) EXPECT_NE(e.bundle, deleted);
}

TEST_F(ExportSet, DisplayNamesAndBatchesFollowTheRootFolder) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<DataEntity>> selected;
    std::vector<std::string> flat;
    std::vector<std::string> batch_titles;
    std::shared_ptr<ProjectFolder> root;
  };
  const Case cases[] = {
      {"the single folder", {site}, {"Wall", "sub-Door"}, {"", "Site", "Site/empty", "Site/sub"}, site},
      {"an image and a folder", {wall, sub}, {"Wall", "sub-Door"}, {"", "sub"}, site},
      {"a single image", {door}, {"Door"}, {""}, sub},
      {"two folders at the top", {site, other}, {"Site-Wall", "Site-sub-Door", "Other-Roof"},
       {"", "Site", "Site/empty", "Site/sub", "Other"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportImagesSet set;
    for (const auto& e : c.selected) ASSERT_EQ(set.list_entities_for_export(e), nullptr);
    if (c.root) EXPECT_EQ(set.get_root_folder(), c.root);
    EXPECT_EQ(names(set.create_flat_batch()), c.flat);
    EXPECT_EQ(set.create_flat_batch().folder, nullptr);
    EXPECT_EQ(set.create_flat_batch().title, "");
    EXPECT_EQ(titles(set.create_batch_list()), c.batch_titles);
  }
}

TEST_F(ExportSet, TheBatchListGivesEveryFolderItsBatch) {
  ExportImagesSet set = set_of({site});
  const std::vector<ExportBatch> list = set.create_batch_list();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(list[0].entries.empty());  // the root's own batch: nothing was selected directly
  EXPECT_EQ(list[1].folder, site);
  EXPECT_EQ(names(list[1]), std::vector<std::string>{"Wall"});
  EXPECT_EQ(list[1].entries[0].path_below_root, "Site/Wall");
  // The listing's order: by name.
  EXPECT_EQ(list[2].folder, empty);
  EXPECT_TRUE(list[2].entries.empty());
  EXPECT_EQ(list[3].folder, sub);
  EXPECT_EQ(names(list[3]), std::vector<std::string>{"sub-Door"});
}

TEST_F(ExportSet, ProposedTitlesAndPdfNames) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<DataEntity>> selected;
    const char* first_default;  // asked first, or null
    const char* title;
    const char* pdf;
  };
  const Case cases[] = {
      {"a single image", {door}, "Vindral", "Door", "Door.pdf"},
      {"a single folder", {sub}, "Vindral", "sub", "sub.pdf"},
      {"two images in a folder", {wall, door}, "Vindral", "Site", "Site.pdf"},
      {"two at the top, pdf first", {top, other}, nullptr, "vindral", "vindral.pdf"},
      {"two at the top", {top, other}, "Vindral-export", "Vindral-export", "Vindral-export.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExportImagesSet set;
    for (const auto& e : c.selected) ASSERT_EQ(set.list_entities_for_export(e), nullptr);
    if (c.first_default) EXPECT_EQ(set.get_proposed_title(c.first_default), c.title);
    EXPECT_EQ(set.get_proposed_pdf_filename(), c.pdf);
    // Cached until the next collection: another default changes nothing.
    EXPECT_EQ(set.get_proposed_title("something else"), c.title);
  }
}

TEST_F(ExportSet, PdfNamesReplaceTheCharactersOfTheExportRules) {
  auto report = ProjectFolder::create(scratch / "r", "Report: 1/2 *final*").value();
  ExportImagesSet set = set_of({report});
  EXPECT_EQ(set.get_proposed_pdf_filename(), "Report_1_2_final_.pdf");
}

TEST_F(ExportSet, ASetWithoutRootFolderFallsBackToTheDefault) {
  CrashLogRecorder recorder;
  // The parent of a bundle in a directory with two descriptions does not open.
  fs_mkdir(scratch / "broken");
  auto lost = bundle(scratch / "broken" / "Lost");
  auto found = bundle(scratch / "broken" / "Found");
  for (const char* name : {"one.ifd", "two.ifd"}) fs_write_text(scratch / "broken" / name, "{}");
  DataCache::get_instance().remove_subtree(scratch / "broken");
  lost = DataBundle::open((scratch / "broken" / "Lost").to_string()).value();
  found = DataBundle::open((scratch / "broken" / "Found").to_string()).value();
  ExportImagesSet set = set_of({lost, found});
  EXPECT_EQ(set.get_root_folder(), nullptr);
  EXPECT_EQ(set.get_proposed_title("Vindral"), "Vindral");
  EXPECT_TRUE(recorder.has_tag("assert ExportImagesSet::get_proposed_title"));
  // Below the library root instead.
  EXPECT_EQ(names(set.create_flat_batch()), (std::vector<std::string>{"broken-Lost", "broken-Found"}));
}

TEST_F(ExportSet, ContainsIsTheSelectedSubtrees) {
  ExportImagesSet set = set_of({sub, top});
  struct Case {
    std::shared_ptr<DataEntity> entity;
    bool inside;
  };
  const Case cases[] = {{door, true}, {sub, true}, {top, true}, {wall, false}, {site, false}, {empty, false}};
  for (const Case& c : cases) EXPECT_EQ(set.contains(c.entity), c.inside) << c.entity->get_path().to_string();
}

TEST_F(ExportSet, SortingOrdersEachLevelAndLeavesTheSetAlone) {
  // The first entity lies at the top: the root folder is the library's.
  ExportImagesSet set = set_of({top, roof, wall});
  EXPECT_EQ(names(set.create_flat_batch()), (std::vector<std::string>{"Top", "Other-Roof", "Site-Wall"}));
  ExportImagesSet sorted = set;
  sorted.sorting_criterion = SortCriterion_Name;
  sorted.sorting_direction = SortDirection_Descending;
  ByteOrder bytes;
  sorted.string_comparator = &bytes;
  EXPECT_EQ(names(sorted.create_flat_batch()), (std::vector<std::string>{"Site-Wall", "Top", "Other-Roof"}));
  EXPECT_EQ(names(set.create_flat_batch()), (std::vector<std::string>{"Top", "Other-Roof", "Site-Wall"}));
}

TEST_F(ExportSet, AFailingListingIsTheError) {
  // A folder whose directory is gone cannot be listed.
  auto vanished = ProjectFolder::create(scratch / "vanished", "vanished").value();
  std::filesystem::remove_all((scratch / "vanished").to_string());
  ExportImagesSet set;
  EXPECT_NE(set.list_entities_for_export(vanished), nullptr);
  EXPECT_TRUE(set.get_nodes().empty());
}

TEST_F(ExportSet, UnreadableAndUndescribedEntriesAreSkipped) {
  ProjectFolder::create(scratch / "Site" / "locked", "locked").value();
  bundle(scratch / "Site" / "locked" / "Secret");
  fs_mkdir(scratch / "Site" / "garbled");
  fs_write_text(scratch / "Site" / "garbled" / "project.ifd", "\x01\x02 not a description");
  bundle(scratch / "Site" / "garbled" / "Inside");
  // The program writes its files for the owner alone; the other user reads all but "locked".
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path().to_string()))
    fs::permissions(entry.path(), fs::perms::others_read | (entry.is_directory() ? fs::perms::others_exec : fs::perms::none),
                    fs::perm_options::add);
  fs::permissions(scratch.path().to_string(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  ASSERT_EQ(chmod((scratch / "Site" / "locked").to_string().c_str(), 0), 0);
  // Root reads every directory: the listing runs as an unprivileged user.
  const int result = fs_run_unprivileged([&] {
    DataCache::get_instance().remove_subtree(Path());
    VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(scratch / "Site", false);
    if (!opened.ok()) {
      fprintf(stderr, "%s\n", opened.get_error()->get_message().c_str());
      return 10;
    }
    ExportImagesSet set;
    if (set.list_entities_for_export(opened.value())) return 11;
    const std::vector<std::string> flat = names(set.create_flat_batch());
    if (std::count(flat.begin(), flat.end(), "locked-Secret") != 0) return 12;
    if (std::count(flat.begin(), flat.end(), "Wall") != 1) return 13;
    if (std::count(flat.begin(), flat.end(), "sub-Door") != 1) return 14;
    return 0;
  });
  chmod((scratch / "Site" / "locked").to_string().c_str(), 0755);
  EXPECT_EQ(result, 0);
}

}  // namespace ExportImagesSetTest
