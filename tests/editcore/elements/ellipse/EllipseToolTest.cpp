// The ellipse tool and the ellipse's own gestures, scripted as touches
// through the real EditCore dispatch.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/ellipse/Interaction_NewEllipse.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchScript.h"

namespace ellipse_tool_test {

using R = TouchRow;

class EllipseTool : public ElementFixture {
 public:
  void SetUp() override {
    ElementFixture::SetUp();
    register_test_element_classes();
  }
  std::vector<std::shared_ptr<GEllipse>> ellipses() const { return elements_of<GEllipse>(); }
  std::shared_ptr<Interaction_NewEllipse> tool() const { return tool_as<Interaction_NewEllipse>(); }
};

TEST_F(EllipseTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(Tool(ToolType_Ellipse, Tool::kAnnotation).has_starter());
  core->start_ellipse_tool(false);
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new ellipse");
  EXPECT_EQ(tool()->get_category(), 4u);
}

// A drag draws a circle around the press through the finger; a large
// enough one is one undo step, and its id is the one announced.
TEST_F(EllipseTool, DragsAndWhatTheyLeave) {
  struct {
    const char* name;
    std::vector<TouchRow> rows;
    bool kept;
    double radius;
    GPoint towards;
  } cases[] = {
      {"a circle through the finger",
       {{R::down, 1, 100, 100, 0}, {R::move, 1, 120, 120, 0.1}, {R::move, 1, 130, 140, 0.2}, {R::up, 1, 130, 140, 0.3}},
       true, 50, GPoint(0.6, 0.8)},
      {"0.2 units is enough", {{R::down, 1, 100, 100, 0}, {R::move, 1, 100.2, 100, 0.1}, {R::up, 1, 100.2, 100, 0.2}},
       true, 0.2, GPoint(1, 0)},
      {"press and release in place", {{R::down, 1, 100, 100, 0}, {R::up, 1, 100, 100, 0.1}}, false, 0, GPoint()},
      {"0.1 units is not", {{R::down, 1, 100, 100, 0}, {R::move, 1, 100.1, 100, 0.1}, {R::up, 1, 100.1, 100, 0.2}},
       false, 0, GPoint()},
      {"a second touch is ignored",
       {{R::down, 1, 100, 100, 0}, {R::move, 1, 130, 140, 0.1}, {R::down, 2, 0, 0, 0.15}, {R::move, 2, 400, 0, 0.2},
        {R::up, 2, 400, 0, 0.25}, {R::up, 1, 130, 140, 0.3}},
       true, 50, GPoint(0.6, 0.8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_ellipse_tool(false);
    const int before = done_steps();
    play(*core, graphics.get(), c.rows);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    const auto all = ellipses();
    ASSERT_EQ(all.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(done_steps(), before + (c.kept ? 1 : 0));
    if (!c.kept) {
      EXPECT_EQ(ui.finished_elements.back(), std::make_pair(false, 0));
      continue;
    }
    const auto& e = all[0];
    EXPECT_EQ(e->get_center(), GPoint(100, 100));
    EXPECT_NEAR(e->get_length1(), c.radius, 1e-9);
    EXPECT_NEAR(e->get_length2(), c.radius, 1e-9);
    EXPECT_NEAR(e->get_direction().x, c.towards.x, 1e-9);
    EXPECT_NEAR(e->get_direction().y, c.towards.y, 1e-9);
    EXPECT_EQ(ui.finished_elements.back(), std::make_pair(true, e->get_id()));
    EXPECT_EQ(core->get_active_element(), e);
    core->get_undo_history().undo();
    EXPECT_TRUE(ellipses().empty());
  }
}

TEST_F(EllipseTool, TheToolTakesThePrototypesStyle) {
  auto prototype = std::make_shared<GEllipse>();
  prototype->set_color(ElementColor::from_index(3));
  prototype->set_fill_transparency(20);
  core->get_element_prototypes().set("ellipse", prototype);
  core->start_ellipse_tool(false);
  play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, 150, 100, 0.1}, {R::up, 1, 150, 100, 0.2}});
  ASSERT_EQ(ellipses().size(), 1u);
  EXPECT_EQ(ellipses()[0]->get_color(), ElementColor::from_index(3));
  EXPECT_EQ(ellipses()[0]->get_fill_transparency(), 20);
}

TEST_F(EllipseTool, KeptArmedItDrawsTheNext) {
  core->start_ellipse_tool(true);
  for (int i = 0; i < 2; ++i)
    play(*core, graphics.get(), {{R::down, 1, 100.0 + 200 * i, 100, 0}, {R::move, 1, 150.0 + 200 * i, 100, 0.1},
                                 {R::up, 1, 150.0 + 200 * i, 100, 0.2}});
  EXPECT_EQ(ellipses().size(), 2u);
  EXPECT_NE(tool(), nullptr);
}

// Escape ends the drag as its release would; a cancelled touch leaves
// nothing. Neither leaves a step that changes nothing.
TEST_F(EllipseTool, EscapeAndCancel) {
  struct {
    const char* name;
    double to;
    std::function<void(EditCore&, EditCoreGraphics*)> cancel;
    bool kept;
  } cases[] = {
      {"escape on a large ellipse", 160, [](EditCore& c, EditCoreGraphics*) { c.on_escape_key(); }, true},
      {"escape on a tiny one", 100.05, [](EditCore& c, EditCoreGraphics*) { c.on_escape_key(); }, false},
      {"touch cancelled", 160, [](EditCore& c, EditCoreGraphics* g) { play(c, g, {{R::cancel, 1, 160, 100, 0.3}}); },
       false},
  };
  auto prototype = std::make_shared<GEllipse>();
  prototype->set_line_width(5);
  core->get_element_prototypes().set("ellipse", prototype);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_ellipse_tool(false);
    const int before = done_steps();
    play(*core, graphics.get(), {{R::down, 1, 100, 100, 0}, {R::move, 1, c.to, 100, 0.1}});
    ASSERT_EQ(ellipses().size(), 1u);
    c.cancel(*core, graphics.get());
    EXPECT_EQ(ellipses().size(), c.kept ? 1u : 0u);
    EXPECT_EQ(done_steps(), before + (c.kept ? 1 : 0));
    EXPECT_EQ(core->get_tool_interaction(), nullptr);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    if (c.kept) {
      core->get_undo_history().undo();
      EXPECT_TRUE(ellipses().empty());
    }
  }
}

