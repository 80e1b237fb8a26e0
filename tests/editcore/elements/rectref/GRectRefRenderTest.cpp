// The rectangle reference's drawing: the outline with and without label
// gaps, its diagnostic text, its colours, the grid and the guide lines of a
// dragged corner, and what a stroke that cannot be built leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/elements/ElementFixture.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/CrashLogRecorder.h"

namespace {

using GRectRefRender = ElementFixture;

// Renders a rectangle reference with fake graphics and examines the polygons, lines and colours
// recorded there. Rendering builds the outline, which outline_of fetches, and drawing then records
// the layers and lines for a given pass, so render has to run before draw. The recorded lists grow
// from call to call, and a test clears them before the draw it wants to judge. In the shared
// square, edge 0–1 is the width along x and edge 0–3 the height along y.
const std::array<GPoint, 4> kSquare{GPoint(0, 0), GPoint(400, 0), GPoint(400, 400), GPoint(0, 400)};

// Null when nothing has been rendered yet.
std::shared_ptr<FakeClipperDrawData> outline_of(const GRectRef& r) {
  return std::dynamic_pointer_cast<FakeClipperDrawData>(r.get_rendered_outline());
}

// Tells whether the stroke covers a point given in image units. Clipper works in integers, here
// 4096 to the image unit, so x = 200 becomes 819200.
bool inside(const ClipperLib::Paths& paths, double x, double y) {
  int winding = 0;
  for (const auto& path : paths) {
    const int w = ClipperLib::PointInPolygon(
        ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x * 4096), static_cast<ClipperLib::cInt>(y * 4096)), path);
    // Each path around the point flips the result, so a hole cancels its outer ring. The centre of
    // a closed outline lies within both rings and is not covered; a point on an edge lies within
    // the outer one alone. PointInPolygon gives -1 for a point exactly on the path, which counts
    // as within it.
    if (w != 0) winding ^= 1;
  }
  return winding != 0;
}

TEST_F(GRectRefRender, TheOutlineHasGapsForTheLabelsWithinTheirLines) {
  struct {
    const char* name;
    bool within, hide_sides;
    bool gap_h, gap_v;
    // The expected end of the diagnostic text; null means that the text must instead hold the
    // variant with label measurements.
    const char* text_end;
  } cases[] = {
      {"both within", true, false, true, true, nullptr},
      {"labels beside the lines", false, false, false, false, "within-computed[1]=0case-A"},
      {"both hidden", true, true, false, false, "case-A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rect(kSquare, 210, 297);
    r->set_line_width(6);
    r->set_label_placement(c.within ? 1 : 0);
    // Hidden labels need no gaps, even though their placement is still within the lines.
    if (c.hide_sides) r->set_edge_labels(false);
    render(*r, *graphics);
    const auto outline = outline_of(*r);
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->polygons.size(), 1u);
    const auto& p = outline->polygons[0];
    EXPECT_EQ(p.fill_layer, 1);
    EXPECT_EQ(p.border_layer, 2);
    EXPECT_DOUBLE_EQ(p.width, r->get_outline_width());
    // The middle of edge 0–1 and of edge 0–3, and two places always drawn.
    EXPECT_EQ(inside(p.paths, 200, 0), !c.gap_h);
    EXPECT_EQ(inside(p.paths, 0, 200), !c.gap_v);
    EXPECT_TRUE(inside(p.paths, 400, 200));
    EXPECT_TRUE(inside(p.paths, 0, 0));
    EXPECT_FALSE(inside(p.paths, 200, 200));
    // With position 0, rfind tests whether the text starts this way.
    EXPECT_EQ(p.label.rfind("GRectRef lineWidth=6 p[0]=0;0", 0), 0u) << p.label;
    if (c.text_end) {
      EXPECT_EQ(p.label.substr(p.label.size() - std::string(c.text_end).size()), c.text_end) << p.label;
    } else {
      EXPECT_NE(p.label.find(" case-B labelH-width:"), std::string::npos) << p.label;
    }
    core->remove_element(r);
  }
}

TEST_F(GRectRefRender, OnlyTheHeightLabelWithinDrawsTheWidthEdgeThrough) {
  // Edge 0–1 too short for its label, edge 0–3 long enough.
  auto r = add_rect({GPoint(0, 0), GPoint(30, 0), GPoint(30, 600), GPoint(0, 600)}, 210, 297);
  r->set_line_width(4);
  // These two asserts hold up the test: should the labels' measured sizes change so that both or
  // neither fit, the mixed case would no longer be covered.
  ASSERT_FALSE(r->is_label_within_line(0));
  ASSERT_TRUE(r->is_label_within_line(1));
  render(*r, *graphics);
  const auto& p = outline_of(*r)->polygons.at(0);
  EXPECT_TRUE(inside(p.paths, 15, 0));
  // The middle of the long edge falls in the label's gap, while y = 100 on the same edge is
  // outside it.
  EXPECT_FALSE(inside(p.paths, 0, 300));
  EXPECT_TRUE(inside(p.paths, 0, 100));
}

