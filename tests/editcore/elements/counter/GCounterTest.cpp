// The counter's groups: numbering, gap closing, start values, counts,
// identities, renames, group-wide and own styles, their undo steps and the
// EditCore's events, with and without the image's template.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "base/i18n/TranslationPool.h"
#include "editcore/elements/counter/CounterFixture.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/support/TestTagSpec.h"

namespace GCounterTest_ns {

// Puts counters into one core and checks what a change to one of them does to its group, to other
// groups and to the undo history. Counters with the same identity form a group: they share a start
// value and part of their style, and a newcomer takes the number after the highest. The tests read
// steps() just before the action and compare with that, and clear the recorded added or changed
// lists first, so that the set-up doesn't count.
class GCounterTest : public CounterFixture {};

TEST_F(GCounterTest, NumbersRunFromTheStartValue) {
  struct Case {
    const char* name;
    int32_t group_start;  // start value of the counters already there
    int group_size;
    int32_t own_start;    // the new counter's start value before it joins
    int32_t expected_number;
    // The newcomer keeps its own start value only when it is alone; otherwise it takes the
    // group's.
    int32_t expected_start;
  } cases[] = {
      {"alone: the start value", 1, 0, 1, 1, 1},
      {"alone with its own start", 1, 0, 7, 7, 7},
      {"second of a group", 1, 1, 1, 2, 1},
      {"after 1 to 5", 1, 5, 1, 6, 1},
      {"a group started at 10 gives its start value", 10, 2, 1, 12, 10},
      {"a group started at 0", 0, 1, 1, 1, 0},
      {"a negative start", -3, 2, 1, -1, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->clear_elements();
    for (int i = 0; i < c.group_size; ++i) add_counter(named("g"), c.group_start);
    // With a group start of -3 the two counters hold -3 and -2, so the newcomer gets -1, and its
    // own start value of 1 gives way to -3.
    auto n = add_counter(named("g"), c.own_start);
    EXPECT_EQ(n->get_number(), c.expected_number);
    EXPECT_EQ(n->get_start_value(), c.expected_start);
  }
}

TEST_F(GCounterTest, RemovingClosesTheGapBeforeTheListenersHear) {
  std::vector<std::shared_ptr<GCounter>> g;
  for (int i = 0; i < 6; ++i) g.push_back(add_counter(named("g")));
  auto other = add_counter(named("h"));
  std::vector<int32_t> seen;
  // sub keeps the subscription alive until the test ends. The numbers are copied during the call,
  // since reading them after remove_element couldn't show whether the gap was closed before or
  // after the listeners ran.
  auto sub = core->element_removed_listeners().subscribe([&](std::shared_ptr<GElement>) {
    seen = numbers({g[0], g[1], g[3], g[4], g[5]});
  });
  // Adding the counters has already filled these lists.
  changed.clear();
  removed.clear();
  core->remove_element(g[2]);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(other->get_number(), 1);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], g[2]);
  // One call per changed number.
  EXPECT_EQ(changed.size(), 3u);
  EXPECT_EQ(changes_of(g[3]), 1u);
  EXPECT_EQ(changes_of(g[1]), 0u);
}

TEST_F(GCounterTest, ASharedNumberStaysWhenItsTwinGoes) {
  auto a = add_counter(named("g"));
  auto b = add_counter(named("g"));
  auto c = add_counter(named("g"));
  // c goes from 3 to 2, so two counters hold 2. When b leaves, 2 is still taken and there is no
  // gap to close.
  c->set_number(2);
  core->remove_element(b);
  EXPECT_EQ(a->get_number(), 1);
  EXPECT_EQ(c->get_number(), 2);
}

