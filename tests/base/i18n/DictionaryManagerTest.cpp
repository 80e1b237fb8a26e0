#include "base/i18n/DictionaryManager.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "base/i18n/CatalogueTestSupport.h"
#include "base/i18n/Dictionary.h"
#include "base/i18n/EditCoreFileSystem.h"

namespace {

std::string catalogue(const std::string& text) { return po_file(po_entry("greeting", "Hello", text)); }

std::string greeting(DictionaryManager& m, const Language& l) {
  return m.get_dictionary(l)->translate_ctxt("greeting", "Hello");
}

struct ChoiceCase {
  const char* name;
  std::vector<const char*> files;  // each file's catalogue says its own name
  const char* language;
  const char* expected;  // "Hello": nothing loaded
};

class BestCatalogueChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BestCatalogueChoice, LoadsTheBestMatchingFile) {
  const auto& c = GetParam();
  CatalogueLogCapture log;
  ScratchDir dir;
  for (const char* f : c.files) dir.write(f, catalogue(f));
  DictionaryManager m;
  m.add_directory(dir.path());
  EXPECT_EQ(greeting(m, Language::from_env(c.language)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BestCatalogueChoice,
    ::testing::Values(ChoiceCase{"plain", {"de.po", "fr.po"}, "de", "de.po"},
                      ChoiceCase{"country_file_for_plain_request", {"de_AT.po"}, "de", "de_AT.po"},
                      ChoiceCase{"exact_country_wins", {"de.po", "de_AT.po", "de_CH.po"}, "de_CH", "de_CH.po"},
                      ChoiceCase{"plain_beats_other_country", {"de_AT.po", "de.po"}, "de_CH", "de.po"},
                      ChoiceCase{"charset_part_ignored", {"pt_BR.UTF-8.po"}, "pt_BR", "pt_BR.UTF-8.po"},
                      ChoiceCase{"other_language_never", {"fr.po", "de.pot", "de.po.bak"}, "de", "Hello"},
                      ChoiceCase{"not_a_language", {"foo.po", "EN.po"}, "de", "Hello"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryManagerTest, CountryVariantFallsBackToThePlainLanguage) {
  CatalogueLogCapture log;
  ScratchDir dir;
  dir.write("de.po", po_file(po_entry("a", "Color", "Farbe") + po_entry("a", "Street", "Strasse")));
  dir.write("de_AT.po", po_file(po_entry("a", "Street", "Gasse")));
  DictionaryManager m;
  m.add_directory(dir.path());
  auto at = m.get_dictionary(Language::from_spec("de", "AT"));
  EXPECT_EQ(at->translate_ctxt("a", "Street"), "Gasse");
  EXPECT_EQ(at->translate_ctxt("a", "Color"), "Farbe");
}

TEST(DictionaryManagerTest, EarlierDirectoryWinsForTheSameEntry) {
  CatalogueLogCapture log;
  ScratchDir first, second;
  first.write("de.po", po_file(po_entry("a", "A", "erste")));
  second.write("de.po", po_file(po_entry("a", "A", "zweite") + po_entry("b", "B", "nur zweite")));
  DictionaryManager m;
  m.add_directory(first.path());
  m.add_directory(second.path());
  auto de = m.get_dictionary(Language::from_spec("de"));
  EXPECT_EQ(de->translate_ctxt("a", "A"), "erste");
  EXPECT_EQ(de->translate_ctxt("b", "B"), "nur zweite");
}

TEST(DictionaryManagerTest, DictionaryIsLoadedOnceAndDroppedByAddDirectory) {
  CatalogueLogCapture log;
  ScratchDir dir, more;
  dir.write("de.po", catalogue("eins"));
  DictionaryManager m;
  m.add_directory(dir.path());
  const Language de = Language::from_spec("de");
  auto first = m.get_dictionary(de);
  dir.write("de.po", catalogue("zwei"));
  EXPECT_EQ(m.get_dictionary(de), first);  // no second read
  EXPECT_EQ(greeting(m, de), "eins");
  m.add_directory(more.path());
  auto again = m.get_dictionary(de);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->translate_ctxt("greeting", "Hello"), "zwei");
  // The dictionary handed out before stays usable.
  EXPECT_EQ(first->translate_ctxt("greeting", "Hello"), "eins");
}

TEST(DictionaryManagerTest, LanguagesOfTheSearchPath) {
  ScratchDir a, b;
  a.write("de.po", "");
  a.write("pt_BR.po", "");
  a.write("readme.txt", "");
  a.write("foo.po", "");
  b.write("de.po", "");
  b.write("fr.po", "");
  b.write("sub/it.po", "");
  DictionaryManager m;
  m.add_directory(a.path());
  m.add_directory(b.path());
  m.add_directory(a.path() + "/missing");
  std::vector<std::string> names;
  for (const auto& l : m.get_languages()) names.push_back(l.str());
  EXPECT_EQ(names, (std::vector<std::string>{"", "de", "fr", "pt_BR"}));
}

TEST(DictionaryManagerTest, InvalidLanguageGetsAnEmptyDictionary) {
  ScratchDir dir;
  dir.write("de.po", catalogue("Hallo"));
  DictionaryManager m;
  m.add_directory(dir.path());
  m.set_language(Language::from_spec("EN"));
  auto d = m.get_dictionary();
  EXPECT_EQ(d->size(), 0u);
  EXPECT_EQ(d->translate_ctxt("greeting", "Hello"), "Hello");
}

class FailingFileSystem : public CatalogueFileSystem {
 public:
  std::vector<std::string> open_directory(const std::string&) override { return {"de.po"}; }
  std::unique_ptr<std::istream> open_file(const std::string& path) override {
    opened.push_back(path);
    auto s = std::make_unique<std::istringstream>("msgid \"x\"\nmsgstr \"y\"\n");
    s->setstate(std::ios::failbit);
    return s;
  }
  std::vector<std::string> opened;
};

TEST(DictionaryManagerTest, FileThatCannotBeOpenedGivesNothingAndALogLine) {
  CatalogueLogCapture log;
  auto fs = std::make_unique<FailingFileSystem>();
  auto* raw = fs.get();
  DictionaryManager m(std::move(fs));
  m.add_directory("/cat/");
  auto d = m.get_dictionary(Language::from_spec("de"));
  EXPECT_EQ(d->size(), 0u);
  EXPECT_EQ(raw->opened, std::vector<std::string>{"/cat/de.po"});
  EXPECT_TRUE(log.error_mentions("/cat/de.po"));
}

TEST(EditCoreFileSystemTest, ListsRegularFileNamesOnly) {
  ScratchDir dir;
  dir.write("de.po", "x");
  dir.write("sub/fr.po", "x");
  EditCoreFileSystem fs;
  EXPECT_EQ(fs.open_directory(dir.path()), std::vector<std::string>{"de.po"});
  EXPECT_EQ(fs.open_directory(dir.path() + "/"), std::vector<std::string>{"de.po"});
  EXPECT_TRUE(fs.open_directory(dir.path() + "/missing").empty());
  EXPECT_TRUE(fs.open_directory(dir.path() + "/de.po").empty());
  auto ok = fs.open_file(dir.path() + "/de.po");
  std::string content;
  *ok >> content;
  EXPECT_EQ(content, "x");
  auto missing = fs.open_file(dir.path() + "/none.po");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
}

}  // namespace
