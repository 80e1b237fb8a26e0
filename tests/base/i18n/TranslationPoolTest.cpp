/*
 * Checks how the translation pool turns identifiers into text: plain lookup, redirects written as
 * "@identifier", registration order, and the catalogue that can replace the English text. The
 * tests mostly go through the free function translate(), which works on a pool shared by the whole
 * process, so a test that needs texts sets up a ScopedTranslationPool first. Redirects run as a
 * table over chains and cycles, and the last test swaps catalogues while other threads look texts
 * up.
 */
#include "base/i18n/TranslationPool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/TestTranslations.h"
#include "base/i18n/TranslationCatalogue.h"

namespace {

class FakeCatalogue : public TranslationCatalogue {
 public:
  std::string translate_ctxt(const std::string& ctxt, const std::string& msgid) const override {
    // Answers for the context menu:file alone, so a test can tell which identifier was handed over
    // as context. Returning msgid unchanged stands for an entry without a translation.
    if (ctxt == "menu:file" && msgid == "File") return "Datei";
    return msgid;
  }
  std::string translate_ctxt_plural(const std::string&, const std::string& msgid, const std::string& plural,
                                    int count) const override {
    return count == 1 ? msgid : plural;
  }
};

TEST(TranslationPoolTest, WithoutPoolIdentifiersComeBack) {
  TranslationPool::destroy_instance();
  EXPECT_EQ(translate("menu:file"), "menu:file");
}

TEST(TranslationPoolTest, LookupRules) {
  ScopedTranslationPool p({{"menu:file", "File"},
                           {"error:Cloud_CannotResetSyncState", "Cannot reset sync state"},
                           {"error:redirect", "@error:Cloud_CannotResetSyncState"}});
  EXPECT_EQ(translate("menu:file"), "File");
  EXPECT_EQ(translate("menu:unknown"), "menu:unknown");
  EXPECT_FALSE(p.pool().has_text("menu:unknown"));
  EXPECT_EQ(translate("error:redirect"), "Cannot reset sync state");
  EXPECT_TRUE(p.pool().has_text("error:redirect"));
  // The plural lookup of an unregistered identifier gives a fixed text, where translate() gives
  // the identifier back.
  EXPECT_EQ(p.pool().translate_plural("nothing", 2), "unknown text");
}

TEST(TranslationPoolTest, FirstRegistrationWinsAndPrefixIsApplied) {
  ScopedTranslationPool p;
  // A named string, because add_text writes the prefixed identifier back into it. With a null
  // prefix the identifier is taken as it stands.
  std::string id = "Files_CannotReadFile";
  p.pool().add_text(0, "error:", id, "first");
  EXPECT_EQ(id, "error:Files_CannotReadFile");
  std::string again = "error:Files_CannotReadFile";
  p.pool().add_text(0, nullptr, again, "second");
  EXPECT_EQ(translate("error:Files_CannotReadFile"), "first");
}

struct RedirectCase {
  const char* id;
  const char* expected;
};

class TranslationPoolRedirect : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(TranslationPoolRedirect, ChainsResolveOrEndAtTheIdentifierAskedFor) {
  ScopedTranslationPool p({{"a", "@b"}, {"b", "@a"}, {"self", "@self"}, {"c1", "@c2"}, {"c2", "@c3"},
                           {"c3", "@c1"}, {"dangling", "@nowhere"}, {"text", "Text"}});
  // Chains of n redirect steps ending at "text": r<n> -> r<n-1> -> ... -> r1 -> text.
  for (int n = 1; n <= TranslationPool::kMaxRedirectDepth + 1; ++n) {
    const std::string target = n == 1 ? "text" : "r" + std::to_string(n - 1);
    p.add(("r" + std::to_string(n)).c_str(), ("@" + target).c_str());
  }
  EXPECT_EQ(translate(GetParam().id), GetParam().expected);
}

static_assert(TranslationPool::kMaxRedirectDepth == 8, "the chain cases below assume eight steps");

// A cycle or an overlong chain gives back the identifier asked for, but a redirect to an
// unregistered one gives that target, so "dangling" ends at "nowhere". r8 takes eight redirects to
// reach "text" and resolves; r9 takes nine and does not.
INSTANTIATE_TEST_SUITE_P(All, TranslationPoolRedirect,
                         ::testing::Values(RedirectCase{"a", "a"}, RedirectCase{"b", "b"}, RedirectCase{"self", "self"},
                                           // An odd cycle must not end on some other member of it.
                                           RedirectCase{"c1", "c1"}, RedirectCase{"c2", "c2"},
                                           RedirectCase{"c3", "c3"}, RedirectCase{"dangling", "nowhere"},
                                           RedirectCase{"r1", "Text"}, RedirectCase{"r8", "Text"},
                                           RedirectCase{"r9", "r9"}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(TranslationPoolTest, CatalogueIsConsultedUnlessEnglishOnly) {
  ScopedTranslationPool p({{"menu:file", "File"}, {"menu:edit", "Edit"}, {"menu:alias", "@menu:file"}});
  p.pool().set_catalogue(std::make_shared<FakeCatalogue>(), false);
  EXPECT_EQ(translate("menu:file"), "Datei");
  // Passes only if the redirect target, not the alias, reaches the catalogue as context, since the
  // fake does not know menu:alias.
  EXPECT_EQ(translate("menu:alias"), "Datei");
  EXPECT_EQ(translate("menu:edit"), "Edit");  // untranslated entries fall back to English
  p.pool().set_catalogue(std::make_shared<FakeCatalogue>(), true);
  EXPECT_EQ(translate("menu:file"), "File");
}

TEST(TranslationPoolTest, LanguageSwitchWhileOtherThreadsTranslate) {
  ScopedTranslationPool p({{"menu:file", "File"}});
  std::vector<std::thread> readers;
  std::atomic<bool> bad{false};
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        auto s = translate("menu:file");
        if (s != "File" && s != "Datei") bad = true;
      }
    });
  // Even i means English only, so the text flips between File and Datei under the readers. They
  // are joined before the check and before p ends, or they could outlive the pool they read.
  for (int i = 0; i < 2000; ++i) p.pool().set_catalogue(std::make_shared<FakeCatalogue>(), i % 2 == 0);
  for (auto& r : readers) r.join();
  EXPECT_FALSE(bad);
}

}  // namespace
