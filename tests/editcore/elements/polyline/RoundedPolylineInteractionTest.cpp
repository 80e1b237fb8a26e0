// The rounded polyline through the real EditCore dispatch: the rectangle
// and bar tools from press to release, and on an active polyline the
// corner, arc, add, delete and open modes, the turn's double tap and the
// interactions each mode offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PolylineFixture.h"
#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/elements/polyline/GRoundedPolyline_DragCorner.h"
#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rebar.h"
#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rectangle.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_AddPoint.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_DeletePoint.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_OpenContour.h"
#include "editcore/elements/polyline/Interaction_RoundedPolyline_Rotate.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/support/TouchScript.h"
#include "editcore/undo/UndoHistory.h"

namespace rounded_polyline_interaction_test {

using P = GRoundedPolyline;
using R = TouchRow;

// Fixture for tests that play scripted touches against the core and then compare its elements, its
// undo history and the calls recorded in ui. The distances in the tables take 10 units as 1 mm, so
// 30 units is 3 mm. Gestures and undo can change which objects the core holds, so the tests look a
// polyline up again with current() instead of trusting a pointer taken earlier.
class PolylineTouch : public PolylineFixture {
 public:
  // A new document, for the next row of a table; the records start empty.
  void fresh() {
    // Runs the fixture's set-up again inside one test. The records are cleared as well because
    // several rows assert an exact number of magnifier calls, and entries from the row before
    // would be counted too.
    SetUp();
    ui.interaction_magnifiers.clear();
    ui.magnifier_moves.clear();
    ui.magnifiers_closed.clear();
    ui.magnifiers_opened.clear();
  }
  // An index below 0 counts as no steps, so the difference between a call before and a call after
  // a gesture is the number of undo steps it added.
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::vector<std::shared_ptr<P>> polylines() const {
    std::vector<std::shared_ptr<P>> out;
    for (const auto& e : core->get_elements())
      if (auto p = std::dynamic_pointer_cast<P>(e)) out.push_back(p);
    return out;
  }
  // The square from (-300, -300) to (300, 300), corners of radius r,
  // active, with its radius and angle labels off so that presses reach the handles.
  std::shared_ptr<P> active_square(double r, bool closed = true) {
    // The centres are inset by r, so the outline stays at 300 whatever the radius. With r = 50,
    // corner 0 has its centre at (-250, -250) and its arc midpoint at about (-285.4, -285.4); with
    // r = 0, centre and vertex coincide. Corners run top left, top right, bottom right, bottom
    // left, as y grows downward.
    std::vector<Shape> s = {{GPoint(-300 + r, -300 + r), r, true},
                            {GPoint(300 - r, -300 + r), r, true},
                            {GPoint(300 - r, 300 - r), r, true},
                            {GPoint(-300 + r, 300 - r), r, true}};
    auto p = add_polyline(s, closed);
    p->set_radius_label(P::Corner_None);
    p->set_angle_label(P::Corner_None);
    core->activateGElement(p->get_id());
    return p;
  }
  // The last polyline in element order, or null when there is none. When a test adds a second one,
  // that later one is meant.
  std::shared_ptr<P> current() const {
    const auto all = polylines();
    return all.empty() ? nullptr : all.back();
  }
  // A tap at p.
  static std::vector<TouchRow> tap(const GPoint& p, double t = 0) {
    // The closing timer row moves the clock on well past the release, so that an interaction
    // waiting on time can settle before the test looks at the result. A later gesture in the same
    // test needs a start time t beyond it.
    return {{R::down, 1, p.x, p.y, t}, {R::up, 1, p.x, p.y, t + 0.05}, {R::timer, 0, 0, 0, t + 0.9}};
  }
  // A press at from, held until it is a drag, moved in steps of 10 units to
  // to, held still, released.
  static std::vector<TouchRow> drag(const GPoint& from, const GPoint& to, double t = 0, bool hold = true) {
    // t is the running clock of the script: each row adds to it, so the times only increase.
    std::vector<TouchRow> rows{{R::down, 1, from.x, from.y, t}};
    // Without the hold the moves follow the press at once, which suits a mode where the press
    // itself already acts.
    if (hold) rows.push_back({R::timer, 0, 0, 0, t += 0.6});
    // The division is cut to a whole number, and one move is the least. From (0, -300) to (0,
    // -380) is 80 units, so 8 moves of 10; a distance of 111.8 gives 11 moves of about 10.2. The
    // last move lands exactly on the target.
    const int n = std::max(1, static_cast<int>(point_distance(from, to) / 10));
    for (int k = 1; k <= n; ++k)
      rows.push_back({R::move, 1, from.x + (to.x - from.x) * k / n, from.y + (to.y - from.y) * k / n, t += 0.01});
    // Repeats the end point 0.4 s later, so the finger is at rest when it lifts.
    rows.push_back({R::move, 1, to.x, to.y, t += 0.4});
    rows.push_back({R::up, 1, to.x, to.y, t + 0.01});
    return rows;
  }
  // Compares by address: the interaction must be the very object this polyline owns, not merely
  // one of the same kind.
  bool offers(P& p, Interaction* interaction) {
    std::vector<InteractionEntry> entries;
    p.collect_interactions(entries);
    for (auto& e : entries)
      if (e.get_interaction() == interaction) return true;
    return false;
  }
};

// The tolerance holds for each coordinate by itself, not for the distance between the points.
void expect_near(const GPoint& a, const GPoint& b, double eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// ---------------------------------------------------------------- the tools

TEST_F(PolylineTouch, BothToolsHaveStartersThatArmTheirInteractions) {
  // The only element in the document, so the front element checked at the end of the loop is this
  // reference.
  add_flat();
  struct Row {
    int32_t type;
    const char* debug_name;
  } rows[] = {{ToolType_RoundedPolylineRectangle, "new rounded polyline (rectangle)"},
              {ToolType_Rebar, "new rounded polyline (rebar)"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.debug_name);
    EXPECT_TRUE(ToolInteractionMakers::has_maker(r.type));
    const Tool tool(r.type, Tool::category_of(r.type));
    EXPECT_TRUE(tool.has_starter());
    // The first tool is never played through, so the second start also shows that a newly started
    // tool takes the place of one still armed.
    tool.start(*core, true);
    const auto armed = core->get_tool_interaction();
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->get_debug_name(), r.debug_name);
    EXPECT_EQ(armed->get_category(), 4u);
    EXPECT_EQ(armed->get_priority_class(), 100000);
    EXPECT_FALSE(core->get_keep_tool_armed());  // one element, then the tool ends
    auto* with_reference = dynamic_cast<Interaction_withDefaultReference*>(armed.get());
    ASSERT_NE(with_reference, nullptr);
    EXPECT_EQ(with_reference->get_default_reference(), core->get_elements().front()->get_id());
  }
}

// Only the length of the diagonal decides, and the limit is strict: 80 units is dropped and 81 is
// kept. The row to (0, 81) gives a rectangle of zero width, which is kept all the same.
TEST_F(PolylineTouch, TheRectangleToolKeepsDiagonalsLongerThanEightMillimetres) {
  struct Row {
    const char* name;
    GPoint to;
    bool kept;
  } rows[] = {{"well past", GPoint(300, 200), true},
              {"at 8 mm", GPoint(0, 80), false},
              {"just past 8 mm", GPoint(0, 81), true},
              {"back to the start", GPoint(0, 0), false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fresh();
    const Tool tool(ToolType_RoundedPolylineRectangle, Tool::category_of(ToolType_RoundedPolylineRectangle));
    tool.start(*core, false);
    // Taken before the gesture, because the core has no tool interaction left afterwards. From
    // then on it serves only as an address to compare with the recorded one.
    auto* armed = dynamic_cast<Interaction_NewRoundedPolyline_Rectangle*>(core->get_tool_interaction().get());
    ASSERT_NE(armed, nullptr);
    const int before = done_steps();
    play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::move, 1, r.to.x / 2, r.to.y / 2, 0.05},
                                 {R::move, 1, r.to.x, r.to.y, 0.1}, {R::up, 1, r.to.x, r.to.y, 0.15}});
    EXPECT_EQ(polylines().size(), r.kept ? 1u : 0u);
    EXPECT_EQ(done_steps(), before + (r.kept ? 1 : 0));
    EXPECT_EQ(core->get_tool_interaction(), nullptr);
    // A dropped rectangle opens, moves and closes its magnifier just as a kept one does, so these
    // checks stand before the row is skipped.
    ASSERT_EQ(ui.interaction_magnifiers.size(), 1u);
    EXPECT_EQ(ui.interaction_magnifiers[0].first, armed);
    ASSERT_FALSE(ui.magnifier_moves.empty());
    EXPECT_EQ(ui.magnifier_moves.back().first, 9);
    EXPECT_EQ(ui.magnifier_moves.back().second, r.to);
    ASSERT_EQ(ui.magnifiers_closed.size(), 1u);
    EXPECT_EQ(ui.magnifiers_closed[0], std::make_pair(9, 0));
    if (!r.kept) continue;
    auto p = polylines().front();
    // The magnifier belongs to the corner under the finger, which is corner 2, opposite the press.
    EXPECT_EQ(ui.interaction_magnifiers[0].second, static_cast<int32_t>(p->corner(2).id));
    ASSERT_EQ(p->corner_count(), 4u);
    // Clockwise on the screen from the press: a drag to (300, 200) gives (0, 0), (300, 0), (300,
    // 200), (0, 200).
    const GPoint c[] = {GPoint(0, 0), GPoint(r.to.x, 0), r.to, GPoint(0, r.to.y)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p->corner(i).center, c[i]);
    EXPECT_EQ(p->get_subclass(), P::SubClass_Normal);
    EXPECT_TRUE(p->is_active());
    // The smallest id free while the element still held the one it was added with.
    EXPECT_EQ(p->get_id(), 2);
    // One undo takes away the whole rectangle, matching the single step counted above.
    core->undo();
    EXPECT_TRUE(polylines().empty());
  }
}

