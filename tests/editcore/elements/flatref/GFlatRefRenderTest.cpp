/*
 * Checks what a flat reference draws, using draw data and graphics that record instead of
 * painting. The bar's polygons are built by render() from a snapshot, while layer colours, the
 * grid and the drag cross are recorded during a later draw(). The recorded lines pile up in one
 * graphics object per test, so a test clears them just before the call it looks at. The plane grid
 * routine is also called directly, with corners that need no document.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <memory>
#include <vector>

#include "editcore/elements/flatref/FlatRefFixture.h"
#include "editcore/elements/flatref/GFlatRefRenderData.h"
#include "editcore/elements/flatref/PlaneGrid.h"
#include "editcore/geometry/PlaneTransform.h"
#include "editcore/input/Touch.h"
#include "editcore/support/FakeClipperDrawData.h"

namespace {

// Renders a snapshot of r and takes the results back; the bar's draw data or null.
std::shared_ptr<FakeClipperDrawData> render(GFlatRef& r, LineGraphics& graphics) {
  // The order matters: the snapshot is made from r, rendering works on that snapshot, and only
  // take_render_results brings the bar's draw data back to r, where the last line reads it. The
  // cast gives null for a missing bar and also for draw data that is not the recording kind.
  std::shared_ptr<GElementRenderData> data = r.create_render_data();
  r.renderGraphics(graphics, data, false);
  r.take_render_results(data);
  return std::dynamic_pointer_cast<FakeClipperDrawData>(r.get_bar_draw_data());
}

// The x extents of the paths of one polygon record, in image units.
std::vector<std::pair<double, double>> x_extents(const ClipperLib::Paths& paths) {
  std::vector<std::pair<double, double>> out;
  for (const auto& path : paths) {
    // The bounds start the wrong way round so that the first point replaces both; a path without
    // points would keep them and match no expected extent.
    double lo = 1e300, hi = -1e300;
    for (const auto& p : path) {
      // Clipper works on integer coordinates; dividing by the scale turns them back into image
      // units.
      lo = std::min(lo, p.X / ClipperDrawData::kScale);
      hi = std::max(hi, p.X / ClipperDrawData::kScale);
    }
    // Two decimals let thirds and ninths be compared exactly: 22.2222 becomes 2222 / 100, the same
    // double as the literal 22.22.
    out.emplace_back(std::round(lo * 100) / 100, std::round(hi * 100) / 100);
  }
  return out;
}

using FlatRefRender = FlatRefFixture;

TEST_F(FlatRefRender, BlocksCoverEveryOtherSubdivision) {
  // A subdivision is 100 / n units long and the blocks fill numbers 0, 2, 4 and so on. With n =
  // 4.5 it is 22.22 long, so the third block starts at 88.89 and is cut off at the bar's end, 100.
  const struct {
    double n;
    std::vector<std::pair<double, double>> blocks;
  } cases[] = {
      {5, {{0, 20}, {40, 60}, {80, 100}}},
      {4.5, {{0, 22.22}, {44.44, 66.67}, {88.89, 100}}},
      {1, {{0, 100}}},
  };
  for (const auto& c : cases) {
    auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
    r->set_subdiv_fixed_number(c.n);
    auto bar = render(*r, *graphics);
    ASSERT_NE(bar, nullptr) << c.n;
    ASSERT_EQ(bar->polygons.size(), 2u);
    EXPECT_EQ(bar->polygons[0].fill_layer, 3);
    EXPECT_EQ(bar->polygons[0].label, "GFlatRef:fgr-blocks");
    EXPECT_EQ(x_extents(bar->polygons[0].paths), c.blocks) << c.n;
    // The whole bar in layer 1 with its border ring in layer 2.
    EXPECT_EQ(bar->polygons[1].fill_layer, 1);
    EXPECT_EQ(bar->polygons[1].border_layer, 2);
    EXPECT_EQ(bar->polygons[1].join_type, 1);
    EXPECT_EQ(bar->polygons[1].width, r->get_outline_width());
    EXPECT_EQ(x_extents(bar->polygons[1].paths), (std::vector<std::pair<double, double>>{{0, 100}}));
  }
}

TEST_F(FlatRefRender, ABarTooShortDrawsNothingButItsLabels) {
  // Ends exactly 0.1 apart still count as too short, as do ends that coincide and an end that is
  // not a number.
  for (const GPoint& b : {GPoint(0.1, 0), GPoint(0, 0), GPoint(NAN, 0)}) {
    auto r = add_flatref(GPoint(0, 0), b, 500);
    EXPECT_EQ(render(*r, *graphics), nullptr);
    graphics->lines.clear();
    // Flag 1 asks for the grid even on an inactive reference, so it is the short bar that keeps
    // the lines empty here, not a missing flag.
    r->draw(*graphics, 1);
    EXPECT_TRUE(graphics->lines.empty());  // no grid either
  }
}

TEST_F(FlatRefRender, LayerColours) {
  const ElementColor main = ElementColor::from_rgba(200, 30, 30, 255);
  // border_color counts only where border is true; the empty colour in the other rows is never
  // set.
  const struct {
    const char* name;
    bool secondary, border;
    ElementColor border_color;
    bool border_drawn;
  } cases[] = {
      {"automatic", false, false, {}, true},
      {"chosen secondary", true, false, {}, true},
      {"chosen border", false, true, ElementColor::from_rgba(0, 0, 255, 255), true},
      {"clear border", false, true, ElementColor::from_rgba(0, 0, 255, 0), false},
  };
  for (const auto& c : cases) {
    auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
    r->set_color(main);
    if (c.secondary) r->set_secondary_color(ElementColor::from_rgba(0, 200, 0, 255));
    if (c.border) r->set_border_color(c.border_color);
    auto bar = render(*r, *graphics);
    ASSERT_NE(bar, nullptr);
    // bar is the object that r draws with, so the colours and layers used by this draw can be read
    // from it afterwards.
    r->draw(*graphics, 0);
    EXPECT_EQ(bar->layer_colors.at(3), main.to_rgba(false, 0, false)) << c.name;
    // Without a secondary colour, layer 1 falls back to the main colour converted with the first
    // argument true, unlike the blocks in layer 3, which use false.
    EXPECT_EQ(bar->layer_colors.at(1), c.secondary ? ElementColor::from_rgba(0, 200, 0, 255).to_rgba(false, 0, false)
                                                   : main.to_rgba(true, 0, false))
        << c.name;
    // A border colour with alpha 0 has to leave layer 2 out of the drawing altogether, so the
    // drawn layers are counted instead of comparing a colour.
    const bool drew_border = std::count(bar->drawn_layers.begin(), bar->drawn_layers.end(), 2) > 0;
    EXPECT_EQ(drew_border, c.border_drawn) << c.name;
    // at() throws for a missing key, so the colour of layer 2 is looked up only where the border
    // is drawn.
    if (c.border_drawn)
      EXPECT_EQ(bar->layer_colors.at(2), c.border ? c.border_color.to_rgba(false, 0, false) : main.to_rgba(true, 0, false))
          << c.name;
  }
}

TEST_F(FlatRefRender, TheGridShowsByFlagsAndActivity) {
  // Flag 1 forces the grid on, and flag 2 hides the one an active reference shows by itself. With
  // both set (3), flag 1 wins.
  const struct {
    bool active;
    uint64_t flags;
    bool grid;
  } cases[] = {
      {false, 0, false}, {false, 1, true}, {false, 2, false}, {true, 0, true}, {true, 2, false}, {true, 3, true},
  };
  for (const auto& c : cases) {
    auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
    r->set_active(c.active);
    graphics->lines.clear();
    r->draw(*graphics, c.flags);
    EXPECT_EQ(!graphics->lines.empty(), c.grid) << c.active << " " << c.flags;
  }
}

TEST_F(FlatRefRender, TheGridCellsAreOneWholeSubdivision) {
  // 2.5 subdivisions over 100 units: the grid square has 2 cells of 40 per side.
  auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
  // A subdivision is 100 / 2.5 = 40 units; only the 2 whole ones count, so the square's side is
  // 80. Five squares before the start give -400, and six from the start give 480.
  r->set_subdiv_fixed_number(2.5);
  graphics->lines.clear();
  r->draw_grid(*graphics, 0);
  ASSERT_EQ(graphics->lines.size(), 1u);
  EXPECT_EQ(graphics->lines[0].argb, r->get_color().to_rgba(false, 0, false));
  std::set<double> xs;
  // Rounding merges points of the same grid line. It also keeps a value just under a multiple of
  // 40 from leaving a remainder near 40 in the check below.
  for (const GPoint& p : graphics->lines[0].points) xs.insert(std::round(p.x * 1e6) / 1e6);
  // The lines across the bar lie every 40 units, from 5 squares before to 6 after.
  EXPECT_EQ(*xs.begin(), -400);
  EXPECT_EQ(*xs.rbegin(), 480);
  for (double x : xs) EXPECT_NEAR(std::fmod(x + 400, 40), 0, 1e-6) << x;

  // Fewer than one whole subdivision: no grid, and the routine never gets a count of 0.
  r->set_subdiv_fixed_number(0.5);
  graphics->lines.clear();
  r->draw_grid(*graphics, 0);
  EXPECT_TRUE(graphics->lines.empty());
}

TEST(PlaneGrid, LinesStopAtTheHorizonAndBadInputDrawsNothing) {
  LineGraphics graphics;
  // A square seen steeply: the far side is much shorter, so the plane has a horizon nearby.
  draw_plane_grid(graphics, {GPoint(0, 100), GPoint(100, 100), GPoint(60, 60), GPoint(40, 60)}, 2, 2, 0xFF00FF00u);
  ASSERT_EQ(graphics.lines.size(), 1u);
  for (const GPoint& p : graphics.lines[0].points) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_GT(p.y, 50);  // the sides meet on the horizon at y = 50
  }
  graphics.lines.clear();
  // Three kinds of bad input follow: a corner that is not a number, cell counts of 0 and -1, and
  // four corners in one point. The lines are not cleared in between, so one loop covers all three
  // calls.
  draw_plane_grid(graphics, {GPoint(0, 0), GPoint(NAN, 0), GPoint(1, 1), GPoint(0, 1)}, 2, 2, 0xFFFFFFFFu);
  draw_plane_grid(graphics, {GPoint(0, 0), GPoint(1, 0), GPoint(1, 1), GPoint(0, 1)}, 0, -1, 0xFFFFFFFFu);
  draw_plane_grid(graphics, {GPoint(0, 0), GPoint(0, 0), GPoint(0, 0), GPoint(0, 0)}, 2, 2, 0xFFFFFFFFu);
  for (const auto& l : graphics.lines)
    for (const GPoint& p : l.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(FlatRefRender, ADraggedEndShowsAWhiteCrossAlongTheBar) {
  auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
  r->set_active(true);
  // The result is not needed; the call gives r its bar before it is drawn.
  render(*r, *graphics);
  Touch t;
  t.id = 3;
  t.image_position = GPoint(100, 0);
  t.graphics = graphics.get();
  Interaction_DragPoint& drag = r->get_drag_point(1);
  // The interaction is driven by hand, without the core's dispatch, so it gets its core before the
  // touch arrives.
  drag.setEditCore(core.get());
  drag.touchDown(t);
  drag.activate();
  ASSERT_EQ(drag.get_state(), InteractionState::Active);
  graphics->lines.clear();
  // Flag 2 hides the grid of the active reference, which leaves the cross as the only record.
  r->draw(*graphics, 2);
  ASSERT_EQ(graphics->lines.size(), 1u);
  EXPECT_EQ(graphics->lines[0].argb, 0xFFFFFFFFu);
  // Points come in pairs, one segment each. Both segments are centred on the dragged end (100, 0)
  // and reach 100 units each way, first along the bar and then across it.
  const std::vector<GPoint> cross = {{200, 0}, {0, 0}, {100, -100}, {100, 100}};
  ASSERT_EQ(graphics->lines[0].points.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(graphics->lines[0].points[i].x, cross[i].x, 1e-9) << i;
    EXPECT_NEAR(graphics->lines[0].points[i].y, cross[i].y, 1e-9) << i;
  }
  // Ends the drag while the reference, the graphics and the core still exist.
  drag.deactivate();
}

}  // namespace