TEST_F(GCounterTest, StartValuesShiftTheWholeGroup) {
  auto a = add_counter(named("g"));
  auto b = add_counter(named("g"));
  auto c = add_counter(named("g"));
  auto other = add_counter(named("h"));
  const int before = steps();
  changed.clear();
  // Called on the middle counter to show that any member can move the group: the shift is 10 - 1 =
  // 9, so 1, 2, 3 become 10, 11, 12.
  b->set_start_value(10);
  EXPECT_EQ(numbers({a, b, c}), (std::vector<int32_t>{10, 11, 12}));
  for (const auto& m : {a, b, c}) EXPECT_EQ(m->get_start_value(), 10);
  EXPECT_EQ(other->get_start_value(), 1);
  EXPECT_EQ(steps(), before + 1);
  // One announcement per member, although both its number and its start value changed.
  EXPECT_EQ(changed.size(), 3u);
  // The step is recorded for the counter that was called, not for the members that followed it.
  EXPECT_TRUE(last_step_is("gcounter-start-value", b.get()));
  // Setting the value it already has must record nothing.
  b->set_start_value(10);
  EXPECT_EQ(steps(), before + 1);
}

TEST_F(GCounterTest, NumbersNearTheEndsOfTheRangeStayInIt) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  auto a = add_counter(named("g"), kMax);
  EXPECT_EQ(a->get_number(), kMax);
  auto b = add_counter(named("g"));
  // One more than the maximum would overflow, so the newcomer stays at the maximum and shares it
  // with a.
  EXPECT_EQ(b->get_number(), kMax);
  // The shift, kMin - kMax, is -4294967295 and doesn't fit into 32 bits, so it can't be worked out
  // in int32_t.
  a->set_start_value(kMin);
  EXPECT_EQ(a->get_number(), kMin);
  EXPECT_EQ(b->get_number(), kMin);
  EXPECT_EQ(a->count_in_group(), 1);
  a->set_number(kMax);
  // kMax - kMin + 1 is 4294967296, so the count stops at the largest int32_t.
  EXPECT_EQ(a->count_in_group(), kMax);
}

