// The measured rectangle's drawing: the band with its contour, the label
// gaps, the inset fill, discs for rectangles that cannot be drawn (corners
// on one point, across the horizon, or mapped nowhere), the guide lines of
// a dragged corner and the drawing of the parts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/elements/rectangle/RectangleFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/support/FakeClipperDrawData.h"

namespace g_rectangle_render_test {

using GRectangleRender = RectangleFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Even-odd test: a path that holds the point flips n, so a point inside both the outer and the
// inner outline of a ring counts twice and is not covered. Coordinates are scaled by 4096 to the
// integers of the paths. PointInPolygon gives -1 on an outline, which counts as inside.
bool covers(const ClipperLib::Paths& paths, const GPoint& p) {
  int n = 0;
  const ClipperLib::IntPoint q(static_cast<ClipperLib::cInt>(p.x * 4096), static_cast<ClipperLib::cInt>(p.y * 4096));
  for (const auto& path : paths)
    if (ClipperLib::PointInPolygon(q, path) != 0) n ^= 1;
  return n != 0;
}

std::shared_ptr<FakeClipperDrawData> drawn(const GRectangle& r) {
  return std::dynamic_pointer_cast<FakeClipperDrawData>(r.get_draw_data());
}

// The polygons given for the part, or null.
const FakeClipperDrawData::Polygons* part(const FakeClipperDrawData& d, int32_t n) {
  // The first match wins. The result points into d, so it outlives the temporary pointer from
  // drawn() only because the rectangle still holds the same draw data.
  for (const auto& p : d.polygons)
    if (p.fill_layer == n) return &p;
  return nullptr;
}

TEST_F(GRectangleRender, BandContourAndFill) {
  auto r = add_rectangle(GPoint(0, 0), GPoint(400, 300));
  // Half the width lies on either side of the geometry, so the band of side 0-1 spans y = -2 to 2;
  // the probes below sit at 1.9 and 2.1.
  r->set_line_width(4);
  r->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 200, 10, 10));
  r->set_show_edge_lengths(false);
  render(*r, *graphics);
  ASSERT_TRUE(r->is_geometry_drawable());
  const auto d = drawn(*r);
  ASSERT_NE(d, nullptr);
  const auto* band = part(*d, 1);
  const auto* fill = part(*d, 3);
  ASSERT_NE(band, nullptr);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(band->label, "GRectangle:paths");
  EXPECT_EQ(band->border_layer, 2);
  EXPECT_EQ(band->width, r->get_outline_width());
  EXPECT_EQ(fill->label, "GRectangle:bkg");
  EXPECT_EQ(fill->border_layer, 4);
  EXPECT_EQ(fill->width, 0);
  // Both side labels hidden: one closed ring, 4 wide, on every side.
  for (const GPoint& p : {GPoint(200, 1.9), GPoint(1.9, 150), GPoint(200, 298.1), GPoint(398.1, 150)})
    EXPECT_TRUE(covers(band->paths, p)) << p.x << "," << p.y;
  EXPECT_FALSE(covers(band->paths, GPoint(200, 2.1)));
  // The fill starts inside the band and its contour: half the line width plus the outline width, 2
  // + 1 = 3 for a contour 1 wide. The probes then lie at 3.05 and 2.95.
  const double inset = 2 + r->get_outline_width();
  EXPECT_TRUE(covers(fill->paths, GPoint(200, inset + 0.05)));
  EXPECT_FALSE(covers(fill->paths, GPoint(200, inset - 0.05)));
  d->drawn_layers.clear();
  r->draw(*graphics, 0);
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(d->layer_colors[3], r->get_fill_rgba(0, false));
}

