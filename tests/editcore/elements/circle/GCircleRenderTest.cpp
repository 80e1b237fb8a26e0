// The circle's drawing: the arcs solid and dashed, the radius and diameter
// lines, the sector fill, the marks of a circle that has no outline, widths
// and points Clipper cannot take, and the draw order.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editcore/elements/circle/CircleFixture.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "support/CrashLogRecorder.h"

namespace g_circle_render_test {

using GCircleRender = CircleFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Applies the even-odd rule over all paths, so a hole's contour cancels the contour around it: a
// point inside both flips n to 1 and back to 0. PointInPolygon gives 0 only for points outside, so
// a point on an edge counts as inside. Polygon coordinates are integers at 4096 per picture unit;
// x = 250 becomes 1024000.
bool covers(const ClipperLib::Paths& paths, const GPoint& p) {
  int n = 0;
  const ClipperLib::IntPoint q(static_cast<ClipperLib::cInt>(p.x * 4096), static_cast<ClipperLib::cInt>(p.y * 4096));
  for (const auto& path : paths)
    if (ClipperLib::PointInPolygon(q, path) != 0) n ^= 1;
  return n != 0;
}

// Gives null when there is no drawing or it is not of the fake type, so callers assert on the
// result before they use it.
std::shared_ptr<FakeClipperDrawData> drawing(const GCircle& c) {
  return std::dynamic_pointer_cast<FakeClipperDrawData>(c.get_rendered_draw_data());
}

// Every polygon given for the part, joined.
ClipperLib::Paths part(const FakeClipperDrawData& d, int32_t layer, std::string* name = nullptr) {
  // `name` is written only when a polygon of this layer exists. After an empty result it still
  // holds the label of the previous call, which is why the callers check it only where they expect
  // polygons.
  ClipperLib::Paths out;
  for (const auto& p : d.polygons)
    if (p.fill_layer == layer) {
      out.insert(out.end(), p.paths.begin(), p.paths.end());
      if (name) *name = p.label;
    }
  return out;
}

// A circle of radius 100 around (200, 200), points at 0°, 120° and 240° (on the screen, y down), filled.
std::shared_ptr<GCircle> filled_circle(CircleFixture& f) {
  std::array<GPoint, 3> p;
  for (size_t i = 0; i < 3; ++i) {
    // Index 1 gives 120°, about (150, 286.6), which is below the centre on the screen because y
    // grows downwards.
    const double a = static_cast<double>(i) * 2 * M_PI / 3;
    p[i] = GPoint(200 + 100 * std::cos(a), 200 + 100 * std::sin(a));
  }
  auto c = f.add_circle(p);
  c->set_line_width(4);
  c->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 200, 10, 10));
  return c;
}

// Measures angles as filled_circle does, so 0°, 120° and 240° hit its points. Another radius moves
// the probe inwards or outwards: on_circle(180, 60) is (140, 200).
GPoint on_circle(double degrees, double r = 100) {
  const double a = degrees * M_PI / 180;
  return GPoint(200 + r * std::cos(a), 200 + r * std::sin(a));
}

