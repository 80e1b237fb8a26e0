// Touches reaching the interactions and the arbitration between them, with
// scripted interactions and touch tables.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/FixInside.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"
#include "support/CrashLogRecorder.h"

namespace {

using Ev = ScriptedInteraction::Event;
using S = InteractionState;

// Plays tables of touch rows into an EditCore whose interactions are scripted: each logs the
// events it gets and changes state when a chosen event arrives for a chosen touch id. The core
// arbitrates between the states it then finds, and the tests read the outcome from the activation
// counts, the logged ids and the core's own lists of touches and registered interactions.
// Interactions must be added and scripted before the run() that should trigger them. Successive
// run() calls act on the same core, so a touch left down in one is still down in the next.
class EditCoreInput : public EditCoreFixture {
 public:
  // The base class goes first because the graphics are handed to its core. Tests with several
  // scenarios call this again to start over; the graphics object is made with the fixture and
  // stays the same one throughout.
  void SetUp() override {
    EditCoreFixture::SetUp();
    core->set_graphics(graphics);
  }
  // The default class of 1000 lies above the view gestures' 90, so an interaction that turns ready
  // can win unless a test arranges otherwise. The returned pointer lets the test script it after
  // it has been added.
  std::shared_ptr<ScriptedInteraction> scripted(const char* name, double klass = 1000, double distance = 0.5,
                                                uint32_t category = 1) {
    auto i = std::make_shared<ScriptedInteraction>(name, klass, distance, category);
    core->add_global_interaction(i);
    return i;
  }
  void run(const std::vector<TouchRow>& rows) { play(*core, graphics.get(), rows); }
  // Lists the ids in index order, so comparing the result checks the order of the stored touches
  // as well as which ones are there.
  std::vector<int32_t> stored_ids() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < core->get_touch_count(); ++i) out.push_back(core->get_touch(i).id);
    return out;
  }

  std::shared_ptr<TouchGraphics> graphics = std::make_shared<TouchGraphics>();
};

