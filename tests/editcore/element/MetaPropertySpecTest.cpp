// The three kinds of tag property description: their type codes, bounds
// and choices, and that what a caller gets is a copy.

#include <gtest/gtest.h>

#include <memory>

#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/element/MetaPropertySpec_Integer.h"
#include "editcore/element/MetaPropertySpec_String.h"

namespace MetaPropertySpecTest {

std::shared_ptr<MetaPropertySpec> bounded_integer(bool use_min, bool use_max) {
  auto spec = std::make_shared<MetaPropertySpec_Integer>();
  spec->minimum = 0;
  spec->maximum = 99;
  spec->use_minimum = use_min;
  spec->use_maximum = use_max;
  return spec;
}

TEST(MetaPropertySpec, KindsAndBounds) {
  struct Case {
    const char* what;
    std::shared_ptr<MetaPropertySpec> spec;
    int type;
    bool has_min, has_max;
    int min, max;
    size_t choices;
  };
  const Case cases[] = {
      {"string", std::make_shared<MetaPropertySpec_String>(), 1, false, false, -1, -1, 0},
      {"enum", std::make_shared<MetaPropertySpec_Enum>("k", std::vector<MetaPropertySpec::Choice>{{"", "---"}, {"a", "A"}}),
       2, false, false, -1, -1, 2},
      {"integer, both bounds", bounded_integer(true, true), 4, true, true, 0, 99, 0},
      {"integer, minimum only", bounded_integer(true, false), 4, true, false, 0, 99, 0},
      {"integer, no bounds", bounded_integer(false, false), 4, false, false, 0, 99, 0},
      {"new integer", std::make_shared<MetaPropertySpec_Integer>(), 4, false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.spec->get_type(), c.type);
    EXPECT_EQ(c.spec->has_minimum(), c.has_min);
    EXPECT_EQ(c.spec->has_maximum(), c.has_max);
    EXPECT_EQ(c.spec->get_minimum(), c.min);
    EXPECT_EQ(c.spec->get_maximum(), c.max);
    EXPECT_EQ(c.spec->get_choices().size(), c.choices);
  }
}

TEST(MetaPropertySpec, IdAndNameThroughTheBase) {
  std::shared_ptr<MetaPropertySpec> specs[] = {std::make_shared<MetaPropertySpec_String>(),
                                               std::make_shared<MetaPropertySpec_Enum>(),
                                               std::make_shared<MetaPropertySpec_Integer>()};
  for (const auto& spec : specs) {
    EXPECT_EQ(spec->get_id(), "");
    EXPECT_EQ(spec->get_display_name(), "");
    spec->set_id("t:count");
    spec->set_display_name("Count");
    EXPECT_EQ(spec->get_id(), "t:count");
    EXPECT_EQ(spec->get_display_name(), "Count");
  }
}

TEST(MetaPropertySpec, ChoicesAreACopy) {
  MetaPropertySpec_Enum spec("t:tag", {{"", "---"}, {"", ""}, {"bolt", "Bolts"}});
  std::vector<MetaPropertySpec::Choice> got = spec.get_choices();
  got.clear();
  ASSERT_EQ(spec.get_choices().size(), 3u);
  EXPECT_EQ(spec.get_choices()[2], (MetaPropertySpec::Choice{"bolt", "Bolts"}));
  // Through the base too, and a value among no choice has no text.
  const MetaPropertySpec& base = spec;
  EXPECT_EQ(base.get_display_text("bolt"), "Bolts");
  EXPECT_EQ(base.get_display_text("nut"), "");
}

}  // namespace MetaPropertySpecTest
