// The rectangle tool scripted from press to release through the real
// EditCore dispatch: rectangles too small to keep, the corner at the press,
// the drawing while degenerate, snapped sides on a reference, the
// prototype's style, a cancelled touch, Escape, the one undo step and the
// side kinds in each drawing direction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/rectangle/Interaction_NewRectangle.h"
#include "editcore/elements/rectangle/RectangleFixture.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TouchScript.h"
#include "editcore/units/LabelType.h"

namespace rectangle_tool_test {

using R = TouchRow;

// Plays scripted touch rows into the EditCore and then reads what the gesture left in the element
// list, the undo history and the fake UI. A drawing test arms the tool, builds rows with stroke or
// by hand, and sends them with play. The rows may leave the touch down, which lets a test look at
// the half-drawn rectangle before it goes on. The helpers hold no state of their own, so a loop
// over several cases must take its rectangle out again before the next one starts.
class RectangleTool : public RectangleFixture {
 public:
  std::vector<std::shared_ptr<GRectangle>> rectangles() const {
    std::vector<std::shared_ptr<GRectangle>> out;
    // The cast filters out other elements, so a perspective reference in the same core does not
    // disturb the counts.
    for (const auto& e : core->get_elements())
      if (auto r = std::dynamic_pointer_cast<GRectangle>(e)) out.push_back(r);
    return out;
  }
  // A negative index, as for a history without steps, counts as 0, so that counts before and after
  // a gesture can be subtracted.
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // Null when no tool is armed or when the armed interaction is of another type.
  std::shared_ptr<Interaction_NewRectangle> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewRectangle>(core->get_tool_interaction());
  }
  // A drag from a to b in ten moves, released at b unless open.
  static std::vector<TouchRow> stroke(const GPoint& a, const GPoint& b, bool release = true) {
    std::vector<TouchRow> rows{{R::down, 1, a.x, a.y, 0}};
    // The tenth move already lands on b, so the release adds no movement. From (0, 0) to (48, 64)
    // the moves advance by 4.8 and 6.4.
    for (int k = 1; k <= 10; ++k) rows.push_back({R::move, 1, a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10, k * 0.01});
    if (release) rows.push_back({R::up, 1, b.x, b.y, 0.2});
    return rows;
  }
};

TEST_F(RectangleTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(ToolStarterMakers::has_maker(ToolType_Rectangle));
  EXPECT_TRUE(Tool(ToolType_Rectangle, 0).has_starter());
  core->start_rectangle_tool(false);
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new rectangle");
}

