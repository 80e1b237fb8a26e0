// The rectangle-reference tool scripted from press to release through the
// real EditCore dispatch.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/rectref/Interaction_NewRect.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchScript.h"

namespace {

using R = TouchRow;
// The ratio of the side across the drag to the side along it when neither length is known. The
// expected corners below are built with it.
constexpr double kR = Interaction_NewRect::kDefaultAspect;

// Adds two lookups to the element fixture: the rectangles now in the core and the running tool.
// The tests start the tool, feed it touch rows and read the outcome through these two.
class RectRefTool : public ElementFixture {
 public:
  void SetUp() override {
    ElementFixture::SetUp();
    register_test_element_classes();  // undo reads the test elements back
  }
  // Asks the core anew at each call, so the result follows placements, cancels and undo. Elements
  // of other classes are passed over.
  std::vector<std::shared_ptr<GRectRef>> rects() const {
    std::vector<std::shared_ptr<GRectRef>> out;
    for (const auto& e : core->get_elements())
      if (auto r = std::dynamic_pointer_cast<GRectRef>(e)) out.push_back(r);
    return out;
  }
  // Null when no tool is running or when the running one is of another class, which is why tests
  // check it before use.
  std::shared_ptr<Interaction_NewRect> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewRect>(core->get_tool_interaction());
  }
};

// Two things have to hold: a maker is registered for the tool type, and starting the tool leaves
// its interaction in the core.
TEST_F(RectRefTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(ToolStarterMakers::has_maker(ToolType_RectRef));
  core->start_rectref_tool();
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new measure");
  EXPECT_EQ(tool()->get_category(), 4u);
}

// Corners as the drag makes them: the side along the drag gets the longer
// known length, and the construction switches side across the diagonal.
TEST_F(RectRefTool, DragsMakeTheirRectangles) {
  // A drag from (100, 100) by (dx, dy) forms one side, and the side across it is that vector
  // turned by 90 degrees and scaled by kR. For (200, 20) the drag is side 0-1 and the turned
  // vector kR * (-20, 200) leads to corner 3. For (20, 200) the drag is side 0-3 and kR * (200,
  // -20) leads to corner 1.
  struct {
    const char* name;
    std::optional<double> w, h;  // known on the prototype's copy before the drag
    std::vector<GPoint> moves;
    std::array<GPoint, 4> corners;
    double width, height;  // NaN: undefined
  } cases[] = {
      {"unknown sides, mostly across",
       std::nullopt,
       std::nullopt,
       {GPoint(300, 120)},
       {GPoint(100, 100), GPoint(300, 120), GPoint(300 - kR * 20, 120 + kR * 200), GPoint(100 - kR * 20, 100 + kR * 200)},
       NAN,
       NAN},
      {"unknown sides, mostly down",
       std::nullopt,
       std::nullopt,
       {GPoint(120, 300)},
       {GPoint(100, 100), GPoint(100 + kR * 200, 100 - kR * 20), GPoint(120 + kR * 200, 300 - kR * 20), GPoint(120, 300)},
       NAN,
       NAN},
      {"across the diagonal: the last move decides",
       std::nullopt,
       std::nullopt,
       {GPoint(300, 150), GPoint(150, 300)},
       {GPoint(100, 100), GPoint(100 + kR * 200, 100 - kR * 50), GPoint(150 + kR * 200, 300 - kR * 50), GPoint(150, 300)},
       NAN,
       NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_rectref_tool();
    // One touch with id 1: the press, the case's moves 0.1 apart in time, and the release where
    // the last move ended, so the release itself does not shift the rectangle.
    std::vector<TouchRow> rows{{R::down, 1, 100, 100, 0}};
    double t = 0.1;
    for (const GPoint& m : c.moves) rows.push_back({R::move, 1, m.x, m.y, t += 0.1});
    rows.push_back({R::up, 1, c.moves.back().x, c.moves.back().y, t + 0.1});
    play(*core, graphics.get(), rows);
    const auto all = rects();
    ASSERT_EQ(all.size(), 1u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(all[0]->get_point(i).x, c.corners[static_cast<size_t>(i)].x, 1e-9) << i;
      EXPECT_NEAR(all[0]->get_point(i).y, c.corners[static_cast<size_t>(i)].y, 1e-9) << i;
    }
    // Removed so that the next case again finds exactly one rectangle.
    core->remove_element(all[0]);
  }
}

TEST_F(RectRefTool, KnownSidesGoLongerAlongTheDrag) {
  auto prototype = std::make_shared<GRectRef>();
  // The prototype has to be in place before the press, since the press creates the element that
  // takes over its settings.
  core->get_element_prototypes().set("rectref", prototype);
  core->start_rectref_tool();
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}});
  auto r = tool()->get_element();
  ASSERT_NE(r, nullptr);
  // The sides are entered between press and move, on the element the tool is holding, and the
  // wrong way round for the drag to come: the longer one is the width.
  r->get_dimension(0)->set_value(mm(297));
  r->get_dimension(1)->set_value(mm(210));
  // The drag (10, 200) runs mostly down, so side 0-3 must hold the longer length and the two
  // values trade places.
  play(*core, graphics.get(), {{R::move, 1, 110, 300, 0.1}, {R::up, 1, 110, 300, 0.2}});
  EXPECT_DOUBLE_EQ(r->get_dimension(0)->get_value().value, 210);
  EXPECT_DOUBLE_EQ(r->get_dimension(1)->get_value().value, 297);
  EXPECT_EQ(r->get_point(3), GPoint(110, 300));
  // Known lengths replace the default ratio. With k about 0.707, corner 1 lies at (100 + 141.4,
  // 100 - 7.07), about (241.4, 92.9).
  const double k = 210.0 / 297.0;
  EXPECT_NEAR(r->get_point(1).x, 100 + k * 200, 1e-9);
  EXPECT_NEAR(r->get_point(1).y, 100 - k * 10, 1e-9);
  EXPECT_TRUE(r->is_valid());
}

