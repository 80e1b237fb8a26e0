#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/TestTranslations.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/TranslationPool.h"

namespace builtin_texts_test {

class RegisteredTexts : public ::testing::Test {
 protected:
  RegisteredTexts() {
    register_core_texts(pool_.pool());
    register_desktop_texts(pool_.pool());
  }
  TranslationPool& pool() { return pool_.pool(); }
  ScopedTranslationPool pool_;
};

TEST(BuiltinTextTablesTest, RowsAreCompleteDistinctAndInTheirNamespaces) {
  const auto core = get_core_text_table();
  const auto desktop = get_desktop_text_table();
  EXPECT_EQ(core.count, 1011u);
  EXPECT_EQ(desktop.count, 421u);
  // First and last rows pin the registration order of each table.
  EXPECT_STREQ(core.rows[0].id, "unit:translated-name:meter");
  EXPECT_STREQ(core.rows[core.count - 1].id, "android:permission-request:post-notifications:rationale");
  EXPECT_STREQ(desktop.rows[0].id, "error:cannot-find-windows-explorer");
  EXPECT_STREQ(desktop.rows[desktop.count - 1].id, "sync:passwort-login:error");

  std::set<std::string> ids;
  for (const auto& r : core) {
    EXPECT_TRUE(ids.insert(r.id).second) << "duplicate " << r.id;
    EXPECT_NE(std::string(r.id).rfind("error:", 0), 0u) << r.id;
    EXPECT_NE(std::string(r.id).rfind("pc:", 0), 0u) << r.id;
  }
  std::set<std::string> desk;
  for (const auto& r : desktop) EXPECT_TRUE(desk.insert(r.id).second) << "duplicate " << r.id;
  for (const auto& r : desktop) EXPECT_EQ(ids.count(std::string("pc:") + r.id), 0u) << r.id;
}

TEST(BuiltinTextTablesTest, NoIdentifierShowsToUsers) {
  for (const auto table : {get_core_text_table(), get_desktop_text_table()})
    for (const auto& r : table) {
      const std::string id = r.id, text = r.english;
      EXPECT_FALSE(text.empty()) << id;
      EXPECT_NE(text, id);
      // Texts are words, not identifier fragments.
      if (text[0] != '@') {
        EXPECT_EQ(text.find(':' + std::string("tooltip")), std::string::npos) << id;
      }
    }
}

TEST_F(RegisteredTexts, EveryRowIsRegisteredWithItsKind) {
  for (const auto& r : get_core_text_table()) {
    ASSERT_TRUE(pool().has_text(r.id)) << r.id;
    EXPECT_EQ(pool().get_entries().at(r.id).kind, 0) << r.id;
  }
  for (const auto& r : get_desktop_text_table()) {
    const std::string key = std::string("pc:") + r.id;
    ASSERT_TRUE(pool().has_text(key)) << key;
    EXPECT_EQ(pool().get_entries().at(key).kind, 1) << key;
    EXPECT_EQ(pool().get_entries().at(key).english, r.english);
  }
  // The error texts come with the core texts, as core entries.
  ASSERT_TRUE(pool().has_text("error:Cloud_CannotResetSyncState"));
  size_t errors = 0;
  for (const auto& kv : pool().get_entries())
    if (kv.first.rfind("error:", 0) == 0) {
      ++errors;
      EXPECT_EQ(kv.second.kind, 0) << kv.first;
    }
  EXPECT_GT(errors, 100u);
}

TEST_F(RegisteredTexts, EveryRedirectReachesARealText) {
  int redirects = 0;
  for (const auto& kv : pool().get_entries()) {
    const auto& e = kv.second;
    if (e.english.empty() || e.english[0] != '@') continue;
    ++redirects;
    const std::string target = e.english.substr(1);
    ASSERT_TRUE(pool().has_text(target)) << kv.first << " -> " << target;
    EXPECT_NE(pool().get_entries().at(target).english[0], '@') << "chained redirect " << kv.first;
  }
  EXPECT_EQ(redirects, 4);
}

struct TextCase {
  const char* id;
  const char* text;
};

class KnownTexts : public RegisteredTexts, public ::testing::WithParamInterface<TextCase> {};

TEST_P(KnownTexts, TranslateInEnglish) { EXPECT_EQ(translate(GetParam().id), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Rows, KnownTexts,
    ::testing::Values(
        TextCase{"templ:tablespec-name", "Table name"},
        TextCase{"sync:server-maintenance:reset-sync-state:result:error", "Could not reset sync state."},
        TextCase{"month-names-short-5", "May"}, TextCase{"month-names-long-5", "May"},
        TextCase{"filename-copy-tag", "copy"}, TextCase{"lock:syncer", "cloud synchronization"},
        TextCase{"unit:translated-name:meter2", "m\xc2\xb2"},
        TextCase{"dimtemplate:length:imperial-interleaved", "Imperial (1' 10 1/32\")"},
        // The format options' texts are those the dimension format names.
        TextCase{"dimformat:options-ui:min-imperial-fraction:title:long", "Smallest fraction of an inch"},
        TextCase{"dimformat:options-ui:imperial-uses-text-units:no", "Show as '/\""},
        TextCase{"dimformat:options-ui:show-units:no", "Show only the value, omit the unit"},
        TextCase{"dimformat:options-ui:reduce-fractions:yes", "Reduce (4/8 becomes 1/2)"},
        // Typos are kept: catalogues match on the exact English text.
        TextCase{"entities:cannot_rename_image:in_use",
                 "Cannot rename image '{0} because it is currently in use by '{1}'."},
        TextCase{"pc:mainwindow:menu:file", "&File"}, TextCase{"pc:mainwindow:menu:file:export-vni", "Export V&NI..."},
        TextCase{"pc:image-library:context-menu:export:vni", "Vindral image (VNI)\xe2\x80\xa6"},
        TextCase{"pc:sync:progress:action:scanning-server:status",
                 "{0} images found, {1} folders found, {2} errors. {3} items left."},
        TextCase{"pc:setup-wizard:locale:length-unit:interleaved", "feet and inches (1'  3 1/2\")"},
        TextCase{"pc:import:pdf:progress-dialog-message", "Importing PDF pages ..."},
        TextCase{"pc:import:pdf:page-selection-dialog-title", "PDF Import"},
        // Identifiers without their prefix, or without a row, show as themselves.
        TextCase{"mainwindow:menu:file", "mainwindow:menu:file"}, TextCase{"month-names-long-13", "month-names-long-13"},
        TextCase{"lock:no-such-holder", "lock:no-such-holder"}));

TEST_F(RegisteredTexts, PrefixedKeysExistOnlyWithThePrefix) {
  EXPECT_TRUE(pool().has_text("pc:about-dialog:title"));
  EXPECT_FALSE(pool().has_text("about-dialog:title"));
  EXPECT_NE(translate("stringscript:help:introtext").find("\n\nHere are some example variables"), std::string::npos);
}

TEST_F(RegisteredTexts, RegisteringAgainChangesNothing) {
  const auto before = pool().get_entries();
  register_desktop_texts(pool());
  register_core_texts(pool());
  ASSERT_EQ(pool().get_entries().size(), before.size());
  for (const auto& kv : before) {
    const auto& now = pool().get_entries().at(kv.first);
    EXPECT_EQ(now.english, kv.second.english);
    EXPECT_EQ(now.kind, kv.second.kind);
  }
}

}  // namespace builtin_texts_test
