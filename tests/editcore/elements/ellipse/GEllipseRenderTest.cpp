// The ellipse's render path: the tessellated outline checked against the
// ellipse's own equation, the solid and dashed border, the fill, input the
// clipping library cannot take, and the drawing order.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/ellipse/EllipseGeometry.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/style/LinePattern.h"
#include "support/CrashLogRecorder.h"

namespace gellipse_render_test {

using GEllipseRender = ElementFixture;

std::shared_ptr<GEllipse> make(const GPoint& c, const GVector& d, double a, double b, double width) {
  auto e = ellipse_from_geometry(nullptr, c, d, a, b);
  e->set_line_width(width);
  return e;
}

LinePattern dashes(double dash, double gap) {
  LinePattern p;
  p.pattern = {{dash, LinePatternSegmentType::flat}, {gap, LinePatternSegmentType::flat}};
  return p;
}

// The parameter angle of an outline point in the ellipse's own axes.
// The parameter angle, in [0, π], of a point of the outline's first half.
double angle_of(const GPoint& q, const GPoint& c, const GVector& d, double a, double b) {
  const GVector v = q - c;
  const GVector p(d.y, -d.x);
  return std::atan2(std::fabs(v.dot(p) / b), v.dot(d) / a);
}

TEST_F(GEllipseRender, TheOutlineLiesOnTheEllipseAndFollowsTheSpanRule) {
  std::mt19937 random(66);
  std::uniform_real_distribution<double> turn(0, 2 * M_PI), size(0.5, 400), ratio(1, 60);
  for (int n = 0; n < 200; ++n) {
    const double t = turn(random);
    const GVector d(std::cos(t), std::sin(t));
    const double a = size(random);
    const double b = n % 3 == 0 ? a : a / ratio(random);
    const GPoint c(size(random) - 200, size(random));
    const GVector pa = d * a, pb = GVector(d.y, -d.x) * b;
    const std::vector<GPoint> outline = GEllipse::outline_points(c, pa, pb);
    ASSERT_EQ(outline.size() % 2, 0u);
    const size_t half = outline.size() / 2;
    EXPECT_GE(half, 32u);
    EXPECT_LE(half, 256u);
    for (const GPoint& q : outline) {
      const GVector v = q - c;
      const double x = v.dot(d) / a, y = v.dot(GVector(d.y, -d.x)) / b;
      EXPECT_NEAR(x * x + y * y, 1, 1e-9);
    }
    // Spans of the first half, end −A included.
    std::vector<GPoint> first(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(half));
    first.push_back(c - pa);
    for (size_t k = 0; k + 1 < first.size(); ++k) {
      const double t0 = angle_of(first[k], c, d, a, b), t1 = angle_of(first[k + 1], c, d, a, b);
      const double span = t1 - t0;
      ASSERT_GT(span, 0);
      EXPECT_LE(span, M_PI / 20 + 1e-12);
      const double tm = (t0 + t1) / 2;
      const GPoint pm = c + pa * std::cos(tm) + pb * std::sin(tm);
      const double chord = point_distance(first[k], first[k + 1]);
      const bool flat_enough = distance_point_to_line(pm, first[k], first[k + 1]) <= 0.01 * chord * (1 + 1e-9);
      EXPECT_TRUE(flat_enough || span <= M_PI / 180 + 1e-12) << k;
    }
  }
}

// Flat arcs get few points and the sharp ends of a flat ellipse more.
TEST_F(GEllipseRender, AFlatEllipseGetsItsPointsAtItsEnds) {
  const auto near_ends = [](const std::vector<GPoint>& outline) {
    size_t n = 0;
    for (const GPoint& q : outline) n += std::fabs(q.x) > 0.95 * 40 ? 1 : 0;
    return n;
  };
  const std::vector<GPoint> circle = GEllipse::outline_points(GPoint(0, 0), GVector(40, 0), GVector(0, 40));
  const std::vector<GPoint> flat = GEllipse::outline_points(GPoint(0, 0), GVector(40, 0), GVector(0, 1));
  EXPECT_EQ(circle.size(), 128u);
  EXPECT_GT(near_ends(flat), near_ends(circle));
}

struct Layers {
  bool border = false, background = false;
  size_t border_paths = 0;
};

Layers layers_of(const FakeClipperDrawData& data) {
  Layers l;
  for (const auto& p : data.polygons) {
    if (p.fill_layer == 1 && p.border_layer == 2 && p.label == "GEllipse" && p.join_type == 1) {
      l.border = !p.paths.empty();
      l.border_paths = p.paths.size();
    }
    if (p.fill_layer == 3 && p.label == "GEllipse:bkg") l.background = true;
  }
  return l;
}

TEST_F(GEllipseRender, BorderAndBackground) {
  // A circle of circumference 100: r = 100 / 2π.
  const double r = 100 / (2 * M_PI);
  struct {
    const char* name;
    double a, b, width;
    LinePattern pattern;
    bool background;
    size_t border_paths;  // 0: not counted
  } cases[] = {
      {"solid band: outer and inner edge", 30, 20, 2, LinePattern(), true, 2},
      {"half axis not above the width: no fill", 10, 1, 2, LinePattern(), false, 0},
      {"three whole periods of 30", r, r, 10, dashes(2, 1), true, 3},
      {"no whole period: drawn solid", 2, 2, 10, dashes(2, 1), false, 0},
      {"a dashed line of no width: drawn solid", 30, 20, 0, dashes(2, 1), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make(GPoint(100, 100), GVector(0.6, 0.8), c.a, c.b, c.width);
    e->set_line_pattern(c.pattern);
    graphics->made.clear();
    render(*e, *graphics);
    ASSERT_EQ(graphics->made.size(), 1u);
    const Layers l = layers_of(*graphics->made[0]);
    EXPECT_EQ(l.background, c.background);
    if (c.border_paths) EXPECT_EQ(l.border_paths, c.border_paths);
    EXPECT_EQ(e->get_rendered_output(), graphics->made[0]);
  }
}

TEST_F(GEllipseRender, TheDashesOfAWholePeriodCountAreStretched) {
  // Outline of about 100; period 3 × 10: three periods, each stretched to a third.
  const double r = 100 / (2 * M_PI);
  auto e = make(GPoint(0, 0), GVector(1, 0), r, r, 10);
  e->set_line_pattern(dashes(2, 1));
  render(*e, *graphics);
  const auto& paths = graphics->made.back()->polygons[0].paths;
  ASSERT_EQ(paths.size(), 3u);

  // Each dash covers 2/3 of its stretched period along the circle.
  for (const auto& path : paths) {
    double cx = 0, cy = 0;
    for (const auto& q : path) {
      cx += static_cast<double>(q.X);
      cy += static_cast<double>(q.Y);
    }
    const double middle = std::atan2(cy, cx);
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& q : path) {
      const double t = std::remainder(std::atan2(static_cast<double>(q.Y), static_cast<double>(q.X)) - middle, 2 * M_PI);
      lo = std::min(lo, t);
      hi = std::max(hi, t);
    }
    // The band's outer edge reaches a little further round than its centre line.
    EXPECT_NEAR((hi - lo) / (2 * M_PI), 2.0 / 9.0, 0.04);
  }
}

// Input the clipping library's integers cannot hold, or a width that is no
// number, builds nothing: the previous output stays and the crash log has
// the element's line.
TEST_F(GEllipseRender, UnbuildableInputKeepsThePreviousOutput) {
  struct {
    const char* name;
    std::function<void(GEllipse&)> spoil;
  } cases[] = {
      {"NaN width", [](GEllipse& e) { e.set_line_width(NAN); }},
      {"infinite width", [](GEllipse& e) { e.set_line_width(INFINITY); }},
      {"width beyond any outlined line", [](GEllipse& e) { e.set_line_width(1e12); }},
      {"huge half axis", [](GEllipse& e) { e.set_point(1, GPoint(1e300, 0)); }},
      {"NaN centre", [](GEllipse& e) { e.set_point(0, GPoint(NAN, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make(GPoint(100, 100), GVector(1, 0), 30, 20, 2);
    render(*e, *graphics);
    const auto before = e->get_rendered_output();
    ASSERT_NE(before, nullptr);
    CrashLogRecorder log;
    c.spoil(*e);
    render(*e, *graphics);
    EXPECT_EQ(e->get_rendered_output(), before);
    EXPECT_TRUE(log.has_tag("GEllipse"));
  }
}

TEST_F(GEllipseRender, TheFillLiesUnderTheBorderAndTheContourOnTop) {
  auto e = make(GPoint(100, 100), GVector(1, 0), 30, 20, 2);
  e->set_color(ElementColor::from_index(2));
  core->add_element(e);
  render(*e, *graphics);
  auto data = std::dynamic_pointer_cast<FakeClipperDrawData>(e->get_rendered_output());
  ASSERT_NE(data, nullptr);
  e->draw(*graphics, 0);
  EXPECT_EQ(data->drawn_layers, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(data->layer_colors[3], e->get_fill_rgba(0, false));
  EXPECT_EQ(data->layer_colors[1], ElementColor::from_index(2).to_rgba(false, 0, false));
  GEllipse empty;
  empty.draw(*graphics, 0);  // no output: nothing, and no crash
}

TEST_F(GEllipseRender, TheDisplayPointsFollowTheTakenResults) {
  auto e = make(GPoint(10, 10), GVector(1, 0), 30, 20, 2);
  EXPECT_EQ(e->get_display_point(1), GPoint(0, 0));
  render(*e, *graphics);
  EXPECT_EQ(e->get_display_point(1), GPoint(40, 10));
  EXPECT_EQ(e->get_display_point(3), GPoint(10, -10));
  e->set_point(0, GPoint(0, 0));
  EXPECT_EQ(e->get_display_point(0), GPoint(10, 10));
  EXPECT_EQ(e->get_display_point(7), GPoint(0, 0));
}

}  // namespace gellipse_render_test
