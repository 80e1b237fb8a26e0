#include "base/i18n/LanguageSpec.h"

#include <gtest/gtest.h>

#include "base/i18n/Language.h"

namespace {

struct SplitCase {
  const char* text;
  const char* language;
  const char* country;
  const char* modifier;
};

class SplitLanguageString : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLanguageString, GivesTheThreeParts) {
  const auto& c = GetParam();
  std::string l = "x", co = "x", m = "x";
  split_language_string(c.text, l, co, m);
  EXPECT_EQ(l, c.language);
  EXPECT_EQ(co, c.country);
  EXPECT_EQ(m, c.modifier);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SplitLanguageString,
    ::testing::Values(SplitCase{"en::", "en", "", ""}, SplitCase{"pt:BR:", "pt", "BR", ""},
                      SplitCase{"xx::mod", "xx", "", "mod"}, SplitCase{"sr:RS:latin", "sr", "RS", "latin"},
                      SplitCase{"::", "", "", ""},
                      // Country spans from the first to the last separator.
                      SplitCase{"a:b:c:d", "a", "b:c", "d"},
                      // Fewer than two separators: see the header comment.
                      SplitCase{"de", "de", "de", "de"}, SplitCase{"de:AT", "de", "AT", "AT"}));

TEST(LanguageSpecTest, StringFormRoundTrips) {
  const LanguageSpec specs[] = {{"en", "", ""}, {"pt", "BR", ""}, {"xx", "", "mod"}, {"sr", "RS", "latin"},
                                {"", "", ""},   {"de", "AT", "", "Deutsch"}};
  for (const auto& s : specs) {
    const std::string text = s.to_string();
    EXPECT_EQ(LanguageSpec(text).to_string(), text);
    const LanguageSpec back(text);
    EXPECT_EQ(back.language, s.language);
    EXPECT_EQ(back.country, s.country);
    EXPECT_EQ(back.modifier, s.modifier);
  }
  EXPECT_EQ(LanguageSpec("pt", "BR", "").to_string(), "pt:BR:");
  EXPECT_EQ(LanguageSpec("en", "", "").to_string(), "en::");
}

struct NameCase {
  const char* language;
  const char* country;
  const char* name;
};

class DisplayName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayName, ComesFromTheLanguageTable) {
  const auto& c = GetParam();
  EXPECT_EQ(LanguageSpec(c.language, c.country, "").get_display_name(), c.name);
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayName,
                         ::testing::Values(NameCase{"de", "", "German"}, NameCase{"pt", "BR", "Portuguese (Brazil)"},
                                           NameCase{"fr", "", "French"},
                                           // Unknown codes, wrong case and three-letter forms have no name.
                                           NameCase{"xx", "", ""}, NameCase{"EN", "", ""}, NameCase{"eng", "", ""},
                                           NameCase{"foo", "", ""}, NameCase{"", "", ""}));

TEST(LanguageSpecTest, GivenDisplayNameIsKeptAndEmptyOneIsComputed) {
  EXPECT_EQ(LanguageSpec("de", "", "", "Deutsch").get_display_name(), "Deutsch");
  EXPECT_EQ(LanguageSpec("de", "", "", "").get_display_name(), "German");
  EXPECT_EQ(LanguageSpec("de::").get_display_name(), "German");
}

struct MatchCase {
  LanguageSpec a;
  LanguageSpec b;
  int score;
};

class LanguageMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LanguageMatch, ScoresCountryAndModifier) {
  const auto& c = GetParam();
  EXPECT_EQ(c.a.match(c.b), c.score);
  EXPECT_EQ(c.b.match(c.a), c.score);  // symmetric
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageMatch,
    ::testing::Values(MatchCase{{"de", "", ""}, {"de", "AT", ""}, 7}, MatchCase{{"de", "", ""}, {"fr", "", ""}, 0},
                      MatchCase{{"de", "AT", ""}, {"de", "AT", ""}, 9}, MatchCase{{"de", "AT", "x"}, {"de", "AT", ""}, 8},
                      MatchCase{{"de", "AT", "x"}, {"de", "AT", "y"}, 5}, MatchCase{{"de", "", ""}, {"de", "", ""}, 9},
                      MatchCase{{"de", "", "x"}, {"de", "AT", ""}, 6}, MatchCase{{"de", "", "x"}, {"de", "AT", "y"}, 3},
                      MatchCase{{"de", "CH", ""}, {"de", "AT", ""}, 4}, MatchCase{{"de", "CH", ""}, {"de", "AT", "y"}, 2},
                      MatchCase{{"de", "CH", "x"}, {"de", "AT", "y"}, 1},
                      // An unknown language matches nothing, not even itself.
                      MatchCase{{"xx", "", ""}, {"xx", "", ""}, 0}, MatchCase{{"EN", "", ""}, {"en", "", ""}, 0}));

struct EnvCase {
  const char* name;
  const char* language;
  const char* country;
  const char* modifier;
};

class LanguageFromLocaleName : public ::testing::TestWithParam<EnvCase> {};

TEST_P(LanguageFromLocaleName, ReadsTheParts) {
  const auto& c = GetParam();
  const Language l = Language::from_env(c.name);
  EXPECT_EQ(l.get_language(), c.language);
  EXPECT_EQ(l.get_country(), c.country);
  EXPECT_EQ(l.get_modifier(), c.modifier);
  EXPECT_EQ(l.is_valid(), std::string(c.language) != "");
}

INSTANTIATE_TEST_SUITE_P(Names, LanguageFromLocaleName,
                         ::testing::Values(EnvCase{"de", "de", "", ""}, EnvCase{"pt_BR", "pt", "BR", ""},
                                           EnvCase{"de_AT.UTF-8", "de", "AT", ""},
                                           EnvCase{"sr_RS.UTF-8@latin", "sr", "RS", "latin"},
                                           // A country the locale data does not pair with the language is dropped.
                                           EnvCase{"de_ZZ", "de", "", ""}, EnvCase{"foo", "", "", ""},
                                           EnvCase{"DE", "", "", ""}, EnvCase{"", "", "", ""},
                                           EnvCase{"d", "", "", ""}));

}  // namespace