// The placement and every attachment it makes are one step: one undo takes
// back the rectangle and the attachments.
TEST_F(RectRefTool, ThePlacementAttachesTheUnattachedInOneStep) {
  // An element without a reference, present before the tool starts, so that the placement has
  // something to attach.
  auto free = std::make_shared<TestElement>();
  free->points = {GPoint(50, 50)};
  core->add_element(free);
  core->start_rectref_tool();
  // Counted after the element was added and the tool started, so only the drag from press to
  // release can raise it.
  const int before = steps();
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 200, 110, 0.1}, {R::move, 1, 300, 120, 0.2},
                               {R::up, 1, 300, 120, 0.3}});
  ASSERT_EQ(rects().size(), 1u);
  const auto r = rects()[0];
  EXPECT_EQ(free->get_reference_id(), r->get_id());
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(ui.finished_elements.back(), std::make_pair(true, r->get_id()));
  // The magnifier opened for the interaction and closed with its id.
  ASSERT_EQ(ui.interaction_magnifiers.size(), 1u);
  ASSERT_FALSE(ui.magnifiers_closed.empty());
  EXPECT_EQ(ui.magnifiers_closed.back().first, 9);
  ASSERT_EQ(ui.started.size(), 1u);
  core->get_undo_history().undo();
  EXPECT_TRUE(rects().empty());
  // Looked up by id and not through the old pointer, because undo reads elements back and may
  // leave another object in the core.
  const auto back = core->get_element_by_id(free->get_id());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_reference_id(), 0);
}

// All four corners stay in the press point and span no plane, so nothing is drawn during the
// press. The release still keeps the element.
TEST_F(RectRefTool, APressWithoutMovingKeepsAnUndrawnRectangle) {
  core->start_rectref_tool();
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}});
  auto r = tool()->get_element();
  graphics->lines.clear();
  tool()->draw(graphics.get(), 0);
  EXPECT_TRUE(graphics->lines.empty());
  play(*core, graphics.get(), {{R::up, 1, 100, 100, 0.1}});
  ASSERT_EQ(rects().size(), 1u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rects()[0]->get_point(i), GPoint(100, 100));
}

