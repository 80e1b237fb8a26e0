// The angle tool scripted from press to release through the real EditCore
// dispatch, and the double tap that toggles an angle's orientation.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/angle/Interaction_NewAngle.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchScript.h"

namespace {

using R = TouchRow;

// Adds to the shared fixture what scripted strokes need: lookups of the angles and the armed tool,
// and a builder for touch rows.
class AngleTool : public ElementFixture {
 public:
  // The base SetUp has to be called explicitly, since this override hides it; without it core
  // would still be null when the tests use it.
  void SetUp() override {
    ElementFixture::SetUp();
    register_test_element_classes();
  }
  // Collected anew on each call, so a result held in a variable does not follow later strokes,
  // removals or undos. The shared pointers keep removed angles alive while the vector exists.
  std::vector<std::shared_ptr<GAngle>> angles() const {
    std::vector<std::shared_ptr<GAngle>> out;
    for (const auto& e : core->get_elements())
      if (auto a = std::dynamic_pointer_cast<GAngle>(e)) out.push_back(a);
    return out;
  }
  // Null when no tool is armed or the armed one is of another type, so a test that is not sure of
  // it has to check before using the result.
  std::shared_ptr<Interaction_NewAngle> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewAngle>(core->get_tool_interaction());
  }
  // A stroke through these points, one touch, 0.05 s apart.
  static std::vector<TouchRow> stroke(const std::vector<GPoint>& points) {
    // The first point becomes the down row and the last one is repeated for the up row. Three
    // points give down at 0, moves at 0.05 and 0.1, and up at 0.15. The list must not be empty,
    // because front and back are read without a check.
    std::vector<TouchRow> rows;
    double t = 0;
    rows.push_back({R::down, 1, points.front().x, points.front().y, t});
    for (size_t i = 1; i < points.size(); ++i) rows.push_back({R::move, 1, points[i].x, points[i].y, t += 0.05});
    rows.push_back({R::up, 1, points.back().x, points.back().y, t + 0.05});
    return rows;
  }
};

TEST_F(AngleTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(ToolStarterMakers::has_maker(ToolType_Angle));
  core->start_angle_tool(false);
  // ASSERT rather than EXPECT: the next line dereferences the tool.
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new angle");
}

