// The perspective-line tool scripted from press to release through the real
// EditCore dispatch, and the finished line's own gestures.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/elements/perspline/Interaction_NewLTRef.h"
#include "editcore/elements/perspline/PerspLineFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestUIControl.h"
#include "editcore/support/TouchScript.h"

namespace perspective_line_tool_test {

using R = TouchRow;

class PerspLineTool : public PerspLineFixture {
 public:
  void SetUp() override {
    PerspLineFixture::SetUp();
    register_test_element_classes();
  }
  std::vector<std::shared_ptr<GPerspectiveLine>> lines() const { return elements_of<GPerspectiveLine>(); }
  std::shared_ptr<Interaction_NewLTRef> tool() const { return tool_as<Interaction_NewLTRef>(); }
  // A press at from, held past the double-tap wait, moved in steps of 10 units to to, released.
  static std::vector<TouchRow> drag(const GPoint& from, const GPoint& to, double t = 10) {
    // Braced lists are evaluated from left to right, so the press row takes t before the timer row
    // adds 0.3 to it: by default the press is at 10 and the timer at 10.3.
    std::vector<TouchRow> rows{{R::down, 2, from.x, from.y, t}, {R::timer, 0, 0, 0, t += 0.3}};
    // The quotient is cut to a whole number and kept at 1 or more, so a drag shorter than 10 units
    // still has a move. From (300, 0) to (0, 400) the distance is 500, which gives 50 moves.
    const int n = std::max(1, static_cast<int>(point_distance(from, to) / 10));
    for (int k = 1; k <= n; ++k)
      rows.push_back({R::move, 2, from.x + (to.x - from.x) * k / n, from.y + (to.y - from.y) * k / n, t += 0.01});
    // Neither row advances t, so both times count from the last move: the finger rests at the end
    // for 0.4, then the timer row runs, and 0.1 later it is lifted.
    rows.push_back({R::timer, 0, 0, 0, t + 0.4});
    rows.push_back({R::up, 2, to.x, to.y, t + 0.5});
    return rows;
  }
};

TEST_F(PerspLineTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(Tool(ToolType_PerspLine, Tool::kReference).has_starter());
  core->start_perspective_line_tool();
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new lt-ref");
  EXPECT_EQ(tool()->get_category(), 4u);
}

// The drag spreads the four points over the segment, as one undo step.
TEST_F(PerspLineTool, DragsAndWhatTheyLeave) {
  // Points 0 and 3 must lie at the press and the release, points 1 and 2 at one and two thirds
  // between them: from x 100 to 400 a third is 100 long, hence 200 and 300. A drag of no length
  // has no direction, so its points are set along x instead of falling together.
  struct {
    const char* name;
    std::vector<TouchRow> rows;
    std::vector<GPoint> points;
  } cases[] = {
      {"along x",
       {{R::down, 1, 100, 100, 0}, {R::move, 1, 250, 100, 0.1}, {R::move, 1, 400, 100, 0.2}, {R::up, 1, 400, 100, 0.3}},
       {GPoint(100, 100), GPoint(200, 100), GPoint(300, 100), GPoint(400, 100)}},
      {"press and release in place: 0.1 apart", {{R::down, 1, 100, 100, 0}, {R::up, 1, 100, 100, 0.1}},
       {GPoint(100, 100), GPoint(100.1, 100), GPoint(100.2, 100), GPoint(100.3, 100)}},
      {"a second touch is ignored",
       {{R::down, 1, 0, 0, 0}, {R::move, 1, 0, 300, 0.1}, {R::down, 2, 50, 50, 0.15}, {R::move, 2, 400, 0, 0.2},
        {R::up, 2, 400, 0, 0.25}, {R::up, 1, 0, 300, 0.3}},
       {GPoint(0, 0), GPoint(0, 100), GPoint(0, 200), GPoint(0, 300)}},
  };
  // The undo at the end of a round empties the document again, which lets the next round expect
  // exactly one line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_perspective_line_tool();
    const int before = done_steps();
    play(*core, graphics.get(), c.rows);
    ASSERT_EQ(lines().size(), 1u);
    const auto l = lines()[0];
    for (int id = 0; id < 4; ++id) {
      EXPECT_NEAR(l->get_point(id).x, c.points[static_cast<size_t>(id)].x, 1e-9) << id;
      EXPECT_NEAR(l->get_point(id).y, c.points[static_cast<size_t>(id)].y, 1e-9) << id;
    }
    // The pressed point is the zero of the scale from the start. The other three have no value
    // until one is entered, which value() reports as NaN.
    EXPECT_EQ(value(*l, 0), 0);
    for (int id = 1; id < 4; ++id) EXPECT_TRUE(std::isnan(value(*l, id)));
    EXPECT_EQ(done_steps(), before + 1);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    EXPECT_EQ(ui.finished_elements.back(), std::make_pair(true, l->get_id()));
    EXPECT_EQ(core->get_active_element(), l);
    EXPECT_EQ(core->get_tool_interaction(), nullptr);
    core->get_undo_history().undo();
    EXPECT_TRUE(lines().empty());
  }
}

