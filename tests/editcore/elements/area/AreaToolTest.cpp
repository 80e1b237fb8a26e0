// The area tool scripted from press to release through the real EditCore
// dispatch: corners where the stroke turns, strokes that make no area, a
// second finger, Escape, the prototype's style and the undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/area/AreaFixture.h"
#include "editcore/element/ElementKind.h"
#include "editcore/elements/area/Interaction_NewArea.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchScript.h"
#include "support/CrashLogRecorder.h"

namespace area_tool_test {

using R = TouchRow;

class AreaTool : public AreaFixture {
 public:
  void SetUp() override {
    AreaFixture::SetUp();
    register_test_element_classes();
    const ElementKind area = GArea::kind();
    for (const auto& [type, maker] : area.tools) ToolStarterMakers::set_maker(type, maker);
  }
  std::vector<std::shared_ptr<GArea>> areas() const {
    std::vector<std::shared_ptr<GArea>> out;
    for (const auto& e : core->get_elements())
      if (auto a = std::dynamic_pointer_cast<GArea>(e)) out.push_back(a);
    return out;
  }
  // Steps up to the document's state now (undone ones not counted).
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<Interaction_NewArea> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewArea>(core->get_tool_interaction());
  }
  // A stroke through these corners in steps of at most 10 image units
  // (1 display millimetre), one touch; no release when open.
  static std::vector<TouchRow> stroke(const std::vector<GPoint>& corners, bool release = true) {
    std::vector<TouchRow> rows;
    double t = 0;
    rows.push_back({R::down, 1, corners.front().x, corners.front().y, t});
    for (size_t i = 1; i < corners.size(); ++i) {
      const GPoint a = corners[i - 1], b = corners[i];
      const int n = std::max(1, static_cast<int>(point_distance(a, b) / 10));
      for (int k = 1; k <= n; ++k)
        rows.push_back({R::move, 1, a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n, t += 0.01});
    }
    if (release) rows.push_back({R::up, 1, corners.back().x, corners.back().y, t + 0.01});
    return rows;
  }
};

TEST_F(AreaTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(ToolStarterMakers::has_maker(ToolType_Area));
  core->start_area_tool(false);
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new area");
}