TEST_F(EditCoreInput, AtMostFiveTouchesAreStored) {
  auto a = scripted("a");
  run({{TouchRow::down, 1, 0, 0, 0}, {TouchRow::down, 2, 0, 0, 0}, {TouchRow::down, 3, 0, 0, 0},
       {TouchRow::down, 4, 0, 0, 0}, {TouchRow::down, 5, 0, 0, 0}, {TouchRow::down, 6, 0, 0, 0}});
  EXPECT_EQ(stored_ids(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // The sixth press and everything about it reach nobody.
  run({{TouchRow::move, 6, 1, 1, 0.1}, {TouchRow::up, 6, 1, 1, 0.2}, {TouchRow::cancel, 6, 1, 1, 0.2}});
  EXPECT_EQ(a->ids_of(Ev::down), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(a->ids_of(Ev::move).empty());
  EXPECT_TRUE(a->ids_of(Ev::up).empty());
  // Releasing touch 2 frees one of the five places. Touch 7 is appended at the end and does not
  // take over the gap, which gives 1, 3, 4, 5, 7.
  run({{TouchRow::up, 2, 0, 0, 0.3}, {TouchRow::down, 7, 0, 0, 0.4}});
  EXPECT_EQ(stored_ids(), (std::vector<int32_t>{1, 3, 4, 5, 7}));
  EXPECT_EQ(a->ids_of(Ev::down).back(), 7);
}

TEST_F(EditCoreInput, ReleasingTheMiddleTouchKeepsTheOrder) {
  run({{TouchRow::down, 1, 0, 0, 0}, {TouchRow::down, 2, 0, 0, 0}, {TouchRow::down, 3, 0, 0, 0},
       {TouchRow::up, 2, 0, 0, 0.1}});
  // Touch 3 moves from index 2 to index 1, so an index is good only until the next release or
  // cancel; the id is what stays fixed.
  EXPECT_EQ(stored_ids(), (std::vector<int32_t>{1, 3}));
  run({{TouchRow::cancel, 1, 0, 0, 0.2}});
  EXPECT_EQ(stored_ids(), (std::vector<int32_t>{3}));
  core->cancel_all_touches(graphics.get());
  EXPECT_EQ(core->get_touch_count(), 0);
}

TEST_F(EditCoreInput, UnknownIdsAreIgnored) {
  auto a = scripted("a");
  run({{TouchRow::down, 1, 0, 0, 0}, {TouchRow::move, 9, 1, 1, 0}, {TouchRow::up, 9, 1, 1, 0},
       {TouchRow::cancel, 9, 1, 1, 0}});
  // The single call is the press of touch 1. The move, release and cancel of id 9 add nothing to
  // the log.
  EXPECT_EQ(a->calls.size(), 1u);
  EXPECT_EQ(stored_ids(), (std::vector<int32_t>{1}));
}

// Arbitration between two ready interactions of one class: the smaller
// distance in single precision wins, the later of equals.
TEST_F(EditCoreInput, SmallestDistanceWinsAndTheLaterOfEquals) {
  // The distances belong to a and b in the order they are added. Neighbouring floats near 0.1 are
  // about 7e-9 apart, so adding 1e-12 vanishes in the conversion and b wins as the later of
  // equals, whichever side has the addition.
  struct Case {
    double first, second;
    bool first_wins;
  } cases[] = {{0.3, 0.3, false}, {0.2, 0.3, true}, {0.3, 0.2, false},
               // equal once rounded to single precision
               {0.1, 0.1 + 1e-12, false}, {0.1 + 1e-12, 0.1, false},
               // beyond the largest finite float: never chosen
               {std::numeric_limits<double>::infinity(), 0.9, false}};
  for (const Case& c : cases) {
    // A fresh start for each row, or the interactions of earlier rows would compete as well.
    SetUp();
    auto a = scripted("a", 1000, c.first);
    auto b = scripted("b", 1000, c.second);
    a->on(Ev::down, 1, S::Ready);
    b->on(Ev::down, 1, S::Ready);
    // Both stay running once they win, so the winner is spared the cancel.
    a->set_stays_registered(true);
    b->set_stays_registered(true);
    run({{TouchRow::down, 1, 0, 0, 0}});
    EXPECT_EQ(a->activations(), c.first_wins ? 1 : 0) << c.first << " " << c.second;
    EXPECT_EQ(b->activations(), c.first_wins ? 0 : 1) << c.first << " " << c.second;
    // The loser gets the winner's touch cancelled.
    EXPECT_EQ((c.first_wins ? b : a)->ids_of(Ev::cancel), (std::vector<int32_t>{1}));
    EXPECT_TRUE((c.first_wins ? a : b)->ids_of(Ev::cancel).empty());
  }
}

// Classes: the highest ready class wins, unless one in attention has an
// equal or higher class; a ready class of 0 or less never wins.
TEST_F(EditCoreInput, ClassesOfReadyAndAttention) {
  struct Case {
    double ready_class;
    double attention_class;  // NaN: no interaction in attention
    bool activated;
  } cases[] = {{1000, 1000, false}, {1000, 2000, false}, {1000, 999, true},   {175, 150, true},
               {0, std::nan(""), false}, {-5, std::nan(""), false},
               // the view gestures are in attention at class 90 after every
               // press (deactivate-all at class 1)
               {75, 50, false}, {90, std::nan(""), false}, {91, std::nan(""), true}};
  for (const Case& c : cases) {
    SetUp();
    auto ready = scripted("ready", c.ready_class, 0.5);
    ready->on(Ev::down, 1, S::Ready);
    // The deciding interaction is nearer, 0.1 against 0.5, yet at class 999 it cannot hold back a
    // ready one of 1000: distance counts only between ready interactions. NaN needs isnan because
    // it compares unequal even to itself.
    if (!std::isnan(c.attention_class)) scripted("deciding", c.attention_class, 0.1)->on(Ev::down, 1, S::Attention);
    run({{TouchRow::down, 1, 0, 0, 0}});
    EXPECT_EQ(ready->activations(), c.activated ? 1 : 0) << c.ready_class << " vs " << c.attention_class;
  }
}

TEST_F(EditCoreInput, AnInteractionInAttentionDefersUntilItDecides) {
  auto ready = scripted("ready", 1000, 0.5);
  auto deciding = scripted("deciding", 1000, 0.1);
  ready->on(Ev::down, 1, S::Ready);
  // Going inactive on the move ends the deferral. The ready one has no script for the move and is
  // still ready from the press, so that same move lets it win.
  deciding->on(Ev::down, 1, S::Attention).on(Ev::move, 1, S::Inactive);
  run({{TouchRow::down, 1, 0, 0, 0}});
  EXPECT_EQ(ready->activations(), 0);
  run({{TouchRow::move, 1, 1, 0, 0.05}});
  EXPECT_EQ(ready->activations(), 1);
  EXPECT_EQ(deciding->activations(), 0);

  // When the other one turns ready later, the distance decides then.
  SetUp();
  auto r = scripted("ready", 1000, 0.5);
  auto d = scripted("deciding", 1000, 0.1);
  r->on(Ev::down, 1, S::Ready);
  // A timer event belongs to no touch, hence the id -1. Once both are ready in class 1000, the
  // distance 0.1 beats 0.5.
  d->on(Ev::down, 1, S::Attention).on(Ev::timer, -1, S::Ready);
  run({{TouchRow::down, 1, 0, 0, 0}, {TouchRow::timer, 0, 0, 0, 0.2}});
  EXPECT_EQ(r->activations(), 0);
  EXPECT_EQ(d->activations(), 1);
  EXPECT_EQ(d->calls_of(Ev::timer).at(0).time, 0.2);
}

TEST_F(EditCoreInput, AnExclusiveRunningInteractionBlocksOthers) {
  auto stroke = scripted("stroke", 1000, 0.5);
  stroke->set_exclusive(true);
  stroke->set_stays_registered(true);
  stroke->on(Ev::down, 1, S::Ready);
  // Class 5000 and distance 0 would beat the stroke in any open contest, so only the stroke's
  // exclusive hold can keep this one from activating.
  auto other = scripted("other", 5000, 0.0);
  other->on(Ev::down, 2, S::Ready);
  run({{TouchRow::down, 1, 0, 0, 0}});
  ASSERT_EQ(stroke->activations(), 1);
  EXPECT_EQ(core->get_registered_interactions(), (std::vector<Interaction*>{stroke.get()}));
  run({{TouchRow::down, 2, 5, 5, 0.1}, {TouchRow::move, 1, 3, 3, 0.2}});
  EXPECT_EQ(other->activations(), 0);
  // Events still reach everybody.
  EXPECT_EQ(other->ids_of(Ev::down), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(other->ids_of(Ev::move), (std::vector<int32_t>{1}));
  // Once the stroke ends, the ready one wins at the next event.
  stroke->deactivate();
  // The other interaction has been ready since the press of touch 2. This move changes no state;
  // it only gives the core an occasion to arbitrate again.
  run({{TouchRow::move, 2, 6, 6, 0.3}});
  EXPECT_EQ(other->activations(), 1);
}

TEST_F(EditCoreInput, AReadyInteractionThatCannotActivateIsPassedOver) {
  auto a = scripted("a", 2000, 0.0);
  // This one leads in both class and distance. If being unable to activate did not take it out of
  // the contest, it would keep b from winning.
  a->set_activatable(false);
  a->on(Ev::down, 1, S::Ready);
  auto b = scripted("b", 1000, 0.5);
  b->on(Ev::down, 1, S::Ready);
  run({{TouchRow::down, 1, 0, 0, 0}});
  EXPECT_EQ(a->activations(), 0);
  EXPECT_EQ(b->activations(), 1);
}

TEST_F(EditCoreInput, TheWinnersTouchesAreWithdrawnFromTheOthersOnly) {
  auto drag = scripted("drag", 1000, 0.5);
  drag->set_stays_registered(true);
  drag->on(Ev::down, 1, S::Ready);
  run({{TouchRow::down, 1, 0, 0, 0}});
  ASSERT_EQ(drag->activations(), 1);

  // Added while touch 1 is already down, so neither the pinch nor the bystander has seen that
  // press. The drag is not exclusive, which leaves room for a second winner.
  auto pinch = scripted("pinch", 1000, 0.2);
  pinch->set_stays_registered(true);
  // The pinch turns ready on the press of touch 3 but claims touch 2 as well, so both ids have to
  // be withdrawn from the others.
  pinch->set_taken({2, 3});
  pinch->on(Ev::down, 3, S::Ready);
  auto bystander = scripted("bystander", 1000, 0.5);
  run({{TouchRow::down, 2, 0, 0, 0.1}, {TouchRow::down, 3, 0, 0, 0.1}});
  ASSERT_EQ(pinch->activations(), 1);
  // Ascending ids to the one not running; the running ones get none.
  EXPECT_EQ(bystander->ids_of(Ev::cancel), (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(drag->ids_of(Ev::cancel).empty());
  EXPECT_TRUE(pinch->ids_of(Ev::cancel).empty());
  // A cancel carries only the id and the document's graphics.
  const auto cancel = bystander->calls_of(Ev::cancel).at(0);
  EXPECT_EQ(cancel.position, GPoint(0, 0));
  EXPECT_EQ(core->get_registered_interactions(), (std::vector<Interaction*>{drag.get(), pinch.get()}));

  // cancel_touch_for_others spares the running ones too.
  core->cancel_touch_for_others(1);
  // The bystander never got the press of touch 1, yet it gets the cancel: an interaction must cope
  // with a cancel for a touch it does not know.
  EXPECT_EQ(bystander->ids_of(Ev::cancel).back(), 1);
  EXPECT_TRUE(drag->ids_of(Ev::cancel).empty());
}

TEST_F(EditCoreInput, AttachModesOfferOnlyActivationAndViewInteractions) {
  auto element = std::make_shared<TapElement>(GPoint(0, 0), GPoint(100, 0));
  ScriptedInteraction handle("handle", 1000, 0.5, 8);
  ScriptedInteraction activation("activation", 1000, 0.5, 1);
  // The element is given plain addresses of interactions on the stack, so these have to live as
  // long as touches are being played.
  element->offered = {&handle, &activation};
  core->add_element(element);
  auto view = scripted("view", 1000, 0.5, 16);
  auto create = scripted("create", 1000, 0.5, 4);
  // The touch id is the mode plus one, so each logged id tells the mode it was pressed in. Mode 0
  // comes last to show that the handle and create interactions are offered again after a
  // restricted mode.
  for (int32_t mode : {1, 2, 0}) {
    core->set_attach_mode(mode);
    run({{TouchRow::down, mode + 1, 0, 0, 0}, {TouchRow::up, mode + 1, 0, 0, 0.05}});
  }
  EXPECT_EQ(handle.ids_of(Ev::down), (std::vector<int32_t>{1}));
  EXPECT_EQ(create->ids_of(Ev::down), (std::vector<int32_t>{1}));
  EXPECT_EQ(activation.ids_of(Ev::down), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(view->ids_of(Ev::down), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(EditCoreInput, HiddenElementsOfferNothing) {
  auto element = std::make_shared<TapElement>(GPoint(0, 0), GPoint(100, 0));
  ScriptedInteraction handle("handle");
  element->offered = {&handle};
  core->add_element(element);
  element->set_hidden(true);
  // The same element and press reach the handle in mode 0 of the attach mode test; here the hidden
  // element makes the difference.
  run({{TouchRow::down, 1, 0, 0, 0}});
  EXPECT_TRUE(handle.calls.empty());
}

// The interactions see a press clamped into the visible rectangle grown by a
// quarter of its larger side; the stored touch keeps the raw position.
TEST_F(EditCoreInput, PressesOutsideTheViewAreClamped) {
  // 0.1 mm per unit at 10 pixels per mm: the 1000 x 800 pixel view shows
  // (-500, -400)-(500, 400), grown by 250 to (-750, -650)-(750, 650).
  auto a = scripted("a");
  // Each axis is clamped by itself: (5000, 0) becomes (750, 0) and (0, 700) becomes (0, 650). A
  // point exactly on the border, such as (750, 650), is left as it is.
  struct Case {
    GPoint raw, seen;
  } cases[] = {{{100, 100}, {100, 100}},      {{750, 650}, {750, 650}},  {{5000, 0}, {750, 0}},
               {{-5000, -5000}, {-750, -650}}, {{0, 700}, {0, 650}}};
  int32_t id = 1;
  for (const Case& c : cases) {
    run({{TouchRow::down, id, c.raw.x, c.raw.y, 0}});
    EXPECT_EQ(a->calls_of(Ev::down).back().position, c.seen) << c.raw.x << "," << c.raw.y;
    // The id rises with every row while the touch is the only one stored, so its index has to be
    // looked up from the id.
    EXPECT_EQ(core->get_touch(core->find_touch_index(id)).image_position, c.raw);
    run({{TouchRow::up, id, c.raw.x, c.raw.y, 0.1}});
    EXPECT_EQ(a->calls_of(Ev::up).back().position, c.seen);
    ++id;
  }
}

TEST_F(EditCoreInput, FixInsideWithoutGraphicsOrWithNaN) {
  CrashLogRecorder log;
  EXPECT_EQ(fix_inside(nullptr, GPoint(12345, -3)), GPoint(12345, -3));
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.reports()[0].tag, "editcore");
  EXPECT_EQ(log.reports()[0].payload, "fix_inside(): gfx==nullptr");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One NaN coordinate discards the whole point: (NaN, 5) gives (0, 0), not (0, 5).
  EXPECT_EQ(fix_inside(graphics.get(), GPoint(nan, 5)), GPoint(0, 0));
  EXPECT_EQ(fix_inside(graphics.get(), GPoint(5, nan)), GPoint(0, 0));
  TouchGraphics broken;
  // Here the point is finite and the transform holds the NaN; the result falls back to the origin
  // in the same way.
  broken.setDisplayTransform_NoInteraction(AffineTransform(nan, 0, 0, 1, 0, 0));
  EXPECT_EQ(fix_inside(&broken, GPoint(5, 5)), GPoint(0, 0));
}

TEST_F(EditCoreInput, DispatchTouchUpOutsideTheStoredTouchesOnlyWarns) {
  auto a = scripted("a");
  run({{TouchRow::down, 1, 0, 0, 0}});
  CrashLogRecorder log;
  const size_t calls = a->calls.size();
  // With one touch stored only index 0 is valid. The values cover below the range, just past the
  // stored touch, the last of the five places, just past those, and far beyond.
  for (int32_t index : {-1, 1, 4, 5, 1000}) {
    // Cleared for every index, so that the count of one and the first report belong to this call
    // alone.
    log.clear();
    core->dispatch_touch_up(graphics.get(), index);
    ASSERT_EQ(log.count(), 1u) << index;
    EXPECT_EQ(log.reports()[0].tag, "touchUp");
    EXPECT_EQ(log.reports()[0].payload, "nTouches:1 idx:" + std::to_string(index) + "\n");
  }
  EXPECT_EQ(a->calls.size(), calls);
  EXPECT_EQ(core->get_touch_count(), 1);
}

TEST_F(EditCoreInput, ReleaseTracesTheInteractionList) {
  auto a = scripted("a");
  CrashLogRecorder log;
  run({{TouchRow::down, 1, 0, 0, 0}, {TouchRow::up, 1, 0, 0, 0.1}});
  std::vector<std::string> steps;
  for (const auto& r : log.reports())
    if (r.kind == CrashLogRecorder::Kind::trace_step) steps.push_back(r.payload);
  // The press and the release together leave one listing. It names the view's own interactions
  // ahead of the added one, and the activate step comes after it.
  EXPECT_EQ(steps, (std::vector<std::string>{"interactions", "interactions list:pinch+move:unnamed:DeactivateAll:a",
                                             "activate"}));
}

TEST_F(EditCoreInput, TheTimerReachesEveryInteraction) {
  auto a = scripted("a");
  auto b = scripted("b");
  // The timer is called directly with no touch down, so its delivery does not depend on a press.
  core->on_timer(12.5);
  ASSERT_EQ(a->calls_of(Ev::timer).size(), 1u);
  EXPECT_EQ(a->calls_of(Ev::timer)[0].time, 12.5);
  EXPECT_EQ(b->calls_of(Ev::timer).size(), 1u);
}

// A tool that wins a tap ends itself inside its activation; the lists in use
// keep it alive until they are done with it.
TEST_F(EditCoreInput, AToolThatEndsItselfOutlivesTheDispatch) {
  // A weak pointer watches the tool without keeping it alive. The inner scope drops the test's own
  // reference, so expiry later shows that the core has let go of it too.
  std::weak_ptr<ScriptedInteraction> watch;
  {
    auto tool = std::make_shared<ScriptedInteraction>("tool", 1000, 0.5, 4);
    tool->on(Ev::up, 1, S::Ready);
    core->set_tool_interaction(tool);
    watch = tool;
  }
  run({{TouchRow::down, 1, 0, 0, 0}, {TouchRow::up, 1, 0, 0, 0.1}});
  EXPECT_EQ(core->get_tool_interaction(), nullptr);
  EXPECT_TRUE(watch.expired());
  // The registered list hands out plain pointers, so an entry left behind for the destroyed tool
  // would dangle.
  EXPECT_TRUE(core->get_registered_interactions().empty());
}

}  // namespace