TEST_F(PerspLineTool, TheMagnifierFollowsTheFarEnd) {
  core->start_perspective_line_tool();
  // No release is played yet: the tool's interaction is dropped once the touch ends, and tool()
  // could then not be asked for its element.
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 250, 100, 0.1}});
  auto l = tool()->get_element();
  ASSERT_NE(l, nullptr);
  render(*l, *graphics);
  EXPECT_EQ(tool()->get_magnifier_center(0), GPoint(250, 100));
  ASSERT_EQ(ui.interaction_magnifiers.size(), 1u);
  ASSERT_FALSE(ui.magnifier_moves.empty());
  EXPECT_EQ(ui.magnifier_moves.back().first, 9);
  play(*core, graphics.get(), {{R::up, 1, 250, 100, 0.2}});
  EXPECT_EQ(ui.magnifiers_closed.back().first, 9);
}

// A user interface that opens no magnifier answers -1: nothing is moved or closed.
TEST_F(PerspLineTool, WithoutAMagnifier) {
  struct CountingUI : TestUIControl {
    void move_magnifier(int32_t, const GPoint&, const GPoint&) override { ++moves; }
    void close_magnifier(int32_t, int32_t) override { ++closes; }
    int moves = 0, closes = 0;
  } plain;
  // The core is given the address of a local object, so ui has to be put back before plain is
  // destroyed. The checks in between are EXPECT, which carry on after a failure; an ASSERT would
  // leave the function before the restoring line.
  core->set_ui_control(&plain);
  core->start_perspective_line_tool();
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 250, 100, 0.1}, {R::up, 1, 250, 100, 0.2}});
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_EQ(plain.moves, 0);
  EXPECT_EQ(plain.closes, 0);
  core->set_ui_control(&ui);
}

TEST_F(PerspLineTool, TheLineIsNotDrawnByTheToolWhilePointsZeroAndOneCoincide) {
  core->start_perspective_line_tool();
  // The move goes to the pressed place, so the far end has not left the start and points 0 and 1
  // share a position.
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 100, 100, 0.1}});
  auto l = tool()->get_element();
  // The grid and the values give the line something to draw; without them an empty list would say
  // nothing about the coinciding points.
  l->set_grid_visibility(GRectRef::grid_always);
  set_values(*l, 0, 1, 2);
  render(*l, *graphics);
  graphics->lines.clear();
  tool()->draw(graphics.get(), 0);
  EXPECT_TRUE(graphics->lines.empty());
  play(*core, graphics.get(), {{R::move, 1, 300, 100, 0.2}});
  render(*l, *graphics);
  tool()->draw(graphics.get(), 0);
  EXPECT_FALSE(graphics->lines.empty());
  play(*core, graphics.get(), {{R::up, 1, 300, 100, 0.3}});
}