TEST_F(AreaTool, Strokes) {
  struct {
    const char* name;
    std::vector<GPoint> corners;  // of the stroke
    std::vector<GPoint> border;   // of the area made; empty for none
  } cases[] = {
      {"a triangle", {GPoint(0, 0), GPoint(300, 0), GPoint(0, 300), GPoint(0, 100)},
       {GPoint(0, 0), GPoint(300, 0), GPoint(0, 300)}},
      {"a square released near the start",
       {GPoint(0, 0), GPoint(300, 0), GPoint(300, 300), GPoint(0, 300), GPoint(0, 20)},
       {GPoint(0, 0), GPoint(300, 0), GPoint(300, 300), GPoint(0, 300)}},
      {"out and back", {GPoint(0, 0), GPoint(300, 0), GPoint(0, 0)}, {}},
      {"one turn: two corners", {GPoint(0, 0), GPoint(300, 0), GPoint(300, 300)}, {}},
      {"a wiggle within 5 mm is no corner",
       {GPoint(0, 0), GPoint(150, 30), GPoint(300, 0), GPoint(300, 300), GPoint(0, 300), GPoint(0, 100)},
       {GPoint(0, 0), GPoint(300, 0), GPoint(300, 300), GPoint(0, 300)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->start_area_tool(false);
    const int before = done_steps();
    play(*core, graphics.get(), stroke(c.corners));
    const auto all = areas();
    const bool kept = !c.border.empty();
    ASSERT_EQ(all.size(), kept ? 1u : 0u);
    EXPECT_EQ(done_steps(), before + (kept ? 1 : 0));
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    ASSERT_FALSE(ui.finished_elements.empty());
    EXPECT_EQ(ui.finished_elements.back().second, kept ? all[0]->get_id() : 0);
    if (!kept) continue;
    EXPECT_EQ(all[0]->get_points(), c.border);
    // One undo takes the whole area away.
    core->get_undo_history().undo();
    EXPECT_TRUE(areas().empty());
  }
}

TEST_F(AreaTool, ASecondFingerChangesNothing) {
  core->start_area_tool(false);
  auto rows = stroke({GPoint(0, 0), GPoint(300, 0), GPoint(300, 300), GPoint(0, 300)}, false);
  rows.push_back({R::down, 2, 500, 500, 10});
  rows.push_back({R::move, 2, 520, 520, 10.01});
  rows.push_back({R::up, 2, 520, 520, 10.02});
  rows.push_back({R::up, 1, 0, 300, 10.03});
  play(*core, graphics.get(), rows);
  ASSERT_EQ(areas().size(), 1u);
  EXPECT_EQ(areas()[0]->get_num_points(), 3);
}

TEST_F(AreaTool, EscapeMidStrokeLeavesNothing) {
  core->start_area_tool(false);
  const int before = done_steps();
  play(*core, graphics.get(), stroke({GPoint(0, 0), GPoint(300, 0), GPoint(300, 300), GPoint(0, 300)}, false));
  ASSERT_NE(tool(), nullptr);
  EXPECT_TRUE(tool()->has_enough_corners());
  core->on_escape_key();
  EXPECT_TRUE(areas().empty());
  EXPECT_EQ(done_steps(), before);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
}

TEST_F(AreaTool, TheNewAreaTakesThePrototypesColourAndTheDefaultReference) {
  auto prototype = std::dynamic_pointer_cast<GArea>(core->get_element_prototypes().get("area"));
  ASSERT_NE(prototype, nullptr);
  prototype->set_color(ElementColor::from_index(6));
  auto reference = add_perspective();
  core->start_area_tool(false);
  if (auto t = tool()) t->set_default_reference(reference->get_id());
  play(*core, graphics.get(), stroke({GPoint(20, 20), GPoint(180, 30), GPoint(170, 150), GPoint(30, 100)}));
  ASSERT_EQ(areas().size(), 1u);
  const auto a = areas()[0];
  EXPECT_EQ(a->get_color(), ElementColor::from_index(6));
  EXPECT_EQ(a->get_reference_id(), reference->get_id());
  EXPECT_FALSE(a->get_dimension(0)->get_value().undefined);
  // Every edge has its length: no edge label is picked for typing.
  EXPECT_EQ(a->get_active_label_index(), 0);
}

// The bounds of polygons in image units.
BoundingBox bounds_of(const ClipperLib::Paths& paths) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& path : paths)
    for (const auto& p : path) {
      x0 = std::min(x0, p.X / 4096.0);
      y0 = std::min(y0, p.Y / 4096.0);
      x1 = std::max(x1, p.X / 4096.0);
      y1 = std::max(y1, p.Y / 4096.0);
    }
  return BoundingBox(x0, y0, x1 - x0, y1 - y0);
}

