// Point, rectangle and line drags through the real EditCore with scripted
// touch tables. The graphics show 0.1 display millimetres per image unit:
// 1 mm is 10 units.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/interaction/Interaction_DragLine.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/interaction/Interaction_DragRectangle.h"
#include "editcore/snapping/SnapElement_point.h"
#include "support/CrashLogRecorder.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"

namespace {

using S = InteractionState;
using R = TouchRow;

// A tap element that keeps the drag state of its points and offers fixed snap points.
class DragElement : public TapElement {
 public:
  DragElement() : TapElement(GPoint(0, 0), GPoint(100, 0)) {}
  void set_point_drag_state(int index, bool dragged) override { drag_state[index] = dragged; }
  // The lookup with find leaves the map unchanged, as a const method must, and an index never set
  // counts as not dragged.
  bool get_point_drag_state(int index) const override {
    auto it = drag_state.find(index);
    return it != drag_state.end() && it->second;
  }
  // Replaces the list's content with the fixed points and notes the index asked for; a line drag
  // comes through prepare_line_drag_snapping and is noted as -1.
  void add_snap_elements(SnapElementList& list, int index) override {
    snap_indices.push_back(index);
    list.clear();
    for (const GPoint& p : snap_points) list.add(std::make_shared<SnapElement_point>(p));
  }
  void prepare_line_drag_snapping(SnapElementList& list) override { add_snap_elements(list, -1); }
  std::map<int, bool> drag_state;
  std::vector<int> snap_indices;  // of every add_snap_elements, in order
  std::vector<GPoint> snap_points;
};

// Records the magnifier calls.
class MagnifierUI : public TestUIControl {
 public:
  int32_t open_magnifier_for_element(const std::shared_ptr<GElement>&, int32_t index, const GPoint&) override {
    calls.push_back("open " + std::to_string(index));
    return next_id;
  }
  void close_magnifier(int32_t id, int32_t delay_ms) override {
    calls.push_back("close " + std::to_string(id) + " " + std::to_string(delay_ms));
  }
  void move_magnifier(int32_t id, const GPoint&, const GPoint&) override { calls.push_back("move " + std::to_string(id)); }
  std::vector<std::string> calls;
  int32_t next_id = 3;
};

// Offers a drag of point 0 of an element whose points are (0, 0) and (100, 0). The element stores
// raw pointers to interactions, so its offered list has to let go of an interaction before that
// interaction is destroyed. Tests that offer a local interaction follow the same rule.
class Drags : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    core->set_ui_control(&magnifier_ui);
    core->set_graphics(graphics);
    element = std::make_shared<DragElement>();
    core->add_element(element);
    drag = std::make_unique<Interaction_DragPoint>(element.get(), 0);
    element->offered.push_back(drag.get());
  }
  // Clears the pointers before destroying the drag. Some tests call this themselves, and a second
  // call finds an empty list and a null pointer.
  void TearDown() override {
    element->offered.clear();
    drag.reset();
  }
  void run(const std::vector<TouchRow>& rows) { play(*core, graphics.get(), rows); }
  GPoint p0() const { return element->points[0]; }

  ScopedTestPreferences prefs;
  MagnifierUI magnifier_ui;
  std::shared_ptr<TouchGraphics> graphics = std::make_shared<TouchGraphics>(0.1);
  std::shared_ptr<DragElement> element;
  std::unique_ptr<Interaction_DragPoint> drag;
};

TEST_F(Drags, APressWithinFourMillimetresIsTaken) {
  // x is also the distance from point 0: 39 units are 3.9 mm, 41 are 4.1 mm.
  const struct {
    double x;
    S state;
  } cases[] = {{39, S::Attention}, {41, S::Inactive}, {0, S::Attention}};
  for (const auto& c : cases) {
    // The same drag object serves the three cases, so it is put back to its start state first.
    drag->reset();
    run({{R::down, 1, c.x, 0, 0}});
    EXPECT_EQ(drag->get_state(), c.state) << c.x;
    run({{R::up, 1, c.x, 0, 0.05}});
  }
}

TEST_F(Drags, ReadyAfterASmallMoveOrAHeldPress) {
  run({{R::down, 1, 5, 0, 0}, {R::move, 1, 20, 0, 0.1}});
  EXPECT_EQ(drag->get_state(), S::Attention);  // 1.5 mm
  run({{R::move, 1, 30, 0, 0.2}});             // 2.5 mm: ready, and the drag wins
  EXPECT_EQ(drag->get_state(), S::Active);
  run({{R::up, 1, 30, 0, 0.3}});

  drag->reset();
  // Nothing moves here: 0.3 seconds after the press it is still waiting, after 0.5 it has become a
  // drag.
  run({{R::down, 2, 5, 0, 1.0}, {R::timer, 0, 0, 0, 1.3}});
  EXPECT_EQ(drag->get_state(), S::Attention);
  run({{R::timer, 0, 0, 0, 1.5}});
  EXPECT_EQ(drag->get_state(), S::Active);
  run({{R::up, 2, 5, 0, 1.6}});
}

