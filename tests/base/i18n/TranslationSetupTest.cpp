/*
 * Checks which language and which catalogue directory init_translations() settles on. Each test
 * starts without a pool, writes small po files into a scratch directory, installs fake preferences
 * or a fake environment as process-wide instances, runs init_translations() and then judges the
 * outcome by translating a known identifier. The instances have to be installed before that call,
 * because it picks the language from them. The fixture puts the shared state back afterwards, so
 * the tests do not depend on their order.
 */
#include "base/i18n/TranslationSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/i18n/CatalogueTestSupport.h"
#include "base/core/BasePreferences.h"
#include "base/platform/Environment.h"
#include "base/i18n/LanguageSpec.h"
#include "base/i18n/TranslationPool.h"

namespace {

// Keeps the stored language, the flag telling whether the user chose it, and the effective
// language apart, so a case can make them disagree and show which one was used.
class FakePreferences : public BasePreferences {
 public:
  FakePreferences(LanguageSpec stored, bool chosen, LanguageSpec effective)
      : stored_(std::move(stored)), chosen_(chosen), effective_(std::move(effective)) {}
  int get_filename_deduplication_digits() const override { return 1; }
  std::pair<LanguageSpec, bool> get_ui_language_setting() const override { return {stored_, chosen_}; }
  LanguageSpec get_ui_language() const override { return effective_; }
  void set_ui_language(const LanguageSpec&) override {}
  std::string get_company_active_user() const override { return {}; }

 private:
  LanguageSpec stored_;
  bool chosen_;
  LanguageSpec effective_;
};

class GermanSystem : public Environment {
 public:
  std::string get_system_language() override { return language; }
  std::string get_system_country() override { return "AT"; }
  // Public so that a case can replace it; an empty string plays a system that reports no language.
  // The country stays AT throughout.
  std::string language = "de";
};

class TranslationSetupTest : public ::testing::Test {
 protected:
  TranslationSetupTest() {
    // Drops a pool left by an earlier test, whose directories and language would otherwise show
    // through.
    TranslationPool::destroy_instance();
    app_.write("usr/share/po/de.po",
               po_file(po_entry("pc:mainwindow:menu:file", "&File", "&Datei") +
                       po_entry("error:Cloud_CannotResetSyncState", "Could not reset sync state.",
                                "Synchronisationsstand nicht zurückgesetzt.")));
    app_.write("usr/share/po/fr.po", po_file(po_entry("pc:mainwindow:menu:file", "&File", "&Fichier")));
    // Kept so that the destructor can put it back after a test has installed a fake or null.
    saved_env_ = Environment::get_instance();
  }
  ~TranslationSetupTest() override {
    // The destructor body runs before the members are destroyed, so the pool is gone before app_
    // and its catalogues are.
    TranslationPool::destroy_instance();
    BasePreferences::set_instance(nullptr);
    Environment::set_instance(saved_env_);
  }

