#include "library/operations/NewProjectFolder.h"

#include <sys/stat.h>

#include <cerrno>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OperationsFixture.h"
#include "base/files/FileErrors.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "editcore/document/EntityTemplate.h"
#include "library/prefs/AppPreferences.h"
#include "library/storage/DataCache.h"
#include "library/support/TestAppPreferences.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"
#include "support/TestTranslations.h"

namespace {

// Preferences with the groups a new folder reads, set by the test.
using FolderPrefs = TestAppPreferences;

class SiteTemplate : public EntityTemplate {
 public:
  std::string get_class() const override { return "new-folder-test-template"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<SiteTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", get_class()}, {"id", get_id()}, {"name", get_name()}}; }
};

class NewFolderTest : public OperationsTest {
 protected:
  void SetUp() override {
    OperationsTest::SetUp();
    register_core_texts(texts.pool());
    prefs = std::make_shared<FolderPrefs>();
    AppPreferences::set_instance(prefs);
    EntityTemplate::register_class("new-folder-test-template", [] { return std::make_shared<SiteTemplate>(); });
  }
  void TearDown() override {
    EntityTemplate::unregister_class("new-folder-test-template");
    AppPreferences::set_instance(nullptr);
    OperationsTest::TearDown();
  }
  // The folder at path as the next run of the program reads it.
  static std::shared_ptr<ProjectFolder> reread(const Path& path) {
    DataCache::get_instance().remove_subtree(path);
    auto opened = ProjectFolder::open(path, false);
    EXPECT_TRUE(opened.ok()) << path;
    return opened.ok() ? opened.value() : nullptr;
  }