TEST_F(AreaTool, TheStrokeIsShownWhileItIsDrawn) {
  CrashLogRecorder log;  // context lines are kept only while reports can be sent
  auto prototype = core->get_element_prototypes().get("area");
  ASSERT_NE(prototype, nullptr);
  prototype->set_color(ElementColor::from_index(5));
  core->get_image_settings().line_base_width = 6;  // the new area's width; its contour 1
  core->start_area_tool(false);
  // A corner at (300, 0); the run since then goes down to (300, 300).
  play(*core, graphics.get(), stroke({GPoint(0, 0), GPoint(300, 0), GPoint(300, 300)}, false));
  ASSERT_NE(tool(), nullptr);
  ASSERT_EQ(ui.interaction_magnifiers.size(), 1u);
  EXPECT_EQ(tool()->get_magnifier_center(0), GPoint(300, 300));
  const uint32_t stroke_rgba = prototype->get_color().to_rgba(false, 1, true);
  graphics->polylines.clear();
  graphics->made.clear();
  tool()->draw(graphics.get(), 0);

  // The raw finger trace of the run, segment by segment.
  ASSERT_EQ(graphics->polylines.size(), 30u);
  for (size_t i = 0; i < graphics->polylines.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& segment = graphics->polylines[i];
    EXPECT_EQ(segment.points, (std::vector<GPoint>{GPoint(300, 10.0 * i), GPoint(300, 10.0 * (i + 1))}));
    EXPECT_EQ(segment.argb, stroke_rgba);
  }
  // The corners and the current position stroked at the area's width with its contour.
  ASSERT_EQ(graphics->made.size(), 1u);
  const auto outline = graphics->made[0];
  ASSERT_EQ(outline->polygons.size(), 1u);
  const auto& polygons = outline->polygons[0];
  EXPECT_EQ(polygons.label, "NewArea");
  EXPECT_EQ(polygons.fill_layer, 1);
  EXPECT_EQ(polygons.border_layer, 2);
  EXPECT_EQ(polygons.join_type, 1);
  EXPECT_EQ(polygons.width, 1.0);
  const BoundingBox box = bounds_of(polygons.paths);
  EXPECT_NEAR(box.x, -3, 0.01);
  EXPECT_NEAR(box.y, -3, 0.01);
  EXPECT_NEAR(box.x + box.width, 303, 0.01);
  EXPECT_NEAR(box.y + box.height, 303, 0.01);
  EXPECT_EQ(polygons.context, "pt 0.000000 0.000000\npt 300.000000 0.000000");
  EXPECT_EQ(outline->layer_colors[1], stroke_rgba);
  EXPECT_EQ(outline->layer_colors[2], prototype->get_color().to_rgba(true, 1, true));
  EXPECT_EQ(outline->draws, 1);
  // The cross is for the tool's own magnifier only.
  EXPECT_TRUE(graphics->lines.empty());
  const uint64_t own = 2 | (uint64_t{9} << 32), other = 2 | (uint64_t{7} << 32);
  tool()->draw(graphics.get(), other);
  EXPECT_TRUE(graphics->lines.empty());
  tool()->draw(graphics.get(), own);
  ASSERT_EQ(graphics->lines.size(), 1u);
  EXPECT_EQ(graphics->lines[0].argb, 0xFFFFFFFFu);
  EXPECT_EQ(graphics->lines[0].points,
            (std::vector<GPoint>{GPoint(300, 200), GPoint(300, 400), GPoint(200, 300), GPoint(400, 300)}));
  // Frames without movement reuse the outline; a move builds it again.
  EXPECT_EQ(graphics->made.size(), 1u);
  EXPECT_EQ(outline->draws, 3);
  play(*core, graphics.get(), {{R::move, 1, 300, 310, 19}});
  tool()->draw(graphics.get(), 0);
  EXPECT_EQ(graphics->made.size(), 2u);

  play(*core, graphics.get(), {{R::up, 1, 300, 310, 20}});
  EXPECT_EQ(ui.magnifiers_closed.back().first, 9);
}

TEST_F(AreaTool, AWidthNoOutlineCanTakeLeavesTheTraceAlone) {
  core->get_image_settings().line_base_width = 1e12f;  // wider than any drawn line
  core->start_area_tool(false);
  play(*core, graphics.get(), stroke({GPoint(0, 0), GPoint(300, 0), GPoint(300, 300)}, false));
  ASSERT_NE(tool(), nullptr);
  graphics->polylines.clear();
  graphics->made.clear();
  for (int frame = 0; frame < 2; ++frame) EXPECT_NO_THROW(tool()->draw(graphics.get(), 0));
  EXPECT_EQ(graphics->polylines.size(), 60u);
  // Tried once until the finger moves on, and empty.
  ASSERT_EQ(graphics->made.size(), 1u);
  EXPECT_TRUE(graphics->made[0]->polygons.empty());
  play(*core, graphics.get(), {{R::up, 1, 300, 300, 20}});
}

}  // namespace area_tool_test
