// The dimension string's rendering and style: the one united polygon set of
// strokes and marks, what a plane that maps to no finite point leaves, the
// colours, guide lines and toggle crosses drawn, and the style setters.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/elements/dimstring/DimStringFixture.h"
#include "editcore/elements/dimstring/GChainRenderData.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/FakeClipperDrawData.h"

namespace dimstring_render_test {

using GDimStringRender = DimStringFixture;

// A horizontal base line of length 400 at y = 200. The probe points in the tests are chosen
// relative to it.
const GPoint kP0(100, 200), kP1(500, 200);

// The paths hold fixed-point coordinates scaled by 4096, so x = 100 is looked up as 409600.
// Flipping `winding` for each path that contains the point gives the even-odd rule: a point within
// an outline and also within its hole counts as outside. A point on an edge counts as lying in
// that path.
bool inside(const ClipperLib::Paths& paths, double x, double y) {
  const ClipperLib::IntPoint p(static_cast<ClipperLib::cInt>(x * 4096), static_cast<ClipperLib::cInt>(y * 4096));
  int winding = 0;
  for (const auto& path : paths)
    if (ClipperLib::PointInPolygon(p, path) != 0) winding ^= 1;
  return winding != 0;
}

// Gives null when there is no render cache or it is of another type, so callers check it before
// use.
std::shared_ptr<FakeClipperDrawData> drawn(const GDimString& s) {
  return std::dynamic_pointer_cast<FakeClipperDrawData>(s.get_render_cache());
}

TEST_F(GDimStringRender, StrokesAndMarksBecomeOnePolygonSet) {
  // Line width 2, tick 3 and mark 4 line widths, origin diamond 3.
  struct {
    // The tick probe (106, 194) is 6 away from the marker crossing in both directions, which is 3
    // line widths of 2. The marker line runs from y = 170 to 215, so (100, 180) lies on it but
    // clear of the chain.
    const char* name;
    bool cumulative, marks;
    GPoint probe;
    bool filled;
  } cases[] = {
      {"segment line", false, true, GPoint(300, 200), true},
      {"marker line beyond the chain", false, true, GPoint(100, 180), true},
      {"tick at a segment end", false, true, GPoint(106, 194), true},
      {"no tick without marks", false, false, GPoint(106, 194), false},
      {"arrowhead before a cumulative end", true, true, GPoint(494, 203), true},
      {"cumulative line stops before its arrowhead", true, true, GPoint(489, 203.5), false},
      {"cumulative line runs to the crossing without marks", true, false, GPoint(495, 200), true},
      {"origin diamond", true, true, GPoint(104, 198), true},
      {"nothing off the lines", false, true, GPoint(300, 230), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1, c.cumulative);
    s->set_show_marks(c.marks);
    render(*s, *graphics);
    const auto d = drawn(*s);
    ASSERT_NE(d, nullptr);
    // Strokes and marks have to arrive united as one entry, not as one entry for each shape.
    ASSERT_EQ(d->polygons.size(), 1u);
    const auto& p = d->polygons[0];
    EXPECT_EQ(p.fill_layer, 1);
    EXPECT_EQ(p.border_layer, 2);
    EXPECT_EQ(p.label, "GDimString");
    EXPECT_EQ(p.join_type, 1);
    EXPECT_DOUBLE_EQ(p.width, s->get_outline_width());
    EXPECT_EQ(inside(p.paths, c.probe.x, c.probe.y), c.filled);
    core->remove_element(s);
  }
}

TEST_F(GDimStringRender, PointsThatAreNotFiniteOrTooFarAreLeftOut) {
  struct {
    const char* name;
    std::function<void(DimStringFixture&, OpenDimString&)> set_up;
  } cases[] = {
      {"a plane that maps to NaN",
       [](DimStringFixture& f, OpenDimString& s) {
         auto ref = f.add_perspective(false);
         // Zeroed matrices leave no usable projection, so the mapped points are not finite.
         ref->transform.to_plane.m.fill(0);
         ref->transform.to_image.m.fill(0);
         s.set_reference_id(ref->get_id());
       }},
      {"ends beyond the fixed-point range",
       [](DimStringFixture&, OpenDimString& s) {
         // Scaled by 4096, 1e17 becomes about 4.1e20, while a signed 64-bit coordinate ends near
         // 9.2e18.
         s.set_point(0, GPoint(1e17, 200));
         s.set_point(1, GPoint(3e17, 200));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1, true, {0.5});
    c.set_up(*this, *s);
    render(*s, *graphics);
    // Drawing nothing at all is accepted too. Whatever is drawn has to stay below the largest
    // coordinate Clipper can work with.
    if (const auto d = drawn(*s))
      for (const auto& p : d->polygons)
        for (const auto& path : p.paths)
          for (const auto& q : path) EXPECT_LT(std::llabs(q.X), 0x3FFFFFFFFFFFFFFFLL);
    core->remove_element(s);
  }
}

TEST_F(GDimStringRender, OneFarMarkerLeavesTheRestDrawn) {
  auto s = add_string(kP0, kP1);
  const int32_t m = s->get_markers()[1].id;
  // Moves the second point of the last marker out of the fixed-point range. Its line is then left
  // out, so (500, 100) is not filled, while the segment line at (300, 200) remains.
  s->set_point(2 * m + 11, GPoint(500, -1e17));
  render(*s, *graphics);
  const auto d = drawn(*s);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(inside(d->polygons[0].paths, 300, 200));
  EXPECT_FALSE(inside(d->polygons[0].paths, 500, 100));
}

TEST_F(GDimStringRender, TheSnapshotHoldsWhatTheWorkerReads) {
  auto s = add_string(kP0, kP1, false, {0.5});
  auto data = s->create_render_data();
  // The extra marker at 0.5 makes three markers and two segments, and one chain crossing three
  // markers gives three intersections.
  auto* snap = dynamic_cast<GDimString::GChainRenderData*>(data.get());
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(snap->segments.size(), 2u);
  EXPECT_EQ(snap->label_results.size(), 2u);
  for (const auto& r : snap->label_results) EXPECT_NE(r.data, nullptr);
  EXPECT_EQ(snap->markers.size(), 3u);
  EXPECT_EQ(snap->intersections.size(), 3u);
  // A change after the snapshot does not reach it.
  s->set_line_width(5);
  s->set_point(1, GPoint(800, 200));
  EXPECT_EQ(snap->line_width, 2);
  EXPECT_EQ(snap->segments.back().end.x, 500);
  // Renders from the earlier snapshot although the string has changed since. The line must still
  // end at x = 500, so 450 is filled and 700, which only the new end at 800 would reach, is not.
  s->renderGraphics(*graphics, data, false);
  ASSERT_NE(snap->draw_data, nullptr);
  const auto& paths = std::dynamic_pointer_cast<FakeClipperDrawData>(snap->draw_data)->polygons[0].paths;
  EXPECT_TRUE(inside(paths, 450, 200));
  EXPECT_FALSE(inside(paths, 700, 200));
}

TEST_F(GDimStringRender, DrawingAnActiveStringShowsGuideLinesAndToggleCrosses) {
  // One guide line is expected for each of the three markers in both active modes, but toggle
  // crosses only with preset 0.
  struct {
    const char* name;
    bool active;
    int preset;
    size_t guides, crosses;
  } cases[] = {
      {"inactive", false, 0, 0, 0},
      {"active, add-measures mode", true, 0, 3, 3},
      {"active, set-values mode", true, 4, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1, false, {0.5});
    s->set_color(ElementColor::from_index(3));
    s->set_marker_preset(c.preset);
    render(*s, *graphics);
    // Activated after rendering: the layer colours checked below must follow the state at the time
    // of drawing, not that of the render.
    s->set_active(c.active);
    // Cleared so that only what `draw` adds is counted.
    graphics->lines.clear();
    graphics->polylines.clear();
    s->draw(*graphics, 0);
    EXPECT_EQ(graphics->polylines.size(), c.guides);
    for (const auto& l : graphics->polylines) EXPECT_EQ(l.argb, 0xFFFFFFFFu);
    size_t crosses = 0;
    // A cross is recognised by its four points, two for each stroke, together with the opaque
    // white colour.
    for (const auto& l : graphics->lines)
      if (l.points.size() == 4 && l.argb == 0xFFFFFFFFu) ++crosses;
    EXPECT_EQ(crosses, c.crosses);
    const auto d = drawn(*s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->layer_colors[1], ElementColor::from_index(3).to_rgba(false, 0, c.active));
    EXPECT_EQ(d->layer_colors[2], ElementColor::from_index(3).to_rgba(true, 0, c.active));
    if (c.guides) {
      // A guide line runs through its marker line, far beyond both ends.
      const auto& g = graphics->polylines[0].points;
      EXPECT_NEAR(g[0].x, 100, 1e-6);
      // The marker line spans y = 170 to 215, and the guide has to reach at least 100 further on
      // both sides.
      EXPECT_LT(std::min(g[0].y, g[1].y), 170 - 100);
      EXPECT_GT(std::max(g[0].y, g[1].y), 215 + 100);
    }
    core->remove_element(s);
  }
}

TEST_F(GDimStringRender, ColourChangesReachTheLabelsOnlyWhenTheColourChanges) {
  auto s = add_string(kP0, kP1);
  const auto label = s->get_label_dimension(s->get_chains()[0].segments[0].id);
  s->set_color(ElementColor::from_index(4));
  EXPECT_EQ(label->get_text_color(), ElementColor::from_index(4));
  // The label's own colour stays when the element's is set again unchanged.
  label->set_automatic_text_color(false);
  label->set_text_color(ElementColor::from_index(6));
  // Setting the same colour again must neither add a step nor overwrite the label's own colour.
  const int before = steps();
  const auto text = label->get_text_color();
  s->set_color(ElementColor::from_index(4));
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(label->get_text_color(), text);
}

TEST_F(GDimStringRender, UniformFontMagnification) {
  // When the factors differ, the value is their median. For 1, 3, 2, 3 the sorted order is 1, 2,
  // 3, 3 and the middle pair gives (2 + 3) / 2 = 2.5, where the unsorted middle would give the
  // same but the mean would be 2.25.
  struct {
    const char* name;
    std::vector<double> factors;
    bool uniform;
    double value;
  } cases[] = {
      {"1, 1, 2, 4", {1, 1, 2, 4}, false, 1.5},
      {"all equal", {2, 2, 2, 2}, true, 2},
      {"odd count", {1, 3, 2, 3}, false, 2.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = add_string(kP0, kP1, false, {0.25, 0.5, 0.75});
    const auto chains = s->get_chains();
    ASSERT_EQ(chains[0].segments.size(), c.factors.size());
    // `chains` is a copy, but its labels are shared with the string, so the factors set here are
    // seen by the call below.
    for (size_t i = 0; i < c.factors.size(); ++i)
      chains[0].segments[i].label->set_font_magnification(c.factors[i]);
    const MultiValue v = s->get_font_magnification_multi();
    EXPECT_EQ(v.uniform, c.uniform);
    EXPECT_DOUBLE_EQ(v.value, c.value);
    core->remove_element(s);
  }
  // Without segments there is nothing to differ, so the result is uniform with the neutral factor
  // 1.
  GDimString empty;
  EXPECT_TRUE(empty.get_font_magnification_multi().uniform);
  EXPECT_EQ(empty.get_font_magnification_multi().value, 1.0);
}

TEST_F(GDimStringRender, LineWidthsDeriveTheOutline) {
  auto s = add_string(kP0, kP1);
  // Line widths 2 and 1 both give 0.6 while 4 gives 1.0, so thin lines share a lower bound.
  EXPECT_DOUBLE_EQ(s->get_outline_width(), 0.6);
  s->set_line_width(1);
  s->set_line_width_magnification(2);
  EXPECT_DOUBLE_EQ(s->get_outline_width(), 0.6);
  s->set_line_width(4);
  EXPECT_DOUBLE_EQ(s->get_outline_width(), 1.0);
  // The setter does not go below the outline derived from the line width, so 0.1 leaves 1.0 in
  // place.
  s->set_outline_width(0.1);
  EXPECT_DOUBLE_EQ(s->get_outline_width(), 1.0);
  // A width that is not finite is ignored and the previous 4 stays.
  s->set_line_width(std::numeric_limits<double>::infinity());
  EXPECT_EQ(s->get_line_width(), 4);
}

}  // namespace dimstring_render_test