  ScopedTranslationPool texts;
  std::shared_ptr<FolderPrefs> prefs;
};

TEST_F(NewFolderTest, DirectoryNamesAndTitles) {
  struct Case {
    const char* name;
    const char* taken;  // a directory made first, or empty
    bool number_title;
    const char* directory;
    const char* title;
  };
  const Case cases[] = {
      {"Site A", "", true, "Site_A", "Site A"},
      {"Site A", "Site_A", true, "Site_A-2", "Site A-2"},
      {"Site A", "Site_A", false, "Site_A-2", "Site A"},
      {"a/b: c", "", true, "a_b_c", "a/b: c"},
      {"..", "", true, "__", ".."},
      {"", "", true, "new_folder", "new folder"},
      {"", "new_folder", true, "new_folder-2", "new folder-2"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.taken);
    auto parent = ProjectFolder::create(dir / ("p" + std::to_string(round++)), "Parent").value();
    if (*c.taken) fs_mkdir(parent->get_path() / c.taken);
    std::string name = c.name;
    auto made = create_new_project_folder(FolderNumberingOptions(), parent, name, c.number_title);
    ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
    EXPECT_EQ(made.value()->get_path(), parent->get_path() / c.directory);
    EXPECT_EQ(reread(parent->get_path() / c.directory)->get_title(), c.title);
    if (!*c.name) {
      EXPECT_EQ(name, "new folder");  // the evaluated title comes back
    }
  }
  EXPECT_TRUE(records.empty());  // the callers announce the folder
}

TEST_F(NewFolderTest, TheTitleAndNotesExpressionsSeeTheParent) {
  const std::string syntax_error = "The expression has a syntax error: a { is not closed or a \\ ends it.";
  struct Case {
    const char* title_expr;
    const char* notes_expr;
    const char* title;
    std::string notes;
  };
  const Case cases[] = {
      {"{folder.title} part", "inside {folder.title}", "Source part", "inside Source"},
      {"\\{folder.title\\} {folder.number.3}", "{folder.parent.title}", "{folder.title} 000", "root"},
      {"second {folder.Title}", "open {folder.title", "second undefined", syntax_error},
  };
  for (const Case& c : cases) {
    prefs->entity_initialization.set_folder_title_expr(c.title_expr);
    prefs->entity_initialization.folder_notes = c.notes_expr;
    std::string name;
    auto made = create_new_project_folder(FolderNumberingOptions(), src, name, true);
    ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
    EXPECT_EQ(name, c.title);
    auto back = reread(made.value()->get_path());
    ASSERT_NE(back, nullptr) << c.title;
    EXPECT_EQ(back->get_title(), c.title);
    EXPECT_EQ(back->get_ifd()->get_user_notes(), c.notes) << c.notes_expr;
  }
}

// Everything the new folder is given is on disk when the call returns.
TEST_F(NewFolderTest, NumberingTemplateAndNotesReachTheDisk) {
  auto tmpl = std::make_shared<SiteTemplate>();
  tmpl->set_id("t1");
  src->get_ifd()->set_template(tmpl);
  src->get_ifd()->content_numbering_for_folders = true;
  src->get_ifd()->content_start = 5;
  ASSERT_TRUE(src->write_ifd().ok());
  prefs->entity_initialization.folder_notes = "notes";

  struct Case {
    const char* name;
    FolderNumberingOptions options;
    bool enabled;
    int32_t start, increment;
    int32_t number;
  };
  const Case cases[] = {
      {"Numbered", {true, 100, 10}, true, 100, 10, 5},
      {"Plain", {false, 100, 10}, false, 1, 1, 6},  // start and increment only with numbering
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    auto made = create_new_project_folder(c.options, src, name, true);
    ASSERT_TRUE(made.ok()) << made.get_error()->get_full_message();
    auto back = reread(dir / "src" / c.name);
    const std::shared_ptr<IFDFile> ifd = back->get_ifd();
    EXPECT_EQ(ifd->content_numbering_enabled, c.enabled);
    EXPECT_EQ(ifd->content_start, c.start);
    EXPECT_EQ(ifd->content_increment, c.increment);
    EXPECT_TRUE(back->has_numbering_number());
    EXPECT_EQ(back->get_number(), c.number);
    ASSERT_TRUE(ifd->entity_template);
    EXPECT_EQ(ifd->entity_template->get_id(), "t1");
    EXPECT_NE(ifd->entity_template, src->get_ifd()->entity_template);  // a clone
    EXPECT_EQ(ifd->get_user_notes(), "notes");
  }

  // A parent that does not number folders leaves the new one unnumbered.
  std::string name = "Loose";
  auto loose = create_new_project_folder(FolderNumberingOptions(), dst, name, true);
  ASSERT_TRUE(loose.ok());
  EXPECT_FALSE(reread(dir / "dst" / "Loose")->has_numbering_number());
}

TEST_F(NewFolderTest, AccessListsFromTheCompanyAtTheRootAndFromTheParentBelow) {
  prefs->company.top_level_directory_users = {"anna", "ben"};
  auto root = ProjectFolder::open(dir.path(), true);
  ASSERT_TRUE(root.ok()) << root.get_error()->get_full_message();
  AccessRights parent_rights({{"carl", true, false}, {"dora", true, true}});
  dst->set_access_rights(parent_rights);

  std::string top = "Top";
  auto made_top = create_new_project_folder(FolderNumberingOptions(), root.value(), top, true);
  ASSERT_TRUE(made_top.ok()) << made_top.get_error()->get_full_message();
  std::string inner = "Inner";
  auto made_inner = create_new_project_folder(FolderNumberingOptions(), dst, inner, true);
  ASSERT_TRUE(made_inner.ok()) << made_inner.get_error()->get_full_message();

  EXPECT_EQ(reread(dir / "Top")->get_access_rights(), AccessRights({{"anna", true, true}, {"ben", true, true}}));
  EXPECT_EQ(reread(dir / "dst" / "Inner")->get_access_rights(), parent_rights);
}

TEST_F(NewFolderTest, NoFreeNameCreatesNothing) {
  fs_mkdir(dir / "dst" / "Full");
  for (int i = 2; i <= 1000; ++i) fs_mkdir(dir / "dst" / ("Full-" + std::to_string(i)));
  const auto before = fs_names(dir / "dst");
  std::string name = "Full";
  auto made = create_new_project_folder(FolderNumberingOptions(), dst, name, true);
  ASSERT_FALSE(made.ok());
  auto* error = dynamic_cast<const VNError_ProjectFolder_CannotCreate*>(made.get_error().get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_argument(), "Full");
  EXPECT_EQ(made.get_error()->causes.size(), 1u);
  EXPECT_NE(dynamic_cast<const VNError_Files_CannotGenerateUniqueFilename*>(fs_chain_at(made.get_error(), 1)),
            nullptr);
  EXPECT_EQ(fs_names(dir / "dst"), before);
}

TEST_F(NewFolderTest, AReadOnlyParentFailsWithTheCreationError) {
  ASSERT_EQ(chmod((dir / "dst").to_string().c_str(), 0555), 0);
  const int code = fs_run_unprivileged([&] {
    std::string name = "Denied";
    auto made = create_new_project_folder(FolderNumberingOptions(), dst, name, true);
    if (made.ok()) return 1;
    if (!dynamic_cast<const VNError_ProjectFolder_CannotCreate*>(made.get_error().get())) return 2;
    if (fs_chain_errno(made.get_error()) != EACCES) return 3;
    return 0;
  });
  ASSERT_EQ(chmod((dir / "dst").to_string().c_str(), 0755), 0);
  ASSERT_NE(code, -1) << "privileges could not be dropped";
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(fs_exists(dir / "dst" / "Denied"));
}

}  // namespace