TEST_F(Drags, ThePointFollowsWithItsGrabOffsetAsOneUndoStep) {
  const int before = steps();
  // The press at (5, 3) is off the point by (-5, -3), so the last move to (120, 43) puts the point
  // at (115, 40). The release at (140, 53) sets no position of its own.
  run({{R::down, 1, 5, 3, 0},
       {R::move, 1, 40, 3, 0.1},
       {R::move, 1, 60, 13, 0.2},
       {R::move, 1, 80, 23, 0.3},
       {R::move, 1, 100, 33, 0.4},
       {R::move, 1, 120, 43, 0.5},
       {R::up, 1, 140, 53, 0.6}});
  // Still moving at the release: no rollback. The grab offset (-5, -3) stays.
  EXPECT_EQ(p0(), GPoint(115, 40));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_FALSE(element->get_point_drag_state(0));
  EXPECT_EQ(drag->get_state(), S::Inactive);
  element->offered.clear();
  core->undo();
  EXPECT_EQ(core->find_element_by_id(element->get_id())->get_point(0), GPoint(0, 0));
}

TEST_F(Drags, TheDragSlowdownScalesThePointerMovement) {
  // Zero, negative and NaN factors count as 1, so the pointer's movement is used unscaled.
  for (double slowdown : {0.25, 0.0, -1.0, std::nan("")}) {
    element->points[0] = GPoint(0, 0);
    drag->reset();
    graphics->set_drag_slowdown(slowdown);
    const double f = slowdown == 0.25 ? 0.25 : 1.0;
    run({{R::down, 1, 0, 0, 0}, {R::move, 1, 70, 0, 0.1}});
    // 7 mm of pointer movement: 1.75 mm slowed, not ready yet.
    EXPECT_EQ(drag->get_state(), f == 1.0 ? S::Active : S::Attention) << slowdown;
    // At 90 the slowed way is 22.5 units or 2.25 mm, enough to start the drag. The last move, at
    // 210, gives 52.5 slowed and 210 unscaled, which the limits 60 and 150 tell apart.
    run({{R::move, 1, 90, 0, 0.15}, {R::move, 1, 130, 0, 0.2}, {R::move, 1, 170, 0, 0.25}, {R::move, 1, 210, 0, 0.3}});
    ASSERT_EQ(drag->get_state(), S::Active) << slowdown;
    run({{R::up, 1, 250, 0, 0.35}});
    EXPECT_TRUE(std::isfinite(p0().x)) << slowdown;
    // Slowed, the point moved only the slowed distance after the drag started.
    if (f == 0.25) {
      EXPECT_LT(p0().x, 60);
    } else {
      EXPECT_GT(p0().x, 150);
    }
  }
  graphics->set_drag_slowdown(1);
}

TEST_F(Drags, ARestingFingerTakesBackItsLastJitterUnlessSnapped) {
  for (bool snapping : {false, true}) {
    SetUp();
    if (snapping) element->snap_points = {GPoint(200, 5)};
    // The finger slows down near (200, 0). The release at 0.8 looks back 0.2 seconds and finds the
    // sample at 0.6, (202, 1), so the point goes back from (204, 2). A snapped point keeps its
    // target instead.
    run({{R::down, 1, 0, 0, 0},
         {R::move, 1, 50, 0, 0.1},
         {R::move, 1, 100, 0, 0.2},
         {R::move, 1, 150, 0, 0.3},
         {R::move, 1, 200, 0, 0.4},  // about 5 mm/s: reach 1.7 mm
         {R::move, 1, 202, 1, 0.6},
         {R::move, 1, 204, 2, 0.7},
         {R::up, 1, 206, 3, 0.8}});
    if (snapping) {
      EXPECT_EQ(p0(), GPoint(200, 5));
    } else {
      // Where the point was 0.2 s before the release.
      EXPECT_EQ(p0(), GPoint(202, 1));
    }
    TearDown();
  }
}