TEST_F(GRectRefRender, StrokeWidths) {
  struct {
    const char* name;
    double width;
    bool polygons;
    // The contour does not keep growing with the line: width 1 gives 0.3, but width 10 gives 1 and
    // not 3.
    double outline;
  } cases[] = {{"no line width: an empty outline", 0, false, 0}, {"thin", 1, true, 0.3}, {"thick", 10, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rect(kSquare, 210, 297);
    r->set_line_width(c.width);
    render(*r, *graphics);
    const auto outline = outline_of(*r);
    ASSERT_NE(outline, nullptr);
    // Even without a line width one polygon is recorded, with no paths in it, so at(0) holds for
    // all three cases.
    EXPECT_EQ(!outline->polygons.at(0).paths.empty(), c.polygons);
    EXPECT_DOUBLE_EQ(outline->polygons.at(0).width, c.outline);
    core->remove_element(r);
  }
}

// A stroke far wider than the image still has round ends of a few hundred
// points, not of one for every 40 Clipper units of its width.
TEST_F(GRectRefRender, AVeryWideStrokeHasFewPoints) {
  auto r = add_rect(kSquare, 210, 297);
  // Times 4096 this is about 4.1e11 Clipper units, so a point for every 40 of them would run into
  // billions.
  r->set_line_width(1e8);
  render(*r, *graphics);
  const auto outline = outline_of(*r);
  ASSERT_NE(outline, nullptr);
  ASSERT_EQ(outline->polygons.size(), 1u);
  size_t points = 0;
  for (const auto& path : outline->polygons[0].paths) points += path.size();
  // Guards against passing with a stroke that was not built at all.
  EXPECT_GT(points, 0u);
  EXPECT_LT(points, 5000u);
}

// A stroke or a corner that cannot be held in the polygon library's integers
// builds nothing: the previous outline stays, and nothing is undefined.
TEST_F(GRectRefRender, AnUnbuildableRenderKeepsThePreviousOutline) {
  struct {
    const char* name;
    // Both ways of failing are covered: values that are not finite, and finite ones too large once
    // scaled to Clipper's integers. Converting either kind to an integer is undefined in C++, so
    // they have to be caught before the conversion.
    std::function<void(GRectRef&)> spoil;
  } cases[] = {
      {"NaN line width", [](GRectRef& r) { r.set_line_width(std::numeric_limits<double>::quiet_NaN()); }},
      {"infinite magnification",
       [](GRectRef& r) { r.set_line_width_magnification(std::numeric_limits<double>::infinity()); }},
      {"NaN corner", [](GRectRef& r) { r.set_point(2, GPoint(std::numeric_limits<double>::quiet_NaN(), 0)); }},
      {"corner beyond the integers", [](GRectRef& r) { r.set_point(1, GPoint(1e300, 0)); }},
      {"line width beyond the integers", [](GRectRef& r) { r.set_line_width(1e64); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rect(kSquare, 210, 297);
    r->set_line_width(4);
    render(*r, *graphics);
    // A good render comes first, so that there is an outline to keep.
    const auto before = r->get_rendered_outline();
    ASSERT_NE(before, nullptr);
    const size_t made = graphics->made.size();
    c.spoil(*r);
    render(*r, *graphics);
    // The same pointer, not merely an equal outline; the count below shows that no new draw data
    // was made and dropped either.
    EXPECT_EQ(r->get_rendered_outline(), before);
    EXPECT_EQ(graphics->made.size(), made);
    core->remove_element(r);
  }
}

TEST_F(GRectRefRender, DrawingColoursAndParts) {
  auto r = add_rect(kSquare, 210, 297);
  r->set_line_width(4);
  r->set_color(ElementColor::from_index(2));
  render(*r, *graphics);
  r->draw(*graphics, 0);
  const auto outline = outline_of(*r);
  // Fill first, then border, the order in which the layers are laid over each other.
  EXPECT_EQ(outline->drawn_layers, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(outline->layer_colors[1], r->get_color().to_rgba(false, 0, false));
  EXPECT_EQ(outline->layer_colors[2], r->get_color().to_rgba(true, 0, false));
  // In the magnifier pass of an inactive element the editor's display level
  // (1 by default) shows the line without its contour.
  outline->drawn_layers.clear();
  r->draw(*graphics, 2);
  EXPECT_EQ(outline->drawn_layers, (std::vector<int32_t>{1}));
}

// Whether the grid is drawn, by visibility, activity, and the creating and magnifier passes.
TEST_F(GRectRefRender, WhenTheGridIsDrawn) {
  struct {
    const char* name;
    GRectRef::GridVisibility visibility;
    GRectRef::GridMode mode;
    bool active;
    // 1 is the pass of an element being created, 2 the magnifier pass. Creating stands in for
    // being active, but it does not override a visibility of never.
    uint64_t flags;
    bool grid;
  } cases[] = {
      {"if active, inactive", GRectRef::grid_if_active, GRectRef::grid_subdivisions, false, 0, false},
      {"if active, active", GRectRef::grid_if_active, GRectRef::grid_subdivisions, true, 0, true},
      {"active in the magnifier", GRectRef::grid_if_active, GRectRef::grid_subdivisions, true, 2, false},
      {"always, inactive", GRectRef::grid_always, GRectRef::grid_subdivisions, false, 0, true},
      {"being created", GRectRef::grid_if_active, GRectRef::grid_subdivisions, false, 1, true},
      {"never, being created", GRectRef::grid_never, GRectRef::grid_subdivisions, false, 1, false},
      {"mode none", GRectRef::grid_always, GRectRef::grid_none, true, 0, false},
      {"fixed size draws subdivisions", GRectRef::grid_always, GRectRef::grid_fixed_size, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rect(kSquare, 210, 297);
    r->set_grid_visibility(c.visibility);
    r->set_grid_mode(c.mode);
    r->set_active(c.active);
    render(*r, *graphics);
    graphics->lines.clear();
    r->draw(*graphics, c.flags);
    // No corner is being dragged, so there are no guide lines and any recorded line belongs to the
    // grid.
    EXPECT_EQ(!graphics->lines.empty(), c.grid);
    core->remove_element(r);
  }
}

TEST_F(GRectRefRender, TheGridDividesTheSidesByItsCounts) {
  auto r = add_rect(kSquare, 210, 297);
  r->set_grid_visibility(GRectRef::grid_always);
  // Zero rows leaves out the lines parallel to the width, so that what remains can be checked by x
  // alone.
  r->set_v_subdivisions(0);
  r->set_h_subdivisions(3);
  render(*r, *graphics);
  graphics->lines.clear();
  r->draw(*graphics, 0);
  ASSERT_EQ(graphics->lines.size(), 1u);
  const auto& points = graphics->lines[0].points;
  ASSERT_FALSE(points.empty());
  // Only lines parallel to the height side, at thirds of the width.
  std::set<long> xs;
  // The points come in pairs, the two ends of one segment, hence the step of 2.
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    EXPECT_NEAR(points[i].x, points[i + 1].x, 1e-6);
    // Tripling turns thirds into whole numbers: 133.33 becomes 400 and 266.67 becomes 800.
    // Rounding then takes away the floating-point error, so that the set can be searched exactly.
    xs.insert(std::lround(points[i].x * 3));
  }
  // 1200 is the far side at x = 400. A line at x = 0 would pass the check below but is not
  // demanded.
  EXPECT_TRUE(xs.count(400) && xs.count(800) && xs.count(1200));
  for (long x : xs) EXPECT_EQ(x % 400, 0);
}

TEST_F(GRectRefRender, ADraggedCornerShowsItsEdgesExtendedInTheMagnifier) {
  auto r = add_rect(kSquare, 210, 297);
  r->set_active(true);
  render(*r, *graphics);
  Interaction_DragPoint& drag = r->get_corner_drag(2);
  Touch t;
  t.id = 1;
  t.image_position = GPoint(400, 400);
  t.graphics = graphics.get();
  // The drag is driven by hand, without the core's dispatch, so it is given its core before the
  // touch.
  drag.setEditCore(core.get());
  drag.touchDown(t);
  drag.activate();
  ASSERT_EQ(drag.get_state(), InteractionState::Active);
  graphics->lines.clear();
  r->draw(*graphics, 2);
  std::vector<GPoint> white;
  for (const auto& l : graphics->lines)
    if (l.argb == 0xFFFFFFFFu) white.insert(white.end(), l.points.begin(), l.points.end());
  // Both edges that meet at corner 2 are lengthened by their own length at either end: edge 1–2
  // runs from y = 0 to 400 and is drawn from -400 to 800.
  EXPECT_EQ(white, (std::vector<GPoint>{GPoint(400, -400), GPoint(400, 800), GPoint(-400, 400), GPoint(800, 400)}));
  graphics->lines.clear();
  r->draw(*graphics, 0);
  // The drag is still active here, so the missing white lines are due to the pass and not to its
  // end.
  for (const auto& l : graphics->lines) EXPECT_NE(l.argb, 0xFFFFFFFFu);
  drag.deactivate();
}

}  // namespace
