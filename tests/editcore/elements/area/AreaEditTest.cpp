// Editing an active area through the real EditCore dispatch: corner drags
// with and without removal, insertions pulled out of an edge or released
// where they were pressed, taps, double taps on edges, and the switches of
// the edit mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editcore/elements/area/AreaEditMode.h"
#include "editcore/elements/area/AreaFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchScript.h"

namespace area_edit_test {

using R = TouchRow;

// A square of 60 display millimetres a side inside the touch graphics' view
// (which clamps touches to it), active, its edge labels hidden so that
// presses on edges reach the edges.
class AreaEdit : public AreaFixture {
 public:
  void SetUp() override {
    AreaFixture::SetUp();
    register_test_element_classes();
    area = add_area({GPoint(-300, -300), GPoint(300, -300), GPoint(300, 300), GPoint(-300, 300)});
    area->set_show_edge_labels(0);
    core->activateGElement(area->get_id());
  }
  void TearDown() override {
    area_edit_mode_may_add_points = true;
    area_edit_mode_may_delete_points = true;
  }
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<GArea> current() const {
    for (const auto& e : core->get_elements())
      if (auto a = std::dynamic_pointer_cast<GArea>(e)) return a;
    return nullptr;
  }
  // A press at from, held until the double taps on the edges gave up, moved
  // in steps of 10 units to to, held, released.
  static std::vector<TouchRow> drag(const GPoint& from, const GPoint& to, double t = 0) {
    return held_drag(from, to, 0.3, t);
  }
  std::shared_ptr<GArea> area;
};

TEST_F(AreaEdit, CornerDrags) {
  struct {
    const char* name;
    bool may_delete;
    GPoint to;
    size_t points;
  } cases[] = {
      {"onto the neighbours' line: removed", true, GPoint(20, -20), 3},
      {"off the line", true, GPoint(400, -350), 4},
      {"onto the line with removal off", false, GPoint(20, -20), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->remove_element_by_id(current()->get_id());
    area = add_area({GPoint(-300, -300), GPoint(300, -300), GPoint(300, 300), GPoint(-300, 300)});
    area->set_show_edge_labels(0);
    core->activateGElement(area->get_id());
    area_edit_mode_may_delete_points = c.may_delete;
    const int before = done_steps();
    const std::vector<GPoint> start = current()->get_points();
    play(*core, graphics.get(), drag(GPoint(300, -300), c.to));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->get_points().size(), c.points);
    EXPECT_EQ(done_steps(), before + 1);
    for (const auto& p : current()->get_ctrl_points()) EXPECT_FALSE(p.remove_flag);
    // One undo restores the drag and the point together; redo does both again.
    core->get_undo_history().undo();
    EXPECT_EQ(current()->get_points(), start);
    core->get_undo_history().redo();
    EXPECT_EQ(current()->get_points().size(), c.points);
  }
}

TEST_F(AreaEdit, ThePointToBeRemovedIsFlaggedWhileItIsDragged) {
  std::vector<TouchRow> rows = drag(GPoint(300, -300), GPoint(20, -20));
  rows.pop_back();
  play(*core, graphics.get(), rows);
  const auto points = current()->get_ctrl_points();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_TRUE(points[1].remove_flag);
  play(*core, graphics.get(), {{R::up, 1, 20, -20, 5}});
  EXPECT_EQ(current()->get_num_points(), 3);
}

TEST_F(AreaEdit, NoRemovalBelowFourPoints) {
  auto triangle = add_area({GPoint(-300, 100), GPoint(300, 100), GPoint(0, 350)});
  core->activateGElement(triangle->get_id());
  play(*core, graphics.get(), drag(GPoint(0, 350), GPoint(0, 110)));
  EXPECT_EQ(triangle->get_num_points(), 3);
  EXPECT_EQ(triangle->get_points()[2], GPoint(0, 110));
}

TEST_F(AreaEdit, Insertions) {
  struct {
    const char* name;
    std::vector<TouchRow> rows;
    size_t points;
    GPoint inserted;
  } cases[] = {
      {"pulled out of the edge", drag(GPoint(-100, -300), GPoint(-100, -380)), 5, GPoint(-100, -380)},
      {"held and released without moving",
       {{R::down, 1, -100, -300, 0}, {R::timer, 0, 0, 0, 0.3}, {R::timer, 0, 0, 0, 1.0}, {R::up, 1, -100, -300, 1.1}},
       5, GPoint(-100, -300)},
      {"a tap", {{R::down, 1, -100, -300, 0}, {R::up, 1, -100, -300, 0.05}, {R::timer, 0, 0, 0, 1.0}}, 4, GPoint()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = done_steps();
    const std::vector<GPoint> start = current()->get_points();
    play(*core, graphics.get(), c.rows);
    const auto a = current();
    ASSERT_EQ(a->get_points().size(), c.points);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    if (c.points == 4) {
      EXPECT_EQ(done_steps(), before);
      continue;
    }
    // After the first point, on the edge that was pressed.
    EXPECT_EQ(a->get_points()[1], c.inserted);
    EXPECT_EQ(done_steps(), before + 1);
    core->get_undo_history().undo();
    EXPECT_EQ(current()->get_points(), start);
    core->activateGElement(current()->get_id());
  }
}

TEST_F(AreaEdit, InsertionsThatAreRefused) {
  Interaction_AddAreaBorderPoint& add = area->get_add_point_interaction();
  Touch touch;
  touch.id = 1;
  touch.image_position = GPoint(-100, -295);
  touch.graphics = graphics.get();
  // An end of the edge is being dragged.
  add.touchDown(touch);
  area->set_point_drag_state(2, true);
  EXPECT_FALSE(add.can_activate());
  area->set_point_drag_state(2, false);
  EXPECT_TRUE(add.can_activate());
  // The border changed between the press and the activation: no point, no touch.
  area->remove_point(2);
  EXPECT_TRUE(add.activate().empty());
  EXPECT_EQ(area->get_num_points(), 3);
  // Switched off: not offered.
  area_edit_mode_may_add_points = false;
  std::vector<InteractionEntry> entries;
  area->collect_interactions(entries);
  for (auto& e : entries) EXPECT_NE(e.get_interaction(), &add);
}

TEST_F(AreaEdit, ASecondPressThatIsNotTakenKeepsTheFirstEdge) {
  Interaction_AddAreaBorderPoint& add = area->get_add_point_interaction();
  Touch first;
  first.id = 1;
  first.image_position = GPoint(-100, -298);
  first.graphics = graphics.get();
  add.touchDown(first);
  // Nearer to the right edge, but farther from any edge than the first press.
  Touch second = first;
  second.id = 2;
  second.image_position = GPoint(295, 0);
  add.touchDown(second);
  ASSERT_TRUE(add.can_activate());
  add.activate();
  EXPECT_EQ(ids(*area), (std::vector<int>{1, 5, 2, 3, 4}));
  EXPECT_EQ(area->get_point(5), GPoint(-100, -298));
  // The handed-over drag ends, and with it the insertion's step.
  ASSERT_NE(area->get_drag(5), nullptr);
  area->get_drag(5)->touchCancel(first);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
}

TEST_F(AreaEdit, DoubleTapsOnEdgesToggleTheirLabels) {
  area->set_show_edge_labels(2);
  const int before = done_steps();
  const auto double_tap = [](double x, double y, double t) {
    return std::vector<TouchRow>{{R::down, 1, x, y, t},
                                 {R::up, 1, x, y, t + 0.05},
                                 {R::down, 2, x, y, t + 0.15},
                                 {R::up, 2, x, y, t + 0.2},
                                 {R::timer, 0, 0, 0, t + 0.9}};
  };
  play(*core, graphics.get(), double_tap(-200, -300, 0));
  EXPECT_TRUE(area->get_edge_label(1)->is_hidden());
  play(*core, graphics.get(), double_tap(300, 200, 2));
  EXPECT_TRUE(area->get_edge_label(2)->is_hidden());
  EXPECT_FALSE(area->get_edge_label(3)->is_hidden());
  // The toggles merge into one step.
  EXPECT_EQ(done_steps(), before + 1);
  core->get_undo_history().undo();
  EXPECT_FALSE(current()->get_edge_label(1)->is_hidden());
  EXPECT_FALSE(current()->get_edge_label(2)->is_hidden());
}

TEST(DoubleClickPositionEdge, EqualsOnlyTheSameEdge) {
  struct Other : DoubleClickPosition {
    bool equals(const DoubleClickPosition&) const override { return true; }
  };
  using Edge = Interaction_ToggleEdgeLabel::DoubleClickPosition_Edge;
  EXPECT_TRUE(Edge(3).equals(Edge(3)));
  EXPECT_FALSE(Edge(3).equals(Edge(4)));
  EXPECT_FALSE(Edge(3).equals(Other()));
}

}  // namespace area_edit_test