TEST_F(PolylineTouch, ACancelledRectangleLeavesNothing) {
  Tool(ToolType_RoundedPolylineRectangle, Tool::category_of(ToolType_RoundedPolylineRectangle)).start(*core, false);
  const int before = done_steps();
  const int32_t snapshots = core->get_undo_history().snapshot_count();
  // The drag is long enough to be kept if it were released, so it is the cancel that removes the
  // rectangle.
  play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::move, 1, 300, 200, 0.1}, {R::cancel, 1, 300, 200, 0.2}});
  EXPECT_TRUE(polylines().empty());
  EXPECT_EQ(done_steps(), before);
  EXPECT_LE(core->get_undo_history().snapshot_count(), std::max(snapshots, 1));  // at most the state before
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
  EXPECT_EQ(ui.magnifiers_closed.size(), 1u);
}

TEST_F(PolylineTouch, TheBarToolPlacesAStraightBarThatFollowsTheTouch) {
  Tool(ToolType_Rebar, Tool::category_of(ToolType_Rebar)).start(*core, false);
  const int before = done_steps();
  // The bar is centred on the finger rather than stretched from the press: released at (-50, 30),
  // its ends lie 500 units to either side, at x = -550 and x = 450, both at y = 30.
  play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::move, 1, -50, 30, 0.1}, {R::up, 1, -50, 30, 0.2}});
  ASSERT_EQ(polylines().size(), 1u);
  auto p = polylines().front();
  EXPECT_EQ(done_steps(), before + 1);
  EXPECT_TRUE(p->is_rebar());
  ASSERT_EQ(p->corner_count(), 2u);
  expect_near(p->get_centroid(), GPoint(-50, 30), 1e-9);
  expect_near(p->corner(0).center, GPoint(-550, 30), 1e-9);
  expect_near(p->corner(1).center, GPoint(450, 30), 1e-9);
  EXPECT_EQ(p->get_bar_diameter(), 24);
  EXPECT_EQ(p->get_property("bending-pin-diameter").get_double_or(0), 120);
  EXPECT_EQ(p->get_radius_label_position(), P::Corner_None);
  EXPECT_EQ(p->get_angle_label_position(), P::Corner_OutsideAlong);
  EXPECT_EQ(p->get_edge_label_position(), P::Edge_OutsideAlong);
  // Follows from the radius label position being none; the angle and edge labels keep a place
  // outside the bar.
  EXPECT_TRUE(p->corner(0).radius_label->is_hidden());
  EXPECT_EQ(p->get_id(), 2);
  // The bar tool opens no magnifier, unlike the rectangle tool.
  EXPECT_TRUE(ui.interaction_magnifiers.empty());
}