TEST_F(Drags, AnUnchangedDragRecordsNoStepAndConsecutiveDragsMerge) {
  const int before = steps();
  run({{R::down, 1, 0, 0, 0}, {R::timer, 0, 0, 0, 0.5}, {R::up, 1, 0, 0, 0.6}});
  EXPECT_EQ(steps(), before);
  // The move that makes a drag ready only starts it; the release adds no position.
  run({{R::down, 1, 0, 0, 1}, {R::move, 1, 50, 0, 1.1}, {R::move, 1, 100, 0, 1.2}, {R::move, 1, 150, 0, 1.3},
       {R::up, 1, 150, 0, 1.3}});
  EXPECT_EQ(p0(), GPoint(150, 0));
  // The second drag starts where the first ended and joins its undo step, so one undo goes back
  // past both to (0, 0).
  run({{R::down, 2, 150, 0, 2}, {R::move, 2, 200, 0, 2.1}, {R::move, 2, 250, 0, 2.2}, {R::move, 2, 300, 0, 2.3},
       {R::up, 2, 300, 0, 2.3}});
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(p0(), GPoint(300, 0));
  element->offered.clear();
  core->undo();
  EXPECT_EQ(core->find_element_by_id(element->get_id())->get_point(0), GPoint(0, 0));
}

TEST_F(Drags, ASecondFingerCannotDragAPointAlreadyDragged) {
  Interaction_DragPoint second(element.get(), 0);
  run({{R::down, 1, 0, 0, 0}, {R::move, 1, 50, 0, 0.1}});
  ASSERT_EQ(drag->get_state(), S::Active);
  element->offered.push_back(&second);
  EXPECT_FALSE(second.can_activate());
  run({{R::down, 2, 50, 0, 0.2}, {R::move, 2, 100, 30, 0.3}, {R::move, 2, 150, 60, 0.4}});
  EXPECT_NE(second.get_state(), S::Active);
  run({{R::up, 2, 150, 60, 0.5}, {R::up, 1, 50, 0, 0.6}});
  // The second interaction is a local, so its pointer must leave the list before the test returns.
  element->offered.pop_back();
}

TEST_F(Drags, CancelAndDeactivateMidDragCloseTheStep) {
  // Both ways out have to leave the same state: interaction inactive, drag flag cleared, magnifier
  // id back to -1, which stands for none open.
  for (bool cancel : {true, false}) {
    SetUp();
    run({{R::down, 1, 0, 0, 0}, {R::move, 1, 50, 0, 0.1}, {R::move, 1, 100, 0, 0.2}});
    ASSERT_EQ(drag->get_state(), S::Active);
    if (cancel)
      run({{R::cancel, 1, 0, 0, 0.3}});
    else
      drag->deactivate();
    EXPECT_EQ(drag->get_state(), S::Inactive);
    EXPECT_FALSE(element->get_point_drag_state(0));
    EXPECT_TRUE(core->get_undo_history().can_undo()) << cancel;  // closed, and the move recorded
    EXPECT_EQ(drag->get_magnifier_id(), -1);
    TearDown();
  }
}

TEST_F(Drags, TheMagnifierOpensMovesAndClosesWithDelay) {
  // The move to 50 starts the drag and accounts for the open and the first move entry; the move to
  // 100 gives the second. The 500 in the close entry is the delay in milliseconds.
  run({{R::down, 1, 0, 0, 0}, {R::move, 1, 50, 0, 0.1}, {R::move, 1, 100, 0, 0.2}, {R::up, 1, 150, 0, 0.3}});
  // Opened and placed at the start, moved with the one move after it, closed at the release.
  const std::vector<std::string> expected = {"open 0", "move 3", "move 3", "close 3 500"};
  EXPECT_EQ(magnifier_ui.calls, expected);
  // Without a weak self pointer (an element not shared) the drag runs without one.
  magnifier_ui.calls.clear();
  // An element on the stack has no shared owner, so it has no shared pointer to pass to
  // open_magnifier_for_element. The interaction is declared after it and destroyed first, which
  // keeps its raw element pointer valid.
  DragElement plain;
  Interaction_DragPoint alone(&plain, 0);
  alone.setEditCore(core.get());
  Touch t;
  t.id = 9;
  t.graphics = graphics.get();
  alone.touchDown(t);
  alone.activate();
  EXPECT_EQ(alone.get_magnifier_id(), -1);
  alone.deactivate();
  EXPECT_TRUE(magnifier_ui.calls.empty());
}

TEST_F(Drags, SnapsAndStaysSnappedWhileTheHoldFindsTheTarget) {
  // At 145 the point is 5 and 8 units from the target, about 9.4 units or 0.94 mm, and snaps.
  element->snap_points = {GPoint(150, 8)};
  run({{R::down, 1, 0, 0, 0},
       {R::move, 1, 50, 0, 0.1},
       {R::move, 1, 100, 0, 0.2},
       {R::move, 1, 145, 0, 0.3}});
  EXPECT_TRUE(drag->is_snapped());
  EXPECT_EQ(p0(), GPoint(150, 8));
  // The element was asked for the targets of the point that moves.
  ASSERT_FALSE(element->snap_indices.empty());
  EXPECT_EQ(element->snap_indices.back(), 0);
  // Slow now (radius below 1 mm), but within the 2 mm hold radius.
  run({{R::move, 1, 160, 0, 1.3}});
  EXPECT_EQ(p0(), GPoint(150, 8));
  run({{R::move, 1, 250, 0, 1.4}, {R::up, 1, 250, 0, 1.5}});
  EXPECT_FALSE(drag->is_snapped());
}

