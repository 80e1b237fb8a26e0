// Taps on outlines, objects and labels, deactivation on empty canvas and
// double taps, through the real EditCore with scripted touch tables. The
// graphics show 0.1 display millimetres per image unit: 3 mm are 30 units.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/interaction/DoubleClickPosition.h"
#include "editcore/interaction/Interaction_ClickOnPolygon.h"
#include "editcore/interaction/Interaction_ClickOnSomething_Functions.h"
#include "editcore/interaction/Interaction_DoubleClick.h"
#include "editcore/interaction/Interaction_DoubleClick_Base.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"

namespace {

using S = InteractionState;

// Tests call SetUp() again inside their case loops to start over. The graphics object is made once
// per test and only handed to the core there, so a scale set with set_mm_per_unit() stays in
// force.
class Taps : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    core->set_graphics(graphics);
  }
  // A tap element along (0, 0)-(100, 0), added; its label line lies at y = 20.
  std::shared_ptr<TapElement> add_tap(bool outline, bool object, bool label) {
    auto e = std::make_shared<TapElement>(GPoint(0, 0), GPoint(100, 0));
    e->offer_outline = outline;
    e->offer_object = object;
    e->offer_label = label;
    core->add_element(e);
    return e;
  }
  void run(const std::vector<TouchRow>& rows) { play(*core, graphics.get(), rows); }
  // Builds a touch for calls straight into one interaction, past the core's touch handling. It
  // leaves view_position at its default, and the tests that use it call setEditCore() themselves
  // first.
  Touch touch(int32_t id, double x, double y, double time = 0) {
    Touch t;
    t.id = id;
    t.image_position = GPoint(x, y);
    t.time = time;
    t.graphics = graphics.get();
    return t;
  }

  std::shared_ptr<TouchGraphics> graphics = std::make_shared<TouchGraphics>(0.1);
};

// Tap distance: 0.5 d / r within the click radius, then up to 1 at the
// reach (the larger of 3 mm and 3 radii).
TEST_F(Taps, TapDistanceAndReach) {
  // The reach decides the upper half of the scale. At 0.1 mm per unit it is max(30, 6) = 30, so d
  // = 16 gives 0.5 + 0.5 * (16 - 2) / (30 - 2) = 0.75. At 1.0 it is max(3, 6) = 6, so d = 4 gives
  // 0.5 + 0.5 * 2 / 4 = 0.75. At 0.5 both limits are 6.
  struct Case {
    double mm_per_unit, d, r, t;
  } cases[] = {{0.1, 1, 2, 0.25},  {0.1, 2, 2, 0.5},   {0.1, 16, 2, 0.75}, {0.1, 30, 2, 1.0},
               {0.1, 0, 2, 0.0},   {1.0, 4, 2, 0.75},  {1.0, 6, 2, 1.0},   {0.5, 6, 2, 1.0}};
  for (const Case& c : cases) {
    graphics->set_mm_per_unit(c.mm_per_unit);
    EXPECT_DOUBLE_EQ(compute_tap_distance(c.d, c.r, graphics.get()), c.t) << c.mm_per_unit << " " << c.d;
  }
}

TEST_F(Taps, ATouchWithinReachIsFollowed) {
  // The distances fit a click radius of 2: y = 1 gives 0.5 * 1 / 2 = 0.25. A touch at exactly the
  // reach of 30 units is still followed, one at 31 is not.
  struct Case {
    double y;
    S state;
    double distance;
  } cases[] = {{1, S::Attention, 0.25}, {16, S::Attention, 0.75}, {30, S::Attention, 1.0}, {31, S::Inactive, 0}};
  for (const Case& c : cases) {
    SetUp();
    auto e = add_tap(true, false, false);
    e->outline.setEditCore(core.get());
    e->outline.touchDown(touch(1, 50, c.y));
    EXPECT_EQ(e->outline.get_state(), c.state) << c.y;
    if (c.state != S::Inactive) {
      EXPECT_DOUBLE_EQ(e->outline.get_priority_distance(), c.distance);
    }
  }
}

