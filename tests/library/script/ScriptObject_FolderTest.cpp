#include "library/script/ScriptObject_Folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace {

// root / a "Projects" (number 7) / b "2024"
class FolderValues : public testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(pool.pool());
    library.set_root(scratch.path());
    root = ProjectFolder::open(scratch.path(), false).value();
    projects = ProjectFolder::create(scratch / "a", "Projects").value();
    ASSERT_FALSE(projects->set_number(7));
    year = ProjectFolder::create(scratch / "a" / "b", "2024").value();
  }
  void TearDown() override { library.set_root(Path(), 0); }

  static std::string text(const std::shared_ptr<ProjectFolder>& folder, const std::vector<std::string>& members) {
    std::shared_ptr<ScriptObject> value = std::make_shared<ScriptObject_Folder>(folder);
    for (const std::string& m : members) value = value->get_member(m);
    return value->get_text();
  }

  ScopedTranslationPool pool;
  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
  std::shared_ptr<ProjectFolder> root, projects, year;
};

TEST_F(FolderValues, MembersOfFoldersInTheLibrary) {
  struct Row {
    std::shared_ptr<ProjectFolder> folder;
    std::vector<std::string> members;
    const char* text;
  };
  const Row rows[] = {{year, {}, "2024"},
                      {year, {"title"}, "2024"},
                      {year, {"parent"}, "Projects"},
                      {year, {"parent", "parent", "title"}, "root"},
                      {year, {"parent", "parent", "parent"}, "undefined"},
                      {year, {"parent", "parent", "parent", "title"}, "undefined"},
                      {year, {"number"}, "0"},
                      {projects, {"number"}, "7"},
                      {projects, {"number", "3"}, "007"},
                      {root, {}, "root"},
                      {root, {"parent"}, "undefined"},
                      {year, {"Title"}, "undefined"},
                      {year, {"path"}, "undefined"},
                      {year, {""}, "undefined"}};
  for (const Row& r : rows) EXPECT_EQ(text(r.folder, r.members), r.text) << r.text;
}

TEST_F(FolderValues, WithoutAUsableLibraryTitlesAndParentsAreUndefined) {
  // The root directory is gone: the library reports a state other than 1.
  std::filesystem::rename(scratch.path().to_string(), scratch.path().to_string() + "-gone");
  library.set_state(2);
  EXPECT_EQ(text(year, {}), "undefined");
  EXPECT_EQ(text(root, {"title"}), "undefined");
  EXPECT_EQ(text(year, {"parent"}), "undefined");
  EXPECT_EQ(text(projects, {"number"}), "7");
  EXPECT_EQ(text(root, {}), "undefined");
  EXPECT_EQ(text(root, {"parent", "title"}), "undefined");
  std::filesystem::rename(scratch.path().to_string() + "-gone", scratch.path().to_string());
}

TEST_F(FolderValues, AValueWithoutAFolderReachesNothing) {
  for (const char* member : {"title", "parent", "number"}) EXPECT_EQ(text(nullptr, {member}), "undefined");
  EXPECT_EQ(text(nullptr, {}), "undefined");
}

}  // namespace