// Probes the drawn polygons with single points instead of comparing whole outlines. The full
// circle has one radius line, from the centre to point 0 at (300, 200), so (250, 200) is on the
// line and missing from the fill, while (150, 200) is filled. With segment 1 off, the lines run to
// the points at 120° and 240°, and the probe at 180° lies in the sector left out.
TEST_F(GCircleRender, Parts) {
  struct {
    const char* name;
    std::function<void(GCircle&)> setup;
    std::vector<GPoint> on_lines;     // covered by part 7
    std::vector<GPoint> off_lines;    // not covered by part 7
    std::vector<GPoint> filled;       // covered by part 9
    std::vector<GPoint> unfilled;     // inside the circle, not covered by part 9
    bool dashed_second_arc;
  } cases[] = {
      {"full circle: one radius line and a slit disc", [](GCircle&) {},
       {GPoint(250, 200)}, {GPoint(150, 200)}, {GPoint(150, 200), GPoint(250, 230)}, {GPoint(250, 200)}, false},
      {"with the diameter", [](GCircle& c) { c.set_show_diameter(true); },
       {GPoint(250, 200), GPoint(150, 200), GPoint(110, 200)}, {GPoint(200, 250)}, {GPoint(200, 250)}, {}, false},
      {"neither radius nor diameter: a plain disc",
       [](GCircle& c) {
         c.set_show_radius(false);
         c.set_show_diameter(false);
       },
       {}, {GPoint(250, 200)}, {GPoint(250, 200), GPoint(150, 200)}, {}, false},
      {"segment 1 off: a sector with two radius lines", [](GCircle& c) { c.toggle_segment(1); },
       {midpoint(GPoint(200, 200), on_circle(120)), midpoint(GPoint(200, 200), on_circle(240))}, {GPoint(250, 200)},
       {on_circle(60, 60), on_circle(300, 60)}, {on_circle(180, 60)}, true},
      {"all segments off: no fill, one radius line",
       [](GCircle& c) {
         for (int s = 0; s < 3; ++s) c.toggle_segment(s);
       },
       {GPoint(250, 200)}, {}, {}, {on_circle(60, 60), on_circle(180, 60)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto circle = filled_circle(*this);
    c.setup(*circle);
    render(*circle, *graphics);
    const auto d = drawing(*circle);
    ASSERT_NE(d, nullptr);
    std::string name;
    // The three arcs sit on the odd layers 1, 3 and 5, in arc order. With one segment off, layer 3
    // is the dashed one.
    for (int arc : {1, 3, 5}) {
      EXPECT_FALSE(part(*d, arc, &name).empty()) << arc;
      EXPECT_EQ(name, "GCircle:circle");
    }
    // The first arc (segment 0, from 0° to 120°) is solid, on the line.
    EXPECT_TRUE(covers(part(*d, 1), on_circle(60)));
    // The stroke for a line width of 4 has to end before 3 units outside the circle.
    EXPECT_FALSE(covers(part(*d, 1), on_circle(60, 103)));
    // A dashed arc has gaps: many pieces.
    EXPECT_EQ(part(*d, 3).size() > 3, c.dashed_second_arc);
    const auto lines = part(*d, 7, &name);
    if (!c.on_lines.empty()) {
      EXPECT_EQ(name, "GCircle:radius");
    }
    for (const GPoint& p : c.on_lines) EXPECT_TRUE(covers(lines, p)) << p.x << "," << p.y;
    for (const GPoint& p : c.off_lines) EXPECT_FALSE(covers(lines, p)) << p.x << "," << p.y;
    const auto fill = part(*d, 9, &name);
    if (!c.filled.empty()) {
      EXPECT_EQ(name, "GCircle:shading");
    }
    for (const GPoint& p : c.filled) EXPECT_TRUE(covers(fill, p)) << p.x << "," << p.y;
    for (const GPoint& p : c.unfilled) EXPECT_FALSE(covers(fill, p)) << p.x << "," << p.y;
    // The fill stops inside the line and its ring.
    EXPECT_FALSE(covers(fill, on_circle(60, 98)));
  }
}

// Points 0 and 1 coincide, so there is no circle to draw. Each point still gets its own triangle,
// the coinciding ones included, on the layers 1, 3 and 5 that otherwise carry the arcs.
TEST_F(GCircleRender, ACircleWithoutOutlineShowsThreeTriangles) {
  auto c = add_circle({GPoint(50, 50), GPoint(50, 50), GPoint(90, 60)});
  c->set_line_width(1);
  render(*c, *graphics);
  const auto d = drawing(*c);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->polygons.size(), 3u);
  const GPoint corners[3] = {GPoint(50, 50), GPoint(50, 50), GPoint(90, 60)};
  for (size_t k = 0; k < 3; ++k) {
    const auto& p = d->polygons[k];
    EXPECT_EQ(p.label, "GCircle:invalid");
    EXPECT_EQ(p.fill_layer, static_cast<int>(2 * k + 1));
    ASSERT_EQ(p.paths.size(), 1u);
    ASSERT_EQ(p.paths[0].size(), 3u);
    // Size 2 for a line width of 1; the first corner at 0 radians.
    EXPECT_EQ(p.paths[0][0].X, static_cast<ClipperLib::cInt>((corners[k].x + 2) * 4096));
    // The second corner is at 3 radians, so around x = 50 it falls at about 48.02. The expected
    // value uses the same scaling and truncating cast as the integer path coordinates.
    EXPECT_EQ(p.paths[0][1].X, static_cast<ClipperLib::cInt>((corners[k].x + 2 * std::cos(3.0)) * 4096));
  }
}

// A change can mark the circle as changed without making its polygons stale. The test compares the
// identity of the draw data; `first` keeps the old object alive, so a new one cannot reappear at
// the same address and look unchanged.
TEST_F(GCircleRender, ALabelChangeAloneKeepsTheDrawing) {
  auto c = filled_circle(*this);
  render(*c, *graphics);
  const auto first = c->get_rendered_draw_data();
  c->get_label_dimension(GCircle::kRadius)->set_prefix_text("R=");
  EXPECT_TRUE(c->has_changed_since_render());
  render(*c, *graphics);
  EXPECT_EQ(c->get_rendered_draw_data(), first);
  c->set_line_width(2);
  render(*c, *graphics);
  EXPECT_NE(c->get_rendered_draw_data(), first);
}

TEST_F(GCircleRender, DrawOrderAndColours) {
  auto c = filled_circle(*this);
  c->set_color(ElementColor::from_index(2));
  c->set_fill_color(FillColorMode::custom, ElementColor::from_argb(255, 200, 10, 10));
  render(*c, *graphics);
  const auto d = drawing(*c);
  ASSERT_NE(d, nullptr);
  c->draw(*graphics, 0);
  // The even layers come first and the fill on 9 lies between them and the odd layers, so the arcs
  // and radius lines are painted over both. Recolouring cannot reveal a wrong order here; only
  // this list does.
  EXPECT_EQ(d->drawn_layers, (std::vector<int32_t>{2, 4, 6, 8, 9, 1, 3, 5, 7}));
  EXPECT_EQ(d->layer_colors[1], c->get_color().to_rgba(false, 0, false));
  EXPECT_EQ(d->layer_colors[2], c->get_color().to_rgba(true, 0, false));
  EXPECT_EQ(d->layer_colors[9], c->get_fill_rgba(0, false));
  // Index 3 addresses the centre, which is derived from the three points and not stored among
  // them.
  EXPECT_EQ(c->get_display_point(3), c->get_center());
  EXPECT_EQ(c->get_display_point(1), c->get_point(1));
}

TEST_F(GCircleRender, WidthsAndPointsClipperCannotTake) {
  auto c = filled_circle(*this);
  render(*c, *graphics);
  // A good drawing has to exist before the bad width is set, because the test checks that this
  // very object is still there afterwards.
  const auto first = c->get_rendered_draw_data();
  {
    CrashLogRecorder log;
    c->set_line_width(kNaN);
    EXPECT_NO_THROW(render(*c, *graphics));
    // No new picture from a width that is no number: the previous one stays, reported.
    EXPECT_EQ(c->get_rendered_draw_data(), first);
    ASSERT_TRUE(log.has_tag("GCircle"));
    EXPECT_NE(log.reports().front().context.find("GCircle::renderGraphics"), std::string::npos);
  }
  // Huge coordinates (read from a file, an antipode near the horizon) are skipped, never thrown.
  auto huge = add_circle({GPoint(1e15, 0), GPoint(0, 1e15), GPoint(-1e15, 0)});
  huge->set_line_width(2);
  huge->set_show_diameter(true);
  EXPECT_NO_THROW(render(*huge, *graphics));
  auto far = add_circle({GPoint(1e9, 0), GPoint(0, 1e9), GPoint(-1e9, 0)});
  far->set_show_diameter(true);
  EXPECT_NO_THROW(render(*far, *graphics));
}

TEST_F(GCircleRender, RadiusLinesAreClippedToTheBoundedPicture) {
  struct Bounded : FakeBackground {
    bool is_bounded() const override { return true; }
  };
  auto bounded = std::make_shared<Bounded>();
  bounded->content_area = BoundingBox(0, 0, 400, 300);
  core->set_background(bounded);
  // These points give the centre (150, 150) and a radius of 4850, so the unclipped diameter line
  // would run from x = -4700 to 5000, far past a picture 400 wide.
  auto c = add_circle({GPoint(5000, 150), GPoint(150, 5000), GPoint(-4700, 150)});
  c->set_line_width(2);
  c->set_show_diameter(true);
  render(*c, *graphics);
  const auto d = drawing(*c);
  ASSERT_NE(d, nullptr);
  const auto lines = part(*d, 7);
  ASSERT_FALSE(lines.empty());
  for (const auto& path : lines)
    for (const auto& q : path) {
      // The bounds leave 1000 units beyond either side of the picture, from -1000 to 1400, and 1.5
      // more for the thickness of the line.
      EXPECT_LE(q.X / 4096.0, 1401.5);
      EXPECT_GE(q.X / 4096.0, -1001.5);
    }
}

}  // namespace g_circle_render_test
