// The circle tool, the centre drag and the segment double tap scripted as
// touches through the real EditCore dispatch: the snapped press, the drawn
// points 120° apart, a second finger, Escape and cancel, magnifiers that
// could not open, the handle's reach, the finger's speed and the hold
// radius, and the undo steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/element/ElementKind.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/circle/CircleFixture.h"
#include "editcore/elements/circle/Interaction_NewCircle.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchScript.h"

namespace circle_tool_test {

using R = TouchRow;

// A user interface whose magnifiers cannot open.
class NoMagnifierUIControl : public RecordingUIControl {
 public:
  int32_t open_magnifier_for_element(const std::shared_ptr<GElement>& e, int32_t index, const GPoint& p) override {
    RecordingUIControl::open_magnifier_for_element(e, index, p);
    return -1;
  }
};

// Graphics that record the grab handles drawn.
class HandleGraphics : public LineRecordingGraphics {
 public:
  void drawGrabHandle(int32_t, double x, double y, double) override { handles.emplace_back(x, y); }
  std::vector<GPoint> handles;
};

class CircleTool : public CircleFixture {
 public:
  void SetUp() override {
    CircleFixture::SetUp();
    register_test_element_classes();
    // Undo reads the document back: the test reference must be known by its class.
    ElementClassTable::register_class("perspective-test-reference",
                                      [] { return std::make_shared<PerspectiveReference>(); });
    const ElementKind circle = GCircle::kind();
    for (const auto& [type, maker] : circle.tools) ToolStarterMakers::set_maker(type, maker);
  }
  std::vector<std::shared_ptr<GCircle>> circles() const {
    std::vector<std::shared_ptr<GCircle>> out;
    for (const auto& e : core->get_elements())
      if (auto c = std::dynamic_pointer_cast<GCircle>(e)) out.push_back(c);
    return out;
  }
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<Interaction_NewCircle> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewCircle>(core->get_tool_interaction());
  }
  // A press at from moved in steps of 10 units to to; released when asked.
  static std::vector<TouchRow> stroke(const GPoint& from, const GPoint& to, bool release = true, double t = 0) {
    std::vector<TouchRow> rows{{R::down, 1, from.x, from.y, t}};
    const int n = std::max(1, static_cast<int>(point_distance(from, to) / 10));
    for (int k = 1; k <= n; ++k)
      rows.push_back({R::move, 1, from.x + (to.x - from.x) * k / n, from.y + (to.y - from.y) * k / n, t += 0.01});
    if (release) rows.push_back({R::up, 1, to.x, to.y, t + 0.01});
    return rows;
  }
  // A press at from, held until the double taps gave up, moved to to, held, released.
  static std::vector<TouchRow> drag(const GPoint& from, const GPoint& to, double t = 0) {
    return held_drag(from, to, 0.6, t);
  }
  static std::vector<TouchRow> double_tap(const GPoint& p, double t) {
    return {{R::down, 1, p.x, p.y, t},
            {R::up, 1, p.x, p.y, t + 0.05},
            {R::down, 2, p.x, p.y, t + 0.15},
            {R::up, 2, p.x, p.y, t + 0.2},
            {R::timer, 0, 0, 0, t + 0.9}};
  }
  // An active circle whose labels are out of the way of the touches.
  std::shared_ptr<GCircle> active_circle(const std::array<GPoint, 3>& p, int32_t reference = 0) {
    auto c = add_circle(p, reference);
    c->set_show_radius(false);
    c->set_show_area(false);
    c->set_show_circumference(false);
    c->set_show_angle(false);
    core->activateGElement(c->get_id());
    render(*c, *graphics);
    return c;
  }
  // Plane angles of the control points around the plane centre.
  static std::array<double, 3> angles(const GCircle& c) {
    const auto q = c.get_plane_points();
    const GPoint m = c.get_plane_center();
    std::array<double, 3> a;
    for (size_t i = 0; i < 3; ++i) a[i] = std::atan2(q[i].y - m.y, q[i].x - m.x);
    return a;
  }
};

TEST_F(CircleTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(ToolStarterMakers::has_maker(ToolType_Circle));
  core->start_circle_tool(false);
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new circle");
}

