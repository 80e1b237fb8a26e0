// The perspective line's drawing: the bar with its ticks and triangles, the
// grid checked against the cross-ratio oracle, the vanishing-point line,
// the magnifier's guides, hidden labels and shapes that cannot be built.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <clipper.hpp>

#include "editcore/elements/perspline/PerspLineFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/CrashLogRecorder.h"

namespace gperspectiveline_render_test {

using GPerspLineRender = PerspLineFixture;

// Counts by the even-odd rule: a point inside an outline and also inside a hole is in two paths
// and so not covered. PointInPolygon gives -1 on an edge, which counts as inside here. The factor
// 4096 turns image units into the shape's integer coordinates and has to match the scale the shape
// was built with.
bool covers(const ClipperLib::Paths& paths, double x, double y) {
  int inside = 0;
  for (const auto& path : paths)
    if (ClipperLib::PointInPolygon(
            ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x * 4096), static_cast<ClipperLib::cInt>(y * 4096)),
            path) != 0)
      inside ^= 1;
  return inside != 0;
}

// Null when the line has no rendered shape yet, so callers check the result before using it.
std::shared_ptr<FakeClipperDrawData> shape_of(const GPerspectiveLine& l) {
  return std::dynamic_pointer_cast<FakeClipperDrawData>(l.get_rendered_polygon());
}

TEST_F(GPerspLineRender, TheBarTicksAndTriangles) {
  auto l = add_line({0, 100, 200, 300, 150});
  l->set_line_width(6);  // bar 6 wide, ticks 20 long
  render(*l, *graphics);
  const auto shape = shape_of(*l);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->polygons.size(), 1u);
  const auto& p = shape->polygons[0];
  EXPECT_EQ(p.label, "GPerspectiveLine");
  EXPECT_EQ(p.fill_layer, 1);
  EXPECT_EQ(p.border_layer, 2);
  EXPECT_DOUBLE_EQ(p.width, l->get_outline_width());
  // The line lies on the x axis with point 3 at its far end, 300. The bar reaches 3 to either
  // side, so (50, 5) is just off it. Ticks of reference points go to +y and those of measurement
  // points to -y, where a reference point has its triangle instead.
  struct {
    const char* name;
    double x, y;
    bool covered;
  } cases[] = {
      {"on the bar", 50, 0, true},           {"beside the bar", 50, 5, false},
      {"a reference tick, +n side", 100, 15, true}, {"a reference tick, -n side beyond the bar", 95, -5, false},
      {"a measurement tick, -n side", 150, -15, true}, {"a reference point's triangle", 100, -18, true},
      {"beyond the far end", 310, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(covers(p.paths, c.x, c.y), c.covered) << c.name;
}

TEST_F(GPerspLineRender, ABareLineHasAnEmptyShape) {
  // No line width is set. A polygon is still handed over, but with no paths and a border of width
  // 0.
  auto l = add_line({0, 100, 200, 300});
  render(*l, *graphics);
  const auto shape = shape_of(*l);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->polygons.size(), 1u);
  EXPECT_TRUE(shape->polygons[0].paths.empty());
  EXPECT_EQ(shape->polygons[0].width, 0);
}