TEST_F(Taps, ACloserTouchReplacesTheFollowedOne) {
  auto e = add_tap(true, false, false);
  Interaction_ActivateAlongPolygon& tap = e->outline;
  tap.setEditCore(core.get());
  tap.touchDown(touch(1, 50, 16));
  tap.touchUp(touch(1, 50, 16));
  // In these direct calls nothing activates the tap on release, so it stays Ready and keeps touch
  // 1 with its distance of 0.75. Touch 2 at y = 20 would have about 0.82, touch 3 has 0.25.
  ASSERT_EQ(tap.get_state(), S::Ready);
  tap.touchDown(touch(2, 50, 20));  // farther: ignored
  EXPECT_EQ(tap.get_touch_id(), 1);
  EXPECT_EQ(tap.get_state(), S::Ready);
  tap.touchDown(touch(3, 50, 1));  // closer: followed, back in attention
  EXPECT_EQ(tap.get_touch_id(), 3);
  EXPECT_EQ(tap.get_state(), S::Attention);
  EXPECT_DOUBLE_EQ(tap.get_priority_distance(), 0.25);
}

TEST_F(Taps, AMovedTapFails) {
  auto e = add_tap(true, false, false);
  run({{TouchRow::down, 1, 50, 1, 0}, {TouchRow::move, 1, 50, 45, 0.05}});
  EXPECT_EQ(e->outline.get_state(), S::Inactive);  // 4.5 mm from the outline
  run({{TouchRow::up, 1, 50, 45, 0.1}});
  EXPECT_FALSE(e->is_active());
  // Within the tolerance the tap holds.
  run({{TouchRow::down, 2, 50, 1, 1}, {TouchRow::move, 2, 50, 39, 1.05}, {TouchRow::up, 2, 50, 39, 1.1}});
  // y = 39 lies beyond the 30 units allowed for a press, so a tap already followed is held to a
  // wider limit than a new one.
  EXPECT_TRUE(e->is_active());
}

TEST_F(Taps, OutlineAndObjectTapsActivateTheirElement) {
  for (bool object : {false, true}) {
    SetUp();
    // Just one of the two taps is offered in each pass: the outline tap first, then the object
    // tap.
    auto below = add_tap(!object, object, false);
    run({{TouchRow::down, 1, 50, 3, 0}, {TouchRow::up, 1, 50, 3, 0.1}});
    EXPECT_EQ(core->get_active_element(), below) << object;
    EXPECT_TRUE(core->get_registered_interactions().empty());
  }
}

// With an interaction running, the outline tap ignores new touches; the
// object tap does not.
TEST_F(Taps, OnlyTheOutlineTapIgnoresTouchesWhileSomethingRuns) {
  auto e = add_tap(true, true, false);
  auto drag = std::make_shared<ScriptedInteraction>("drag");
  // Staying registered after its activation makes the scripted drag count as running. Touch 1
  // starts it far from the element; touch 2 then lands within reach of both taps, so their states
  // differ only by how they treat a running interaction.
  drag->set_stays_registered(true);
  drag->on(ScriptedInteraction::Event::down, 1, S::Ready);
  core->add_global_interaction(drag);
  run({{TouchRow::down, 1, 500, 300, 0}});
  ASSERT_EQ(core->get_registered_interactions().size(), 1u);
  run({{TouchRow::down, 2, 50, 1, 0.1}});
  EXPECT_EQ(e->outline.get_state(), S::Inactive);
  EXPECT_EQ(e->object.get_state(), S::Attention);
  EXPECT_EQ(core->get_deactivate_all().get_state(), S::Inactive);
}