TEST_F(CircleTool, OneDragDrawsOneCircle) {
  core->start_circle_tool(false);
  const int before = done_steps();
  play(*core, graphics.get(), stroke(GPoint(100, 50), GPoint(180, 50)));
  const auto all = circles();
  ASSERT_EQ(all.size(), 1u);
  const auto c = all[0];
  // The id announced at the press is the circle's id after the release.
  ASSERT_EQ(ui.started.size(), 1u);
  EXPECT_EQ(ui.started[0], c);
  ASSERT_FALSE(ui.finished_elements.empty());
  EXPECT_EQ(ui.finished_elements.back().second, c->get_id());
  EXPECT_EQ(core->get_active_element(), c);
  EXPECT_EQ(done_steps(), before + 1);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
  EXPECT_EQ(c->get_center(), GPoint(100, 50));
  EXPECT_EQ(c->get_point(0), GPoint(180, 50));
  // The other points lie 120° and 240° further around the centre.
  const auto p = c->get_points_array();
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_NEAR(point_distance(p[i], GPoint(100, 50)), 80, 1e-9);
    const double a = std::atan2(p[i].y - 50, p[i].x - 100);
    EXPECT_NEAR(std::remainder(a - static_cast<double>(i) * 2 * M_PI / 3, 2 * M_PI), 0, 1e-12);
  }
  // The magnifier followed the finger and closed.
  EXPECT_EQ(ui.magnifiers_opened, std::vector<int32_t>{0});
  ASSERT_FALSE(ui.magnifier_moves.empty());
  EXPECT_EQ(ui.magnifier_moves.back().second, GPoint(180, 50));
  ASSERT_FALSE(ui.magnifiers_closed.empty());
  EXPECT_EQ(ui.magnifiers_closed.back().first, 7);
  // One undo takes the whole circle away.
  core->get_undo_history().undo();
  EXPECT_TRUE(circles().empty());
}