// The grid's lines, by where the oracle puts them: at whole multiples of
// point 1's value, denser towards the vanishing point, none beyond it.
TEST_F(GPerspLineRender, TheGridLiesAtWholeMultiplesOfTheStep) {
  // The fixed seed repeats the same sequence of lines on each run, so a failing n can be looked at
  // again.
  std::mt19937 random(205);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int n = 0; n < 40; ++n) {
    // The second number is at least 0.0002 and so not zero: the vanishing point is at a finite
    // distance and its line is expected in each round.
    const ForeshortenedLine camera{0.5L + 2 * unit(random), 0.0002L + 0.002L * unit(random)};
    const long double x1 = 100 + 500 * unit(random), x2 = x1 * (1.5 + unit(random));
    const double turn = 2 * M_PI * unit(random);
    const GVector u(std::cos(turn), std::sin(turn));
    const GPoint origin(500 * unit(random), 500 * unit(random));
    auto l = add_line({0, static_cast<double>(camera.image(x1)), static_cast<double>(camera.image(x2)),
                       static_cast<double>(camera.image(x2 * 2))},
                      origin, u);
    set_values(*l, 0, static_cast<double>(x1), static_cast<double>(x2));
    l->set_grid_visibility(GRectRef::grid_always);
    render(*l, *graphics);
    // Cleared between render and draw, so what is counted below comes from draw alone.
    graphics->lines.clear();
    l->draw(*graphics, 0);
    ASSERT_EQ(graphics->lines.size(), 2u);  // the grid and the vanishing-point line
    const auto pts = l->get_line_points();
    // The oracle works on image distances from point 0 along the line, here of points 1 and 2,
    // taken from the positions the line really holds.
    const long double f = (pts[1].position - pts[0].position).dot(u);
    const long double h = (pts[2].position - pts[0].position).dot(u);
    const auto& grid = graphics->lines[0].points;
    ASSERT_EQ(grid.size() % 2, 0u);
    int before_vanishing = 0;
    double previous_gap = INFINITY, previous_s = -INFINITY;
    for (size_t k = 0; k < grid.size(); k += 2) {
      // The points come in pairs, one per grid line. A grid line is 200 long and centred on the
      // perspective line, so its midpoint gives its place s.
      const GPoint mid = midpoint(grid[k], grid[k + 1]);
      const long double s = (mid - pts[0].position).dot(u);
      EXPECT_NEAR(point_distance(grid[k], grid[k + 1]), 200, 1e-9);
      if (std::fabs(static_cast<double>(s)) < 1e-9) continue;  // the zero point itself
      const long double x = cross_ratio_value(f, h, 0, x1, x2, s);
      // The real length at s in steps of point 1's value: with x1 = 300, a grid line at x = 900
      // gives 3.
      const long double multiple = x / x1;
      EXPECT_NEAR(static_cast<double>(multiple), std::round(static_cast<double>(multiple)), 1e-6) << n;
      EXPECT_LT(s, camera.alpha / camera.beta);
      if (s > 0) {
        ++before_vanishing;
        // Farther along, the lines come closer together.
        if (previous_s > 0) {
          const double gap = static_cast<double>(s) - previous_s;
          // The first gap is compared with infinity and passes. The small factor leaves room for
          // rounding where neighbouring gaps are nearly equal.
          EXPECT_LT(gap, previous_gap * (1 + 1e-9));
          previous_gap = gap;
        }
        previous_s = static_cast<double>(s);
      }
    }
    EXPECT_EQ(before_vanishing, 50);
    // The vanishing-point line, where the camera puts the horizon.
    const GPoint v = midpoint(graphics->lines[1].points[0], graphics->lines[1].points[1]);
    // The allowed error is 0.01, against a horizon that can be up to 2.5 / 0.0002 = 12500 units
    // away.
    EXPECT_NEAR((v - pts[0].position).dot(u), static_cast<double>(camera.alpha / camera.beta), 1e-6 * 1e4);
    core->remove_element(l);
  }
}