TEST_F(Drags, NonFinitePositionsNeverMoveThePoint) {
  const double nan = std::nan("");
  Touch bad;
  bad.id = 1;
  bad.image_position = GPoint(nan, 0);
  bad.graphics = graphics.get();
  drag->touchDown(bad);
  EXPECT_EQ(drag->get_state(), S::Inactive);
  // The bad positions arrive during an active drag. Once stored, a NaN or infinity would spread
  // through later sums and distances.
  run({{R::down, 1, 0, 0, 0}, {R::move, 1, 50, 0, 0.1}, {R::move, 1, nan, 0, 0.2}, {R::move, 1, INFINITY, 0, 0.3}});
  EXPECT_TRUE(std::isfinite(p0().x) && std::isfinite(p0().y));
  run({{R::up, 1, 60, 0, 0.4}});
}

TEST_F(Drags, DestroyedWithAnOpenStepWarnsAndCloses) {
  CrashLogRecorder recorder;
  run({{R::down, 1, 0, 0, 0}, {R::move, 1, 50, 0, 0.1}});
  ASSERT_EQ(drag->get_state(), S::Active);
  // The element and the core must forget the drag before it is destroyed in the middle of its
  // step; the destructor then logs one warning and closes the step itself.
  element->offered.clear();
  core->unregister_interaction(drag.get(), false);
  drag.reset();
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn Interaction_DragPoint");
  EXPECT_EQ(recorder.reports()[0].payload, "UndoOp still active at destruction");
  EXPECT_TRUE(core->get_undo_history().can_undo());
}

TEST_F(Drags, ARectangleTurnedAQuarterIsGrabbedOnItsLongSide) {
  element->offered.clear();
  Interaction_DragRectangle rect(element.get(), 0);
  rect.setEditCore(core.get());
  // Centred on point 0 with half sizes of 100 and 10 units. Unturned, (0, 90) lies 80 units
  // outside; after a quarter turn the sides swap and it is inside. (14, 0) is then 4 units or 0.4
  // mm beyond the border, (25, 0) 15 units or 1.5 mm.
  rect.grab_width = 200;
  rect.grab_height = 20;
  const struct {
    double angle;
    GPoint press;
    bool taken;
  } cases[] = {
      {0, {90, 0}, true},       {0, {0, 90}, false},  {M_PI / 2, {0, 90}, true}, {M_PI / 2, {90, 0}, false},
      {M_PI, {-90, 5}, true},   {M_PI / 2, {14, 0}, true},  // within 1 mm of the border
      {M_PI / 2, {25, 0}, false},
  };
  for (const auto& c : cases) {
    rect.grab_angle = c.angle;
    EXPECT_EQ(rect.hit_test(c.press, graphics.get()) <= 1.0, c.taken) << c.angle << " " << c.press.x << "," << c.press.y;
  }
}

TEST_F(Drags, ALineDragMovesBothPointsOnlyForTheActiveElement) {
  element->offered.clear();
  Interaction_DragLine line(element.get(), 0, 1);
  element->offered.push_back(&line);
  run({{R::down, 1, 50, 5, 0}, {R::move, 1, 50, 50, 0.1}, {R::move, 1, 50, 80, 0.2}});
  EXPECT_NE(line.get_state(), S::Active);  // not the active element
  run({{R::up, 1, 50, 80, 0.3}});
  // A line drag goes through just for the core's active element; the similar gesture before this
  // call moved nothing.
  core->activateGElement(element->get_id());
  const int before = steps();
  // Pressing at y 5 and moving to 50 covers 4.5 mm, which starts the drag. The move to 80 is 75
  // from the press, so both points go from y 0 to 75.
  run({{R::down, 2, 50, 5, 1}, {R::move, 2, 50, 50, 1.1}, {R::move, 2, 50, 80, 1.2}, {R::up, 2, 50, 105, 1.3}});
  // The move that starts the drag only activates it; the release adds no position.
  EXPECT_EQ(element->points[0], GPoint(0, 75));
  EXPECT_EQ(element->points[1], GPoint(100, 75));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_FALSE(element->get_point_drag_state(0) || element->get_point_drag_state(1));
  // A move of less than 4 mm leaves a line drag in attention.
  run({{R::down, 3, 50, 80, 3.0}, {R::move, 3, 50, 115, 3.1}});
  EXPECT_EQ(line.get_state(), S::Attention);
  run({{R::up, 3, 50, 115, 3.2}});
  EXPECT_EQ(element->points[0], GPoint(0, 75));
  element->offered.clear();
}

}  // namespace
