/*
 * Starts toolbar tools against a FakeToolHost, which records each start, and compares the record
 * with tables of expected operations. Some tool types get their interaction from a maker
 * registered in ToolInteractionMakers. That registry is shared by all tests, so makers set by a
 * test or fixture are taken out again, and the tests without makers depend on this. The rest
 * checks the category of each type and how Tools_Std turns a list of numbers into tools.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/editor/Tools_Std.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/support/FakeToolHost.h"

namespace tools_test {

// Stands for the creating interactions of the element classes.
class FakeCreating : public Interaction {
 public:
  // Keeps the type its maker was set for, so a test can tell whether the tool asked the right
  // maker.
  explicit FakeCreating(int32_t type) : type(type) {}
  uint32_t get_category() const override { return InteractionCategory::kCreate; }
  TouchIdSet activate() override { return {}; }
  const int32_t type;  // the tool type whose maker made it
};

constexpr int32_t kMadeTypes[] = {ToolType_RoundedPolylineRectangle, ToolType_Rebar, ToolType_Counter,
                                  ToolType_ResultsList};

class ToolsWithMakers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t type : kMadeTypes) {
      // The type is captured by value: the maker runs long after the loop variable is gone, and
      // each one has to remember its own type.
      ToolInteractionMakers::set_maker(type, [type] { return std::make_shared<FakeCreating>(type); });
    }
  }
  void TearDown() override {
    // A null maker clears the entry. Without this, ToolStartWithoutMaker would find makers left
    // over from here.
    for (int32_t type : kMadeTypes) ToolInteractionMakers::set_maker(type, nullptr);
  }
};

struct StartCase {
  int32_t type;
  bool keep_armed;          // asked for
  const char* operation;    // "" for none
  // Can differ from keep_armed: a tool that does not pass the wish on leaves it false even when it
  // was asked for.
  bool stored_keep_armed;   // what the editing core keeps
  const char* prototype;    // start_measure_tool
  bool cumulative;          // start_chain_tool
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase.
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << "type " << c.type << (c.keep_armed ? " kept" : " once");
}

class ToolStart : public ToolsWithMakers, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ToolStart, ArmsItsInteraction) {
  const StartCase& c = GetParam();
  FakeToolHost host;
  Tool(c.type, Tool::category_of(c.type)).start(host, c.keep_armed);
  // Made into a std::string so that the text is compared and not the pointer. A type without an
  // operation must leave no record at all.
  if (std::string(c.operation).empty()) {
    EXPECT_TRUE(host.starts.empty());
    return;
  }
  // Stops the test here if there is no record, since starts[0] is read next.
  ASSERT_EQ(host.starts.size(), 1u);
  const FakeToolHost::Start& s = host.starts[0];
  EXPECT_EQ(s.operation, c.operation);
  EXPECT_EQ(s.keep_armed, c.stored_keep_armed);
  EXPECT_EQ(s.prototype_name, c.prototype);
  EXPECT_EQ(s.cumulative, c.cumulative);
  // Only this operation carries an interaction, and it must come from the maker of the tool's own
  // type. The other operations must carry none.
  if (s.operation == "start_tool_interaction") {
    auto made = std::dynamic_pointer_cast<FakeCreating>(s.interaction);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->type, c.type);
  } else {
    EXPECT_FALSE(s.interaction);
  }
}

// One row per type, 0 to 23 and -1, is run with and without the wish to stay armed, so 25 rows
// give 50 cases.
std::vector<StartCase> start_cases() {
  struct Row {
    int32_t type;
    const char* operation;
    bool passes_keep_armed;
    const char* prototype;
    bool cumulative;
  };
  const Row rows[] = {
      {0, "", false, "", false},
      {1, "start_measure_tool", true, "", false},
      {2, "start_angle_tool", true, "", false},
      {3, "start_area_tool", true, "", false},
      {4, "start_circle_tool", true, "", false},
      {5, "start_chain_tool", false, "", false},
      {6, "start_chain_tool", false, "", true},
      {7, "start_ellipse_tool", true, "", false},
      {8, "start_flatref_tool", false, "", false},
      {9, "start_freehand_tool", false, "", false},
      {10, "", false, "", false},
      {11, "start_measurement_point_tool", true, "", false},
      {12, "start_perspective_line_tool", false, "", false},
      {13, "", false, "", false},
      {14, "start_rectangle_tool", true, "", false},
      {15, "start_rectref_tool", false, "", false},
      {16, "start_text_tool", true, "", false},
      {17, "start_measure_tool", true, "line", false},
      {18, "", false, "", false},
      {19, "start_tool_interaction", false, "", false},
      {20, "start_tool_interaction", false, "", false},
      {21, "start_tool_interaction", true, "", false},
      {22, "start_tool_interaction", true, "", false},
      {23, "", false, "", false},
      {-1, "", false, "", false},
  };
  std::vector<StartCase> cases;
  for (const Row& r : rows) {
    for (bool keep : {true, false}) {
      // Both have to hold: type 1 asked to stay armed is stored as true, type 5 asked the same is
      // stored as false, and without the wish every type gives false.
      cases.push_back({r.type, keep, r.operation, r.passes_keep_armed && keep, r.prototype, r.cumulative});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Types, ToolStart, ::testing::ValuesIn(start_cases()));

// The host's records keep both interactions alive, so different pointers really mean two objects
// and not one address used twice.
TEST_F(ToolsWithMakers, EachStartMakesANewInteraction) {
  FakeToolHost host;
  const Tool counter(ToolType_Counter, Tool::kAnnotation);
  counter.start(host, true);
  counter.start(host, true);
  ASSERT_EQ(host.starts.size(), 2u);
  EXPECT_NE(host.starts[0].interaction, host.starts[1].interaction);
}

TEST(ToolStartWithoutMaker, StartsNothing) {
  FakeToolHost host;
  for (int32_t type : kMadeTypes) Tool(type, Tool::category_of(type)).start(host, true);
  EXPECT_TRUE(host.starts.empty());
}

// A maker may return null, and the tool then starts nothing instead of handing null to the host.
// The maker is removed before the check, so the registry is clear again for later tests.
TEST(ToolStartWithoutMaker, MakerThatMakesNothingStartsNothing) {
  ToolInteractionMakers::set_maker(ToolType_Counter, [] { return std::shared_ptr<Interaction>(); });
  FakeToolHost host;
  Tool(ToolType_Counter, Tool::kAnnotation).start(host, true);
  ToolInteractionMakers::set_maker(ToolType_Counter, nullptr);
  EXPECT_TRUE(host.starts.empty());
}

TEST(ToolCategories, ByType) {
  // The index is the tool type, so the order matters, and a new type needs an entry here as well
  // as a higher loop bound. Numbers outside the list, such as -1 and 99, fall back to 0.
  const int32_t expected[] = {0, 1, 1, 1, 1, 1, 1, 2, 0, 2, 0, 1, 0, 1, 1, 0, 2, 2, 0, 1, 1, 2, 2, 0};
  for (int32_t type = 0; type < 24; ++type) EXPECT_EQ(Tool::category_of(type), expected[type]) << type;
  EXPECT_EQ(Tool::category_of(-1), 0);
  EXPECT_EQ(Tool::category_of(99), 0);
}

struct SetCase {
  const char* label;
  std::vector<int32_t> list;
  std::vector<int32_t> types;
  std::vector<int32_t> categories;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.label; }

class ToolSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(ToolSet, BuiltFromTheList) {
  const SetCase& c = GetParam();
  auto tools = std::make_shared<Tools_Std>(c.list);
  // Has to stop the test on a mismatch, because the loop uses the tool count to index the expected
  // lists.
  ASSERT_EQ(tools->count(), static_cast<int>(c.types.size()));
  for (int i = 0; i < tools->count(); ++i) {
    EXPECT_EQ(tools->get(i)->type(), c.types[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(tools->get(i)->category(), c.categories[static_cast<std::size_t>(i)]) << i;
  }
}

// Only 0 is left out: {8, 0, 1, 1, 99} becomes four tools, with the repeated 1 kept and the
// unknown 99 in category 0. Type 13 has category 1 although starting it does nothing, so a
// category does not mean that a tool can be started.
INSTANTIATE_TEST_SUITE_P(
    Lists, ToolSet,
    ::testing::Values(SetCase{"zero skipped, repeats kept", {8, 0, 1, 1, 99}, {8, 1, 1, 99}, {0, 1, 1, 0}},
                      SetCase{"empty", {}, {}, {}},
                      SetCase{"only zeros", {0, 0}, {}, {}},
                      SetCase{"negative and unlisted", {-3, 10, 18, 13}, {-3, 10, 18, 13}, {0, 0, 0, 1}},
                      SetCase{"rebar", {20, 19}, {20, 19}, {1, 1}}));

// Pins the default tool list in its order: three tools of category 0, nine of category 1, then six
// of category 2. A change to the defaults in CoreConfig has to be made in both lists here.
TEST(ToolSet, DefaultConfigurationToolbar) {
  const CoreConfig config;
  auto tools = std::make_shared<Tools_Std>(config.tools);
  const std::vector<int32_t> types{8, 15, 12, 1, 2, 5, 6, 3, 4, 14, 11, 19, 21, 22, 16, 9, 17, 7};
  const std::vector<int32_t> categories{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
  ASSERT_EQ(tools->count(), static_cast<int>(types.size()));
  for (int i = 0; i < tools->count(); ++i) {
    EXPECT_EQ(tools->get(i)->type(), types[static_cast<std::size_t>(i)]);
    EXPECT_EQ(tools->get(i)->category(), categories[static_cast<std::size_t>(i)]);
  }
}

}  // namespace tools_test