TEST_F(GPerspLineRender, WhenTheGridIsDrawn) {
  struct {
    const char* name;
    GRectRef::GridVisibility visibility;
    bool active;
    std::function<void(GPerspectiveLine&)> values;
    // Two where the grid is drawn, since these distances put the vanishing point at 300 when the
    // values are 0, 10, 20 and its line comes with the grid; otherwise none.
    size_t line_sets;  // drawLineSegments calls
  } cases[] = {
      {"if active, active", GRectRef::grid_if_active, true, [](GPerspectiveLine& l) { set_values(l, 0, 10, 20); }, 2},
      {"if active, inactive", GRectRef::grid_if_active, false, [](GPerspectiveLine& l) { set_values(l, 0, 10, 20); },
       0},
      {"always, inactive", GRectRef::grid_always, false, [](GPerspectiveLine& l) { set_values(l, 0, 10, 20); }, 2},
      {"never", GRectRef::grid_never, true, [](GPerspectiveLine& l) { set_values(l, 0, 10, 20); }, 0},
      // Step 1 over the provisional transfer.
      {"point 1 undefined", GRectRef::grid_always, false, [](GPerspectiveLine&) {}, 2},
      // Equal values on points 0 and 1: the map is no number, nothing is placed.
      {"no transfer", GRectRef::grid_always, false, [](GPerspectiveLine& l) { set_values(l, 5, 5, 20); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = add_line({0, 100, 150, 50});
    c.values(*l);
    l->set_grid_visibility(c.visibility);
    if (c.active) core->activateGElement(l->get_id());
    render(*l, *graphics);
    graphics->lines.clear();
    l->draw(*graphics, 0);
    EXPECT_EQ(graphics->lines.size(), c.line_sets);
    // Holds for the row with undefined values too: the provisional transfer must not send NaN or
    // infinity to the graphics.
    for (const auto& set : graphics->lines)
      for (const GPoint& p : set.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    core->remove_element(l);
  }
}

TEST_F(GPerspLineRender, NoGridWithoutATransferAndNoVanishingLineAtInfinity) {
  // Points 1 and 2 share one place, so no transfer exists even though all three values are good.
  auto degenerate = add_line({0, 100, 100, 50});
  set_values(*degenerate, 0, 10, 20);
  degenerate->set_grid_visibility(GRectRef::grid_always);
  render(*degenerate, *graphics);
  graphics->lines.clear();
  degenerate->draw(*graphics, 0);
  EXPECT_TRUE(graphics->lines.empty());
  // No foreshortening: the grid is even and the vanishing point at infinity.
  auto flat = add_line({0, 100, 200, 50});
  // The values 10 and 20 are in proportion to the distances 100 and 200, so a step of 10 is 100
  // units everywhere.
  set_values(*flat, 0, 10, 20);
  flat->set_grid_visibility(GRectRef::grid_always);
  render(*flat, *graphics);
  graphics->lines.clear();
  flat->draw(*graphics, 0);
  ASSERT_EQ(graphics->lines.size(), 1u);
  // Two points for each of 101 lines, which fits fifty on either side of the zero point and the
  // one through it.
  EXPECT_EQ(graphics->lines[0].points.size(), 2u * 101);
}

TEST_F(GPerspLineRender, InTheMagnifierTheLineRunsOnAndTheDraggedPointIsCrossed) {
  auto l = add_line({0, 100, 200, 300});
  // Without the grid, the guides are the only lines left to count.
  l->set_grid_visibility(GRectRef::grid_never);
  render(*l, *graphics);
  l->set_point_drag_state(2, true);
  graphics->lines.clear();
  l->draw(*graphics, 2);
  ASSERT_EQ(graphics->lines.size(), 1u);
  const auto& g = graphics->lines[0];
  EXPECT_EQ(g.argb, 0xFFFFFFFFu);
  ASSERT_EQ(g.points.size(), 4u);
  // The first pair runs 1000 units past both ends of the line, from 300 to 1300 and from 0 to
  // -1000. The second crosses it at the dragged point 2, at x = 200, 1000 units each way.
  EXPECT_EQ(g.points[0], GPoint(1300, 0));
  EXPECT_EQ(g.points[1], GPoint(-1000, 0));
  EXPECT_EQ(g.points[2], GPoint(200, 1000));
  EXPECT_EQ(g.points[3], GPoint(200, -1000));
}

TEST_F(GPerspLineRender, AShapeThatCannotBeBuiltKeepsThePreviousOne) {
  struct {
    const char* name;
    // Applied after a good render, so that there is a previous shape to keep. Neither NaN nor
    // 1e300 can be turned into the integer coordinates clipping needs.
    std::function<void(GPerspectiveLine&)> spoil;
  } cases[] = {
      {"NaN width", [](GPerspectiveLine& l) { l.set_line_width(NAN); }},
      {"a point beyond the clipping range", [](GPerspectiveLine& l) { l.set_point(3, GPoint(1e300, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = add_line({0, 100, 200, 300});
    l->set_line_width(2);
    render(*l, *graphics);
    const auto before = l->get_rendered_polygon();
    ASSERT_NE(before, nullptr);
    // Created after the good render, so an entry it finds comes from the edit or the failed
    // render.
    CrashLogRecorder log;
    c.spoil(*l);
    render(*l, *graphics);
    // Compares pointers: the very same shape object has to stay, not an equal one built again.
    EXPECT_EQ(l->get_rendered_polygon(), before);
    EXPECT_TRUE(log.has_tag("GPerspectiveLine"));
    core->remove_element(l);
  }
}

TEST_F(GPerspLineRender, ASnapshotWithoutChangeRebuildsNothing) {
  auto l = add_line({0, 100, 200, 300});
  l->set_line_width(2);
  render(*l, *graphics);
  const auto shape = l->get_rendered_polygon();
  render(*l, *graphics);
  // The same object again, so the second render did not build a new shape.
  EXPECT_EQ(l->get_rendered_polygon(), shape);
  l->set_point(3, GPoint(350, 0));
  EXPECT_TRUE(l->has_changed_since_render());
  // The display position is the rendered one: it stays at 300 after the edit and moves to 350 with
  // the next render.
  EXPECT_EQ(l->get_display_point(3), GPoint(300, 0));
  render(*l, *graphics);
  EXPECT_EQ(l->get_display_point(3), GPoint(350, 0));
}

}  // namespace gperspectiveline_render_test