TEST_F(Taps, DeactivateAllWinsOnlyWhenNothingElseClaimsTheTap) {
  auto e = add_tap(true, false, false);
  core->activateGElement(e->get_id());
  // A tap on the outline keeps the element; the outline tap wins.
  run({{TouchRow::down, 1, 50, 1, 0}, {TouchRow::up, 1, 50, 1, 0.1}});
  EXPECT_TRUE(e->is_active());
  // A tap on empty canvas clears it.
  const size_t changes = ui.active_changes.size();
  // (300, 300) is about 360 units from the nearest end of the line, far beyond the reach of 30, so
  // the outline tap does not compete.
  run({{TouchRow::down, 2, 300, 300, 1}});
  EXPECT_EQ(core->get_deactivate_all().get_state(), S::Attention);
  // While it follows a touch it ignores another one.
  run({{TouchRow::down, 3, 200, 200, 1.01}, {TouchRow::up, 3, 200, 200, 1.05}});
  EXPECT_TRUE(e->is_active());
  run({{TouchRow::up, 2, 300, 300, 1.1}});
  EXPECT_FALSE(e->is_active());
  EXPECT_EQ(core->get_active_element(), nullptr);
  // The count was taken after the outline tap. One more means that the ignored touch 3 reported
  // nothing and the release of touch 2 reported once.
  EXPECT_EQ(ui.active_changes.size(), changes + 1);
  // A tap that moved away does nothing.
  core->activateGElement(e->get_id());
  run({{TouchRow::down, 4, 300, 300, 2}, {TouchRow::move, 4, 300, 345, 2.05}, {TouchRow::up, 4, 300, 345, 2.1}});
  EXPECT_TRUE(e->is_active());
}

// Label taps: the first activates the element, the second makes the label
// active, the third opens the value entry; a locked value is never opened.
TEST_F(Taps, LabelTapsStepThroughElementLabelAndValue) {
  auto e = add_tap(false, false, true);
  // The same table is played three times. What it does depends on what the tap before it left
  // behind: an inactive element, an active element, then an active label.
  const std::vector<TouchRow> tap = {{TouchRow::down, 1, 50, 21, 0}, {TouchRow::up, 1, 50, 21, 0.1}};
  run(tap);
  EXPECT_TRUE(e->is_active());
  EXPECT_TRUE(e->label_activations.empty());
  run(tap);
  EXPECT_EQ(e->label_activations, (std::vector<int>{0}));
  EXPECT_TRUE(e->value_entries.empty());
  run(tap);
  EXPECT_EQ(e->value_entries, (std::vector<int>{0}));
  EXPECT_TRUE(core->get_registered_interactions().empty());

  e->value_locked = true;
  run({{TouchRow::down, 2, 50, 21, 1}, {TouchRow::up, 2, 50, 21, 1.1}});
  EXPECT_EQ(e->value_entries, (std::vector<int>{0}));
  // With the label active and its value locked, the tap has no further step to take and refuses
  // activation altogether.
  EXPECT_FALSE(e->edit_text.can_activate());
}

TEST_F(Taps, LabelTapReachAndMoveTolerance) {
  auto e = add_tap(false, false, true);
  Interaction_EditText& edit = e->edit_text;
  edit.setEditCore(core.get());
  // Reach: the larger of 1.75 half widths (8.75) and 3 mm (30 units).
  edit.touchDown(touch(1, 50, 20 + 15));
  EXPECT_EQ(edit.get_state(), S::Attention);
  // 15 of 30 units give 0.5, a plain share of the reach. The two-part formula of the outline tap,
  // with the half width 5 as its radius, would give 0.7.
  EXPECT_DOUBLE_EQ(edit.get_priority_distance(), 0.5);
  // If touch 1 were still followed, the state below could not show that touch 2 was refused for
  // its distance.
  edit.touchCancel(touch(1, 0, 0));
  edit.touchDown(touch(2, 50, 20 + 31));
  EXPECT_EQ(edit.get_state(), S::Inactive);
  // A move of 2 mm (20 units) from the press fails the tap.
  run({{TouchRow::down, 3, 50, 21, 0}, {TouchRow::move, 3, 50, 41, 0.05}, {TouchRow::up, 3, 50, 41, 0.1}});
  // The release at y = 41 is 21 units from the label line, still within the reach of 30. The tap
  // therefore fails through its move from y = 21, not through where it ends.
  EXPECT_FALSE(e->is_active());
}

