/*
 * Checks what an image yields as a script value, first by walking its members directly and then
 * through the formatter's {…} placeholders. SetUp() builds a small library on disk with one image
 * in a folder that opens and one in a folder that does not, and a null bundle serves as the third
 * case. The library and the data cache are shared by the whole process, so they are set up before
 * each test and reset after it. A failed lookup is expected to give the text "undefined", never an
 * error.
 */
#include "library/script/ScriptObject_DataBundle.h"

#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNMFile.h"
#include "library/script/ScriptObject_Folder.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/script/StringScriptFormatter.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace {

// root / a "Projects" / image "Bridge" (number 7, taken 5 Mar 2021 14:07:09),
// and root / broken (two description files: it cannot be opened) / image "Lost".
class BundleValues : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(pool.pool());
    // Drops what an earlier test may have left in the shared cache before the new root is set and
    // folders are created below it.
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(scratch.path());
    projects = ProjectFolder::create(scratch / "a", "Projects").value();
    bridge = DataBundle::create_new((scratch / "a" / "Bridge").to_string(), false).value();
    // False means success here, the reverse of update_vnm_file() below.
    ASSERT_FALSE(bridge->set_number(7));
    DateTime taken(5, 3, 2021);
    taken.set_time(14, 7, 9);
    ASSERT_TRUE(bridge->update_vnm_file([&](VNMFile& file) {
      file.has_capture_time = true;
      file.capture_time = taken;
    }));
    // The order matters: the image is created while the folder has no description files, then the
    // two conflicting ones are written, and then the folder's cache entries are dropped. Without
    // that last step a lookup could be answered from the cache and miss the files on disk.
    fs_mkdir(scratch / "broken");
    lost = DataBundle::create_new((scratch / "broken" / "Lost").to_string(), false).value();
    for (const char* name : {"one.ifd", "two.ifd"}) fs_write_text(scratch / "broken" / name, "{}");
    DataCache::get_instance().remove_subtree(scratch / "broken");
  }
  void TearDown() override {
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(Path(), 0);
  }

  // Follows the member names one after the other, so {"number", "3"} stands for number.3, and an
  // empty list gives the text of the image itself. Every step calls get_member() on the previous
  // result, so an undefined value must itself be an object that can be asked for members.
  static std::string text(const std::shared_ptr<DataBundle>& bundle, const std::vector<std::string>& members) {
    std::shared_ptr<ScriptObject> value = std::make_shared<ScriptObject_DataBundle>(bundle);
    for (const std::string& m : members) value = value->get_member(m);
    return value->get_text();
  }

  ScopedTranslationPool pool;
  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
  std::shared_ptr<ProjectFolder> projects;
  std::shared_ptr<DataBundle> bridge, lost;
};

TEST_F(BundleValues, MembersOfAnImage) {
  struct Row {
    std::shared_ptr<DataBundle> bundle;
    std::vector<std::string> members;
    const char* text;
  };
  // Three kinds of absence are kept apart. An image without a number set gives 0, but no image at
  // all gives "undefined". A folder that cannot be opened is undefined, and so is its title. The
  // capture date of a null bundle is still a date, 1. Jan 2017 at 00:00:00. Member names are
  // case-sensitive, so "Title" is not found, and number.3 pads 7 to 007.
  const Row rows[] = {{bridge, {}, "Bridge"},
                      {bridge, {"title"}, "Bridge"},
                      {bridge, {"number"}, "7"},
                      {bridge, {"number", "3"}, "007"},
                      {lost, {"number"}, "0"},
                      {bridge, {"parent"}, "Projects"},
                      {bridge, {"parent", "title"}, "Projects"},
                      {bridge, {"parent", "parent", "title"}, "root"},
                      {lost, {"parent"}, "undefined"},
                      {lost, {"parent", "title"}, "undefined"},
                      {bridge, {"capture_date"}, "5. Mar 2021"},
                      {bridge, {"exif"}, "[.EXIF.]"},
                      {bridge, {"exif", "make"}, "undefined"},
                      {bridge, {"Title"}, "undefined"},
                      {bridge, {"path"}, "undefined"},
                      {bridge, {""}, "undefined"},
                      {nullptr, {}, "undefined"},
                      {nullptr, {"title"}, "undefined"},
                      {nullptr, {"parent"}, "undefined"},
                      {nullptr, {"number"}, "undefined"},
                      {nullptr, {"capture_date"}, "1. Jan 2017"},
                      {nullptr, {"capture_date", "time"}, "00:00:00"},
                      {bridge, {"capture_date", "time"}, "14:07:09"},
                      {bridge, {"capture_date", "MM"}, "March"},
                      {nullptr, {"exif", "make"}, "undefined"}};
  for (const Row& r : rows) {
    std::string path = r.bundle ? r.bundle->get_title() : "no bundle";
    for (const std::string& m : r.members) path += "." + m;
    EXPECT_EQ(text(r.bundle, r.members), r.text) << path;
  }
}

