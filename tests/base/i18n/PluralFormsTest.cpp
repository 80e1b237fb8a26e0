#include "base/i18n/PluralForms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RuleCase {
  const char* name;
  const char* header;
  int nplurals;
  std::vector<std::pair<unsigned long, unsigned long>> counts;  // n -> form index
};

class PluralRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PluralRule, PicksTheForm) {
  const auto& c = GetParam();
  PluralForms forms;
  ASSERT_TRUE(PluralForms::parse(c.header, &forms));
  EXPECT_EQ(forms.get_nplurals(), c.nplurals);
  for (const auto& nc : c.counts) EXPECT_EQ(forms.get_plural(nc.first), nc.second) << "n=" << nc.first;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PluralRule,
    ::testing::Values(
        RuleCase{"german", "nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
        RuleCase{"french", "nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}}},
        RuleCase{"japanese", "nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {7, 0}}},
        RuleCase{"polish",
                 "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
                 3,
                 {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {25, 2}, {112, 2}}},
        RuleCase{"russian",
                 " nplurals = 3 ; plural = (n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                 "n%100>=20) ? 1 : 2) ; ",
                 3,
                 {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {0, 2}}},
        RuleCase{"arabic",
                 "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;",
                 6,
                 {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {11, 4}, {100, 5}}},
        RuleCase{"precedence", "nplurals=2; plural=!(n - 1 * 1) + 2 * 0 <= 0 || 0;", 2, {{1, 0}, {2, 1}}},
        // Division by zero gives 0 instead of a trap.
        RuleCase{"division_by_zero", "nplurals=2; plural=n/0 + n%0;", 2, {{5, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

class BadPluralHeader : public ::testing::TestWithParam<std::string> {};

TEST_P(BadPluralHeader, IsRefusedAndLeavesTheRuleUnchanged) {
  PluralForms forms;
  EXPECT_FALSE(PluralForms::parse(GetParam(), &forms));
  EXPECT_EQ(forms.get_nplurals(), 2);
  EXPECT_EQ(forms.get_plural(1), 0u);
  EXPECT_EQ(forms.get_plural(3), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BadPluralHeader,
    ::testing::Values("", "nplurals=2;", "plural=(n != 1);", "nplurals=0; plural=0;", "nplurals=101; plural=0;",
                      "nplurals=x; plural=0;", "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n ? 1;",
                      "nplurals=2; plural=m;", "nplurals=2; plural=n != 1; junk", "nplurals=2; plural=;",
                      "nplurals=2; plural=n = 1;", "nplurals=2; plural=n | 1;", "nplurals=2; plural=99999999999;",
                      // Nesting and operator chains are bounded.
                      "nplurals=2; plural=" + std::string(200, '(') + "n" + std::string(200, ')') + ";",
                      "nplurals=2; plural=" + std::string(5000, '!') + "n;",
                      [] {
                        std::string s = "nplurals=2; plural=n";
                        for (int i = 0; i < 5000; ++i) s += "+n";
                        return s + ";";
                      }()));

}  // namespace