// Click areas.
TEST_F(Taps, ClickAreaDistances) {
  auto e = std::make_shared<TestElement>();
  // Closed, these points make a right triangle whose diagonal from (10, 10) to (0, 0) is sqrt(50)
  // away from both (0, 10) and (10, 0). Left open, the diagonal is missing and (0, 10) is 10 from
  // the nearest point.
  e->points = {GPoint(0, 0), GPoint(10, 0), GPoint(10, 10)};
  struct Case {
    const char* name;
    std::function<void(Interaction_ClickOnPolygon&)> fill;
    GPoint p;
    double distance;
  } cases[] = {
      {"empty", [](Interaction_ClickOnPolygon& a) { a.use_element_points = false; }, {5, 5}, 999999},
      {"polyline of one point",
       [](Interaction_ClickOnPolygon& a) {
         // One point makes no segment, so even a touch on it gets the distance of an empty area.
         // The closed triangle's diagonal also runs through (3, 3), so the result shows that a
         // polyline takes the place of the element's points.
         a.polyline = true;
         a.point_list = {{3, 3}};
       },
       {3, 3}, 999999},
      {"polyline",
       [](Interaction_ClickOnPolygon& a) {
         a.polyline = true;
         a.point_list = {{0, 20}, {10, 20}, {10, 40}};
       },
       {13, 30}, 3},
      {"closed element points", [](Interaction_ClickOnPolygon&) {}, {0, 10}, std::sqrt(50.0)},
      {"open element points", [](Interaction_ClickOnPolygon& a) { a.closed = false; }, {0, 10}, 10},
      {"given pairs",
       [](Interaction_ClickOnPolygon& a) {
         // Given pairs are used as they stand. Only the diagonal from point 2 to point 0 counts,
         // although the touch lies exactly on point 1.
         a.pairs_given = true;
         a.index_pairs = {{2, 0}};
       },
       {10, 0}, std::sqrt(50.0)},
      {"separate segments, odd count",
       [](Interaction_ClickOnPolygon& a) {
         // Points are taken in twos, so the third has no partner and is left out. A touch on it is
         // measured to (10, 50), the nearer end of the one segment.
         a.separate_segments = true;
         a.point_list = {{0, 50}, {10, 50}, {100, 100}};
       },
       {100, 100}, std::hypot(90.0, 50.0)},
      {"rotated box",
       [](Interaction_ClickOnPolygon& a) {
         // The box spans x from -10 to 10 and y from -1 to 1. Turned a quarter about its centre it
         // stands upright and holds (0, 9.5); unturned it would be 8.5 away.
         a.use_element_points = false;
         a.set_single_box(BoundingBox(-10, -1, 20, 2), static_cast<float>(M_PI / 2));
       },
       {0, 9.5}, 0},
      {"box outside", [](Interaction_ClickOnPolygon& a) { a.boxes = {BoundingBox(100, 100, 10, 10)}; },
       {100, 95}, 5},
  };
  for (const Case& c : cases) {
    Interaction_ActivateAlongPolygon area;
    area.element = e.get();
    c.fill(area);
    EXPECT_NEAR(area.distance_to(c.p), c.distance, 1e-6) << c.name;
  }
  // Element point segments follow the number of points.
  Interaction_ActivateAlongPolygon area;
  area.element = e.get();
  // The result is not needed: the call itself fills index_pairs from the element's points. It is
  // repeated after closed changes, because the pairs are brought up to date by the query and the
  // closing pair {2, 0} has to go.
  area.distance_to(GPoint(0, 0));
  EXPECT_EQ(area.index_pairs, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 0}}));
  area.closed = false;
  area.distance_to(GPoint(0, 0));
  EXPECT_EQ(area.index_pairs.size(), 2u);
}

TEST_F(Taps, SetSingleBoxLeavesOneBox) {
  Interaction_ActivateAlongPolygon area;
  // Starting with three boxes shows that the old ones are dropped, not just the first overwritten.
  area.boxes = {BoundingBox(0, 0, 1, 1), BoundingBox(2, 2, 1, 1), BoundingBox(4, 4, 1, 1)};
  area.set_single_box(BoundingBox(7, 8, 9, 10), 0.5f);
  EXPECT_EQ(area.boxes, (std::vector<BoundingBox>{BoundingBox(7, 8, 9, 10)}));
  EXPECT_EQ(area.box_angle, 0.5f);
}