TEST_F(CircleTool, ThePressSnaps) {
  auto other = add_round(0, 0, 100);
  struct {
    const char* name;
    GPoint press;
    GPoint center;
  } cases[] = {
      {"to another circle's centre", GPoint(20, 10), GPoint(0, 0)},
      {"to another circle's outline", GPoint(0, -130), GPoint(0, -100)},
      {"far from both", GPoint(250, 250), GPoint(250, 250)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_circle_tool(false);
    play(*core, graphics.get(), stroke(c.press, c.press + GVector(60, 0)));
    const auto t = circles();
    ASSERT_EQ(t.size(), 2u);
    const GPoint got = t[1]->get_center();
    EXPECT_NEAR(got.x, c.center.x, 1e-9);
    EXPECT_NEAR(got.y, c.center.y, 1e-9);
    // The moving point never snaps.
    EXPECT_EQ(t[1]->get_point(0), c.press + GVector(60, 0));
    core->remove_element(t[1]);
  }
  (void)other;
}

TEST_F(CircleTool, GesturesThatEndEarly) {
  struct {
    const char* name;
    std::vector<TouchRow> tail;  // after a press at (0, 0) moved to (60, 0)
    bool escape;
    double radius;
  } cases[] = {
      {"a release without moving: radius 0, kept", {}, false, 0},
      {"a second finger changes nothing",
       {{R::down, 2, 300, 300, 1}, {R::move, 2, 320, 320, 1.01}, {R::up, 2, 320, 320, 1.02},
        {R::up, 1, 60, 0, 1.03}},
       false, 60},
      {"Escape mid-drag keeps the circle", {}, true, 60},
      {"a cancelled touch keeps the circle", {{R::cancel, 1, 60, 0, 1}}, false, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_circle_tool(false);
    const int before = done_steps();
    const size_t count = circles().size();
    const bool moves = c.radius > 0;
    std::vector<TouchRow> rows = moves ? stroke(GPoint(0, 0), GPoint(60, 0), false)
                                       : std::vector<TouchRow>{{R::down, 1, 0, 0, 0}, {R::up, 1, 0, 0, 0.1}};
    rows.insert(rows.end(), c.tail.begin(), c.tail.end());
    play(*core, graphics.get(), rows);
    if (c.escape) core->on_escape_key();
    const auto all = circles();
    ASSERT_EQ(all.size(), count + 1);
    EXPECT_NEAR(all.back()->get_plane_radius(), c.radius, 1e-9);
    if (!moves) {
      EXPECT_EQ(all.back()->get_points_array(), (std::array<GPoint, 3>{GPoint(0, 0), GPoint(0, 0), GPoint(0, 0)}));
    }
    // The circle and one step stay.
    EXPECT_EQ(done_steps(), before + 1);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    // The tool was not kept armed: it ends either way.
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(ui.magnifiers_closed.back().first, 7);
    core->get_undo_history().undo();
    EXPECT_EQ(circles().size(), count);
    core->get_undo_history().redo();
    EXPECT_EQ(circles().size(), count + 1);
  }
}

TEST_F(CircleTool, TheNewCircleTakesThePrototypeAndTheDefaultReference) {
  auto prototype = std::dynamic_pointer_cast<GCircle>(core->get_element_prototypes().get("circle"));
  ASSERT_NE(prototype, nullptr);
  prototype->set_color(ElementColor::from_index(6));
  auto reference = add_perspective();
  core->start_circle_tool(false);
  if (auto t = tool()) t->set_default_reference(reference->get_id());
  play(*core, graphics.get(), stroke(GPoint(100, 80), GPoint(120, 80)));
  ASSERT_EQ(circles().size(), 1u);
  const auto c = circles()[0];
  EXPECT_EQ(c->get_color(), ElementColor::from_index(6));
  EXPECT_EQ(c->get_reference_id(), reference->get_id());
  // Measured in the reference's plane, while drawn and after.
  EXPECT_EQ(value(*c, GCircle::kRadius).value, reference->measure_length(c->get_point(0), c->get_center()).value);
  EXPECT_FALSE(value(*c, GCircle::kArea).undefined);
}

TEST_F(CircleTool, MagnifiersThatCouldNotOpen) {
  NoMagnifierUIControl none;
  core->set_ui_control(&none);
  core->start_circle_tool(false);
  play(*core, graphics.get(), stroke(GPoint(0, 0), GPoint(60, 0)));
  auto c = circles().at(0);
  c->set_show_radius(false);
  c->set_show_area(false);
  c->set_show_circumference(false);
  c->set_show_angle(false);
  render(*c, *graphics);
  play(*core, graphics.get(), drag(GPoint(0, 0), GPoint(50, 30), 5));
  EXPECT_NEAR(c->get_center().x, 50, 1e-9);
  EXPECT_EQ(none.magnifiers_opened.size(), 2u);
  EXPECT_TRUE(none.magnifier_moves.empty());
  EXPECT_TRUE(none.magnifiers_closed.empty());
  core->set_ui_control(&ui);
}

TEST_F(CircleTool, TheCentreHandlesReach) {
  struct {
    double mm;
    bool moved;
  } cases[] = {{3.9, true}, {4.1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mm);
    for (const auto& e : circles()) core->remove_element(e);
    auto circle = active_circle(round_points(0, 0, 200));
    // 10 image units per display millimetre.
    play(*core, graphics.get(), drag(GPoint(c.mm * 10, 0), GPoint(c.mm * 10 + 100, 0)));
    EXPECT_EQ(circle->get_center().x > 50, c.moved);
  }
}

TEST_F(CircleTool, TheCentreMovesInThePlane) {
  auto reference = add_perspective();
  auto c = active_circle({GPoint(130, 90), GPoint(100, 107.25), GPoint(100, 72.75)}, reference->get_id());
  const double radius = c->get_plane_radius();
  const auto before = angles(*c);
  std::array<double, GCircle::kLabelCount> values;
  for (int i = 0; i < GCircle::kLabelCount; ++i) values[static_cast<size_t>(i)] = value(*c, i).value;
  const int steps = done_steps();
  const GPoint start = c->get_center();
  play(*core, graphics.get(), drag(start, start + GVector(60, 40)));
  EXPECT_NEAR(c->get_center().x, start.x + 60, 1e-9);
  EXPECT_NEAR(c->get_plane_radius(), radius, 1e-9 * radius);
  const auto after = angles(*c);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(after[i], before[i], 1e-9);
  for (int i = 0; i < GCircle::kLabelCount; ++i) EXPECT_EQ(value(*c, i).value, values[static_cast<size_t>(i)]) << i;
  // The projected shape changed: the image points are not just shifted.
  EXPECT_GT(std::fabs(point_distance(c->get_point(0), c->get_center()) -
                      point_distance(GPoint(130, 90), start)), 1e-3);
  // A second drag merges: both undo as one step.
  play(*core, graphics.get(), drag(c->get_center(), c->get_center() + GVector(-30, 0), 5));
  EXPECT_EQ(done_steps(), steps + 1);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
  core->get_undo_history().undo();
  EXPECT_NEAR(circles().at(0)->get_center().x, start.x, 1e-6);
  // A drag that ends where it began records nothing.
  c = circles().at(0);
  core->activateGElement(c->get_id());
  render(*c, *graphics);
  const int now = done_steps();
  play(*core, graphics.get(), drag(c->get_center(), c->get_center(), 20));
  EXPECT_EQ(done_steps(), now);
}

TEST_F(CircleTool, TheCentreSnapsByTheFingersSpeed) {
  auto target = add_round(0, 0, 50);
  auto c = active_circle(round_points(300, 0, 100));
  Interaction_DragCircleCenter& drag = c->get_center_drag();
  Touch press;
  press.id = 1;
  press.image_position = GPoint(300, 0);
  drag.on_press(press);
  drag.activate();
  // The target's centre lies 15 units (1.5 mm) from the candidate.
  struct {
    double speed;  // display mm per second
    bool snapped;
  } cases[] = {{0, false}, {3, false}, {4.6, true}, {6, true}, {60, true}};
  for (const auto& s : cases) {
    SCOPED_TRACE(s.speed);
    Interaction_DragCircleCenter fresh(c.get());
    fresh.setEditCore(core.get());
    fresh.on_press(press);
    fresh.activate();
    fresh.snap(GPoint(15, 0), s.speed, graphics.get());
    EXPECT_EQ(fresh.is_snapped(), s.snapped);
    fresh.endDrag(true, GPoint(0, 0), GPoint(0, 0));
  }
  // Once snapped the centre stays on the target within the hold radius of 2 mm.
  drag.snap(GPoint(15, 0), 60, graphics.get());
  ASSERT_TRUE(drag.is_snapped());
  EXPECT_EQ(drag.snap(GPoint(19, 0), 0, graphics.get()), GPoint(15, 0));
  EXPECT_TRUE(drag.is_snapped());
  drag.snap(GPoint(40, 0), 0, graphics.get());
  EXPECT_FALSE(drag.is_snapped());
  drag.endDrag(true, GPoint(0, 0), GPoint(0, 0));
  (void)target;
}

TEST_F(CircleTool, WhatTheCentreDragRefuses) {
  auto c = active_circle(round_points(0, 0, 200));
  // While a point is dragged the centre drag cannot be chosen and its handle is not drawn.
  c->set_point_drag_state(1, true);
  EXPECT_FALSE(c->get_center_drag().can_activate());
  HandleGraphics handles;
  c->get_center_drag().draw(&handles, 0);
  EXPECT_TRUE(handles.handles.empty());
  c->set_point_drag_state(1, false);
  c->get_center_drag().draw(&handles, 0);
  ASSERT_EQ(handles.handles.size(), 1u);
  EXPECT_EQ(handles.handles[0], c->get_display_point(3));
  // A circle locked for geometry offers no drag, no double tap and no handle.
  c->set_locks(GElement::kLockGeometry, true);
  std::vector<InteractionEntry> entries;
  c->collect_interactions(entries);
  for (auto& e : entries) {
    EXPECT_NE(e.get_interaction(), &c->get_center_drag());
    for (int s = 0; s < 3; ++s) EXPECT_NE(e.get_interaction(), &c->get_segment_click(s));
  }
  handles.handles.clear();
  c->get_center_drag().draw(&handles, 0);
  EXPECT_TRUE(handles.handles.empty());
  const GPoint center = c->get_center();
  play(*core, graphics.get(), drag(center, center + GVector(80, 0)));
  EXPECT_EQ(c->get_center(), center);
  play(*core, graphics.get(), double_tap(GPoint(0, -200), 5));
  EXPECT_EQ(c->get_segment_enabled(), (std::array<bool, 3>{{true, true, true}}));
}

TEST_F(CircleTool, DoubleTapsOnSegments) {
  // Points at 90°, 210° and 330° on the screen: segment 1 runs from 210° to 330°, through 270°.
  auto c = active_circle(round_points(0, 0, 200));
  type_value(*c, GCircle::kRadius, "2", UnitClass::Length);
  const double r = value(*c, GCircle::kRadius).value;
  const int before = done_steps();
  play(*core, graphics.get(), double_tap(GPoint(0, -203), 0));
  EXPECT_EQ(c->get_segment_enabled(), (std::array<bool, 3>{{true, false, true}}));
  const double theta = c->segment_angle(0) + c->segment_angle(2);
  EXPECT_NEAR(value(*c, GCircle::kAngle).value, theta * 180 / M_PI, 1e-9);
  EXPECT_NEAR(value(*c, GCircle::kArea).value, r * r * theta / 2, 1e-9);
  EXPECT_NEAR(value(*c, GCircle::kCircumference).value, r * theta, 1e-9);
  // A double tap inside near the centre toggles nothing.
  play(*core, graphics.get(), double_tap(GPoint(5, 5), 2));
  EXPECT_EQ(c->get_segment_enabled(), (std::array<bool, 3>{{true, false, true}}));
  // A second toggle merges with the first: both undo as one step.
  play(*core, graphics.get(), double_tap(GPoint(0, 197), 4));
  EXPECT_EQ(c->get_segment_enabled(), (std::array<bool, 3>{{false, false, true}}));
  EXPECT_EQ(done_steps(), before + 1);
  core->get_undo_history().undo();
  EXPECT_EQ(circles().at(0)->get_segment_enabled(), (std::array<bool, 3>{{true, true, true}}));
}

}  // namespace circle_tool_test
