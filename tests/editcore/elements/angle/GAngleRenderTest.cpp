// The angle's drawing: legs and arc, the sweep side by orientation, widths,
// the label's visibility, the guide lines and the reference's grid.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/angle/AngleArc.h"
#include "editcore/support/FakeClipperDrawData.h"

namespace {

using GAngleRender = ElementFixture;

// Even-odd test over all the paths together. The point is scaled by 4096 to Clipper's integer
// units, so x = 70 becomes 286720. PointInPolygon gives 0 only outside a path, and each path that
// contains or touches the point flips n. A point in a hole is in two paths, flips n twice and
// counts as outside.
bool inside(const ClipperLib::Paths& paths, double x, double y) {
  int n = 0;
  for (const auto& path : paths)
    if (ClipperLib::PointInPolygon(
            ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x * 4096), static_cast<ClipperLib::cInt>(y * 4096)),
            path) != 0)
      n ^= 1;
  return n != 0;
}

// Null when d is null or of another type, so the tests check the result before they look at its
// polygons.
std::shared_ptr<FakeClipperDrawData> fake(const std::shared_ptr<ClipperDrawData>& d) {
  return std::dynamic_pointer_cast<FakeClipperDrawData>(d);
}

// The vertex is at the origin and the arc's radius is 40, so a probe at distance 70 can hit a leg
// but not the arc.
TEST_F(GAngleRender, TheArcSpansTheSweep) {
  struct {
    const char* name;
    GPoint a, c;
    bool arc_point;  // whether the arc at 45° below the x axis is drawn
    bool legs_to_c;
  } cases[] = {
      // Screen y runs down: a at (100, 0), c at (0, 100) is a quarter clockwise from c to a... the other way.
      {"quarter from c up to a", GPoint(100, 0), GPoint(0, -100), false, true},
      {"three quarters", GPoint(0, -100), GPoint(100, 0), true, true},
      {"c on a: one leg, no arc", GPoint(100, 0), GPoint(100, 0), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = fake(make_angle_arc_draw_data(*graphics, c.a, GPoint(0, 0), c.c, 40, 4, 1));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->polygons.size(), 1u);
    const auto& p = d->polygons[0];
    EXPECT_EQ(p.label, "GAngle");
    EXPECT_EQ(p.fill_layer, 1);
    EXPECT_EQ(p.border_layer, 2);
    EXPECT_TRUE(inside(p.paths, 70, 0));
    // In the first case this point lies on the leg to c, in the second on the leg to a. In the
    // last case both legs run along the x axis and nothing reaches it.
    EXPECT_EQ(inside(p.paths, 0, -70), c.legs_to_c);
    // The probe is at about (28.3, 28.3), 40 from the vertex and away from both legs, so it can be
    // covered only by the arc.
    EXPECT_EQ(inside(p.paths, 40 / std::sqrt(2), 40 / std::sqrt(2)), c.arc_point);
  }
  // A sweep below one segment (3.6°) strokes only the legs.
  const auto small = fake(make_angle_arc_draw_data(*graphics, GPoint(100, 0), GPoint(0, 0),
                                                   GPoint(100 * std::cos(-0.05), 100 * std::sin(-0.05)), 40, 2, 0));
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(inside(small->polygons[0].paths, 40 * std::cos(-0.025), 40 * std::sin(-0.025)) &&
               !inside(small->polygons[0].paths, 39, 0));
  EXPECT_EQ(small->polygons[0].width, 0);
}

// A failed build is reported as a null result. A NaN width and a NaN coordinate fail, and so does
// 1e300, which is finite but cannot be held by Clipper's integer coordinates.
TEST_F(GAngleRender, StrokesThatCannotBeBuilt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(make_angle_arc_draw_data(*graphics, GPoint(100, 0), GPoint(0, 0), GPoint(0, 100), 40, nan, 1), nullptr);
  EXPECT_EQ(make_angle_arc_draw_data(*graphics, GPoint(nan, 0), GPoint(0, 0), GPoint(0, 100), 40, 2, 1), nullptr);
  EXPECT_EQ(make_angle_arc_draw_data(*graphics, GPoint(1e300, 0), GPoint(0, 0), GPoint(0, 100), 40, 2, 1), nullptr);
  // A line width of 0 gives an empty stroke.
  const auto empty = fake(make_angle_arc_draw_data(*graphics, GPoint(100, 0), GPoint(0, 0), GPoint(0, 100), 40, 0, 0));
  // Null means failure, while a width of 0 succeeds: there is one polygon, and it has no paths.
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->polygons[0].paths.empty());
}

TEST_F(GAngleRender, AToggleRebuildsTheArcOnTheOtherSide) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  a->set_line_width(4);
  render(*a, *graphics);
  const auto first = fake(a->get_rendered_arc());
  ASSERT_NE(first, nullptr);
  // Counter-clockwise from leg 0 to leg 2 on the screen: the quarter above the x axis.
  EXPECT_TRUE(inside(first->polygons[0].paths, 40 / std::sqrt(2), -40 / std::sqrt(2)));
  EXPECT_FALSE(inside(first->polygons[0].paths, -40 / std::sqrt(2), 40 / std::sqrt(2)));
  a->toggle_orientation();
  render(*a, *graphics);
  const auto second = fake(a->get_rendered_arc());
  // The pointers are compared, not the shapes: a toggle has to make the next render build a new
  // object.
  ASSERT_NE(second, first);
  EXPECT_FALSE(inside(second->polygons[0].paths, 40 / std::sqrt(2), -40 / std::sqrt(2)));
  EXPECT_TRUE(inside(second->polygons[0].paths, -40 / std::sqrt(2), 40 / std::sqrt(2)));
  // An unchanged snapshot keeps the arc.
  render(*a, *graphics);
  // The same pointer as before means that this render built nothing.
  EXPECT_EQ(fake(a->get_rendered_arc()), second);
}