// Escape or a cancelled touch leaves neither the rectangle nor a step; the
// prototype's style and the sides set at every move are the placement's
// own, not steps of their own that would make the cancelled step count.
TEST_F(RectRefTool, ACancelLeavesNoRectangleAndNoStep) {
  // Both ways out are taken in mid-drag, after a press and two moves, when the rectangle is
  // already in the core and has to be taken out again.
  struct {
    const char* name;
    std::function<void(EditCore&, EditCoreGraphics*)> cancel;
  } cases[] = {
      {"escape", [](EditCore& c, EditCoreGraphics*) { c.on_escape_key(); }},
      {"touch cancelled", [](EditCore& c, EditCoreGraphics* g) { play(c, g, {{R::cancel, 1, 200, 200, 0.3}}); }},
  };
  auto prototype = std::make_shared<GRectRef>();
  // Width and colour differ from the defaults so that copying them onto the new element is a real
  // change, one that could leave a step behind.
  prototype->set_line_width(5);
  prototype->set_color(ElementColor::from_index(3));
  core->get_element_prototypes().set("rectref", prototype);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_rectref_tool();
    const int before = steps();
    play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 200, 150, 0.1}, {R::move, 1, 250, 160, 0.2}});
    ASSERT_EQ(rects().size(), 1u);
    EXPECT_EQ(rects()[0]->get_color(), ElementColor::from_index(3));
    c.cancel(*core, graphics.get());
    EXPECT_TRUE(rects().empty());
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(core->get_tool_interaction(), nullptr);
    // The depth is checked as well as the step count: the history must be empty after each of the
    // two cancels.
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
  }
}

TEST_F(RectRefTool, ASecondTouchIsIgnored) {
  core->start_rectref_tool();
  // Touch 2 goes to (10, 400), which would turn the rectangle to the other side of the diagonal if
  // it were followed. Corner 1 staying at (300, 120) shows that touch 1 alone steers and ends the
  // drag.
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 300, 120, 0.1}, {R::down, 2, 0, 0, 0.15},
                               {R::move, 2, 10, 400, 0.2}, {R::up, 2, 10, 400, 0.25}, {R::up, 1, 300, 120, 0.3}});
  ASSERT_EQ(rects().size(), 1u);
  EXPECT_EQ(rects()[0]->get_point(1), GPoint(300, 120));
}

TEST_F(RectRefTool, WithoutAUserInterface) {
  core->set_ui_control(nullptr);
  core->start_rectref_tool();
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 300, 120, 0.1}, {R::up, 1, 300, 120, 0.2}});
  ASSERT_EQ(rects().size(), 1u);
  // The second drag is cancelled without being released. The count must stay at 1: the first
  // rectangle survives and the unfinished one goes.
  core->start_rectref_tool();
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 300, 120, 0.1}});
  core->cancel_interactions();
  EXPECT_EQ(rects().size(), 1u);
  EXPECT_TRUE(ui.interaction_magnifiers.empty());
  EXPECT_TRUE(ui.finished_elements.empty());
}

// The drag runs mostly across, so the corner under the finger is number 1, and the magnifier has
// to centre on it instead of corner 3.
TEST_F(RectRefTool, TheMagnifierShowsTheNearerFarCorner) {
  core->start_rectref_tool();
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 300, 120, 0.1}});
  auto r = tool()->get_element();
  render(*r, *graphics);
  EXPECT_EQ(tool()->get_magnifier_center(0), r->get_display_point(1));
  // Ends the touch so that the test does not stop in the middle of an interaction.
  play(*core, graphics.get(), {{R::up, 1, 300, 120, 0.2}});
}

}  // namespace