TEST_F(AngleTool, Strokes) {
  struct {
    const char* name;
    std::vector<GPoint> points;
    // Whether the release keeps the angle. For a discarded stroke the vertex and the degrees are
    // placeholders that the loop does not read.
    bool kept;
    GPoint vertex;
    double degrees;
  } cases[] = {
      {"a right angle", {GPoint(100, 0), GPoint(50, 0), GPoint(0, 0), GPoint(0, -50), GPoint(0, -100)}, true,
       GPoint(0, 0), 90},
      {"without movement", {GPoint(10, 10), GPoint(10, 10)}, false, {}, 0},
      {"straight, the second sample near the start", {GPoint(0, 0), GPoint(20, 0), GPoint(100, 0), GPoint(200, 0)},
       false, {}, 0},
      {"straight, the second sample far from both ends", {GPoint(0, 0), GPoint(100, 0), GPoint(150, 0), GPoint(200, 0)},
       true, GPoint(100, 0), 180},
      {"back to its start", {GPoint(0, 0), GPoint(100, 0), GPoint(100, 100), GPoint(0, 0)}, false, {}, 0},
      {"vertex too near the end", {GPoint(0, 0), GPoint(100, 0), GPoint(100, 30)}, false, {}, 0},
      {"turning the other way: the sweep of at most 180° is shown",
       {GPoint(100, 0), GPoint(50, 0), GPoint(0, 0), GPoint(0, 50), GPoint(0, 100)}, true, GPoint(0, 0), 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_angle_tool(false);
    // Taken inside the loop because earlier rows, and the removal at the end of each kept one, may
    // have changed the count.
    const int before = steps();
    play(*core, graphics.get(), stroke(c.points));
    const auto all = angles();
    ASSERT_EQ(all.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(steps(), before + (c.kept ? 1 : 0));
    ASSERT_FALSE(ui.finished_elements.empty());
    EXPECT_EQ(ui.finished_elements.back().first, c.kept);
    if (!c.kept) {
      // A discarded stroke is still reported to the user interface, with false and the id 0 in
      // place of an element's id.
      EXPECT_EQ(ui.finished_elements.back().second, 0);
      continue;
    }
    EXPECT_EQ(all[0]->get_point(1), c.vertex);
    EXPECT_NEAR(degrees(*all[0]), c.degrees, 1e-9);
    // The tolerance lets the straight stroke pass, whose expected 180° may come out slightly above
    // through rounding.
    EXPECT_LE(degrees(*all[0]), 180 + 1e-9);
    // Empties the document again, since the next row expects exactly one angle or none.
    core->remove_element(all[0]);
  }
}

TEST_F(AngleTool, TheAngleIsShownWhileItIsDrawn) {
  core->start_angle_tool(false);
  // There is no up row, so the checks below see the stroke half way: the angle is already in the
  // document before the release.
  play(*core, graphics.get(), {{R::down, 1, 100, 0, 0}, {R::move, 1, 0, 0, 0.05}, {R::move, 1, 0, -100, 0.1}});
  ASSERT_EQ(angles().size(), 1u);
  EXPECT_TRUE(tool()->is_valid_stroke());
  ASSERT_EQ(ui.interaction_magnifiers.size(), 1u);
  EXPECT_EQ(ui.interaction_magnifiers[0].first, tool().get());
  EXPECT_EQ(tool()->get_magnifier_center(0), GPoint(0, -100));
  // Playing the rows may have drawn polylines already; clearing leaves only what the direct draw
  // call adds.
  graphics->polylines.clear();
  tool()->draw(graphics.get(), 0);
  ASSERT_EQ(graphics->polylines.size(), 1u);
  EXPECT_EQ(graphics->polylines[0].points.size(), 3u);
  graphics->polylines.clear();
  tool()->draw(graphics.get(), 2);
  EXPECT_TRUE(graphics->polylines.empty());
  // Continues the same stroke with touch 1 and a later time, so that the release closes the
  // magnifier.
  play(*core, graphics.get(), {{R::up, 1, 0, -100, 0.15}});
  EXPECT_EQ(ui.magnifiers_closed.back().first, 9);
}

// Escape applies the release's rule: a valid stroke stays as one changed
// step, any other goes and leaves no step. An angle kept in an unchanged
// step would be missing from the history.
TEST_F(AngleTool, EscapeEndsTheStrokeAsAReleaseWould) {
  struct {
    const char* name;
    std::vector<TouchRow> rows;
    bool kept;
  } cases[] = {
      {"valid", {{R::down, 1, 100, 0, 0}, {R::move, 1, 0, 0, 0.05}, {R::move, 1, 0, -100, 0.1}}, true},
      {"too short", {{R::down, 1, 100, 0, 0}, {R::move, 1, 90, 0, 0.05}, {R::move, 1, 90, -10, 0.1}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_angle_tool(false);
    const int before = steps();
    play(*core, graphics.get(), c.rows);
    // The unfinished angle is in the document even for the row that is too short, whose two legs
    // are 10 long. Only the escape key decides whether it stays.
    ASSERT_EQ(angles().size(), 1u);
    core->on_escape_key();
    EXPECT_EQ(angles().size(), c.kept ? 1u : 0u);
    EXPECT_EQ(steps(), before + (c.kept ? 1 : 0));
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    if (c.kept) {
      // The undo has to take the angle out again, which shows that the kept stroke was recorded.
      // It also leaves the document empty for the next row.
      core->get_undo_history().undo();
      EXPECT_TRUE(angles().empty());
    }
  }
}

// The prototype's style is the stroke's own, not a step of its own that
// would make a discarded stroke leave one.
TEST_F(AngleTool, ADiscardedStrokeLeavesNoStepWhateverThePrototype) {
  auto prototype = std::make_shared<GAngle>();
  prototype->set_color(ElementColor::from_index(5));
  prototype->set_line_width(7);
  core->get_element_prototypes().set("angle", prototype);
  core->start_angle_tool(false);
  const int before = steps();
  // Both legs are only 10 long, so the stroke is discarded. The step count must not move although
  // the prototype brings a color and a line width of its own.
  play(*core, graphics.get(), stroke({GPoint(0, 0), GPoint(10, 0), GPoint(10, 10)}));
  EXPECT_TRUE(angles().empty());
  EXPECT_EQ(steps(), before);
  core->start_angle_tool(false);
  play(*core, graphics.get(), stroke({GPoint(100, 0), GPoint(0, 0), GPoint(0, -100)}));
  ASSERT_EQ(angles().size(), 1u);
  // Shows that the prototype really was applied; without this the check on the discarded stroke
  // could pass with a prototype nobody read.
  EXPECT_EQ(angles()[0]->get_color(), ElementColor::from_index(5));
}

TEST_F(AngleTool, TheDefaultReferenceMeasuresInItsPlane) {
  // Added before the stroke, so that the tool finds a reference to attach the new angle to.
  auto sheet = add_sheet();
  core->start_angle_tool(false);
  // In the sheet's plane the legs run 100 mm along x and 100 mm along y from (50, 50), a right
  // angle. In the image the same points lie near (319.7, 109.9), (197.7, 135.8) and (209.2,
  // 243.2), which is about 95.8°, so 90 can only come from measuring in the plane.
  const GPoint p0 = PhotographedSheet::to_image(150, 50), v = PhotographedSheet::to_image(50, 50),
               p2 = PhotographedSheet::to_image(50, 150);
  play(*core, graphics.get(), stroke({p0, v, p2}));
  ASSERT_EQ(angles().size(), 1u);
  const auto a = angles()[0];
  EXPECT_EQ(a->get_reference_id(), sheet->get_id());
  EXPECT_NEAR(degrees(*a), 90, 1e-6);
}

TEST_F(AngleTool, ASecondTouchIsIgnored) {
  core->start_angle_tool(false);
  // Touch 2 goes down, moves and lifts between two moves of touch 1. Its release must not end the
  // stroke, and the end point must be touch 1's (0, -100), not (350, 300).
  play(*core, graphics.get(), {{R::down, 1, 100, 0, 0}, {R::move, 1, 0, 0, 0.05}, {R::down, 2, 300, 300, 0.07},
                               {R::move, 2, 350, 300, 0.08}, {R::up, 2, 350, 300, 0.09}, {R::move, 1, 0, -100, 0.1},
                               {R::up, 1, 0, -100, 0.15}});
  ASSERT_EQ(angles().size(), 1u);
  EXPECT_EQ(angles()[0]->get_point(2), GPoint(0, -100));
}

TEST_F(AngleTool, WithoutAUserInterface) {
  // Detached before the tool is armed, so the recording control must stay empty to the end. Both
  // ways of ending a stroke, release and escape, are run without a control.
  core->set_ui_control(nullptr);
  core->start_angle_tool(false);
  play(*core, graphics.get(), stroke({GPoint(100, 0), GPoint(0, 0), GPoint(0, -100)}));
  EXPECT_EQ(angles().size(), 1u);
  core->start_angle_tool(false);
  play(*core, graphics.get(), {{R::down, 1, 100, 0, 0}, {R::move, 1, 0, 0, 0.05}});
  core->on_escape_key();
  EXPECT_TRUE(ui.interaction_magnifiers.empty());
  EXPECT_TRUE(ui.finished_elements.empty());
}

// Two double taps on the vertex toggle twice and undo as one step.
TEST_F(AngleTool, TwoTogglesUndoAsOne) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  core->activateGElement(a->get_id());
  const bool first = a->get_orientation_ccw();
  const int before = steps();
  // Two short taps with different touch ids at (1, 1), close to the vertex at (0, 0), followed by
  // a timer row one second after t0. The calls below are 10 s apart, so one double tap does not
  // run into the next.
  auto tap_twice = [&](double t0) {
    play(*core, graphics.get(), {{R::down, 5, 1, 1, t0}, {R::up, 5, 1, 1, t0 + 0.05}, {R::down, 6, 1, 1, t0 + 0.1},
                                 {R::up, 6, 1, 1, t0 + 0.15}, {R::timer, 0, 0, 0, t0 + 1}});
  };
  tap_twice(10);
  EXPECT_NE(a->get_orientation_ccw(), first);
  tap_twice(20);
  EXPECT_EQ(a->get_orientation_ccw(), first);
  // Two toggles add one step between them, even though the orientation is back where it started.
  EXPECT_EQ(steps(), before + 1);
  // A third toggle leaves the orientation different from the first one, so the undo below has a
  // visible change to take back.
  tap_twice(30);
  EXPECT_NE(a->get_orientation_ccw(), first);
  core->get_undo_history().undo();
  // Looked up by id instead of read through a, so the check sees the element the document holds
  // after the undo, whether or not it is the same object.
  const auto back = std::dynamic_pointer_cast<GAngle>(core->get_element_by_id(a->get_id()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_orientation_ccw(), first);
}

}  // namespace