TEST_F(PolylineTouch, ACancelledBarLeavesNothing) {
  Tool(ToolType_Rebar, Tool::category_of(ToolType_Rebar)).start(*core, false);
  const int32_t snapshots = core->get_undo_history().snapshot_count();
  // The cancel comes straight after the press, without a move, so nothing may remain from the
  // press alone.
  play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::cancel, 1, 0, 0, 0.1}});
  EXPECT_TRUE(polylines().empty());
  EXPECT_LE(core->get_undo_history().snapshot_count(), std::max(snapshots, 1));
}

// ---------------------------------------------------------------- what each mode offers

TEST_F(PolylineTouch, EachModeOffersItsInteractions) {
  // Left open so that corners 0 and 3 are ends and corners 1 and 2 are inner ones. Ends offer no
  // arc drag in any mode, and inner corners only in mode 1. An inner corner itself can be moved in
  // modes 0 and 3, while moving and rotating the whole polyline is offered in all five.
  auto p = active_square(50, false);
  struct Row {
    int32_t mode;
    bool delete_offered, add_offered, open_offered, drag_first, drag_inner, move_inner;
  } rows[] = {{0, false, false, false, false, false, true},
              {1, false, false, false, false, true, false},
              {2, true, false, false, false, false, false},
              {3, false, true, false, false, false, true},
              {4, false, false, true, false, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    p->set_edit_mode(r.mode);
    EXPECT_EQ(offers(*p, &p->get_delete_point_interaction()), r.delete_offered);
    EXPECT_EQ(offers(*p, &p->get_add_point_interaction()), r.add_offered);
    EXPECT_EQ(offers(*p, &p->get_open_contour_interaction()), r.open_offered);
    EXPECT_EQ(offers(*p, p->corner(0).drag_corner_interaction.get()), r.drag_first);
    EXPECT_EQ(offers(*p, p->corner(3).drag_corner_interaction.get()), r.drag_first);
    EXPECT_EQ(offers(*p, p->corner(1).drag_corner_interaction.get()), r.drag_inner);
    EXPECT_EQ(offers(*p, p->corner(1).move_interaction.get()), r.move_inner);
    EXPECT_TRUE(offers(*p, &p->get_move_interaction()));
    EXPECT_TRUE(offers(*p, &p->get_rotate_interaction()));
  }
  // Two corners are too few to delete one.
  auto two = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}}, false);
  core->activateGElement(two->get_id());
  // Mode 2 offered deletion for the four corners above, so here it is the number of corners that
  // withholds it.
  two->set_edit_mode(2);
  EXPECT_FALSE(offers(*two, &two->get_delete_point_interaction()));
  // A locked or inactive element offers no handles.
  p->set_edit_mode(0);
  p->set_locks(GElement::kLockGeometry, true);
  EXPECT_FALSE(offers(*p, &p->get_move_interaction()));
  p->set_locks(GElement::kLockGeometry, false);
  core->activateGElement(two->get_id());
  EXPECT_FALSE(offers(*p, p->corner(1).move_interaction.get()));
}