// Escape or a cancelled touch leaves neither the line nor a step; the
// prototype's style, copied inside the tool's step, is no step of its own.
TEST_F(PerspLineTool, ACancelLeavesNoLineAndNoStep) {
  struct {
    const char* name;
    std::function<void(EditCore&, EditCoreGraphics*)> cancel;
  } cases[] = {
      {"escape", [](EditCore& c, EditCoreGraphics*) { c.on_escape_key(); }},
      {"touch cancelled", [](EditCore& c, EditCoreGraphics* g) { play(c, g, {{R::cancel, 1, 200, 200, 0.3}}); }},
  };
  auto prototype = std::make_shared<GPerspectiveLine>();
  prototype->set_line_width(5);
  prototype->set_color(ElementColor::from_index(3));
  prototype->set_grid_visibility(GRectRef::grid_always);
  core->get_element_prototypes().set("perspective-line", prototype);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_perspective_line_tool();
    const int before = done_steps();
    play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 200, 150, 0.1}});
    // The line is in the document before the gesture ends, so a cancel has to take it out again,
    // not merely skip adding it. The style is looked for at this moment too, while the touch is
    // still down.
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->get_color(), ElementColor::from_index(3));
    EXPECT_EQ(lines()[0]->get_grid_visibility(), GRectRef::grid_always);
    c.cancel(*core, graphics.get());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(done_steps(), before);
    EXPECT_EQ(core->get_tool_interaction(), nullptr);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
  }
}

// The finished line: ends turn it while inner points keep their distances,
// inner points slide along it, and a point is added between the farthest.
TEST_F(PerspLineTool, EditGestures) {
  // Turning: the far end goes to (0, 400), so the line now runs along y; points 1 and 2 keep their
  // distances 100 and 200 and the far end is 400 away. Sliding: the drop point (250, 60) is
  // projected onto the line along x, which keeps 250 and discards 60.
  struct {
    const char* name;
    GPoint from, to;
    std::vector<GPoint> points;
  } cases[] = {
      {"the far end turns the line", GPoint(300, 0), GPoint(0, 400),
       {GPoint(0, 0), GPoint(0, 100), GPoint(0, 200), GPoint(0, 400)}},
      {"point 2 slides along", GPoint(200, 0), GPoint(250, 60),
       {GPoint(0, 0), GPoint(100, 0), GPoint(250, 0), GPoint(300, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = add_line({0, 100, 200, 300});
    l->set_line_width(10);  // the labels 50 units off the line
    core->activateGElement(l->get_id());
    render(*l, *graphics);
    const int before = done_steps();
    play(*core, graphics.get(), drag(c.from, c.to));
    for (int id = 0; id < 4; ++id) {
      EXPECT_NEAR(l->get_point(id).x, c.points[static_cast<size_t>(id)].x, 1e-6) << id;
      EXPECT_NEAR(l->get_point(id).y, c.points[static_cast<size_t>(id)].y, 1e-6) << id;
    }
    EXPECT_EQ(done_steps(), before + 1);
    EXPECT_FALSE(l->get_point_drag_state(3));
    core->remove_element(l);
  }
  auto l = add_line({0, 100, 200, 300});
  const int before = done_steps();
  // Ids 0 to 3 are taken, so the new point is 4. It is placed halfway between the points at 200
  // and 300, which is the 250 expected at the end.
  EXPECT_EQ(l->insert_measurement_point(1), 4);
  l->remove_measurement_point(4);
  EXPECT_EQ(done_steps(), before + 2);
  // One undo takes back the removal but not the insertion, so point 4 is there again. The line is
  // then fetched from the document, because an undo may put another object in the place of l.
  core->get_undo_history().undo();
  const auto back = lines().at(0);
  EXPECT_EQ(back->get_num_points(), 5);
  EXPECT_NEAR(back->get_point(4).x, 250, 1e-9);
}

}  // namespace perspective_line_tool_test