TEST_F(Taps, FunctionsTapCallsItsFunctions) {
  auto tap = std::make_shared<Interaction_ClickOnSomething_Functions>();
  core->add_global_interaction(tap);
  // Without a distance function the press calls an empty std::function, which throws. The
  // exception cuts the press short, so the core's touches are cancelled before the next tap is
  // played.
  EXPECT_THROW(run({{TouchRow::down, 1, 0, 0, 0}}), std::bad_function_call);
  core->cancel_all_touches(graphics.get());
  int clicks = 0;
  tap->distance_function = [](const GPoint& p) { return std::hypot(p.x - 40, p.y); };
  tap->click_function = [&clicks] { ++clicks; };
  run({{TouchRow::down, 2, 41, 0, 1}, {TouchRow::up, 2, 41, 0, 1.1}});
  EXPECT_EQ(clicks, 1);
}

// A double tap on one point, with a position naming which end was hit.
class EndPosition : public DoubleClickPosition {
 public:
  explicit EndPosition(int end) : end(end) {}
  // The reference cast throws std::bad_cast for a position of another kind, so both positions have
  // to be EndPosition objects.
  bool equals(const DoubleClickPosition& other) const override {
    return dynamic_cast<const EndPosition&>(other).end == end;
  }
  int end;
};

class EndsDoubleTap : public Interaction_DoubleClick_Base {
 public:
  uint32_t get_category() const override { return 8; }
  Hit hit_test(const GPoint& p, const EditCoreGraphics*) override {
    for (int end : {0, 1}) {
      // A distance of 1 is the limit of a hit, here 10 units from an end. The ends are 100 units
      // apart, so at most one can match, and a touch at (50, 0) misses both.
      const double d = std::hypot(p.x - 100.0 * end, p.y) / 10.0;
      if (d <= 1) return {d, std::make_shared<EndPosition>(end)};
    }
    return {2.0, nullptr};
  }
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override {
    ends.push_back(position ? static_cast<EndPosition&>(*position).end : -1);
  }
  std::vector<int> ends;
};

// Each row group is a table of touches; timers are called where the
// EditCore asked for them.
TEST_F(Taps, DoubleTapTiming) {
  using R = TouchRow;
  // The timer rows that reset a tap stand 0.2 s after a press or 0.3 s after a release. The quick
  // double tap stays inside both: held 0.15 s, a gap of 0.25 s, held 0.15 s. A press on the other
  // end does not complete the pair but becomes the first press of a new one, so three taps on ends
  // 0, 1, 1 report end 1 once. A miss leaves no first press behind.
  struct Case {
    const char* name;
    std::vector<TouchRow> rows;
    std::vector<int> ends;
  } cases[] = {
      {"quick double tap", {{R::down, 1, 0, 0, 0.0}, {R::up, 1, 0, 0, 0.15}, {R::down, 2, 1, 0, 0.40}, {R::up, 2, 1, 0, 0.55}},
       {0}},
      {"gap too long: the first release's timer resets at 0.45",
       {{R::down, 1, 0, 0, 0.0}, {R::up, 1, 0, 0, 0.15}, {R::timer, 0, 0, 0, 0.45}, {R::down, 2, 1, 0, 0.50},
        {R::up, 2, 1, 0, 0.60}},
       {}},
      {"press held 0.25 s",
       {{R::down, 1, 0, 0, 0.0}, {R::timer, 0, 0, 0, 0.2}, {R::up, 1, 0, 0, 0.25}, {R::down, 2, 0, 0, 0.3},
        {R::up, 2, 0, 0, 0.35}},
       {}},
      {"second press on the other end",
       {{R::down, 1, 0, 0, 0.0}, {R::up, 1, 0, 0, 0.1}, {R::down, 2, 100, 0, 0.2}, {R::up, 2, 100, 0, 0.3}},
       {}},
      {"a new double tap after the other end",
       {{R::down, 1, 0, 0, 0.0}, {R::up, 1, 0, 0, 0.1}, {R::down, 2, 100, 0, 0.2}, {R::up, 2, 100, 0, 0.3},
        {R::down, 3, 100, 0, 0.4}, {R::up, 3, 100, 0, 0.5}},
       {1}},
      {"a miss starts over",
       {{R::down, 1, 0, 0, 0.0}, {R::up, 1, 0, 0, 0.1}, {R::down, 2, 50, 0, 0.2}, {R::up, 2, 50, 0, 0.25},
        {R::down, 3, 0, 0, 0.3}, {R::up, 3, 0, 0, 0.35}},
       {}},
      {"late, early and repeated timers only check",
       {{R::down, 1, 0, 0, 0.0}, {R::timer, 0, 0, 0, 0.05}, {R::up, 1, 0, 0, 0.1}, {R::timer, 0, 0, 0, 0.1},
        {R::timer, 0, 0, 0, 0.1}, {R::down, 2, 0, 0, 0.3}, {R::timer, 0, 0, 0, 0.35}, {R::up, 2, 0, 0, 0.4}},
       {0}},
  };
  for (const Case& c : cases) {
    SetUp();
    auto tap = std::make_shared<EndsDoubleTap>();
    core->add_global_interaction(tap);
    run(c.rows);
    EXPECT_EQ(tap->ends, c.ends) << c.name;
    EXPECT_TRUE(core->get_registered_interactions().empty()) << c.name;
  }
}