// ---------------------------------------------------------------- modes by touch

TEST_F(PolylineTouch, TapsDeleteCornersWithinFourMillimetres) {
  // Both ends of the tap count. The last row presses exactly on the handle but lifts 150 units
  // away, and the corner stays.
  struct Row {
    const char* name;
    GVector press, release;  // from the corner's arc midpoint
    bool deleted;
  } rows[] = {{"3 mm off", GVector(30, 0), GVector(30, 0), true},
              {"5 mm off", GVector(50, 0), GVector(50, 0), false},
              {"pressed near, released far", GVector(0, 0), GVector(0, 150), false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fresh();
    auto p = active_square(50);
    p->set_edit_mode(2);
    // For a round corner this is the midpoint of its arc, not its centre: corner 1 has its centre
    // at (250, -250) and its handle at about (285.4, -285.4).
    const GPoint h = p->get_point(static_cast<int>(p->corner(1).id));
    const int before = done_steps();
    play(*core, graphics.get(), {{R::down, 1, h.x + r.press.x, h.y + r.press.y, 0},
                                 {R::move, 1, h.x + r.release.x, h.y + r.release.y, 0.05},
                                 {R::up, 1, h.x + r.release.x, h.y + r.release.y, 0.1}});
    auto now = current();
    EXPECT_EQ(now->corner_count(), r.deleted ? 3u : 4u);
    EXPECT_EQ(done_steps(), before + (r.deleted ? 1 : 0));
  }
}

TEST_F(PolylineTouch, ATapOnASideCutsAClosedContourOpen) {
  auto p = active_square(50);
  p->set_edit_mode(4);
  // Cutting renumbers the corners but keeps their ids, so the id is what can be followed.
  const uint32_t first = p->corner(0).id;
  play(*core, graphics.get(), tap(GPoint(0, -300)));  // the side from corner 0 to corner 1
  auto now = current();
  EXPECT_FALSE(now->is_closed());
  EXPECT_EQ(now->get_edit_mode(), 0);
  // The cut side has to lie between the last corner and the first. Cutting between corners 0 and 1
  // makes old corner 1 the first and old corner 0 the last, so the order becomes 1, 2, 3, 0.
  EXPECT_EQ(now->corner(3).id, first);
  // An open contour is not cut again.
  now->set_edit_mode(4);
  const int before = done_steps();
  // Starts at 2 s, after the earlier tap's last row. The mode also stays at 4, as only a cut that
  // happens returns it to 0.
  play(*core, graphics.get(), tap(GPoint(300, 0), 2));
  EXPECT_EQ(done_steps(), before);
  EXPECT_EQ(current()->get_edit_mode(), 4);
}

TEST_F(PolylineTouch, APressOnASideAddsACornerAndDragsItInOneStep) {
  auto p = active_square(50);
  p->set_edit_mode(3);
  const int before = done_steps();
  // No hold here: the press on the side inserts the corner between corners 0 and 1, so it gets
  // index 1, and the moves carry it on.
  play(*core, graphics.get(), drag(GPoint(0, -300), GPoint(0, -380), 0, false));
  auto now = current();
  ASSERT_EQ(now->corner_count(), 5u);
  EXPECT_EQ(done_steps(), before + 1);
  // The new corner went with the finger.
  expect_near(now->get_point(static_cast<int>(now->corner(1).id)), GPoint(0, -380), 1.0);
  // Insertion and drag share one step, so a single undo removes the corner altogether instead of
  // putting it back on the side.
  core->undo();
  EXPECT_EQ(current()->corner_count(), 4u);
  // A tap adds a corner too: the insertion counts without a move.
  core->activateGElement(current()->get_id());
  current()->set_edit_mode(3);
  play(*core, graphics.get(), tap(GPoint(300, 0), 5));
  EXPECT_EQ(current()->corner_count(), 5u);
}

TEST_F(PolylineTouch, ArcDragsMoveTheArcAlongItsBisectorBetweenFixedSides) {
  struct Row {
    const char* name;
    GPoint to;  // where the arc midpoint is pulled
    double radius;
    // Used only when the radius is 0; otherwise the expected centre is worked out from the radius.
    GPoint center;
  } rows[] = {{"toward the vertex, past it: sharp at the vertex", GPoint(-320, -320), 0, GPoint(-300, -300)},
              {"away from the vertex", GPoint(-260, -260), 40 / (1 - M_SQRT1_2), GPoint()}};
  // With both sides fixed, an arc of radius R has its centre at -300 + R and its midpoint at -300
  // + R(1 - 0.7071) on both axes. Pulling the midpoint to -260 therefore needs 40 = 0.2929 R, so R
  // is about 136.6. A pull beyond the vertex cannot give a negative radius and stops at 0.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fresh();
    auto p = active_square(50);
    p->set_edit_mode(1);
    const GPoint h = p->get_point(static_cast<int>(p->corner(0).id));
    play(*core, graphics.get(), drag(h, r.to));
    auto now = current();
    const P::Corner& c = now->corner(0);
    EXPECT_NEAR(c.radius, r.radius, 1e-6);
    if (r.radius == 0) expect_near(c.center, r.center, 1e-9);
    else expect_near(c.center, GPoint(-300 + r.radius, -300 + r.radius), 1e-6);
    // The sides stay on their lines.
    EXPECT_NEAR(c.arrival_point.x, -300, 1e-6);
    // Corner 0 is reached along the left side, x = -300, and left along the top side, y = -300, so
    // one coordinate of each touching point must not change.
    EXPECT_NEAR(c.departure_point.y, -300, 1e-6);
  }
}

