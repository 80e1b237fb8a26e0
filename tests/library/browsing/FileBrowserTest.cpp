/*
 * Builds small image libraries in a scratch directory and checks which rows the file browser shows
 * for them, in what order and under what names. A FileBrowserContent reads one folder, and a
 * FileBrowserEntryList turns it into rows by sorting and filtering; most tests set options on the
 * list, call rows() and compare the names. The data cache and the library root are shared by the
 * whole process, so the fixture resets them around each test. Tests that change files behind the
 * cache clear it themselves when they want a fresh read.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/locks/DataLocker.h"
#include "library/browsing/FileBrowserContent.h"
#include "library/browsing/FileBrowserContentCallback.h"
#include "library/browsing/FileBrowserEntryList.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ImageLibraryErrors.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/storage/VNError_DataBundle_CannotLoadDataBundle.h"
#include "library/support/FolderTree.h"
#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"

namespace {

// Case-insensitive ASCII, enough for these titles.
class LowerCasePredicate : public StringSortingPredicate {
 public:
  // Taking unsigned char matters: std::tolower is undefined for negative values, and a directory
  // name below contains the byte 0xff.
  static std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  }
  // Ignoring case decides real cases here: "broken" sorts before "Good", while a plain byte
  // comparison would put the capital first.
  bool less(const std::string& a, const std::string& b) override { return lower(a) < lower(b); }
  bool contains(const std::string& text, const std::string& part) override {
    return lower(text).find(lower(part)) != std::string::npos;
  }
};

// Counts the announcements around a reload, so tests can check that the two come in pairs.
class Counting : public FileBrowserContentCallback {
 public:
  void before_reload() override { ++before; }
  void after_reload() override { ++after; }
  int before = 0, after = 0;
};

class FileBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache outlives a single test, so entries of an earlier one are dropped before the
    // library root moves to this test's directory.
    DataCache::get_instance().remove_subtree(Path());
    TestImageLibrary::install().set_root(dir.path());
    write_description(dir / "project.ifd", R"({"folder-name":"Root","id":"root-id"})");
  }
  // Runs before the members are destroyed, so the cache lets go of its entries while the scratch
  // directory still exists.
  void TearDown() override { DataCache::get_instance().remove_subtree(Path()); }

  // A failed open is recorded as a test failure and gives null, which set_folder accepts as "no
  // folder".
  std::shared_ptr<ProjectFolder> open(const Path& path) {
    auto folder = ProjectFolder::open(path, false);
    EXPECT_TRUE(folder.ok());
    return folder.has_value() ? folder.value() : nullptr;
  }
  // The names of the rows after listing folder.
  std::vector<std::string> rows(const Path& folder) {
    // Setting the folder alone does not fill the rows; the list has to be rebuilt afterwards.
    // Tests change the sort and filter fields first and then call this.
    content.set_folder(open(folder), nullptr);
    list.rebuild();
    return names();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const FileBrowserEntry& e : list.entries) out.push_back(e.name);
    return out;
  }

  FsScratchDir dir;
  LowerCasePredicate predicate;
  FileBrowserContent content{true, true};
  // Declared after content and predicate because it keeps pointers to both: it is built after them
  // and destroyed before them.
  FileBrowserEntryList list{&content, &predicate};
};

using Names = std::vector<std::string>;

TEST_F(FileBrowserTest, OrderKeepsParentLinkAndFoldersFirstForEveryCriterionAndDirection) {
  make_folder(dir / "sub", "Sub", 1);
  make_folder(dir / "sub" / "f1", "beta", 2);
  make_folder(dir / "sub" / "f2", "Alpha", 1);
  make_bundle(dir / "sub" / "b1", "img10");
  make_bundle(dir / "sub" / "b2", "img9");
  make_bundle(dir / "sub" / "b3", "img2");  // digits compare by value, letters by the predicate
  struct Case {
    SortCriterion criterion;
    SortDirection direction;
    bool folders_on_top;
    Names expected;
  };
  // Descending order turns each group round but leaves folders ahead of images while
  // folders_on_top is set. Without it the whole list is reversed, so the images lead, yet ".."
  // stays first. The ascending case without it looks unchanged only because "Alpha" and "beta"
  // sort before "img" anyway. No criterion at all gives the ascending order by name.
  const Case cases[] = {
      {SortCriterion_Name, SortDirection_Ascending, true, {"..", "Alpha", "beta", "img2", "img9", "img10"}},
      {SortCriterion_Name, SortDirection_Descending, true, {"..", "beta", "Alpha", "img10", "img9", "img2"}},
      {SortCriterion_None, SortDirection_Ascending, true, {"..", "Alpha", "beta", "img2", "img9", "img10"}},
      {SortCriterion_Number, SortDirection_Ascending, true, {"..", "Alpha", "beta", "img2", "img9", "img10"}},
      {SortCriterion_Number, SortDirection_Descending, true, {"..", "beta", "Alpha", "img10", "img9", "img2"}},
      {SortCriterion_Name, SortDirection_Ascending, false, {"..", "Alpha", "beta", "img2", "img9", "img10"}},
      {SortCriterion_Name, SortDirection_Descending, false, {"..", "img10", "img9", "img2", "beta", "Alpha"}},
  };
  for (const Case& c : cases) {
    list.sort_criterion = c.criterion;
    list.sort_direction = c.direction;
    list.folders_on_top = c.folders_on_top;
    EXPECT_EQ(rows(dir / "sub"), c.expected) << c.criterion << " " << c.direction << " " << c.folders_on_top;
  }
  // By dates the groups stay in place in both directions, and criterion 3 is criterion 2.
  for (SortDirection direction : {SortDirection_Ascending, SortDirection_Descending}) {
    list.sort_direction = direction;
    list.folders_on_top = true;
    list.sort_criterion = SortCriterion_CaptureDate;
    const Names by_capture = rows(dir / "sub");
    list.sort_criterion = SortCriterion_ModificationDate;
    EXPECT_EQ(rows(dir / "sub"), by_capture);
    ASSERT_EQ(by_capture.size(), 6u);
    EXPECT_EQ(by_capture[0], "..");
    EXPECT_EQ(Names(by_capture.begin() + 1, by_capture.begin() + 3).size(), 2u);
    // Kind 2 is a folder and kind 3 an image, so rows 1 and 2 must be the folders and rows 3 to 5
    // the images. The order inside a group is only required to be the same for both date criteria.
    for (int i = 1; i < 3; ++i) EXPECT_EQ(list.entries[i].kind, 2) << i;
    for (int i = 3; i < 6; ++i) EXPECT_EQ(list.entries[i].kind, 3) << i;
  }
}

TEST_F(FileBrowserTest, RootHasNoParentLinkAndAFolderBelowItHasOneLeadingToTheRoot) {
  make_folder(dir / "a", "A");
  EXPECT_EQ(rows(dir.path()), Names{"A"});
  EXPECT_EQ(rows(dir / "a"), Names{".."});
  ASSERT_TRUE(list.entries[0].folder);
  EXPECT_EQ(list.entries[0].folder->get_path(), dir.path());
  // The parent link carries a folder to go to but no entity, so code that works on the entity of a
  // row has to allow for null.
  EXPECT_EQ(list.entries[0].parent_link, 1);
  EXPECT_FALSE(list.entries[0].entity);
}

TEST_F(FileBrowserTest, FlagsOfTheContentKeepOnlyFoldersOrOnlyImages) {
  make_folder(dir / "sub", "Sub");
  make_folder(dir / "sub" / "f", "F");
  make_bundle(dir / "sub" / "b", "B");
  // Both contents read the same folder, so the difference in rows comes from the flags alone. The
  // content without folders has no ".." either, which is why its image is at index 0 and not 1.
  FileBrowserContent folders(true, false), images(false, true);
  folders.set_folder(open(dir / "sub"), nullptr);
  images.set_folder(open(dir / "sub"), nullptr);
  FileBrowserEntryList folder_rows(&folders, &predicate), image_rows(&images, &predicate);
  folder_rows.rebuild();
  image_rows.rebuild();
  ASSERT_EQ(folder_rows.entries.size(), 2u);
  EXPECT_EQ(folder_rows.entries[1].name, "F");
  ASSERT_EQ(image_rows.entries.size(), 1u);
  EXPECT_EQ(image_rows.entries[0].name, "B");
  EXPECT_TRUE(image_rows.entries[0].bundle);
}

TEST_F(FileBrowserTest, DeletedEntriesAreShownOnlyOnRequestButTheParentLinkAlways) {
  // The folder is itself deleted: its inside can still be listed, with a link back, while the root
  // listing at the end leaves it out.
  make_folder(dir / "gone", "Gone", -1, 1700000000);
  make_bundle(dir / "gone" / "old", "Old", 1700000000);
  make_bundle(dir / "gone" / "new", "New");
  // A deletion mark counts only beside an annotation that cannot be read; a
  // readable one's own state rules (the mark came with a backup, say).
  make_bundle(dir / "gone" / "marked", "Marked");
  fs_write_text(dir / "gone" / "marked" / BundleDeletionMark::kFileName, "1");
  fs_mkdir(dir / "gone" / "broken");
  write_description(dir / "gone" / "broken" / "x.vnm", "not an annotation", 0);
  fs_write_text(dir / "gone" / "broken" / BundleDeletionMark::kFileName, "1");
  DataCache::get_instance().remove_subtree(Path());  // read afresh, as another run would
  EXPECT_EQ(rows(dir / "gone"), (Names{"..", "Marked", "New"}));
  // names() is read without a rebuild, so this setter has to refresh the rows itself, unlike the
  // plain fields of the list. The unreadable image then appears under its directory name,
  // "broken".
  list.set_show_deleted(true);
  EXPECT_EQ(names(), (Names{"..", "broken", "Marked", "New", "Old"}));
  list.set_show_deleted(false);
  EXPECT_EQ(rows(dir.path()), Names{});
}

TEST_F(FileBrowserTest, FilterScopesReachFolderTitlesUpToButNotIncludingTheRoot) {
  // The root gets a title that matches the filter. If it counted as an enclosing folder, scope 2
  // would let everything through and the "other" case would list "z" as well.
  write_description(dir / "project.ifd", R"({"folder-name":"ab root","id":"root-id"})");
  // The fixture has already written a description for the root, so a copy of it must not be served
  // from the cache.
  DataCache::get_instance().remove_subtree(Path());
  make_folder(dir / "abc", "ABC");
  make_bundle(dir / "abc" / "x", "x");
  make_folder(dir / "abc" / "deep", "deep");
  make_bundle(dir / "abc" / "deep" / "y", "y");
  make_folder(dir / "other", "other");
  make_bundle(dir / "other" / "z", "z");
  make_bundle(dir / "other" / "xaBy", "xaBy");
  struct Case {
    std::string filter;
    int32_t scope;
    Path folder;
    Names expected;
  };
  // Scope 0 looks at the title of the row alone, 1 also at the folder being listed, 2 also at the
  // folders above it. In "deep", "y" shows with scope 2 because "ABC" matches further up, but not
  // with scope 1. The parent link passes every filter. In the last case "other" is left out
  // although it contains "xaBy": a folder is not kept for what is inside it.
  const Case cases[] = {
      {"ab", 2, dir / "abc", {"..", "deep", "x"}},
      {"ab", 1, dir / "abc", {"..", "deep", "x"}},
      {"ab", 0, dir / "abc", {".."}},
      {"ab", 2, dir / "abc" / "deep", {"..", "y"}},
      {"ab", 1, dir / "abc" / "deep", {".."}},
      {"ab", 2, dir / "other", {"..", "xaBy"}},
      {"", 0, dir / "other", {"..", "xaBy", "z"}},
      {"AB", 2, dir.path(), {"ABC"}},
  };
  for (const Case& c : cases) {
    list.filter_text = c.filter;
    list.filter_scope = c.scope;
    EXPECT_EQ(rows(c.folder), c.expected) << c.filter << " " << c.scope << " " << c.folder;
  }
}

TEST_F(FileBrowserTest, ContentWithoutFolderKeepsItsErrorAndYieldsNoRows) {
  make_bundle(dir / "b", "B");
  Counting counting;
  content.set_callback(&counting);
  // Never having had a folder is a state of its own, apart from having been given none.
  EXPECT_EQ(content.get_state(), FileBrowserContent::NoFolderYet);
  content.set_folder(open(dir.path()), nullptr);
  list.rebuild();
  EXPECT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(content.get_state(), FileBrowserContent::FolderSet);
  auto error = std::make_shared<VNError_ImageLibrary_NoLibraryDirectoryDefined>();
  content.set_folder(nullptr, error);
  list.rebuild();
  EXPECT_EQ(content.get_state(), FileBrowserContent::NoFolder);
  // Compares the pointers: the content must hand back the very error it was given.
  EXPECT_EQ(content.get_error(), error);
  EXPECT_TRUE(list.entries.empty());
  EXPECT_EQ(content.size(), 0u);
  // One pair for each set_folder call, including the one without a folder; rebuilding the list
  // announces nothing.
  EXPECT_EQ(counting.before, 2);
  EXPECT_EQ(counting.after, 2);
}

TEST_F(FileBrowserTest, LockedFolderIsBusyWithTheBlockingActivityAndListsAfterRelease) {
  make_folder(dir / "sub", "Sub");
  make_bundle(dir / "sub" / "b", "B");
  // The last argument names the activity holding the lock, and the content is expected to report
  // it as its busy text.
  std::shared_ptr<VNLock> held =
      DataLocker::get_instance().lock(dir / "sub", LockMode::Exclusive, false, "lock:test-sync");
  // Without the lock in place the checks below would say nothing about a blocked folder.
  ASSERT_TRUE(held->is_held());
  Counting counting;
  content.set_callback(&counting);
  // A blocked folder gives no rows at all, not even the parent link.
  EXPECT_EQ(rows(dir / "sub"), Names{});
  EXPECT_TRUE(content.is_busy());
  EXPECT_EQ(content.get_busy_text(), "lock:test-sync");
  EXPECT_FALSE(content.get_busy_text().empty());
  // The closing call comes even though nothing could be read, so a listener waiting for it is not
  // left hanging.
  EXPECT_EQ(counting.after, 1);
  held->release();
  // The test asks for a new read after the release, and the rebuild then brings the rows in.
  content.reload();
  list.rebuild();
  EXPECT_FALSE(content.is_busy());
  EXPECT_EQ(names(), (Names{"..", "B"}));
}

TEST_F(FileBrowserTest, AnImageThatCannotBeOpenedIsListedUnderItsDirectoryNameWithTheReason) {
  make_folder(dir / "sub", "Sub");
  make_bundle(dir / "sub" / "good", "Good");
  // The byte 0xff never occurs in valid UTF-8, so the name has to pass through listing, filtering
  // and the error's path byte for byte.
  fs_mkdir(dir / "sub" / "broken\xff");
  write_description(dir / "sub" / "broken\xff" / "x.vnm", "not an annotation", 0);
  fs_mkdir(dir / "sub" / "plain");  // neither folder nor image: not listed
  struct Case {
    std::string filter;
    bool show_images;
    Names expected;
  };
  // An image that cannot be read has no title, so the filter is matched against its directory
  // name: "brok" finds it. It still counts as an image and disappears when images are switched
  // off.
  const Case cases[] = {
      {"", true, {"..", "broken\xff", "Good"}},
      {"brok", true, {"..", "broken\xff"}},
      {"goo", true, {"..", "Good"}},
      {"", false, {".."}},
  };
  for (const Case& c : cases) {
    list.filter_text = c.filter;
    list.show_images = c.show_images;
    EXPECT_EQ(rows(dir / "sub"), c.expected) << c.filter << " " << c.show_images;
  }
  // The last case left the images switched off; both options are reset before the rows are looked
  // at one by one.
  list.filter_text.clear();
  list.show_images = true;
  rows(dir / "sub");
  // A reference into the entries, good only until the next rebuild, so all checks on it come
  // before rows() is called again.
  const FileBrowserEntry& broken = list.entries[1];
  EXPECT_TRUE(broken.is_unreadable());
  EXPECT_EQ(broken.kind, 3);
  EXPECT_FALSE(broken.entity);
  // The reason is the bundle's own: it cannot be loaded, and why.
  auto* reason = dynamic_cast<const VNError_DataBundle_CannotLoadDataBundle*>(broken.error.get());
  // The cast gives null for an error of another type as well as for no error, so this covers both
  // before the pointer is used.
  ASSERT_TRUE(reason);
  EXPECT_EQ(reason->get_path(), (dir / "sub" / "broken\xff").to_string());
  EXPECT_FALSE(reason->causes.empty());
  EXPECT_FALSE(list.entries[2].is_unreadable());
  EXPECT_FALSE(list.entries[0].is_unreadable());
  // "Good" listed as an earlier run left it, then written over by another
  // program: once its whole annotation has failed to read, each listing reads
  // it again, and shows it as one that cannot be read until it reads again.
  DataCache::get_instance().remove_subtree(Path());
  const Path good = dir / "sub" / "good" / "annotation.vnm";
  const std::string stored = fs_read_text(good);
  EXPECT_EQ(rows(dir / "sub"), (Names{"..", "broken\xff", "Good"}));
  // Keeps the bundle object alive through the following steps, so the later listings can be
  // compared with it.
  auto opened = DataBundle::open((dir / "sub" / "good").to_string());
  ASSERT_TRUE(opened.ok());
  fs_write_text(good, "not an annotation");
  EXPECT_EQ(rows(dir / "sub"), (Names{"..", "broken\xff", "Good"}));  // nothing has read it yet
  // Asks for the whole annotation, which fails on the overwritten file. Only this makes the damage
  // known to the listings that follow.
  EXPECT_FALSE(opened.value()->get_vnm_file());
  // The change of case is the point: "Good" was the title from the annotation, "good" is the name
  // of the directory.
  EXPECT_EQ(rows(dir / "sub"), (Names{"..", "broken\xff", "good"}));
  ASSERT_TRUE(list.entries[2].is_unreadable());
  auto* damaged = dynamic_cast<const VNError_DataBundle_CannotLoadDataBundle*>(list.entries[2].error.get());
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->get_path(), (dir / "sub" / "good").to_string());
  EXPECT_FALSE(damaged->causes.empty());
  fs_write_text(good, stored);
  EXPECT_EQ(rows(dir / "sub"), (Names{"..", "broken\xff", "Good"}));
  EXPECT_FALSE(list.entries[2].is_unreadable());
  // The row recovers with the same bundle object that was opened before the damage, not with a new
  // one.
  EXPECT_EQ(list.entries[2].bundle, opened.value());
  // The folder list alone does not show it.
  FileBrowserContent folders(true, false);
  // The single entry is the parent link: there is no subfolder, and an unreadable image does not
  // pass for one.
  folders.set_folder(open(dir / "sub"), nullptr);
  EXPECT_EQ(folders.size(), 1u);
}

}  // namespace
