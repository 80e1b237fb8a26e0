/*
 * Checks how a text is split into items under the caller's options. A parse gives either the items
 * or an error object, and the tests look at the error first, since the value exists only without
 * one.
 */
#include "base/core/CommaSeparatedList.h"

#include <gtest/gtest.h>

#include "support/TestTranslations.h"
#include "base/core/VNError_CommaSeparatedList_EmptyString.h"

namespace {

using Items = std::vector<std::string>;

// items is compared only when ok is true.
struct ListCase {
  const char* text;
  bool allow_empty;
  bool ok;
  Items items;
};

class ParseList : public testing::TestWithParam<ListCase> {};

TEST_P(ParseList, CallersOptions) {
  const auto& c = GetParam();
  CommaSeparatedList::Options options;
  options.allow_empty_items = c.allow_empty;
  auto result = CommaSeparatedList::parse(c.text, options);
  if (c.ok) {
    ASSERT_FALSE(result.get_error()) << c.text;
    EXPECT_EQ(result.value(), c.items) << c.text;
  } else {
    ASSERT_TRUE(result.get_error()) << c.text;
    EXPECT_FALSE(result.has_value());
    // The cast checks the class of the error, not just that there is one.
    EXPECT_NE(dynamic_cast<const VNError_CommaSeparatedList_EmptyString*>(result.get_error().get()), nullptr);
  }
}

// A blank text is an empty list, even where empty items are allowed, while a single comma then
// makes two empty items. "a, " fails because trimming leaves nothing after the comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseList,
    testing::Values(ListCase{"a, b ,c", false, true, {"a", "b", "c"}}, ListCase{"", false, true, {}},
                    ListCase{"   ", false, true, {}}, ListCase{"one", false, true, {"one"}},
                    ListCase{"a,,b", false, false, {}}, ListCase{",a", false, false, {}},
                    ListCase{"a,", false, false, {}}, ListCase{"a, ", false, false, {}},
                    ListCase{",", true, true, {"", ""}}, ListCase{"a,,b", true, true, {"a", "", "b"}},
                    ListCase{"", true, true, {}}));

TEST(ParseListOptions, OtherSeparatorAndNoTrimming) {
  CommaSeparatedList::Options options;
  options.separator = ';';
  options.trim_items = false;
  // Split at the semicolon only; the comma and the outer spaces stay in the items.
  auto result = CommaSeparatedList::parse(" a; b,c ", options);
  ASSERT_FALSE(result.get_error());
  EXPECT_EQ(result.value(), (Items{" a", " b,c "}));
}

TEST(ParseListError, Message) {
  ScopedTranslationPool pool({{"error:CommaSeparatedList_EmptyString", "Empty item in list."}});
  auto result = CommaSeparatedList::parse("a,,b", CommaSeparatedList::Options());
  ASSERT_TRUE(result.get_error());
  EXPECT_EQ(result.get_error()->get_message(), "Empty item in list.");
}

}  // namespace