TEST_F(BundleValues, AddingAnImageSetsItsFolderUnlessThatCannotBeOpened) {
  StringScriptFormatter formatter;
  formatter.add_data_bundle(bridge);
  auto folder = std::dynamic_pointer_cast<ScriptObject_Folder>(formatter.get_root_pairs()->get_members().at("folder"));
  ASSERT_NE(folder, nullptr);
  // Compares the pointers, so the formatter must hold the very folder object made in SetUp(), not
  // a second one for the same directory.
  EXPECT_EQ(folder->get_folder(), projects);
  EXPECT_EQ(formatter.format_or_error_message("{image} in {folder.title}"), "Bridge in Projects");

  // An earlier folder stays when the new image's folder cannot be opened; without one there is none.
  formatter.add_data_bundle(lost);
  EXPECT_EQ(formatter.format_or_error_message("{image} in {folder}"), "Lost in Projects");
  StringScriptFormatter fresh;
  fresh.add_data_bundle(lost);
  // The name is absent here, not set to an undefined value, though both format as "undefined". The
  // null bundle below differs: it sets both names.
  EXPECT_EQ(fresh.get_root_pairs()->get_members().count("folder"), 0u);
  EXPECT_EQ(fresh.format_or_error_message("{image}/{folder}"), "Lost/undefined");

  // Setting "image" again keeps only the second value.
  formatter.add_data_bundle(bridge);
  EXPECT_EQ(formatter.format_or_error_message("{image} in {folder}"), "Bridge in Projects");

  // No bundle: an image and a folder that stand for nothing.
  StringScriptFormatter none;
  none.add_data_bundle(nullptr);
  EXPECT_EQ(none.get_root_pairs()->get_members().size(), 2u);
  EXPECT_EQ(none.format_or_error_message("{image}/{folder}"), "undefined/undefined");
}

// Constructing the formatter with a bundle sets image and folder as add_data_bundle() does, but
// "now" has to be added separately.
TEST_F(BundleValues, AFormatterForOneImageHasItsImageAndFolderButNoNow) {
  struct Case {
    std::shared_ptr<DataBundle> bundle;
    const char* text;
    const char* result;
  };
  // In the first case image.number.3 turns 7 into 007, and {now} gives "undefined" because nothing
  // has set it.
  const Case cases[] = {{bridge, "{image.number.3} {image} in {folder.title}, {now}", "007 Bridge in Projects, undefined"},
                        {lost, "{image}/{folder.title}/{image.parent}", "Lost/undefined/undefined"},
                        {nullptr, "{image}/{folder}/{image.capture_date.time}", "undefined/undefined/00:00:00"}};
  for (const Case& c : cases) {
    StringScriptFormatter formatter(c.bundle);
    EXPECT_EQ(formatter.format_or_error_message(c.text), c.result) << c.text;
    EXPECT_EQ(formatter.get_root_pairs()->get_members().count("now"), 0u);
    formatter.add_now();
    // The real clock is read here, so the test can only check that some value appears.
    EXPECT_NE(formatter.format_or_error_message("{now}"), "undefined");
  }
}

}  // namespace
