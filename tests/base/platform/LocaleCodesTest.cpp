/*
 * Compares the locale code tables with Qt in two ways: against its enumerators and against what
 * QLocale makes of the same code. Equal sizes plus a match for each table entry mean that neither
 * side has a code the other lacks. The lookups are then checked with numbers written out,
 * including the fallbacks for codes that are not found.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include "base/platform/LocaleCodes.h"

namespace {

// The tables copy Qt's numbers; Qt's own enumerators and its code parser are
// the reference.
TEST(LocaleCodes, LanguageNumbersAreQtsEnumerators) {
  const std::map<std::string, QLocale::Language> qt{
      {"ar", QLocale::Arabic},  {"cs", QLocale::Czech},     {"de", QLocale::German},     {"el", QLocale::Greek},
      {"en", QLocale::English}, {"es", QLocale::Spanish},   {"fa", QLocale::Persian},    {"fr", QLocale::French},
      {"it", QLocale::Italian}, {"nl", QLocale::Dutch},     {"pl", QLocale::Polish},     {"pt", QLocale::Portuguese},
      {"ru", QLocale::Russian}, {"uk", QLocale::Ukrainian}, {"vi", QLocale::Vietnamese}, {"zh", QLocale::Chinese}};
  ASSERT_EQ(locale_language_codes().size(), qt.size());
  for (const auto& [code, number] : locale_language_codes()) {
    // Stops the test before at() would throw for a code that the reference lacks.
    ASSERT_EQ(qt.count(code), 1u) << code;
    EXPECT_EQ(number, static_cast<int32_t>(qt.at(code))) << code;
    EXPECT_EQ(number, static_cast<int32_t>(QLocale(QString::fromStdString(code)).language())) << code;
  }
}

TEST(LocaleCodes, CountryNumbersAreQtsEnumerators) {
  // Each country with a language Qt has locale data for, so that the parser
  // does not fall back to another country.
  const std::map<std::string, std::pair<QLocale::Country, const char*>> qt{
      {"BR", {QLocale::Brazil, "pt_BR"}}, {"CN", {QLocale::China, "zh_CN"}}, {"TW", {QLocale::Taiwan, "zh_TW"}}};
  ASSERT_EQ(locale_country_codes().size(), qt.size());
  for (const auto& [code, number] : locale_country_codes()) {
    ASSERT_EQ(qt.count(code), 1u) << code;
    EXPECT_EQ(number, static_cast<int32_t>(qt.at(code).first)) << code;
    // Parses language and country together, such as pt_BR, and reads back the country.
    EXPECT_EQ(number, static_cast<int32_t>(QLocale(QString::fromLatin1(qt.at(code).second)).country())) << code;
  }
}

TEST(LocaleCodes, FallbacksAreEnglishAndAnyCountry) {
  EXPECT_EQ(kFallbackLocaleLanguage, static_cast<int32_t>(QLocale::English));
  EXPECT_EQ(kFallbackLocaleCountry, static_cast<int32_t>(QLocale::AnyCountry));
}

struct CodeCase {
  const char* code;
  int32_t language;
  int32_t country;
};

class LocaleCodeLookup : public ::testing::TestWithParam<CodeCase> {};

// The same code goes through both lookups, so de gives language 42 but country 0, and TW gives the
// fallback language 31 with country 208.
TEST_P(LocaleCodeLookup, MatchesExactly) {
  EXPECT_EQ(locale_language_number(GetParam().code), GetParam().language);
  EXPECT_EQ(locale_country_number(GetParam().code), GetParam().country);
}

// zh_TW matches neither table, since the lookup does not split a combined code.
INSTANTIATE_TEST_SUITE_P(Codes, LocaleCodeLookup,
                         ::testing::Values(CodeCase{"de", 42, 0}, CodeCase{"TW", 31, 208},
                                           CodeCase{"EN", 31, 0},    // language codes are lower case
                                           CodeCase{"tw", 31, 0},    // country codes are upper case
                                           CodeCase{"", 31, 0}, CodeCase{"zh_TW", 31, 0}));

}  // namespace
