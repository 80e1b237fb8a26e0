#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "StubEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/EntitySortingPredicate.h"
#include "library/storage/StringSortingPredicate.h"
#include "library/support/CaseInsensitiveOrder.h"

namespace {

using CaseInsensitive = CaseInsensitiveOrder;

using List = std::vector<std::shared_ptr<DataEntity>>;

std::shared_ptr<StubEntity> entity(const std::string& title, int64_t time = 0, int32_t number = 0) {
  auto e = std::make_shared<StubEntity>(Path("/lib/" + title), title);
  e->creation_time = time;
  e->number = number;
  return e;
}

std::vector<std::string> titles(const List& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e->get_title());
  return out;
}

TEST(NaturalCompare, Cases) {
  struct Case {
    const char* s;
    const char* t;
    int sign;  // -1, 0, 1
  };
  const Case cases[] = {
      {"x9", "x10", -1},
      {"x10", "x9", 1},
      {"x007", "x7", 1},   // leading zeros make the run longer
      {"x07", "x7", 1},
      {"x7", "x10", -1},
      {"abc", "abcd", 0},  // prefix: the comparator decides
      {"abc", "abc", 0},
      {"", "x", 0},
      {"xa1", "xb2", 0},   // first difference is a letter
      {"x1", "xa", 0},     // only one side is a digit
      {"img 12 b", "img 12 a", 0},
      {"p2q", "p10q", -1},
  };
  for (const Case& c : cases) {
    const int32_t r = natural_compare(c.s, c.t);
    const int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.sign) << c.s << " vs " << c.t;
  }
}

TEST(NaturalCompare, LongDigitRunsWrapWithoutUndefinedBehaviour) {
  // Nine digits after the difference still compare exactly.
  EXPECT_LT(natural_compare("x899999999", "x999999999"), 0);
  // Longer runs wrap in 32 unsigned bits: "1" + the digits, modulo 2^32.
  const std::string a = "x12345678901234567890";
  const std::string b = "x98765432109876543210";
  uint32_t na = 1, nb = 1;
  for (char ch : a.substr(1)) na = na * 10u + static_cast<uint32_t>(ch - '0');
  for (char ch : b.substr(1)) nb = nb * 10u + static_cast<uint32_t>(ch - '0');
  EXPECT_EQ(natural_compare(a, b), static_cast<int32_t>(na - nb));
}