class EllipseGestures : public EllipseTool {
 public:
  // A press at from, held past the double-tap wait, moved in steps of 10 units to to, released.
  static std::vector<TouchRow> drag(const GPoint& from, const GPoint& to) {
    double t = 10;
    std::vector<TouchRow> rows{{R::down, 2, from.x, from.y, t}, {R::timer, 0, 0, 0, t += 0.3}};
    const int n = std::max(1, static_cast<int>(point_distance(from, to) / 10));
    for (int k = 1; k <= n; ++k)
      rows.push_back({R::move, 2, from.x + (to.x - from.x) * k / n, from.y + (to.y - from.y) * k / n, t += 0.01});
    rows.push_back({R::timer, 0, 0, 0, t + 0.4});
    rows.push_back({R::up, 2, to.x, to.y, t + 0.5});
    return rows;
  }
  // An active ellipse around (0, 0): a = 100 along x, b = 50.
  std::shared_ptr<GEllipse> active_ellipse() {
    core->start_ellipse_tool(false);
    play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::move, 1, 100, 0, 0.1}, {R::up, 1, 100, 0, 0.2}});
    auto e = ellipses().at(0);
    nlohmann::json j{{"center", {{"x", 0.0}, {"y", 0.0}}},
                     {"axis1", {{"x", 1.0}, {"y", 0.0}}},
                     {"axis1-length", 100},
                     {"axis2-length", 50}};
    JsonParser parser(j, "ellipse");
    e->readJson(parser, 11, 1);
    render(*e, *graphics);
    return e;
  }
};

