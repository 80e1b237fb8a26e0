/*
 * Checks how a TranslationPool chooses between its built-in English texts and the catalogues of
 * the selected language. A fixture writes small catalogues to a scratch directory; a test adds
 * that directory to the pool, selects a language and looks texts up through the free function
 * translate. Further tests cover the list of offered languages, a pool without catalogues, and
 * lookups in several threads while the language changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/i18n/CatalogueTestSupport.h"
#include "support/TestTranslations.h"
#include "base/i18n/LanguageSpec.h"
#include "base/i18n/TranslationPool.h"

namespace {

class PoolWithCatalogues : public ::testing::Test {
 protected:
  // Only writes the files; each test adds the directory itself, so it can also look at the pool
  // before that or use other catalogues.
  PoolWithCatalogues()
      : pool_({{"prefs:ui:language", "Language"},
               {"menu:file", "&File"},
               {"menu:alias", "@menu:file"},
               {"menu:untranslated", "Untranslated"}}) {
    dir_.write("de.po", po_file(po_entry("prefs:ui:language", "Language", "Sprache") +
                                po_entry("menu:file", "&File", "&Datei") +
                                po_entry("menu:alias", "@menu:file", "wrong: redirects are not translated")));
    // Has just one entry, so that other texts must come from de.po when Austrian German is
    // selected.
    dir_.write("de_AT.po", po_file(po_entry("menu:file", "&File", "&Dateien")));
    dir_.write("en_US.po", po_file(po_entry("menu:file", "&File", "&US File")));
    // This file and foo.po are named after no known language; their texts must never appear.
    dir_.write("EN.po", po_file(po_entry("menu:file", "&File", "&Upper File")));
    dir_.write("foo.po", po_file(po_entry("menu:file", "&File", "&Foo")));
  }
  TranslationPool& pool() { return pool_.pool(); }

  CatalogueLogCapture log_;
  ScratchDir dir_;
  // Declared last, so it is destroyed first, while the scratch directory still exists.
  ScopedTranslationPool pool_;
};

TEST_F(PoolWithCatalogues, SwitchesLanguagesAtRunTime) {
  pool().add_directory(dir_.path());
  EXPECT_EQ(translate("menu:file"), "&File");  // nothing selected yet
  pool().set_language("de", "", "");
  EXPECT_FALSE(pool().is_english_only());
  EXPECT_EQ(translate("menu:file"), "&Datei");
  // The redirect is followed to "menu:file" and that text is translated; the catalogue's own entry
  // for the alias is ignored.
  EXPECT_EQ(translate("menu:alias"), "&Datei");
  EXPECT_EQ(translate("menu:untranslated"), "Untranslated");
  EXPECT_EQ(translate("prefs:ui:language"), "Sprache");
  pool().set_language_from_string("de:AT:");
  EXPECT_EQ(translate("menu:file"), "&Dateien");
  EXPECT_EQ(translate("prefs:ui:language"), "Sprache");  // from the plain German catalogue
  pool().set_language_spec(LanguageSpec("en", "", "", "English"));
  EXPECT_TRUE(pool().is_english_only());
  EXPECT_EQ(translate("menu:file"), "&File");
  // Going back to German needs no second add_directory.
  pool().set_language_spec(LanguageSpec("de::"));
  EXPECT_EQ(translate("menu:file"), "&Datei");
}

struct EnglishCase {
  const char* language;
  const char* country;
  bool english_only;
};

// Uses WithParamInterface because the fixture already derives from Test; TestWithParam would bring
// in a second Test base and make its members ambiguous.
class EnglishForms : public PoolWithCatalogues, public ::testing::WithParamInterface<EnglishCase> {};

// Only exactly "en" means the built-in texts; other spellings are unknown
// languages, which show English through an empty dictionary.
TEST_P(EnglishForms, NeverUseACatalogue) {
  pool().add_directory(dir_.path());
  const auto& c = GetParam();
  pool().set_language(c.language, c.country, "");
  EXPECT_EQ(pool().is_english_only(), c.english_only);
  // Holds for en with US although en_US.po offers "&US File", and for foo although foo.po offers
  // "&Foo".
  EXPECT_EQ(translate("menu:file"), "&File");
  EXPECT_EQ(translate("prefs:ui:language"), "Language");
}

INSTANTIATE_TEST_SUITE_P(Forms, EnglishForms,
                         ::testing::Values(EnglishCase{"en", "", true}, EnglishCase{"en", "US", true},
                                           EnglishCase{"EN", "", false}, EnglishCase{"eng", "", false},
                                           EnglishCase{"xx", "", false}, EnglishCase{"foo", "", false}));

TEST_F(PoolWithCatalogues, CatalogueEntryMatchesOnlyTheExactEnglishText) {
  ScratchDir stale;
  // The msgid has a trailing space, so it differs from the registered "Language" and its
  // translation is not used. The second entry shows that one stale text does not spoil the rest of
  // the catalogue.
  stale.write("de.po", po_file(po_entry("prefs:ui:language", "Language ", "Sprache") +
                               po_entry("menu:file", "&File", "&Datei")));
  pool().add_directory(stale.path());
  pool().set_language("de", "", "");
  EXPECT_EQ(translate("prefs:ui:language"), "Language");
  EXPECT_EQ(translate("menu:file"), "&Datei");
}

TEST_F(PoolWithCatalogues, AvailableLanguagesListCataloguesAfterEnglish) {
  pool().add_directory(dir_.path());
  const auto langs = pool().get_available_languages();
  std::vector<std::string> forms, names;
  for (const auto& l : langs) {
    forms.push_back(l.to_string());
    names.push_back(l.get_display_name());
  }
  // "EN.po" and "foo.po" are no languages: one empty element for both.
  EXPECT_EQ(forms, (std::vector<std::string>{"en::", "::", "de::", "de:AT:", "en:US:"}));
  EXPECT_EQ(names, (std::vector<std::string>{"English", "", "German", "German (Austria)", "English (United States)"}));
}

TEST(TranslationPoolLanguageTest, WithoutCataloguesOnlyEnglishIsOfferedAndShown) {
  ScopedTranslationPool p({{"menu:file", "&File"}});
  p.pool().set_language("de", "", "");
  EXPECT_EQ(translate("menu:file"), "&File");
  const auto langs = p.pool().get_available_languages();
  ASSERT_EQ(langs.size(), 1u);
  EXPECT_EQ(langs[0].to_string(), "en::");
  EXPECT_EQ(langs[0].get_display_name(), "English");
  // A directory that does not exist adds no language and is not an error for the caller.
  p.pool().add_directory("/nonexistent/vindral/po");
  EXPECT_EQ(p.pool().get_available_languages().size(), 1u);
}

TEST_F(PoolWithCatalogues, LookupsDuringLanguageSwitchesSeeOneLanguage) {
  pool().add_directory(dir_.path());
  pool().set_language("de", "", "");
  pool().set_language("de", "AT", "");  // both loaded before the race
  // Atomic because the readers and the main thread share them without a lock. The readers only set
  // a flag, and the main thread checks it once they have ended.
  std::atomic<bool> stop{false}, bad{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!stop) {
        const std::string s = translate("menu:file");
        // These are the texts of the four selections below: "xx::" has no catalogue and shows
        // English like "en::". Anything else would be a mixed or damaged result.
        if (s != "&File" && s != "&Datei" && s != "&Dateien") bad = true;
      }
    });
  const char* seq[] = {"de::", "en::", "de:AT:", "xx::"};
  // Goes through the four languages 100 times each.
  for (int i = 0; i < 400; ++i) pool().set_language_from_string(seq[i % 4]);
  // Must come before the joins, since the readers loop until they see it.
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_FALSE(bad);
}

}  // namespace