TEST(EntitySorting, CriteriaAndDirections) {
  CaseInsensitive ci;
  // title, creation time, number
  const List input = {entity("b10", 30, 2), entity("b2", 10, 1), entity("A", 20, 2), entity("c", 40, 0)};
  struct Case {
    const char* label;
    int32_t criterion;
    int32_t direction;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"none sorts by title", 0, 1, {"A", "b2", "b10", "c"}},
      {"name", 1, 1, {"A", "b2", "b10", "c"}},
      {"name descending", 1, 2, {"c", "b10", "b2", "A"}},
      {"capture date", 2, 1, {"b2", "A", "b10", "c"}},
      {"modification date is creation time", 3, 1, {"b2", "A", "b10", "c"}},
      {"capture date descending", 2, 2, {"c", "b10", "A", "b2"}},
      {"number, ties by title", 4, 1, {"c", "b2", "A", "b10"}},
      {"number descending reverses the ties too", 4, 2, {"b10", "A", "b2", "c"}},
      {"unknown criterion is creation time", 9, 1, {"b2", "A", "b10", "c"}},
      {"negative criterion is creation time", -1, 1, {"b2", "A", "b10", "c"}},
      {"direction other than 2 is ascending", 1, 0, {"A", "b2", "b10", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const List sorted = sort_entities(input, static_cast<EntitySortCriterion>(c.criterion),
                                      static_cast<EntitySortDirection>(c.direction), &ci);
    EXPECT_EQ(titles(sorted), c.expected);
  }
  EXPECT_EQ(titles(input), (std::vector<std::string>{"b10", "b2", "A", "c"}));  // input untouched
}

TEST(EntitySorting, EqualTimesAreNotLessEitherWay) {
  auto a = entity("a", 5);
  auto b = entity("b", 5);
  for (int32_t direction : {1, 2}) {
    auto p = make_entity_sorting_predicate(SortCriterion_CaptureDate, static_cast<EntitySortDirection>(direction),
                                           nullptr);
    std::shared_ptr<DataEntity> ea = a, eb = b;
    EXPECT_FALSE(p->less(ea, eb));
    EXPECT_FALSE(p->less(eb, ea));
  }
}

TEST(EntitySorting, WithoutComparatorBytesDecide) {
  const List input = {entity("b"), entity("B"), entity("a")};
  EXPECT_EQ(titles(sort_entities(input, SortCriterion_Name, SortDirection_Ascending, nullptr)),
            (std::vector<std::string>{"B", "a", "b"}));
}

TEST(EntitySorting, ShorterTitleFirstWhenTheComparatorDecides) {
  CaseInsensitive ci;
  const List input = {entity("Plan 2"), entity("plan")};
  EXPECT_EQ(titles(sort_entities(input, SortCriterion_Name, SortDirection_Ascending, &ci)),
            (std::vector<std::string>{"plan", "Plan 2"}));
}

TEST(EntitySorting, CircularTitlesStillGiveAPermutation) {
  // x9 < x10 (digits), x10 < X10b (prefix, comparator), X10b < x9 (comparator: '1' < '9').
  CaseInsensitive ci;
  List input;
  for (int i = 0; i < 60; ++i) {
    for (const char* t : {"x9", "x10", "X10b", "X9a", "x100"}) input.push_back(entity(t + std::to_string(i % 3)));
  }
  for (int32_t direction : {1, 2}) {
    const List sorted = sort_entities(input, SortCriterion_Name, static_cast<EntitySortDirection>(direction), &ci);
    ASSERT_EQ(sorted.size(), input.size());
    std::vector<DataEntity*> a, b;
    for (const auto& e : input) a.push_back(e.get());
    for (const auto& e : sorted) b.push_back(e.get());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
}

TEST(EntitySorting, EmptyAndSingleLists) {
  EXPECT_TRUE(sort_entities({}, SortCriterion_Name, SortDirection_Ascending, nullptr).empty());
  const List one = {entity("a")};
  EXPECT_EQ(sort_entities(one, SortCriterion_Number, SortDirection_Descending, nullptr), one);
}

TEST(EntitySorting, NamesBothWays) {
  EXPECT_EQ(entity_sort_criterion_from_name("number"), SortCriterion_Number);
  EXPECT_EQ(entity_sort_criterion_from_name("Number"), SortCriterion_None);
  EXPECT_EQ(entity_sort_criterion_from_name("modification-date"), SortCriterion_ModificationDate);
  EXPECT_EQ(entity_sort_direction_from_name("descending"), SortDirection_Descending);
  EXPECT_EQ(entity_sort_direction_from_name(""), SortDirection_Ascending);
  EXPECT_EQ(entity_sort_criterion_to_name(SortCriterion_CaptureDate), "capture-date");
  EXPECT_EQ(entity_sort_criterion_to_name(static_cast<EntitySortCriterion>(5)), "");
  EXPECT_EQ(entity_sort_direction_to_name(SortDirection_Ascending), "ascending");
  EXPECT_EQ(entity_sort_direction_to_name(static_cast<EntitySortDirection>(3)), "");
}

TEST(EntitySorting, StringComparatorIsProcessWide) {
  EXPECT_EQ(get_string_comparator(), nullptr);
  CaseInsensitive ci;
  set_string_comparator(&ci);
  EXPECT_EQ(get_string_comparator(), &ci);
  set_string_comparator(nullptr);
}

}  // namespace