TEST_F(PolylineTouch, ArcHandlesOfNearlyParallelSidesNeitherDrawNorMove) {
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(200, 1), 20, true}, {GPoint(400, 0), 0, true}}, false);
  auto& drag = *p->corner(1).drag_corner_interaction;
  // Called directly instead of through touch rows. The pull goes far from the corner, yet the
  // radius must stay exactly 20.
  drag.move_to(static_cast<int32_t>(p->corner(1).id), GPoint(200, 100));
  EXPECT_FALSE(drag.has_vertex());
  EXPECT_EQ(p->corner(1).radius, 20);
}

TEST_F(PolylineTouch, ADoubleTapOnARoundCornerReversesItsTurn) {
  auto p = active_square(50);
  p->set_edit_mode(0);
  // The second tap has its own touch id and starts 0.1 s after the first one is lifted.
  const auto double_tap = [](const GPoint& q, double t) {
    return std::vector<TouchRow>{{R::down, 1, q.x, q.y, t},
                                 {R::up, 1, q.x, q.y, t + 0.05},
                                 {R::down, 2, q.x, q.y, t + 0.15},
                                 {R::up, 2, q.x, q.y, t + 0.2},
                                 {R::timer, 0, 0, 0, t + 0.9}};
  };
  const GPoint h = p->get_point(static_cast<int>(p->corner(2).id));
  const int before = done_steps();
  play(*core, graphics.get(), double_tap(h, 0));
  EXPECT_FALSE(current()->corner(2).right_turn);
  EXPECT_EQ(done_steps(), before + 1);
  {
    // The step is the double tap's own, merging per element.
    UndoOp probe = core->get_undo_history().begin_step(true, "toggle-rounded-polyline-corner-orientation", p.get());
    // Marked as changed so that the probe counts. With the same name and the same element it joins
    // the step before it; a different name or key would show up as one step more.
    probe.set_changed(true);
  }
  EXPECT_EQ(done_steps(), before + 1);
  // A sharp corner takes no double tap.
  auto sharp = active_square(0);
  // This square lies over the first one and is now the active one and the last in the list, so
  // current() returns it.
  sharp->set_edit_mode(0);
  const GPoint s = sharp->get_point(static_cast<int>(sharp->corner(2).id));
  play(*core, graphics.get(), double_tap(s, 3));
  EXPECT_TRUE(current()->corner(2).right_turn);
}

