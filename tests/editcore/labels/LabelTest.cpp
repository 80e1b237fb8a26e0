/*
 * Exercises the label base through TestLabel, from a fresh label's defaults to anchors, events,
 * active state and casts. Anchors are set inside a host with a control, so that an accepted change
 * shows both in the label's change counter and in the control's renderings. The listener test
 * rests on the handles that subscribe returns: dropping one silences its callback at once, while
 * the listener list shrinks after a later emit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "editcore/interaction/InteractionEntry.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestElementHost.h"
#include "editcore/support/TestLabel.h"
#include "support/NonFinite.h"

namespace {

TEST(Label, NewLabelDefaults) {
  TestLabel l;
  EXPECT_EQ(l.get_label_type(), kLabelTypeAny);
  EXPECT_EQ(l.get_anchor_position(), GPoint(0, 0));
  EXPECT_EQ(l.get_anchor_direction(), GVector(1, 0));
  EXPECT_EQ(l.get_parent(), nullptr);
  EXPECT_EQ(l.get_category(), 0);
}

TEST(Label, AnchorsAndTheirRedraws) {
  struct Call {
    GPoint position;
    GVector direction;
  };
  // Counts start from the default anchor (0, 0) with direction (1, 0), so setting just that gives
  // 0. A zero direction is replaced by (1, 0) before the comparison, which makes the second call
  // of zero_after_x_axis_is_same a repeat. NaN is unequal to itself, so an anchor holding one
  // counts as new on every call.
  struct {
    const char* name;
    std::vector<Call> calls;
    GVector stored_direction;
    int redraws;
  } cases[] = {
      {"zero_direction_is_x_axis", {{{1, 2}, {0, 0}}}, {1, 0}, 1},
      {"same_anchor_twice", {{{1, 2}, {0, 1}}, {{1, 2}, {0, 1}}}, {0, 1}, 1},
      {"zero_after_x_axis_is_same", {{{1, 2}, {1, 0}}, {{1, 2}, {0, 0}}}, {1, 0}, 1},
      {"moved", {{{1, 2}, {0, 1}}, {{1, 3}, {0, 1}}}, {0, 1}, 2},
      {"turned", {{{1, 2}, {0, 1}}, {{1, 2}, {0, -1}}}, {0, -1}, 2},
      {"default_anchor_again", {{{0, 0}, {1, 0}}}, {1, 0}, 0},
      {"nan_every_time", {{{kNaN, 2}, {1, 0}}, {{kNaN, 2}, {1, 0}}, {{kNaN, 2}, {1, 0}}}, {1, 0}, 3},
      {"nan_direction_every_time", {{{1, 2}, {kNaN, 0}}, {{1, 2}, {kNaN, 0}}}, {kNaN, 0}, 2},
  };
  for (const auto& c : cases) {
    TestElementHost host;
    host.control = std::make_unique<TestUIControl>();
    auto l = std::make_shared<TestLabel>();
    host.add(l);
    // Read after host.add, so that a bump from joining the host is left out. The renderings have
    // no such baseline and must still be 0 here.
    const int counter = l->get_change_counter();
    for (const Call& call : c.calls) l->set_anchor(call.position, call.direction);
    EXPECT_EQ(l->get_change_counter() - counter, c.redraws) << c.name;
    EXPECT_EQ(host.control->renderings, c.redraws) << c.name;
    const GVector d = l->get_anchor_direction();
    // NaN fails every equality check, so the x component needs isnan; y is finite in all cases and
    // is compared below.
    if (std::isnan(c.stored_direction.x)) {
      EXPECT_TRUE(std::isnan(d.x)) << c.name;
    } else {
      EXPECT_EQ(d, c.stored_direction) << c.name;
    }
    EXPECT_EQ(d.y, c.stored_direction.y) << c.name;
  }
}

TEST(Label, EventsReachLiveListenersInOrder) {
  TestLabel l;
  std::vector<int> heard;
  auto first = l.label_listeners().subscribe([&](int code) { heard.push_back(code); });
  auto second = l.label_listeners().subscribe([&](int code) { heard.push_back(100 + code); });
  l.Label_TextBase::set_text("a");
  EXPECT_EQ(heard, (std::vector<int>{Label::kEventTextChanged, 100 + Label::kEventTextChanged}));
  second.reset();
  heard.clear();
  EXPECT_EQ(l.label_listeners().size(), 2u);  // the dropped one goes after the next emit
  l.Label_TextBase::set_text("b");
  EXPECT_EQ(heard, (std::vector<int>{Label::kEventTextChanged}));
  EXPECT_EQ(l.label_listeners().size(), 1u);
}

TEST(Label, ActiveOnlyWithItsParent) {
  // Without a parent the label's own state decides; with one, both must be active. An active label
  // under an inactive parent therefore counts as inactive.
  struct {
    bool has_parent, label_active, parent_active, expected;
  } cases[] = {{false, true, false, true},  {false, false, false, false}, {true, true, true, true},
               {true, true, false, false}, {true, false, true, false}};
  for (const auto& c : cases) {
    // Declared before the label, which holds a plain pointer to it, so the parent is destroyed
    // last.
    TestElement parent;
    parent.set_active(c.parent_active);
    TestLabel l;
    if (c.has_parent) l.set_parent(&parent);
    l.set_active(c.label_active);
    EXPECT_EQ(l.is_active_with_parent(), c.expected) << c.has_parent << c.label_active << c.parent_active;
  }
}

TEST(Label, KindsByCast) {
  std::shared_ptr<GElement> e = std::make_shared<TestLabel>();
  EXPECT_NE(std::dynamic_pointer_cast<Label_TextBase>(e), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<Label_Dimension>(e), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<Label_Dimension>(std::make_shared<TestElement>()), nullptr);
}

}  // namespace