TEST_F(GCounterTest, CountsSpanTheNumbers) {
  struct Case {
    const char* name;
    int32_t start;
    std::vector<int32_t> numbers;
    // The highest number minus the start value plus 1, and at least 1: 9 - 5 + 1 = 5, and with the
    // gap 5 - 1 + 1 = 5 for only three counters. For 3 and 4 with a start of 10 it would be -5, so
    // 1 is expected.
    int32_t expected;
  } cases[] = {
      {"5 to 9", 5, {5, 6, 7, 8, 9}, 5},
      {"5 to 9 in another order", 5, {9, 5, 7, 6, 8}, 5},
      {"a lone counter started at 0", 0, {0}, 1},
      {"started at 0, two", 0, {0, 1}, 2},
      {"numbers below the start (a file)", 10, {3, 4}, 1},
      {"gaps from a file", 1, {1, 2, 5}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->clear_elements();
    std::vector<std::shared_ptr<GCounter>> g;
    for (int32_t n : c.numbers) {
      g.push_back(add_counter(named("g"), c.start));
      // Replaces the number given on joining, as a file with gaps or odd numbers would have it.
      g.back()->set_number(n);
    }
    for (const auto& m : g) EXPECT_EQ(m->count_in_group(), c.expected);
  }
  // A counter in no core has no group to look at and counts as one.
  EXPECT_EQ(std::make_shared<GCounter>()->count_in_group(), 1);
}

TEST_F(GCounterTest, AFileGroupWithGapsContinuesAfterItsHighest) {
  auto a = add_counter(named("g"));
  auto b = add_counter(named("g"));
  b->set_number(7);
  a->set_number(7);
  // Counts on from the highest number, 7; the size of the group would give 3.
  EXPECT_EQ(add_counter(named("g"))->get_number(), 8);
}

TEST_F(GCounterTest, MovingIntoAGroupTakesItsLookStartAndNextNumber) {
  std::vector<std::shared_ptr<GCounter>> g;
  for (int i = 0; i < 3; ++i) g.push_back(add_counter(named("target"), 10));
  // All of these go to the first member. The line width and the font base size don't spread to the
  // rest of the group, so finding 6 and 9 on s2 below shows that a newcomer copies its look from
  // that member.
  g[0]->set_color(ElementColor::from_index(4));
  g[0]->set_shape(GCounter::kStar5);
  g[0]->set_mode(GCounter::kModeOutline);
  g[0]->set_line_width(6);
  g[0]->set_line_width_magnification(2);
  g[0]->set_font_base_size(9);
  g[0]->set_font_magnification(3);
  auto s1 = add_counter(named("source"));
  auto s2 = add_counter(named("source"));
  auto s3 = add_counter(named("source"));
  const int before = steps();
  changed.clear();
  s2->change_id(named("target"));
  // Identity, number, start value, look and the source group's closed gap all belong to one step.
  EXPECT_EQ(steps(), before + 1);
  EXPECT_TRUE(last_step_is("gcounter-change-id", s2.get()));
  // The target group holds 10, 11 and 12, so 13 is next, and the count becomes 13 - 10 + 1 = 4. In
  // the source group 3 moves down to 2.
  EXPECT_EQ(s2->get_number(), 13);
  EXPECT_EQ(s2->get_start_value(), 10);
  EXPECT_EQ(s2->count_in_group(), 4);
  EXPECT_EQ(s3->get_number(), 2);
  EXPECT_EQ(s1->get_number(), 1);
  EXPECT_EQ(s2->get_color(), ElementColor::from_index(4));
  EXPECT_EQ(s2->get_shape(), GCounter::kStar5);
  EXPECT_EQ(s2->get_mode(), GCounter::kModeOutline);
  EXPECT_EQ(s2->get_line_width(), 6);
  EXPECT_EQ(s2->get_line_width_magnification(), 2);
  EXPECT_EQ(s2->get_font_base_size(), 9);
  EXPECT_EQ(s2->get_font_magnification(), 3);
  // Its identity, its number and the closed gap.
  EXPECT_EQ(changes_of(s2), 2u);
  EXPECT_EQ(changes_of(s3), 1u);
  // The group left behind keeps its own look.
  EXPECT_EQ(s1->get_color(), ElementColor::from_index(0));
}

TEST_F(GCounterTest, TheSameIdentityRecordsNothingButATagStillSetsItsProperty) {
  auto t = use_tag_template();
  auto a = add_counter(named("g"));
  const int before = steps();
  a->change_id(named("g"));
  EXPECT_EQ(steps(), before);
  auto c = add_counter(tagged("screw"));
  EXPECT_EQ(c->get_tag_property_key(), "parts:tag");
  EXPECT_EQ(c->get_property("parts:tag").get_text_or(""), "screw");
  // A tag counter from a file without its tag value.
  auto read = std::make_shared<GCounter>();
  // Read without a core, and so without a template, the counter gets its identity but no tag
  // property. The parser is a temporary that lives until the end of this statement, so the reading
  // has to finish within it.
  read->readJson(*std::make_unique<JsonParser>(nlohmann::json{{"counter", 2}, {"id-type", "tag"}, {"id-name", "screw"}}, "c"),
                 11, 0);
  read->setEditCore(core.get());
  core->add_element(read);
  // Taken after add_element, so that only the steps of change_id are counted.
  const int before_tag = steps();
  // The identity is the same, so nothing is renumbered, but the missing property is filled in;
  // that is the one step, recorded as a property change.
  read->change_id(tagged("screw"));
  EXPECT_EQ(read->get_property("parts:tag").get_text_or(""), "screw");
  EXPECT_EQ(steps(), before_tag + 1);
  EXPECT_TRUE(last_step_is("element:set-property", read.get()));
  EXPECT_EQ(read->get_number(), 2);
  // Now the property is there as well, so the call does nothing.
  read->change_id(tagged("screw"));
  EXPECT_EQ(steps(), before_tag + 1);
}

TEST_F(GCounterTest, GroupWideAndOwnStyles) {
  struct Case {
    const char* step;
    // Whether b, in the same group, has to follow a change made to a.
    bool group_wide;
    std::function<void(GCounter&)> set;
    // Tells whether a counter has the new value. It has to be false for the defaults, or the check
    // on the other group would fail.
    std::function<bool(const GCounter&)> took;
  } cases[] = {
      {"counter:color", true, [](GCounter& c) { c.set_color(ElementColor::from_index(3)); },
       [](const GCounter& c) { return c.get_color() == ElementColor::from_index(3); }},
      {"counter:shape", true, [](GCounter& c) { c.set_shape(GCounter::kSquare); },
       [](const GCounter& c) { return c.get_shape() == GCounter::kSquare; }},
      {"counter:mode", true, [](GCounter& c) { c.set_mode(GCounter::kModeOutline); },
       [](const GCounter& c) { return c.get_mode() == GCounter::kModeOutline; }},
      {"counter:line-width-magnification", true, [](GCounter& c) { c.set_line_width_magnification(2.5); },
       [](const GCounter& c) { return c.get_line_width_magnification() == 2.5; }},
      {"counter:font-magnification", true, [](GCounter& c) { c.set_font_magnification(1.5); },
       [](const GCounter& c) { return c.get_font_magnification() == 1.5; }},
      {"counter:line-width", false, [](GCounter& c) { c.set_line_width(5); },
       [](const GCounter& c) { return c.get_line_width() == 5; }},
      {"counter:font-base-size", false, [](GCounter& c) { c.set_font_base_size(4); },
       [](const GCounter& c) { return c.get_font_base_size() == 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    core->clear_elements();
    auto a = add_counter(named("g"));
    auto b = add_counter(named("g"));
    auto other = add_counter(named("h"));
    int listened = 0;
    // Listens on b while a is changed, so a call here means that the change really reached another
    // member.
    auto sub = b->change_listeners().subscribe([&] { ++listened; });
    const int before = steps();
    c.set(*a);
    EXPECT_TRUE(c.took(*a));
    EXPECT_EQ(c.took(*b), c.group_wide);
    EXPECT_EQ(listened > 0, c.group_wide);
    EXPECT_FALSE(c.took(*other));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(last_step_is(c.step, a.get()));
    // The same value again must add no step.
    c.set(*a);
    EXPECT_EQ(steps(), before + 1);
  }
}

TEST_F(GCounterTest, TheOutlineFollowsTheLineWidthOnly) {
  auto c = add_counter();
  // These values fit 0.3 times the line width with a limit of 1: the default 3 gives 0.9 in float
  // precision, 4 gives 1 and not 1.2, and 0 gives 0.
  EXPECT_EQ(c->get_outline_width(), 0.8999999761581421);
  c->set_line_width(4);
  EXPECT_EQ(c->get_outline_width(), 1.0);
  // The stroke is now drawn five times as wide, yet the outline keeps following the plain width.
  c->set_line_width_magnification(5);
  EXPECT_EQ(c->get_outline_width(), 1.0);
  c->set_line_width(0);
  EXPECT_EQ(c->get_outline_width(), 0.0);
}

TEST_F(GCounterTest, BoxDrawModesAndReach) {
  auto c = add_counter({}, 1, GPoint(50, 60));
  // Goes one past the last shape, to 7, and changes the size along with it: neither may alter the
  // box, which is 30 by 30 around the centre, from 50 - 15 = 35 and 60 - 15 = 45.
  for (int shape = 0; shape < 8; ++shape) {
    c->set_shape(shape);
    c->set_font_base_size(1 + shape * 10);
    const OptionalBoundingBox b = c->get_bounding_box();
    ASSERT_TRUE(b.present);
    EXPECT_EQ(b.box, BoundingBox(35, 45, 30, 30)) << shape;
  }
  EXPECT_EQ(GCounter::allowed_draw_modes(GCounter::kDot), (std::set<int32_t>{0}));
  EXPECT_EQ(GCounter::allowed_draw_modes(GCounter::kStar5), (std::set<int32_t>{0, 1}));
  // An unknown shape allows no mode at all, not even the default.
  EXPECT_TRUE(GCounter::allowed_draw_modes(7).empty());
  c->set_font_base_size(10);
  // 10 × 0.8 (single) + 3 × 1.
  EXPECT_NEAR(c->get_activation_distance(2, GPoint(70, 60)).distance, 20 - (10 * double(0.8f) + 3), 1e-12);
  // 2 from the centre is within the reach of 11, so the distance is 0 and not negative.
  EXPECT_EQ(c->get_activation_distance(2, GPoint(52, 60)).distance, 0);
}

TEST_F(GCounterTest, GroupNamesWithoutRenumbering) {
  auto a = add_counter(named("g"));
  auto b = add_counter(named("g"));
  changed.clear();
  // The name it already has: no announcement.
  a->set_group_name("g");
  EXPECT_TRUE(changed.empty());
  // Only a gets the new name. It keeps its number, and b stays in the old group, unlike after a
  // rename of the whole group.
  a->set_group_name("renamed");
  EXPECT_EQ(changes_of(a), 1u);
  EXPECT_EQ(a->get_counter_tag().tag, "renamed");
  EXPECT_EQ(b->get_counter_tag().id_name, "g");
  EXPECT_EQ(a->get_number(), 1);
  auto alone = std::make_shared<GCounter>();
  alone->set_group_name("x");
  // Naming a counter also turns its undefined identity into a named one, even without a core.
  EXPECT_EQ(alone->get_counter_tag().id_type, GCounter::kIdName);
}

TEST_F(GCounterTest, RenamingAGroupIsOneStep) {
  use_tag_template();
  std::vector<std::shared_ptr<GCounter>> g;
  for (int i = 0; i < 5; ++i) g.push_back(add_counter(named("old")));
  auto other = add_counter(named("other"));
  // Collected once and passed to all three renames below.
  const std::vector<CounterTag> choices = collect_counter_tags(*core, nullptr, nullptr);
  const int before = steps();
  // The empty identity means that no tag was chosen, so the typed name counts. With true as the
  // last argument the whole group follows; with false only the given counter moves.
  rename_counter_group(*core, g[1], choices, named(""), "fresh", true);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_TRUE(last_step_is("gcounter-change-id", g[1].get()));
  for (const auto& m : g) EXPECT_EQ(m->get_counter_tag().id_name, "fresh");
  EXPECT_EQ(numbers(g), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(other->get_counter_tag().id_name, "other");
  // A typed name that is a tag's text joins that tag's group.
  rename_counter_group(*core, g[0], choices, named(""), "Nuts", false);
  EXPECT_EQ(g[0]->get_counter_tag().id_type, GCounter::kIdTag);
  EXPECT_EQ(g[0]->get_counter_tag().id_name, "nut");
  EXPECT_EQ(g[0]->get_property("parts:tag").get_text_or(""), "nut");
  // g[0] held 1, so the four left behind move down from 2 to 5 to 1 to 4.
  EXPECT_EQ(numbers({g[1], g[2], g[3], g[4]}), (std::vector<int32_t>{1, 2, 3, 4}));
  // A chosen tag wins over the typed name.
  rename_counter_group(*core, other, choices, tagged("screw"), "whatever", false);
  EXPECT_EQ(other->get_counter_tag().id_name, "screw");
  EXPECT_EQ(other->get_counter_tag().tag, "Screws");
  // Undo takes the whole rename back at once.
  const int rename_steps = steps();
  // One undo for each of the three renames, the last one first.
  core->get_undo_history().undo();
  core->get_undo_history().undo();
  core->get_undo_history().undo();
  // Undoing doesn't lower steps(): it still counts the steps that were taken back.
  EXPECT_EQ(steps(), rename_steps);
  int old = 0;
  // Looks through the core's own list and not through g, so the check also holds if undo has put
  // new objects into it.
  for (const auto& e : core->get_elements()) {
    auto c = std::dynamic_pointer_cast<GCounter>(e);
    if (c && c->get_counter_tag().id_name == "old") ++old;
  }
  EXPECT_EQ(old, 5);
}

TEST_F(GCounterTest, ADialogCounterChangesNoListedCounter) {
  auto a = add_counter(named("g"));
  auto b = add_counter(named("g"));
  auto c = add_counter(named("g"));
  auto prototype = std::make_shared<GCounter>();
  prototype->set_color(ElementColor::from_index(5));
  prototype->set_shape(GCounter::kSquare);
  prototype->set_font_magnification(2);
  {
    // Recording is off only while quiet lives, that is, until the end of this block.
    UndoOp quiet = core->get_undo_history().suppress();
    prototype->change_id(named("g"));
  }
  core->get_element_prototypes().set("counter", prototype);
  const int before = steps();
  auto dialog = GCounter::create_for_dialog(core.get());
  EXPECT_EQ(steps(), before);
  // It reads its group: the next number and the group's look.
  EXPECT_EQ(dialog->get_counter_tag().id_name, "g");
  // The group holds 1 to 3, so the dialog's counter shows 4 without being a member.
  EXPECT_EQ(dialog->get_number(), 4);
  // The prototype differs in colour, shape and font magnification, all of which spread over a
  // group when set on a listed counter; none of them may reach these three.
  for (const auto& m : {a, b, c}) {
    EXPECT_EQ(m->get_color(), ElementColor::from_index(0));
    EXPECT_EQ(m->get_shape(), GCounter::kCircle);
    EXPECT_EQ(m->get_font_magnification(), 1);
  }
  // On a listed counter, the start value and the colour would be passed on to its group. The
  // dialog's counter isn't in the core's list, so the changes stay with it.
  dialog->set_number(1);
  dialog->change_id(named("elsewhere"));
  dialog->set_start_value(20);
  dialog->set_color(ElementColor::from_index(2));
  EXPECT_EQ(numbers({a, b, c}), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(a->get_start_value(), 1);
  EXPECT_EQ(a->get_color(), ElementColor::from_index(0));
}

TEST_F(GCounterTest, TheTemplateTagPropertyMovesTheCounterInOneStep) {
  use_tag_template();
  auto s = add_counter(tagged("screw"));
  auto n1 = add_counter(tagged("nut"));
  auto n2 = add_counter(tagged("nut"));
  MetaProperty p;
  p.set_id("parts:tag");
  p.set_enum("screw");
  const int before = steps();
  // The property decides the identity here: n1 leaves nut for screw and becomes number 2 after s,
  // and n2 moves down from 2 to 1. All of it is recorded as one property step, with no change-id
  // step beside it.
  n1->set_property(p);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_TRUE(last_step_is("element:set-property", n1.get()));
  EXPECT_EQ(n1->get_counter_tag().id_name, "screw");
  EXPECT_EQ(n1->get_number(), 2);
  EXPECT_EQ(n2->get_number(), 1);
  // Removing the tag value moves it into the generic group, in one step.
  n1->remove_property("parts:tag");
  EXPECT_EQ(steps(), before + 2);
  EXPECT_TRUE(last_step_is("element:remove-property", n1.get()));
  EXPECT_EQ(n1->get_counter_tag().id_type, GCounter::kIdUndefined);
  EXPECT_FALSE(n1->has_property("parts:tag"));
  // n1 took number 2 with it, so the highest in the group is 1 again.
  EXPECT_EQ(s->count_in_group(), 1);
  // Another property is removed as the base removes it.
  MetaProperty note;
  note.set_id("note");
  note.set_enum("x");
  s->set_property(note);
  s->remove_property("note");
  EXPECT_FALSE(s->has_property("note"));
  EXPECT_EQ(s->get_counter_tag().id_name, "screw");
  const int after = steps();
  // The property is already gone, so there is nothing to record.
  s->remove_property("note");
  EXPECT_EQ(steps(), after);
}

TEST_F(GCounterTest, TagTextsAndGroupsFollowTheTemplate) {
  struct Case {
    const char* name;
    // A factory and not an object, since it is called twice per case: once to install the template
    // and once to see whether there is one.
    std::function<std::shared_ptr<EntityTemplate>()> make;
    std::vector<std::string> names;
    // The text that the tag counter takes from the template; empty when the template can't supply
    // one.
    std::string screw_text;
    std::string key;
  } cases[] = {
      {"a tag template",
       [] {
         return std::make_shared<StubTagTemplate>(
             "parts", std::vector<MetaPropertySpec_Enum::Choice>{{"screw", "Screws"}, {"", "Empty"}, {"bolt", ""}});
       },
       {"Screws", translate("editor:results-list:generic-counter"), "A"},
       "Screws",
       "parts:tag"},
      {"a tag that is no enumeration",
       [] {
         auto t = std::make_shared<StubTagTemplate>("parts");
         t->non_enum = std::make_shared<TestTagSpec>("parts:tag", std::map<std::string, std::string>{{"screw", "S"}});
         return t;
       },
       {"A"},
       "",
       "parts:tag"},
      {"an area-sum template", [] { return std::make_shared<StubAreaSumTemplate>(); }, {"A"}, "", ""},
      {"no template", [] { return std::shared_ptr<EntityTemplate>(); }, {"A"}, "", ""},
  };
  // In the first case the choice without a value and the one without a text are left out of the
  // names, and the generic group stands between the tags and the named groups. In the others the
  // template offers no enumeration of tags, so only the named group is listed, although a tag
  // counter and an undefined one are there as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->clear_elements();
    use_template(c.make());
    auto screw = add_counter(tagged("screw"));
    add_counter(named("A"));
    add_counter(named("A"));
    add_counter();
    std::vector<std::string> names;
    std::vector<int32_t> counts;
    const std::vector<CounterTag> tags = collect_counter_tags(*core, &names, &counts);
    EXPECT_EQ(names, c.names);
    ASSERT_EQ(counts.size(), tags.size());
    // The named group comes last in all cases and has two counters; counts runs parallel to tags.
    EXPECT_EQ(counts.back(), 2);
    EXPECT_EQ(screw->get_counter_tag().tag, c.screw_text);
    EXPECT_EQ(screw->get_tag_property_key(), c.key);
    EXPECT_EQ(core->get_tag_label_type(), c.key);
    EXPECT_EQ(core->templates_apply_to(*screw), c.make() != nullptr);
    const auto spec = core->get_tag_property_spec(screw);
    // A tag property that is no enumeration gives no specification either, though its key is still
    // reported.
    EXPECT_EQ(spec != nullptr, !c.screw_text.empty());
    if (spec) EXPECT_EQ(spec->get_display_text("screw"), "Screws");
  }
  core->clear_elements();
  use_tag_template();
  // The only owner is a temporary, so the pointer has expired by the end of this statement; the
  // lookup must answer with null.
  std::weak_ptr<GElement> gone = std::make_shared<GCounter>();
  EXPECT_EQ(core->get_tag_property_spec(gone), nullptr);
}

TEST_F(GCounterTest, EnumerationSpecificationsAndTheBundlesTemplates) {
  const MetaPropertySpec_Enum spec("k", {{"a", "A"}, {"b", "B"}, {"a", "second"}});
  // Of two choices with the same value the first one wins, while get_choices still keeps all
  // three.
  EXPECT_EQ(spec.get_display_text("a"), "A");
  EXPECT_EQ(spec.get_display_text("c"), "");
  EXPECT_EQ(spec.get_choices().size(), 3u);
  FakeAnnotationBundle b(Path("/nowhere"));
  // The list stays empty in two stages: first without an annotation, then with an annotation that
  // has no template.
  EXPECT_TRUE(b.get_templates().empty());
  b.annotation = std::make_shared<VNMFile>();
  EXPECT_TRUE(b.get_templates().empty());
  b.annotation->template_ = std::make_shared<StubAreaSumTemplate>();
  ASSERT_EQ(b.get_templates().size(), 1u);
  // A template that knows no tags answers with an empty label type and a null specification, not
  // with a failure.
  EXPECT_EQ(b.get_templates()[0]->get_tag_label_type(), "");
  EXPECT_EQ(b.get_templates()[0]->get_property_spec("x", nullptr), nullptr);
}

TEST_F(GCounterTest, AddedAndPastedCountersAreAnnouncedOnce) {
  auto a = add_counter(named("g"));
  added.clear();
  auto b = std::make_shared<GCounter>();
  {
    UndoOp quiet = core->get_undo_history().suppress();
    // The identity is set before b is in the core, so joining the group is left to add_element.
    b->change_id(named("g"));
  }
  core->add_element(b);
  // b is already numbered and announced. Pasting must neither move it on to 3 by counting b itself
  // nor announce it a second time.
  b->on_pasted();
  EXPECT_EQ(b->get_number(), 2);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], b);
}

}  // namespace GCounterTest_ns
