// Which lines a results list shows: template tag values only counters
// carry, the named groups with the highest number relative to the start,
// the order of their names, and the rebuilds that events and property
// changes bring.

#include <gtest/gtest.h>

#include "base/i18n/TranslationPool.h"
#include "editcore/elements/resultslist/ResultsListFixture.h"

namespace GResultsListRowsTest_ns {

// Fills a document with counters and tagged measures and compares the list's rows, rendered as
// "name: number" texts, with the expected lines. The table test reuses one core and adds its list
// after the elements, so the rows come from what is already there. The event test adds the list
// first and then changes elements, so each comparison depends on a rebuild. Two further tests pin
// down the name comparison on bare rows and the shared ownership inside a copied row.
class ResultsListRows : public ResultsListFixture {};

TEST_F(ResultsListRows, LinesOfTheImage) {
  const std::string generic = translate("editor:results-list:generic-counter");
  struct Case {
    const char* name;
    std::function<void(ResultsListRows&)> fill;
    std::vector<std::string> lines;
  } cases[] = {
      {"no counters", [](ResultsListRows&) {}, {}},
      {"generic counters give no line", [](ResultsListRows& t) { t.add_counter(); }, {}},
      {"names grouped case-sensitively",
       [](ResultsListRows& t) {
         // Three counters of one spelling and two of the other give two lines, so case separates
         // groups although the sort order ignores it.
         for (int i = 0; i < 3; ++i) t.add_counter(named("Screws"));
         for (int i = 0; i < 2; ++i) t.add_counter(named("screws"));
       },
       {"Screws: 3", "screws: 2"}},
      {"the highest number relative to the start",
       [](ResultsListRows& t) {
         t.add_counter(named("g"));
         t.add_counter(named("g"));
         // The group has three counters, yet its line says 5: the highest number counts, not how
         // many counters there are.
         t.add_counter(named("g"))->set_number(5);
       },
       {"g: 5"}},
      {"an empty name", [](ResultsListRows& t) { t.add_counter(named("")); }, {generic + ": 1"}},
      {"non-ASCII first, a prefix before its extension",
       [](ResultsListRows& t) {
         // Added neither in the expected order nor in plain byte order, which would put "Banana"
         // before "app" and the non-ASCII name last.
         t.add_counter(named("apple"));
         t.add_counter(named("\xc3\x84pfel"));
         t.add_counter(named("app"));
         t.add_counter(named("Banana"));
       },
       {"\xc3\x84pfel: 1", "app: 1", "apple: 1", "Banana: 1"}},
      {"template values carried by tag counters only",
       [](ResultsListRows& t) {
         t.use_tag_template();
         t.add_counter(tagged("screw"));
         t.add_counter(tagged("screw"));
         t.add_counter(tagged("nut"));
         // Carries the same value as the nut counter above. That value is then no longer carried
         // by counters alone, so no line for it is expected although a tag counter has it.
         t.add_tagged_measure("parts:tag", "nut");
         t.add_counter(named("Bolts"));
       },
       {"Bolts: 1", "Screws: 2"}},
      {"a counter that lost its tag value is generic",
       [](ResultsListRows& t) {
         t.use_template(std::make_shared<StubTagTemplate>(
             "parts", std::vector<MetaPropertySpec_Enum::Choice>{{"", "Unsorted"}, {"screw", "Screws"}}));
         t.add_counter(tagged("screw"));
         auto c = t.add_counter(tagged("screw"));
         UndoOp quiet = t.core->get_undo_history().suppress();
         // Leaves one counter with the value, hence "Screws: 1". The other one gets no line in
         // this document, which also holds a measure without "parts:tag"; the next test has no
         // such measure and does expect a line for a counter without value.
         c->remove_property("parts:tag");
         t.add_tagged_measure("other", "x");
       },
       {"Screws: 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one core, so elements and template of the previous case have to go first or
    // they would add lines to this one.
    core->clear_elements();
    use_template(nullptr);
    c.fill(*this);
    auto list = add_list();
    EXPECT_EQ(names(*list), c.lines);
  }
}

TEST_F(ResultsListRows, AnEmptyTemplateIdListsTheTagCountersWithoutValue) {
  const std::string generic = translate("editor:results-list:generic-counter");
  use_template(std::make_shared<StubTagTemplate>(
      "parts", std::vector<MetaPropertySpec_Enum::Choice>{{"", "Unsorted"}, {"screw", "Screws"}}));
  // A tag counter that lost its value on the way from a file.
  auto bare = std::make_shared<GCounter>();
  const nlohmann::json stored{{"counter", 3}, {"id-type", "tag"}, {"id-name", "screw"}};
  JsonParser parser(stored, "c");
  bare->readJson(parser, 11, 0);
  core->add_element(bare);
  auto list = add_list();
  // The line bears the translated generic text, not the template's "Unsorted". Its number is asked
  // from the counter itself, so the test does not depend on how the stored 3 is turned into a
  // count.
  EXPECT_EQ(names(*list), (std::vector<std::string>{generic + ": " + std::to_string(bare->count_in_group())}));
}

TEST_F(ResultsListRows, OrderAndItsFolding) {
  const auto row = [](const char* n) {
    GResultsList::Row r;
    r.name = n;
    return r;
  };
  // "apple" and "APPLE" are less in neither direction, so they rank as equal. "_" (0x5F) before
  // "a" (0x61) shows folding to lower case; folded to upper case, "A" (0x41) would come first.
  // Bytes from 0x80 up precede ASCII letters, as they do when read as signed values: 0xC3 is -61,
  // "A" is 65.
  struct Case {
    const char *a, *b;
    bool less;
  } cases[] = {
      {"app", "apple", true},     {"apple", "app", false},    {"apple", "APPLE", false}, {"APPLE", "apple", false},
      {"\xc3\x84", "Apple", true}, {"Apple", "\xc3\x84", false}, {"\x80", "\xff", true},   {"a", "B", true},
      {"", "a", true},             {"_", "a", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GResultsList::row_name_less(row(c.a), row(c.b)), c.less) << c.a << " < " << c.b;
}

TEST_F(ResultsListRows, EventsAndCountedPropertiesRebuild) {
  use_tag_template();
  auto list = add_list();
  EXPECT_TRUE(names(*list).empty());
  auto a = add_counter(named("g"));
  EXPECT_EQ(names(*list), (std::vector<std::string>{"g: 1"}));
  auto b = add_counter(named("g"));
  EXPECT_EQ(names(*list), (std::vector<std::string>{"g: 2"}));
  // Only b is left, and the line falls back from 2 to 1.
  core->remove_element(a);
  EXPECT_EQ(names(*list), (std::vector<std::string>{"g: 1"}));
  b->set_group_name("h");
  EXPECT_EQ(names(*list), (std::vector<std::string>{"h: 1"}));
  b->set_group_name("g");
  auto s = add_counter(tagged("screw"));
  // "g" precedes "Screws" because case is folded; by raw bytes "S" (0x53) would come before "g"
  // (0x67).
  EXPECT_EQ(names(*list), (std::vector<std::string>{"g: 1", "Screws: 1"}));
  MetaProperty p;
  p.set_id("parts:tag");
  p.set_enum("nut");
  s->set_property(p);
  EXPECT_EQ(names(*list), (std::vector<std::string>{"g: 1", "Nuts: 1"}));
  // A colour change redraws only while symbols are shown.
  render(*list, *graphics);
  const int32_t counter = list->get_change_counter();
  b->set_color(ElementColor::from_index(3));
  EXPECT_GT(list->get_change_counter(), counter);
  list->set_show_symbols(false);
  // Read again after hiding the symbols, since that setter may raise the counter itself; only the
  // colour change that follows must leave it alone.
  const int32_t hidden = list->get_change_counter();
  b->set_color(ElementColor::from_index(4));
  EXPECT_EQ(list->get_change_counter(), hidden);
}

TEST_F(ResultsListRows, ACopiedRowSharesItsListenersOnceMore) {
  add_counter(named("g"));
  add_counter(named("g"));
  auto list = add_list();
  // A copy of the list's rows, not a reference to them, so it holds its own share of the
  // subscriptions counted below.
  const auto rows = list->get_rows();
  ASSERT_EQ(rows.size(), 1u);
  const GResultsList::Row copy = rows[0];
  EXPECT_EQ(copy.symbol_element.lock(), rows[0].symbol_element.lock());
  EXPECT_EQ(copy.change_subscription, rows[0].change_subscription);
  ASSERT_EQ(copy.property_subscriptions.size(), 2u);
  // The list's row, the copy in rows and this one.
  for (const auto& s : copy.property_subscriptions) EXPECT_EQ(s.use_count(), 3);
}

}  // namespace GResultsListRowsTest_ns