TEST_F(EllipseGestures, AxisEndDrags) {
  struct {
    const char* name;
    std::vector<TouchRow> rows;
    GPoint center;
    double a, b;
    GVector direction;
  } cases[] = {
      // 8 mm are 80 units: from point 2 at (-100, 0) the far case turns the ellipse.
      {"point 1 far", drag(GPoint(100, 0), GPoint(20, 160)), GPoint(-40, 80), 100, 50, GVector(0.6, 0.8)},
      {"point 1 near", drag(GPoint(100, 0), GPoint(-50, 0)), GPoint(-75, 0), 25, 50, GVector(1, 0)},
      {"point 3 near", drag(GPoint(0, -50), GPoint(0, -10)), GPoint(0, 20), 100, 30, GVector(1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = active_ellipse();
    ASSERT_EQ(core->get_active_element(), e);
    const int before = done_steps();
    play(*core, graphics.get(), c.rows);
    EXPECT_NEAR(e->get_center().x, c.center.x, 1e-6);
    EXPECT_NEAR(e->get_center().y, c.center.y, 1e-6);
    EXPECT_NEAR(e->get_length1(), c.a, 1e-6);
    EXPECT_NEAR(e->get_length2(), c.b, 1e-6);
    EXPECT_NEAR(e->get_direction().x, c.direction.x, 1e-9);
    EXPECT_NEAR(e->get_direction().y, c.direction.y, 1e-9);
    EXPECT_EQ(done_steps(), before + 1);
    core->remove_element(e);
  }
}

Touch ellipse_touch(int32_t id, const GPoint& p) {
  Touch t;
  t.id = id;
  t.image_position = p;
  t.view_position = p * 10.0;  // the view's pixels
  return t;
}

// One finger on the outline moves the whole ellipse, its second finger
// turns nothing, and the drawn shape moves in place: no new render.
TEST_F(EllipseGestures, OneFingerMovesTheWholeEllipse) {
  auto e = active_ellipse();
  const int32_t counter = e->get_change_counter();
  const int before = done_steps();
  Interaction_MoveRotate& move = e->get_move_interaction();
  EXPECT_FALSE(move.get_two_finger_gestures());
  // On the outline at 45°, away from the handles.
  GPoint p(100 * std::cos(M_PI / 4), -50 * std::sin(M_PI / 4));
  move.touchDown(ellipse_touch(1, p));
  p = p + GVector(10, 0);
  move.touchMove(ellipse_touch(1, p));
  ASSERT_EQ(move.get_state(), InteractionState::Ready);
  core->register_interaction(&move);
  move.activate();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(e->get_point_drag_state(i)) << i;
  move.touchDown(ellipse_touch(2, p + GVector(50, 0)));
  p = p + GVector(20, 30);
  move.touchMove(ellipse_touch(1, p));
  move.touchUp(ellipse_touch(1, p));
  EXPECT_NEAR(e->get_center().x, 30, 1e-9);
  EXPECT_NEAR(e->get_center().y, 30, 1e-9);
  EXPECT_EQ(e->get_direction(), GVector(1, 0));
  EXPECT_EQ(e->get_change_counter(), counter);
  EXPECT_GT(std::dynamic_pointer_cast<FakeClipperDrawData>(e->get_rendered_output())->transforms, 0);
  EXPECT_EQ(e->get_display_point(1), GPoint(130, 30));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(e->get_point_drag_state(i));
  EXPECT_EQ(done_steps(), before + 1);
}

TEST_F(EllipseGestures, OnlyAnActiveUnlockedEllipseOffersItsHandles) {
  auto e = active_ellipse();
  std::vector<InteractionEntry> entries;
  e->collect_interactions(entries);
  EXPECT_EQ(entries.size(), 6u);
  e->set_locks(GElement::kLockGeometry, true);
  entries.clear();
  e->collect_interactions(entries);
  EXPECT_EQ(entries.size(), 1u);
  e->set_locks(GElement::kLockGeometry, false);
  core->deactivateAllGElements(false);
  entries.clear();
  e->collect_interactions(entries);
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].get_interaction(), &e->get_activation());
}

}  // namespace ellipse_tool_test