TEST_F(GRectangleRender, SideLabelsCutTheBandWhereTheyFit) {
  // The gap flags tell whether the middle of side 0-1 and of side 0-3 is bare. A rectangle 400 by
  // 20 has room for a label on side 0-1 but not on side 0-3, so only the first is cut.
  struct {
    const char* name;
    GPoint c2;
    bool within_line;
    bool gap_on_01, gap_on_03;
  } cases[] = {
      {"both sides long", GPoint(400, 300), true, true, true},
      {"a short side keeps its band", GPoint(400, 20), true, true, false},
      {"labels beside the line", GPoint(400, 300), false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rectangle(GPoint(0, 0), c.c2);
    r->set_line_width(4);
    r->set_labels_within_line(c.within_line);
    render(*r, *graphics);
    const auto* band = part(*drawn(*r), 1);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(!covers(band->paths, GPoint(c.c2.x / 2, 0)), c.gap_on_01);
    EXPECT_EQ(!covers(band->paths, GPoint(0, c.c2.y / 2)), c.gap_on_03);
    // The far sides are never cut.
    EXPECT_TRUE(covers(band->paths, GPoint(c.c2.x / 2, c.c2.y)));
    EXPECT_TRUE(covers(band->paths, GPoint(c.c2.x, c.c2.y / 2)));
  }
}

TEST_F(GRectangleRender, AFillTheInsetWouldSwallowIsNotMade) {
  struct {
    const char* name;
    GPoint c2;
    bool fill;
  } cases[] = {
      {"wide", GPoint(100, 100), true},
      // Diagonals of √32 ≈ 5.66 against 2 × (2 + 1).
      {"diagonals below the inset", GPoint(4, 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rectangle(GPoint(0, 0), c.c2);
    r->set_line_width(4);
    // The limit of 6 in the cases is twice the sum of half the line width and this outline width,
    // so another default would make them test something else.
    ASSERT_EQ(r->get_outline_width(), 1);
    r->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 200, 10, 10));
    render(*r, *graphics);
    EXPECT_EQ(part(*drawn(*r), 3) != nullptr, c.fill);
  }
}

TEST_F(GRectangleRender, RectanglesThatCannotBeDrawnShowDiscs) {
  auto reference = add_perspective();
  const PlaneTransform& t = reference->transform;
  const PlaneTransform::ImageLine h = t.horizon_line();
  const GPoint inside(100, 80);
  const GVector n(-h.direction.y, h.direction.x);
  // Beyond the horizon, seen from the reference.
  const double side = t.depth_at(inside + n) > t.depth_at(inside) ? -1 : 1;
  // Depth is zero on the horizon and taken as positive at the inside point. The step goes the way
  // depth falls and so ends on the far side; the assertion after it makes sure that the signs
  // differ.
  const GPoint beyond = h.point + n * (side * 200);
  ASSERT_LT(t.depth_at(inside) * t.depth_at(beyond), 0);
  struct {
    const char* name;
    GPoint c0, c2;
    double line_width;
    int32_t reference;
    int discs;
    double radius;
  } cases[] = {
      {"no width", GPoint(10, 10), GPoint(10, 50), 3, 0, 4, 6},
      {"a point and no line", GPoint(10, 10), GPoint(10, 10), 0, 0, 4, 8},
      {"across the horizon", inside, beyond, 3, reference->get_id(), 4, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = add_rectangle(c.c0, c.c2, 0, c.reference);
    r->set_line_width(c.line_width);
    render(*r, *graphics);
    EXPECT_FALSE(r->is_geometry_drawable());
    const auto d = drawn(*r);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(static_cast<int>(d->polygons.size()), c.discs);
    for (int i = 0; i < c.discs; ++i) {
      const auto& disc = d->polygons[static_cast<size_t>(i)];
      EXPECT_EQ(disc.label, "GRectangle(illegal)");
      EXPECT_EQ(disc.fill_layer, 2 * i + 1);
      EXPECT_EQ(disc.border_layer, 2 * i + 2);
      ASSERT_EQ(disc.paths.size(), 1u);
      EXPECT_EQ(disc.paths[0].size(), 27u);
      const GPoint corner = r->get_corners()[static_cast<size_t>(i)];
      // The outline starts straight to the right of the corner, so its first point gives the
      // radius: for a corner at x = 10 and a radius of 6 it lies at 16, stored as 65536.
      EXPECT_NEAR(disc.paths[0][0].X / 4096.0, corner.x + c.radius, 1e-3);
    }
    // Neither rendered nor drawn: the labels have no text of their own.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r->get_label_dimension(i)->get_drawn_text().empty()) << i;
    d->drawn_layers.clear();
    r->draw(*graphics, 0);
    EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
  // A drawable rectangle renders its side labels.
  auto r = add_rectangle(GPoint(60, 50), GPoint(120, 100), 0, reference->get_id());
  render(*r, *graphics);
  EXPECT_TRUE(r->is_geometry_drawable());
  EXPECT_FALSE(r->get_label_dimension(0)->get_drawn_text().empty());
}

TEST_F(GRectangleRender, CornersMappedNowhereGetNoDiscAndNoLabels) {
  auto reference = add_perspective();
  auto r = add_rectangle(GPoint(60, 50), GPoint(120, 100), 0, reference->get_id());
  reference->transform.to_plane.m.fill(kNaN);
  reference->transform.to_image.m.fill(kNaN);
  // The matrices were overwritten in place, so the rectangle learns of it through this notice.
  // Corners 0 and 2 are kept as image points and survive; 1 and 3 pass through the plane and are
  // lost.
  core->notify_reference_changed(reference->get_id());
  ASSERT_TRUE(std::isnan(r->get_corners()[1].x));
  render(*r, *graphics);
  EXPECT_FALSE(r->is_geometry_drawable());
  const auto d = drawn(*r);
  ASSERT_NE(d, nullptr);
  // Discs at corners 0 and 2 only.
  ASSERT_EQ(d->polygons.size(), 2u);
  EXPECT_EQ(d->polygons[0].fill_layer, 1);
  // A disc left out does not shift the others: corner 2 keeps fill layer 2 × 2 + 1 = 5.
  EXPECT_EQ(d->polygons[1].fill_layer, 5);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(r->get_label_dimension(i)->get_drawn_text().empty()) << i;
}

TEST_F(GRectangleRender, ADraggedCornerShowsItsSidesExtended) {
  auto r = add_rectangle(GPoint(0, 0), GPoint(100, 50));
  core->activateGElement(r->get_id());
  render(*r, *graphics);
  Interaction_DragPoint& drag = r->get_corner_drag(2);
  Touch t;
  t.id = 3;
  t.graphics = graphics.get();
  t.image_position = GPoint(100, 50);
  drag.touchDown(t);
  drag.activate();
  ASSERT_EQ(drag.get_state(), InteractionState::Active);
  graphics->polylines.clear();
  // The second argument decides too: with 2 the guide lines are drawn, with 0 below they are not,
  // though the drag is still active.
  r->draw(*graphics, 2);
  ASSERT_EQ(graphics->polylines.size(), 2u);
  // Side 1-2 and side 3-2, each three times its length.
  EXPECT_EQ(graphics->polylines[0].points, (std::vector<GPoint>{GPoint(100, -50), GPoint(100, 100)}));
  // Side 3-2 is 100 long and gains 100 at both ends, so x runs from -100 to 200; side 1-2 above
  // gains 50 at both.
  EXPECT_EQ(graphics->polylines[1].points, (std::vector<GPoint>{GPoint(-100, 50), GPoint(200, 50)}));
  EXPECT_EQ(graphics->polylines[0].argb, 0xFFFFFFFFu);
  graphics->polylines.clear();
  r->draw(*graphics, 0);
  EXPECT_TRUE(graphics->polylines.empty());
  t.image_position = GPoint(100, 50);
  drag.touchUp(t);
}

TEST_F(GRectangleRender, AVeryWideLineIsBuiltWithFewPoints) {
  auto r = add_rectangle(GPoint(0, 0), GPoint(100, 50));
  r->set_line_width(1e9);
  render(*r, *graphics);
  const auto* band = part(*drawn(*r), 1);
  ASSERT_NE(band, nullptr);
  size_t points = 0;
  for (const auto& path : band->paths) points += path.size();
  EXPECT_GT(points, 0u);
  EXPECT_LT(points, 5000u);
  // One beyond what Clipper's integers hold builds no band.
  auto beyond = add_rectangle(GPoint(0, 0), GPoint(100, 50));
  // The band reaches half of this to either side, 5e15 × 4096 ≈ 2e19, more than a signed 64-bit
  // integer holds (about 9.2e18).
  beyond->set_line_width(1e16);
  render(*beyond, *graphics);
  EXPECT_FALSE(beyond->is_geometry_drawable());
}

TEST_F(GRectangleRender, OnlyAChangedRectangleIsBuiltAgain) {
  auto r = add_rectangle(GPoint(0, 0), GPoint(100, 50));
  render(*r, *graphics);
  // Held to the end, so the old data stays alive and new data cannot come to lie at the same
  // address; comparing pointers thus tells whether it was built again.
  const auto first = r->get_draw_data();
  EXPECT_FALSE(r->has_changed_since_render());
  render(*r, *graphics);
  EXPECT_EQ(r->get_draw_data(), first);
  r->move_point(2, false, GPoint(120, 60));
  EXPECT_TRUE(r->has_changed_since_render());
  render(*r, *graphics);
  EXPECT_NE(r->get_draw_data(), first);
  EXPECT_EQ(r->get_display_point(2), GPoint(120, 60));
}

}  // namespace g_rectangle_render_test
