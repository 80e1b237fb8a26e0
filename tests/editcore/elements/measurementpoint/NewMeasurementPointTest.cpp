/*
 * Drives the measurement-point tool with scripted touches and checks what it leaves in the element
 * list, the undo history and the recorded UI calls. A test arms the tool through EditCore, sends
 * presses, moves, releases or a cancel, and reads the result back through the helpers of Tool,
 * which holds the core, UI and graphics they share. The tool has to be armed before the press, and
 * prototype edits come before arming. Undo steps are compared with a count taken after arming, so
 * they measure the touch alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editcore/support/GElementsTestSupport.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/elements/measurementpoint/Interaction_NewMeasurementPoint.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TouchGraphics.h"

namespace {

using MP = GMeasurementPoint;

// The core gets a plain pointer to ui, so the destructor takes it back first. Members are then
// destroyed in reverse order, the core before ui.
struct Tool {
  RecordingUIControl ui;
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
  // One display millimetre per image unit: the view covers ±50 × ±40 units.
  TouchGraphics graphics{1.0};

  Tool() { core->set_ui_control(&ui); }
  ~Tool() { core->set_ui_control(nullptr); }
  // One snapshot alone is no step: 3 snapshots count as 2 steps, and an empty history gives 0
  // rather than -1.
  int steps() {
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }
  // Image and view position are the same, so a test's numbers hold in both spaces. The touch
  // points at this Tool's graphics and must not outlive it.
  Touch touch(int32_t id, double x, double y, double t) {
    Touch touch;
    touch.id = id;
    touch.image_position = GPoint(x, y);
    touch.view_position = GPoint(x, y);
    touch.time = t;
    touch.graphics = &graphics;
    return touch;
  }
  // Keeps the order of the core's element list, so points()[1] is the second measurement point
  // added.
  std::vector<std::shared_ptr<MP>> points() const {
    std::vector<std::shared_ptr<MP>> out;
    for (const auto& e : core->get_elements())
      if (auto p = std::dynamic_pointer_cast<MP>(e)) out.push_back(p);
    return out;
  }
};

TEST(NewMeasurementPoint, TheStarterArmsTheTool) {
  Tool t;
  t.core->start_measurement_point_tool(false);
  auto tool = std::dynamic_pointer_cast<Interaction_NewMeasurementPoint>(t.core->get_tool_interaction());
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->get_category(), 4u);
  EXPECT_EQ(tool->get_priority_class(), 100000);
  EXPECT_EQ(tool->get_debug_name(), "new measurement-point");
}

TEST(NewMeasurementPoint, PressAndReleaseMakeOnePointAndOneStep) {
  Tool t;
  t.core->start_measurement_point_tool(false);
  const int before = t.steps();
  t.core->touchDown(&t.graphics, t.touch(1, 40, 30, 1.0));
  // The point is in the core from the press on, before the release.
  ASSERT_EQ(t.points().size(), 1u);
  EXPECT_EQ(t.ui.magnifiers_opened, (std::vector<int32_t>{0}));
  t.core->touchUp(&t.graphics, t.touch(1, 40, 30, 1.1));
  const auto p = t.points().at(0);
  EXPECT_EQ(p->get_point(0), GPoint(40, 30));
  // The value entry opens before the step closes: one step for both.
  ASSERT_EQ(t.ui.value_entries.size(), 1u);
  EXPECT_EQ(t.ui.value_entries[0].element_id, p->get_id());
  EXPECT_EQ(t.steps(), before + 1);
  EXPECT_EQ(t.ui.magnifiers_closed.back(), std::make_pair(7, 0));
  EXPECT_EQ(t.ui.finished_elements.back(), std::make_pair(true, p->get_id()));
  // Started with false, the tool is dropped after one point.
  EXPECT_FALSE(t.core->get_tool_interaction());
  EXPECT_TRUE(p->is_active());

  // One undo is enough to take the point away again, which a separate step for the value entry
  // would prevent.
  t.core->undo();
  EXPECT_TRUE(t.points().empty());
  t.core->redo();
  EXPECT_EQ(t.points().size(), 1u);
}

TEST(NewMeasurementPoint, AHiddenLabelOpensNoValueEntry) {
  Tool t;
  auto prototype = std::dynamic_pointer_cast<MP>(t.core->get_element_prototypes().get("measurement-point"));
  ASSERT_TRUE(prototype);
  prototype->get_value_label()->set_hidden(true);
  t.core->start_measurement_point_tool(false);
  t.core->touchDown(&t.graphics, t.touch(1, 40, 30, 1.0));
  t.core->touchUp(&t.graphics, t.touch(1, 40, 30, 1.1));
  EXPECT_TRUE(t.ui.value_entries.empty());
}

TEST(NewMeasurementPoint, NewPointsTakeThePrototypeStyle) {
  Tool t;
  auto prototype = std::dynamic_pointer_cast<MP>(t.core->get_element_prototypes().get("measurement-point"));
  prototype->set_shape(MP::Shape_Dot);
  prototype->set_color(ElementColor::from_index(5));
  // A position no touch uses: the prototype hands on its shape and colour, but the new point must
  // sit at the press.
  prototype->set_point(0, GPoint(999, 999));
  t.core->start_measurement_point_tool(false);
  t.core->touchDown(&t.graphics, t.touch(1, 40, 30, 1.0));
  t.core->touchUp(&t.graphics, t.touch(1, 40, 30, 1.1));
  const auto p = t.points().at(0);
  EXPECT_EQ(p->get_shape(), MP::Shape_Dot);
  EXPECT_EQ(p->get_color(), ElementColor::from_index(5));
  EXPECT_EQ(p->get_point(0), GPoint(40, 30));
}

TEST(NewMeasurementPoint, APressNearACornerLandsOnIt) {
  Tool t;
  auto corner = std::make_shared<MP>();
  // The first press below is at (22, 21), about 2.24 units from here and so inside the radius of
  // 5.
  corner->set_point(0, GPoint(20, 20));
  t.core->add_element(corner);
  t.core->start_measurement_point_tool(false);
  // Within the touch-down radius of 5 display millimetres (here image units).
  t.core->touchDown(&t.graphics, t.touch(1, 22, 21, 1.0));
  t.core->touchUp(&t.graphics, t.touch(1, 22, 21, 1.1));
  ASSERT_EQ(t.points().size(), 2u);
  EXPECT_EQ(t.points()[1]->get_point(0), GPoint(20, 20));
  // Further away the press stays where it was.
  t.core->start_measurement_point_tool(false);
  // The first press used the tool up, hence the second start. This one is 10 units from (20, 20),
  // twice the radius.
  t.core->touchDown(&t.graphics, t.touch(2, 30, 20, 2.0));
  t.core->touchUp(&t.graphics, t.touch(2, 30, 20, 2.1));
  EXPECT_EQ(t.points()[2]->get_point(0), GPoint(30, 20));
}

TEST(NewMeasurementPoint, ThePointFollowsTheTouch) {
  Tool t;
  t.core->start_measurement_point_tool(false);
  t.core->touchDown(&t.graphics, t.touch(1, 40, 30, 1.0));
  // An x of 60 is outside the ±50 units of the view, and the point goes there all the same.
  t.core->touchMove(&t.graphics, t.touch(1, 60, 35, 1.2));
  t.core->touchMove(&t.graphics, t.touch(2, 0, 0, 1.2));  // another touch: ignored
  EXPECT_EQ(t.points().at(0)->get_point(0), GPoint(60, 35));
  t.core->touchUp(&t.graphics, t.touch(1, 60, 35, 1.3));
  EXPECT_EQ(t.points().at(0)->get_point(0), GPoint(60, 35));
}

TEST(NewMeasurementPoint, ACancelledTouchRemovesThePoint) {
  Tool t;
  t.core->start_measurement_point_tool(false);
  const int before = t.steps();
  t.core->touchDown(&t.graphics, t.touch(1, 40, 30, 1.0));
  ASSERT_EQ(t.points().size(), 1u);
  t.core->touchCancel(&t.graphics, t.touch(1, 40, 30, 1.1));
  EXPECT_TRUE(t.points().empty());
  // A cancel takes back the step as well as the point, so no empty undo step is left.
  EXPECT_EQ(t.steps(), before);
}

TEST(NewMeasurementPoint, EscapeWhileHeldKeepsThePointAsAnUndoStep) {
  Tool t;
  t.core->start_measurement_point_tool(false);
  const int before = t.steps();
  t.core->touchDown(&t.graphics, t.touch(1, 40, 30, 1.0));
  // Escape ends the press differently from touchCancel: the point stays and becomes a step that
  // can be undone.
  t.core->on_escape_key();
  ASSERT_EQ(t.points().size(), 1u);
  // The point is in the history and the saved state knows it changed.
  EXPECT_EQ(t.steps(), before + 1);
  EXPECT_FALSE(t.core->is_unmodified(false));
  t.core->undo();
  EXPECT_TRUE(t.points().empty());
}

TEST(NewMeasurementPoint, AToolKeptArmedMakesASecondPoint) {
  Tool t;
  t.core->start_measurement_point_tool(true);
  t.core->touchDown(&t.graphics, t.touch(1, 40, 30, 1.0));
  t.core->touchUp(&t.graphics, t.touch(1, 40, 30, 1.1));
  // No second start here: true keeps the tool armed after the first release.
  t.core->touchDown(&t.graphics, t.touch(2, -30, 20, 2.0));
  t.core->touchUp(&t.graphics, t.touch(2, -30, 20, 2.1));
  ASSERT_EQ(t.points().size(), 2u);
  EXPECT_EQ(t.points()[1]->get_point(0), GPoint(-30, 20));
  EXPECT_TRUE(t.core->get_tool_interaction());
}

}  // namespace