// A complete double tap that nothing activated pairs its second press with
// the next one.
TEST_F(Taps, AnUnusedDoubleTapPairsItsSecondPressWithTheNext) {
  auto tap = std::make_shared<EndsDoubleTap>();
  auto blocker = std::make_shared<ScriptedInteraction>("blocker", 5000, 0);
  // The blocker has a higher class and stays in attention from touch 1 until touch 3 goes down.
  // Meanwhile the double tap can become Ready but is not activated.
  blocker->on(ScriptedInteraction::Event::down, 1, S::Attention).on(ScriptedInteraction::Event::down, 3, S::Inactive);
  core->add_global_interaction(tap);
  core->add_global_interaction(blocker);
  run({{TouchRow::down, 1, 0, 0, 0.0}, {TouchRow::up, 1, 0, 0, 0.1}, {TouchRow::down, 2, 0, 0, 0.2},
       {TouchRow::up, 2, 0, 0, 0.3}});
  EXPECT_EQ(tap->get_state(), S::Ready);
  EXPECT_TRUE(tap->ends.empty());
  run({{TouchRow::down, 3, 0, 0, 0.4}, {TouchRow::up, 3, 0, 0, 0.5}});
  // Touch 2 counts as the first press of the pair that touch 3 completes, so there is one report,
  // not two.
  EXPECT_EQ(tap->ends, (std::vector<int>{0}));
  EXPECT_EQ(ui.timers.front(), 0.2);
}

// A double tap on one point of an element: reach is the radius times the
// handle reach factor (2).
class PointDoubleTap : public Interaction_DoubleClick {
 public:
  uint32_t get_category() const override { return 8; }
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override {
    ++taps;
    empty_position = position == nullptr;
  }
  int taps = 0;
  bool empty_position = false;
};

TEST_F(Taps, PointDoubleTapReach) {
  auto e = std::make_shared<TestElement>();
  e->points = {GPoint(0, 0), GPoint(40, 0)};
  PointDoubleTap tap;
  tap.set_point(e.get(), 1, 5);
  struct Case {
    GPoint p;
    // Radius 5 times factor 2 makes a reach of 10 units about point 1 at (40, 0). The distance is
    // the share of it: 5 units give 0.5, and 11 units give 1.1, a miss.
    double distance;
  } cases[] = {{{40, 0}, 0}, {{45, 0}, 0.5}, {{40, 10}, 1}, {{40, 11}, 1.1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(tap.hit_test(c.p, graphics.get()).distance, c.distance);
  PointDoubleTap unset;
  // Without a point set, the answer has to lie above 1, the limit of a hit.
  EXPECT_GT(unset.hit_test(GPoint(0, 0), graphics.get()).distance, 1);

  auto shared = std::make_shared<PointDoubleTap>();
  shared->set_point(e.get(), 1, 5);
  core->add_global_interaction(shared);
  run({{TouchRow::down, 1, 41, 0, 0}, {TouchRow::up, 1, 41, 0, 0.1}, {TouchRow::down, 2, 43, 0, 0.2},
       {TouchRow::up, 2, 43, 0, 0.3}});
  EXPECT_EQ(shared->taps, 1);
  // No position comes with this double tap, so a handler has to accept null. Two presses without a
  // position still count as the same place.
  EXPECT_TRUE(shared->empty_position);
  // Priority distance: the mean of the two presses (0.1 and 0.3).
  EXPECT_DOUBLE_EQ(shared->get_priority_distance(), 0.2);
}

}  // namespace