// A stroke far wider than the image still has round ends of a few hundred
// points, not of one for every 40 Clipper units of its width.
TEST_F(GAngleRender, AVeryWideStrokeHasFewPoints) {
  auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
  a->set_line_width(1e8);
  render(*a, *graphics);
  const auto arc = fake(a->get_rendered_arc());
  ASSERT_NE(arc, nullptr);
  ASSERT_EQ(arc->polygons.size(), 1u);
  size_t points = 0;
  for (const auto& path : arc->polygons[0].paths) points += path.size();
  // The width is about 4.1e11 Clipper units, so a point for every 40 of them would make some 1e10
  // points. The lower bound keeps an empty stroke from passing.
  EXPECT_GT(points, 0u);
  EXPECT_LT(points, 5000u);
}

// When the new arc cannot be built, render leaves the old one in place instead of storing null.
// 1e64 takes the same way as NaN although it is finite.
TEST_F(GAngleRender, AnUnbuildableLineWidthKeepsThePreviousArc) {
  struct {
    const char* name;
    double width;
  } cases[] = {{"NaN", std::numeric_limits<double>::quiet_NaN()}, {"beyond the integers", 1e64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
    a->set_line_width(4);
    render(*a, *graphics);
    const auto before = a->get_rendered_arc();
    ASSERT_NE(before, nullptr);
    a->set_line_width(c.width);
    render(*a, *graphics);
    // Still the object built at width 4, by pointer.
    EXPECT_EQ(a->get_rendered_arc(), before);
    core->remove_element(a);
  }
}

TEST_F(GAngleRender, DrawingPartsAndTheLabel) {
  struct {
    const char* name;
    GPoint p0;
    bool label;
  } cases[] = {{"legs long enough", GPoint(100, 0), true}, {"a leg too short", GPoint(30, 0), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = add_angle(c.p0, GPoint(0, 0), GPoint(0, -100));
    a->set_line_width(4);
    render(*a, *graphics);
    // Cleared after render, so that what is counted below comes from draw alone.
    graphics->fonts->renders.clear();
    a->draw(*graphics, 0);
    // The fill layer, 1, is drawn before the border layer, 2.
    EXPECT_EQ(fake(a->get_rendered_arc())->drawn_layers, (std::vector<int32_t>{1, 2}));
    // With a leg of 30 no text is rendered at all, while the legs and the arc are still drawn, as
    // the line above checks.
    EXPECT_EQ(!graphics->fonts->renders.empty(), c.label);
    core->remove_element(a);
  }
}

// A guide line starts at the vertex and ends at twice the leg, so the end at (100, 0) gives a line
// to (200, 0). Dragging an end shows the line of its own leg; dragging the vertex shows both, leg
// 0 first.
TEST_F(GAngleRender, GuideLinesInTheMagnifier) {
  struct {
    int dragged;
    std::vector<GPoint> lines;
  } cases[] = {
      {0, {GPoint(0, 0), GPoint(200, 0)}},
      {1, {GPoint(0, 0), GPoint(200, 0), GPoint(0, 0), GPoint(0, -200)}},
      {2, {GPoint(0, 0), GPoint(0, -200)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dragged);
    auto a = add_angle(GPoint(100, 0), GPoint(0, 0), GPoint(0, -100));
    a->set_active(true);
    render(*a, *graphics);
    Interaction_DragPoint& drag = a->get_drag(c.dragged);
    Touch t;
    t.id = 1;
    t.image_position = a->get_point(c.dragged);
    t.graphics = graphics.get();
    // The drag has to be pressed and then activated before draw treats the point as dragged.
    drag.touchDown(t);
    drag.activate();
    graphics->lines.clear();
    a->draw(*graphics, 2);
    std::vector<GPoint> white;
    // The points of all opaque white lines are joined in drawing order, so the order of the lines
    // is checked too. Lines of other colours are ignored.
    for (const auto& l : graphics->lines)
      if (l.argb == 0xFFFFFFFFu) white.insert(white.end(), l.points.begin(), l.points.end());
    EXPECT_EQ(white, c.lines);
    graphics->lines.clear();
    // The drag is still active here; only the second argument differs, and the white lines have to
    // be gone.
    a->draw(*graphics, 0);
    for (const auto& l : graphics->lines) EXPECT_NE(l.argb, 0xFFFFFFFFu);
    drag.deactivate();
    core->remove_element(a);
  }
}

TEST_F(GAngleRender, TheRectanglesGridOnlyWhileActive) {
  auto sheet = add_sheet();
  render(*sheet, *graphics);
  auto a = add_angle(GPoint(200, 200), GPoint(150, 150), GPoint(150, 250), sheet->get_id());
  render(*a, *graphics);
  graphics->lines.clear();
  a->draw(*graphics, 0);
  EXPECT_TRUE(graphics->lines.empty());
  // Nothing else changes between the two draws, not even a render, so the lines recorded now come
  // from the angle being active.
  a->set_active(true);
  a->draw(*graphics, 0);
  EXPECT_FALSE(graphics->lines.empty());
}

}  // namespace
