#include "base/i18n/PoCatalogueReader.h"

#include <gtest/gtest.h>

#include "base/i18n/CatalogueTestSupport.h"
#include "base/i18n/Dictionary.h"

namespace {

PoCatalogueReader::Stats read_into(const std::string& text, Dictionary& dict) {
  return PoCatalogueReader::read(text, "test.po", "UTF-8", dict);
}

TEST(PoCatalogueReaderTest, LooksUpByContextAndExactEnglishText) {
  CatalogueLogCapture log;
  Dictionary dict;
  const auto stats = read_into(po_file(po_entry("prefs:ui:language", "Language", "Sprache") +
                                       po_entry("other:ctxt", "Language", "Sprachwahl")),
                               dict);
  EXPECT_EQ(stats.added, 2);
  EXPECT_EQ(dict.translate_ctxt("prefs:ui:language", "Language"), "Sprache");
  EXPECT_EQ(dict.translate_ctxt("other:ctxt", "Language"), "Sprachwahl");
  // A changed English text or another context finds nothing.
  EXPECT_EQ(dict.translate_ctxt("prefs:ui:language", "Languages"), "Languages");
  EXPECT_EQ(dict.translate_ctxt("prefs:ui:other", "Language"), "Language");
  EXPECT_EQ(dict.translate("Language"), "Language");  // context entries are not context-free ones
  EXPECT_TRUE(log.errors.empty());
}

TEST(PoCatalogueReaderTest, SkipsFuzzyUntranslatedAndDuplicateEntries) {
  CatalogueLogCapture log;
  Dictionary dict;
  const auto stats = read_into(po_file("#, fuzzy\n" + po_entry("a", "A", "fuzzy-A") + po_entry("b", "B", "") +
                                       po_entry("c", "C", "first") + po_entry("c", "C", "second")),
                               dict);
  EXPECT_EQ(stats.added, 1);
  EXPECT_EQ(stats.skipped, 3);
  EXPECT_EQ(dict.translate_ctxt("a", "A"), "A");
  EXPECT_EQ(dict.translate_ctxt("b", "B"), "B");
  EXPECT_EQ(dict.translate_ctxt("c", "C"), "first");
  EXPECT_TRUE(log.warning_mentions("duplicate"));
}

TEST(PoCatalogueReaderTest, FuzzyHeaderStillGivesTheCharset) {
  CatalogueLogCapture log;
  Dictionary dict;
  read_into("#, fuzzy\n" + po_file(po_entry("a", "caf\xe9", "Caf\xe9"), "ISO-8859-1"), dict);
  EXPECT_EQ(dict.translate_ctxt("a", "caf\xc3\xa9"), "Caf\xc3\xa9");
}

TEST(PoCatalogueReaderTest, ConvertsOtherCharsetsToUtf8) {
  CatalogueLogCapture log;
  Dictionary dict;
  const auto stats =
      read_into(po_file(po_entry("units:size", "Size", "Gr\xf6\xdf" "e") + po_entry("x", "M\xfc" "ll", "Abfall"),
                        "ISO-8859-1"),
                dict);
  EXPECT_FALSE(stats.refused);
  EXPECT_EQ(stats.added, 2);
  EXPECT_EQ(dict.translate_ctxt("units:size", "Size"), "Gr\xc3\xb6\xc3\x9f" "e");
  EXPECT_EQ(dict.translate_ctxt("x", "M\xc3\xbcll"), "Abfall");  // msgid converted too
}

TEST(PoCatalogueReaderTest, UnknownCharsetRefusesTheCatalogueWithALogLine) {
  CatalogueLogCapture log;
  Dictionary dict;
  const auto stats = read_into(po_file(po_entry("a", "A", "B"), "X-NO-SUCH-CHARSET"), dict);
  EXPECT_TRUE(stats.refused);
  EXPECT_EQ(dict.size(), 0u);
  EXPECT_TRUE(log.error_mentions("X-NO-SUCH-CHARSET"));
  EXPECT_TRUE(log.error_mentions("test.po"));
}

TEST(PoCatalogueReaderTest, Utf16FileIsRefused) {
  CatalogueLogCapture log;
  Dictionary dict;
  const auto stats = read_into(std::string("\xFF\xFEm\0s\0g\0", 8), dict);
  EXPECT_TRUE(stats.refused);
  EXPECT_TRUE(log.error_mentions("UTF-16"));
}

TEST(PoCatalogueReaderTest, InvalidUtf8EntryIsDroppedOthersKept) {
  CatalogueLogCapture log;
  Dictionary dict;
  const auto stats =
      read_into(po_file(po_entry("a", "A", "ok") + po_entry("b", "B", "bad \xff\xfe") + po_entry("c", "C", "\xc0\xaf")),
                dict);
  EXPECT_EQ(stats.added, 1);
  EXPECT_EQ(dict.translate_ctxt("a", "A"), "ok");
  EXPECT_EQ(dict.translate_ctxt("b", "B"), "B");
  EXPECT_EQ(dict.translate_ctxt("c", "C"), "C");  // overlong form
  EXPECT_TRUE(log.warning_mentions("not valid"));
}

TEST(PoCatalogueReaderTest, MalformedCatalogueKeepsEntriesBeforeTheFault) {
  CatalogueLogCapture log;
  Dictionary dict;
  const auto stats =
      read_into(po_file(po_entry("a", "A", "eins") + po_entry("b", "B", "zwei") + "msgid \"broken\n" +
                        po_entry("c", "C", "drei")),
                dict);
  EXPECT_TRUE(stats.parse_error);
  EXPECT_EQ(dict.translate_ctxt("a", "A"), "eins");
  EXPECT_EQ(dict.translate_ctxt("b", "B"), "zwei");
  EXPECT_EQ(dict.translate_ctxt("c", "C"), "C");
  ASSERT_FALSE(log.errors.empty());
  EXPECT_TRUE(log.error_mentions("test.po:14"));
  EXPECT_TRUE(log.error_mentions("rest of the catalogue is ignored"));
}

TEST(PoCatalogueReaderTest, PluralFormsFollowTheHeaderRule) {
  CatalogueLogCapture log;
  Dictionary dict;
  const std::string entries =
      "msgctxt \"files\"\nmsgid \"{} file\"\nmsgid_plural \"{} files\"\n"
      "msgstr[0] \"{} plik\"\nmsgstr[1] \"{} pliki\"\nmsgstr[2] \"{} plik\xc3\xb3w\"\n\n"
      "msgctxt \"gap\"\nmsgid \"{} item\"\nmsgid_plural \"{} items\"\nmsgstr[0] \"{} element\"\nmsgstr[1] \"\"\n";
  read_into(po_file(entries, "UTF-8",
                    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"),
            dict);
  EXPECT_EQ(dict.translate_ctxt_plural("files", "{} file", "{} files", 1), "{} plik");
  EXPECT_EQ(dict.translate_ctxt_plural("files", "{} file", "{} files", 3), "{} pliki");
  EXPECT_EQ(dict.translate_ctxt_plural("files", "{} file", "{} files", 5), "{} plik\xc3\xb3w");
  EXPECT_EQ(dict.translate_ctxt_plural("files", "{} file", "{} files", -3), "{} pliki");
  // A missing form, an index beyond the forms and an unknown entry give English.
  EXPECT_EQ(dict.translate_ctxt_plural("gap", "{} item", "{} items", 3), "{} items");
  EXPECT_EQ(dict.translate_ctxt_plural("gap", "{} item", "{} items", 5), "{} items");
  EXPECT_EQ(dict.translate_ctxt_plural("gap", "{} item", "{} items", 1), "{} element");
  EXPECT_EQ(dict.translate_ctxt_plural("none", "{} dog", "{} dogs", 1), "{} dog");
  EXPECT_EQ(dict.translate_ctxt_plural("none", "{} dog", "{} dogs", 2), "{} dogs");
}

TEST(PoCatalogueReaderTest, BadPluralHeaderKeepsTheDefaultRuleAndWarns) {
  CatalogueLogCapture log;
  Dictionary dict;
  read_into(po_file("msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\nmsgstr[1] \"xs\"\n", "UTF-8", "nplurals=2; plural=(("),
            dict);
  EXPECT_EQ(dict.translate_ctxt_plural("", "a", "as", 2), "as");  // no context: not found under ""
  EXPECT_TRUE(log.warning_mentions("Plural-Forms"));
  EXPECT_EQ(dict.get_plural_forms().get_plural(2), 1u);
}

TEST(DictionaryTest, FallbackServesWhatTheVariantLacks) {
  auto plain = std::make_shared<Dictionary>();
  plain->add_translation("a", "Color", {"Farbe"});
  plain->add_translation("a", "Street", {"Strasse"});
  Dictionary variant;
  variant.add_translation("a", "Street", {"Stra\xc3\x9f" "e"});
  variant.add_translation("a", "Empty", {""});
  variant.set_fallback(plain);
  EXPECT_EQ(variant.translate_ctxt("a", "Street"), "Stra\xc3\x9f" "e");
  EXPECT_EQ(variant.translate_ctxt("a", "Color"), "Farbe");
  EXPECT_EQ(variant.translate_ctxt("a", "Empty"), "Empty");
  EXPECT_EQ(variant.translate_ctxt("a", "Nothing"), "Nothing");
}

}  // namespace