TEST_F(PolylineTouch, CornerDragsMoveTheCornerAndItsMagnifier) {
  auto p = active_square(0);
  p->set_edit_mode(0);
  const uint32_t id = p->corner(1).id;
  const int before = done_steps();
  // With radius 0 the handle is the corner's centre, so the press is exactly on it and the centre
  // must end exactly at the release point.
  play(*core, graphics.get(), drag(GPoint(300, -300), GPoint(250, -200)));
  EXPECT_EQ(current()->corner(1).center, GPoint(250, -200));
  EXPECT_EQ(done_steps(), before + 1);
  ASSERT_FALSE(ui.magnifiers_opened.empty());
  EXPECT_EQ(ui.magnifiers_opened.back(), static_cast<int32_t>(id));
}

TEST_F(PolylineTouch, TheMoveAndRotateHandlesOpenNoMagnifier) {
  auto p = active_square(0);
  const GPoint c = p->get_point(static_cast<int>(p->get_move_point_id()));
  // The whole polyline shifts by (40, 30), which takes corner 0 from (-300, -300) to (-260, -270).
  play(*core, graphics.get(), drag(c, c + GVector(40, 30)));
  expect_near(current()->corner(0).center, GPoint(-260, -270), 1e-9);
  EXPECT_TRUE(ui.magnifiers_opened.empty());
  EXPECT_FALSE(current()->get_move_interaction().magnifier);
  EXPECT_FALSE(current()->get_rotate_interaction().magnifier);
}

}  // namespace rounded_polyline_interaction_test