  CatalogueLogCapture log_;
  ScratchDir app_;
  std::shared_ptr<Environment> saved_env_;
};

struct SetupCase {
  const char* name;
  bool with_prefs;
  const char* stored;
  bool chosen;
  const char* effective;
  const char* system_language;  // null: no Environment installed
  const char* menu_text;
};

class SetupLanguage : public TranslationSetupTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(SetupLanguage, SelectsTheInterfaceLanguage) {
  const auto& c = GetParam();
  // Without preferences nothing is installed here; the fixture's destructor has reset the instance
  // to null after the previous test.
  if (c.with_prefs)
    BasePreferences::set_instance(
        std::make_shared<FakePreferences>(LanguageSpec(c.stored), c.chosen, LanguageSpec(c.effective)));
  if (c.system_language) {
    auto env = std::make_shared<GermanSystem>();
    env->language = c.system_language;
    Environment::set_instance(env);
  } else {
    Environment::set_instance(nullptr);
  }
  init_translations(app_.path().c_str());
  EXPECT_EQ(translate("pc:mainwindow:menu:file"), c.menu_text);
}

// A chosen language beats the effective one: stored fr with chosen true gives &Fichier although
// the effective language is de. With chosen false the same stored fr is passed over and de:AT:
// finds de.po. Without preferences the system language decides, and when that is empty or no
// environment exists, the English text remains.
INSTANTIATE_TEST_SUITE_P(
    Choices, SetupLanguage,
    ::testing::Values(SetupCase{"chosen_language", true, "fr::", true, "de::", "de", "&Fichier"},
                      SetupCase{"not_chosen_uses_effective", true, "fr::", false, "de:AT:", nullptr, "&Datei"},
                      SetupCase{"chosen_english", true, "en::", true, "de::", "de", "&File"},
                      SetupCase{"no_prefs_system_language", false, "", false, "", "de", "&Datei"},
                      SetupCase{"no_prefs_system_reports_none", false, "", false, "", "", "&File"},
                      SetupCase{"no_prefs_no_environment", false, "", false, "", nullptr, "&File"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranslationSetupTest, CatalogueDirectoryComesFromAppdir) {
  init_translations((app_.path() + "/").c_str());
  TranslationPool* pool = TranslationPool::get_instance();
  ASSERT_NE(pool, nullptr);
  // The path is compared as text: APPDIR ends in a slash here and "/usr/share/po" is appended as
  // it is, hence the double slash.
  EXPECT_EQ(pool->get_directories(), std::vector<std::string>{app_.path() + "//usr/share/po"});
  // Set explicitly, since no preferences are installed and the language picked by
  // init_translations() would depend on the surrounding environment.
  pool->set_language("de", "", "");
  // Error texts are registered too, and translated like every other text.
  EXPECT_EQ(translate("error:Cloud_CannotResetSyncState"), "Synchronisationsstand nicht zurückgesetzt.");
  // de.po has no entry for this identifier, so the German text can only come by way of the error
  // entry.
  EXPECT_EQ(translate("sync:server-maintenance:reset-sync-state:result:error"),
            "Synchronisationsstand nicht zurückgesetzt.");
}

TEST_F(TranslationSetupTest, WithoutAppdirThereAreNoCatalogues) {
  // German is chosen on purpose: the English result below then comes from the missing catalogues
  // and not from the language setting.
  BasePreferences::set_instance(std::make_shared<FakePreferences>(LanguageSpec("de::"), true, LanguageSpec("de::")));
  init_translations(nullptr);
  TranslationPool* pool = TranslationPool::get_instance();
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->get_directories().empty());
  EXPECT_EQ(translate("pc:mainwindow:menu:file"), "&File");
  EXPECT_EQ(pool->get_available_languages().size(), 1u);
}

// Where a program in prefix/libexec/vindral, prefix/bin or a build tree's desktop/ finds its catalogues.
struct DirectoryCase {
  const char* name;
  std::vector<const char*> catalogues;  // directories below the scratch root holding de.po
  bool appdir;                          // APPDIR is the scratch root
  const char* program_dir;              // below the scratch root
  const char* found;                    // below the scratch root; null: none
};

class TranslationCatalogueDirectory : public TranslationSetupTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(TranslationCatalogueDirectory, IsFoundWithoutAnyVariable) {
  const auto& c = GetParam();
  // A root of its own, because app_ already holds usr/share/po and would blur which layout was
  // found.
  ScratchDir root;
  for (const char* dir : c.catalogues)
    root.write(std::string(dir) + "/de.po", po_file(po_entry("pc:mainwindow:menu:file", "&File", "&Datei")));
  const std::string program_dir = root.path() + "/" + c.program_dir;
  // canonical() below fails on a path that does not exist, and a result may lead through the
  // program directory.
  std::filesystem::create_directories(program_dir);
  const std::string found = find_catalogue_directory(c.appdir ? root.path().c_str() : nullptr, program_dir);
  // With nothing found the result is an empty string, and there is no directory left to translate
  // from.
  if (!c.found) {
    EXPECT_EQ(found, "");
    return;
  }
  // Compared in canonical form, so a result spelled with ".." or doubled slashes still counts as
  // the same directory.
  EXPECT_EQ(std::filesystem::canonical(found), std::filesystem::canonical(root.path() + "/" + c.found));
  BasePreferences::set_instance(std::make_shared<FakePreferences>(LanguageSpec("de::"), true, LanguageSpec("de::")));
  init_translations(c.appdir ? root.path().c_str() : nullptr, program_dir);
  EXPECT_EQ(translate("pc:mainwindow:menu:file"), "&Datei");
}

// The search order shows where two catalogues exist: with APPDIR set, usr/share/po wins over
// usr/share/vindral/po, and a po directory beside the program wins over the one under the prefix,
// so x/bin/po is taken before x/share/vindral/po.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TranslationCatalogueDirectory,
    ::testing::Values(DirectoryCase{"build_tree", {"build/desktop/po"}, false, "build/desktop", "build/desktop/po"},
                      DirectoryCase{"installed", {"usr/share/vindral/po"}, false, "usr/bin", "usr/share/vindral/po"},
                      DirectoryCase{"installed_in_libexec", {"usr/share/vindral/po"}, false, "usr/libexec/vindral",
                                    "usr/share/vindral/po"},
                      DirectoryCase{"appdir_first", {"usr/share/po", "usr/share/vindral/po"}, true, "usr/bin",
                                    "usr/share/po"},
                      DirectoryCase{"build_tree_before_prefix", {"x/bin/po", "x/share/vindral/po"}, false, "x/bin",
                                    "x/bin/po"},
                      DirectoryCase{"none", {}, false, "usr/bin", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranslationSetupTest, ReadsAppdirFromTheEnvironment) {
  setenv("APPDIR", app_.path().c_str(), 1);
  init_translations();
  // Removed before the assertions, since a failing ASSERT returns at once and would leave the
  // variable set for later tests.
  unsetenv("APPDIR");
  ASSERT_NE(TranslationPool::get_instance(), nullptr);
  EXPECT_EQ(TranslationPool::get_instance()->get_directories(), std::vector<std::string>{app_.path() + "/usr/share/po"});
}

}  // namespace