TEST_F(RectangleTool, Drags) {
  // 10 image units are one display millimetre.
  struct {
    const char* name;
    std::vector<TouchRow> rows;
    bool kept;
    // Corner 0 is the press and corner 2 the release; corner 1 shares its y with the press and
    // corner 3 its x. Pressing at (300, 200) and releasing at (100, 50) therefore puts corner 1 at
    // (100, 200). The limit itself is refused: 48 by 64 has a diagonal of 80 units, exactly 8 mm,
    // while 48.5 by 64 has about 80.3.
    std::array<GPoint, 4> corners;
  } cases[] = {
      {"a press without movement", {{R::down, 1, 5, 5, 0}, {R::up, 1, 5, 5, 0.1}}, false, {}},
      {"a diagonal of exactly 8 mm", stroke(GPoint(0, 0), GPoint(48, 64)), false, {}},
      {"a diagonal just above 8 mm", stroke(GPoint(0, 0), GPoint(48.5, 64)), true,
       {GPoint(0, 0), GPoint(48.5, 0), GPoint(48.5, 64), GPoint(0, 64)}},
      {"up and to the left", stroke(GPoint(300, 200), GPoint(100, 50)), true,
       {GPoint(300, 200), GPoint(100, 200), GPoint(100, 50), GPoint(300, 50)}},
      {"a cancelled touch", {{R::down, 1, 0, 0, 0}, {R::move, 1, 200, 200, 0.1}, {R::cancel, 1, 200, 200, 0.2}}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_rectangle_tool(false);
    // Read after arming, so that the difference below covers the gesture alone.
    const int before = done_steps();
    play(*core, graphics.get(), c.rows);
    const auto all = rectangles();
    ASSERT_EQ(all.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(done_steps(), before + (c.kept ? 1 : 0));
    // Checked for dropped and cancelled gestures too: none may leave the history at a depth above
    // zero.
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    // The checks below index the first rectangle, which does not exist for a dropped gesture.
    if (!c.kept) continue;
    EXPECT_EQ(ui.finished_elements.back().second, all[0]->get_id());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(near(all[0]->get_corners()[i], c.corners[i], 1e-12)) << i;
    EXPECT_EQ(all[0]->get_angle(), 0);
    EXPECT_EQ(core->get_active_element(), all[0]);
    // One undo takes the whole rectangle away.
    core->get_undo_history().undo();
    // Also the precondition of the next case, which counts the rectangles from zero.
    EXPECT_TRUE(rectangles().empty());
  }
}

// A wide rectangle drawn in each direction: its horizontal side is the
// width, its vertical side the height.
TEST_F(RectangleTool, TheHorizontalSideIsTheWidthInEveryDrawingDirection) {
  struct {
    const char* name;
    // The same 200 by 100 box four times; only the corner that becomes corner 0 differs.
    GPoint from, to;
  } cases[] = {
      {"top left to bottom right", GPoint(100, 50), GPoint(300, 150)},
      {"bottom left to top right", GPoint(100, 150), GPoint(300, 50)},
      {"bottom right to top left", GPoint(300, 150), GPoint(100, 50)},
      {"top right to bottom left", GPoint(300, 50), GPoint(100, 150)},
  };
  const auto& t = label_types();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_rectangle_tool(false);
    play(*core, graphics.get(), stroke(c.from, c.to));
    ASSERT_EQ(rectangles().size(), 1u);
    const auto r = rectangles()[0];
    const auto corners = r->get_corners();
    // Side 0-1 runs along x, side 0-3 along y.
    EXPECT_EQ(corners[1].y, corners[0].y);
    EXPECT_EQ(corners[3].x, corners[0].x);
    EXPECT_EQ(r->get_label(0)->get_label_type(), t.width);
    EXPECT_EQ(r->get_label(1)->get_label_type(), t.height);
    // Removed directly, not by undo, so that the next direction again finds one rectangle.
    core->remove_element(r);
  }
}

TEST_F(RectangleTool, NothingIsDrawnWhileTheRectangleIsDegenerate) {
  core->start_rectangle_tool(false);
  // x stays at 0, so side 0-1 has no length, and the touch is left down.
  play(*core, graphics.get(), stroke(GPoint(0, 0), GPoint(0, 200), false));
  ASSERT_NE(tool(), nullptr);
  auto r = tool()->get_element();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(ui.interaction_magnifiers.size(), 1u);
  EXPECT_EQ(ui.interaction_magnifiers[0].second, 2);
  render(*r, *graphics);
  const auto d = std::dynamic_pointer_cast<FakeClipperDrawData>(r->get_draw_data());
  ASSERT_NE(d, nullptr);
  tool()->draw(graphics.get(), 0);
  EXPECT_TRUE(d->drawn_layers.empty());
  // The same touch goes on to x = 150, which makes the rectangle 150 by 200.
  play(*core, graphics.get(), {{R::move, 1, 150, 200, 0.3}});
  render(*r, *graphics);
  // Fetched again after the second render, since that render may have put another object in place.
  const auto wide = std::dynamic_pointer_cast<FakeClipperDrawData>(r->get_draw_data());
  tool()->draw(graphics.get(), 0);
  EXPECT_FALSE(wide->drawn_layers.empty());
  EXPECT_EQ(tool()->get_magnifier_center(0), GPoint(150, 200));
  play(*core, graphics.get(), {{R::up, 1, 150, 200, 0.4}});
  EXPECT_EQ(ui.magnifiers_closed.back().first, 9);
}

TEST_F(RectangleTool, SidesSnapOnTheDefaultReference) {
  ScopedTestPreferences prefs;
  prefs.set_step(10);
  auto reference = add_perspective();
  core->start_rectangle_tool(false);
  ASSERT_NE(tool(), nullptr);
  // Set between arming and the press, so that the rectangle has its reference from the start of
  // the drag.
  tool()->set_default_reference(reference->get_id());
  play(*core, graphics.get(), stroke(GPoint(40, 40), GPoint(151.3, 117.9)));
  ASSERT_EQ(rectangles().size(), 1u);
  const auto r = rectangles()[0];
  EXPECT_EQ(r->get_reference_id(), reference->get_id());
  // Snapping must fit the sides by moving the other corners; the press point stays exact.
  EXPECT_EQ(r->get_corners()[0], GPoint(40, 40));
  for (int i = 0; i < 2; ++i) {
    // Measures in steps of 10: a side of 110 gives 11 and passes, one of 113 gives 11.3 and misses
    // by 0.3. The tolerance grows with v, so a side of zero fails as well.
    const double v = value(*r, i) / 10;
    EXPECT_LT(std::fabs(v - std::round(v)), 1e-9 * v) << i;
  }
}

TEST_F(RectangleTool, TheNewRectangleTakesThePrototypesStyle) {
  auto prototype = std::dynamic_pointer_cast<GRectangle>(core->get_element_prototypes().get("rectangle"));
  ASSERT_NE(prototype, nullptr);
  prototype->set_color(ElementColor::from_index(6));
  prototype->set_show_area(true);
  core->start_rectangle_tool(false);
  play(*core, graphics.get(), stroke(GPoint(0, 0), GPoint(200, 100)));
  ASSERT_EQ(rectangles().size(), 1u);
  EXPECT_EQ(rectangles()[0]->get_color(), ElementColor::from_index(6));
  // Label 2 is the area label, so its being visible shows that set_show_area came across.
  EXPECT_FALSE(rectangles()[0]->get_label(2)->is_hidden());
  EXPECT_EQ(rectangles()[0]->get_edit_core(), core.get());
  // The drawn rectangle is a separate object: it belongs to the core, while the prototype stays
  // without one.
  EXPECT_EQ(prototype->get_edit_core(), nullptr);
}

TEST_F(RectangleTool, EscapeMidDragLeavesNothing) {
  core->start_rectangle_tool(false);
  const int before = done_steps();
  play(*core, graphics.get(), stroke(GPoint(0, 0), GPoint(200, 100), false));
  // The rectangle is in the core already during the drag, so Escape has to take it out and not
  // merely drop the tool.
  EXPECT_EQ(rectangles().size(), 1u);
  core->on_escape_key();
  EXPECT_TRUE(rectangles().empty());
  EXPECT_EQ(done_steps(), before);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
}

}  // namespace rectangle_tool_test
