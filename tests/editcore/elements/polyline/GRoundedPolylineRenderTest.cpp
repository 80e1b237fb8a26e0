// The rounded polyline's band built on a render worker from its snapshot,
// the degenerate markers, drawing with colours, guide lines and labels,
// and the DXF entities read from the recording sink call by call.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <clipper.hpp>

#include "PolylineFixture.h"
#include "editcore/elements/polyline/GRoundedPolylineRenderData.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/support/FakeClipperDrawData.h"
#include "editcore/support/RecordingDxfSink.h"
#include "editcore/support/TouchScript.h"

namespace g_rounded_polyline_render_test {

using P = GRoundedPolyline;
using R = TouchRow;

class PolylineRender : public PolylineFixture {
 public:
  // Null if there is no outline yet or it is not the fake's. A render that changes the band makes
  // a new object, so the tests fetch it again after such a render.
  std::shared_ptr<FakeClipperDrawData> outline(const P& p) {
    return std::dynamic_pointer_cast<FakeClipperDrawData>(p.get_rendered_outline());
  }
  // The clipping library works on integers, so image coordinates are stored multiplied by kScale.
  // Dividing brings them back with a small rounding error, which is why the checks on them carry a
  // tolerance.
  static std::vector<GPoint> image_points(const ClipperLib::Path& path) {
    std::vector<GPoint> out;
    for (const auto& q : path)
      out.emplace_back(static_cast<double>(q.X) / ClipperDrawData::kScale, static_cast<double>(q.Y) / ClipperDrawData::kScale);
    return out;
  }
  static std::vector<Shape> sharp_square() {
    return {{GPoint(0, 0), 0, true}, {GPoint(200, 0), 0, true}, {GPoint(200, 200), 0, true}, {GPoint(0, 200), 0, true}};
  }
};

// ---------------------------------------------------------------- the band and the markers

TEST_F(PolylineRender, ANewRectangleIsDrawnAsMarkersUntilItHasADiagonal) {
  auto p = std::make_shared<P>();
  core->add_element(p);
  // Both points are the same, so the rectangle has no diagonal and all of its corners coincide.
  p->make_rectangle(GPoint(50, 60), GPoint(50, 60));
  render(*p, *graphics);
  auto data = outline(*p);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(p->rendered_outline_valid());
  ASSERT_EQ(data->polygons.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    // Each marker takes a pair of layers, its fill on 1, 3, 5 and 7. Drawing then runs through 1
    // to 8 in order, so no marker shares a layer with another.
    EXPECT_EQ(data->polygons[k].fill_layer, static_cast<int32_t>(2 * k + 1));
    EXPECT_EQ(data->polygons[k].label, "GRoundedPolyline(illegal)");
  }
  p->draw(*graphics, 0);
  EXPECT_EQ(data->drawn_layers, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(graphics->polylines.empty());

  p->make_rectangle(GPoint(50, 60), GPoint(250, 160));
  render(*p, *graphics);
  // The markers' object is not reused for the band, so the pointer from the first render would
  // still show four polygons.
  data = outline(*p);
  EXPECT_TRUE(p->rendered_outline_valid());
  ASSERT_EQ(data->polygons.size(), 1u);
  EXPECT_EQ(data->polygons[0].label, "GRoundedPolyline:paths");
  EXPECT_EQ(data->polygons[0].fill_layer, 1);
  EXPECT_EQ(data->polygons[0].border_layer, 2);
  EXPECT_EQ(data->polygons[0].join_type, 1);
  EXPECT_EQ(data->polygons[0].width, p->get_outline_width());
  p->draw(*graphics, 0);
  EXPECT_EQ(data->drawn_layers, (std::vector<int32_t>{1, 2}));
}

TEST_F(PolylineRender, ASharpClosedSquareGetsRoundOuterCornersOfHalfTheLine) {
  auto p = add_polyline(sharp_square(), true);
  render(*p, *graphics);
  auto data = outline(*p);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->polygons.size(), 1u);
  const double half = p->display_line_width() / 2;
  // Fixes the line at 24 wide, so that the bounds below have known numbers; a change of the
  // default width shows here first.
  ASSERT_EQ(half, 12);
  double farthest = 0;  // from the corner at the origin, beyond both of its sides
  size_t rings = 0;
  for (const auto& path : data->polygons[0].paths) {
    ++rings;
    for (const GPoint& q : image_points(path)) {
      // Every point of the band lies within half the line of the square's outline.
      const double d = std::min({std::abs(q.y), std::abs(q.x - 200), std::abs(q.y - 200), std::abs(q.x)});
      // The distance is taken to the four side lines drawn on without end, so this bounds the band
      // along the sides but says little about the shape of a corner.
      EXPECT_LE(d, half + 0.01);
      // A mitred tip at (-12, -12) would pass the check above, being 12 from the line x = 0. Its
      // distance from the corner, about 16.97, is what gives it away.
      if (q.x < 0 && q.y < 0) farthest = std::max(farthest, point_distance(q, GPoint(0, 0)));
    }
  }
  EXPECT_EQ(rings, 2u);  // outside and inside of the band
  EXPECT_NEAR(farthest, half, 0.05);  // round, not mitred (which would reach 12√2)
}

TEST_F(PolylineRender, AnOpenContourEndsButtAtItsEndCentres) {
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(200, 0), 0, true}}, false);
  render(*p, *graphics);
  auto data = outline(*p);
  ASSERT_EQ(data->polygons.size(), 1u);
  // Start values far outside the contour, so that the first point replaces both.
  double min_x = 1e9, max_x = -1e9;
  for (const auto& path : data->polygons[0].paths)
    for (const GPoint& q : image_points(path)) {
      min_x = std::min(min_x, q.x);
      max_x = std::max(max_x, q.x);
      EXPECT_LE(std::abs(q.y), 12.01);
    }
  // A round or square end would reach half the line further, to -12 and 212.
  EXPECT_NEAR(min_x, 0, 1e-3);
  EXPECT_NEAR(max_x, 200, 1e-3);
}

TEST_F(PolylineRender, ArcsAreSampledEveryThreeDegreesInsideTheirEnds) {
  auto p = add_polyline(square(10), true);
  auto snap = std::dynamic_pointer_cast<GRoundedPolylineRenderData>(p->create_render_data());
  ASSERT_NE(snap, nullptr);
  std::vector<GPoint> points;
  // Sampling works on the snapshot alone, as a render worker does, and returns false for a contour
  // that cannot be sampled.
  ASSERT_TRUE(P::sample_center_line(*snap, points));
  // Per corner 29 samples (3 to 87 degrees past the arrival) and its side's two ends.
  ASSERT_EQ(points.size(), 4u * 31);
  const P::Corner& c = p->corner(0);
  for (int k = 0; k < 29; ++k) {
    // π/60 is 3 degrees, so k = 0 gives 3 and k = 28 gives 87. The arc's own ends at 0 and 90 are
    // left to the sides that meet it, which keeps those points from appearing twice.
    const double a = c.arrival_angle + (k + 1) * M_PI / 60;
    EXPECT_NEAR(points[static_cast<size_t>(k)].x, c.center.x + 10 * std::cos(a), 1e-9);
    EXPECT_NEAR(points[static_cast<size_t>(k)].y, c.center.y + 10 * std::sin(a), 1e-9);
  }
  // After the 29 samples, at 0 to 28, comes the side that leaves the corner: its start at 29 and
  // its end, the next corner's arrival, at 30.
  EXPECT_EQ(points[29], c.departure_point);
  EXPECT_EQ(points[30], p->corner(1).arrival_point);
  // A left turn runs downward from its arrival.
  auto left = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(90, -10), 10, false}, {GPoint(100, -100), 0, true}}, false);
  snap = std::dynamic_pointer_cast<GRoundedPolylineRenderData>(left->create_render_data());
  // `points` still holds the 124 points of the square. The size checked below holds only if
  // sampling starts afresh.
  ASSERT_TRUE(P::sample_center_line(*snap, points));
  const P::Corner& l = left->corner(1);
  // The end corners of an open contour have no arc. Points 0 and 1 are the ends of the first side,
  // and point 2 is the first sample of the bend.
  EXPECT_NEAR(points[2].x, l.center.x + 10 * std::cos(l.arrival_angle - M_PI / 60), 1e-9);
  EXPECT_EQ(points.size(), 2u + 29 + 2);
}

TEST_F(PolylineRender, ABarIsAsWideAsItsBarInTheImage) {
  auto p = add_polyline({{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}}, false, add_flat()->get_id(),
                        P::Side_Rebar);
  p->set_subclass(P::SubClass_Rebar);
  p->set_bar_diameter(24);
  // The snapshot is where the diameter in millimetres becomes a width in the image, so 24 * 2 can
  // be checked without rendering.
  auto snap = std::dynamic_pointer_cast<GRoundedPolylineRenderData>(p->create_render_data());
  EXPECT_NEAR(snap->line_width, 48, 1e-9);  // 2 image units per millimetre
}

// Coinciding corners past the first three, or a radius that is no number,
// give tangent points that are no numbers: such a contour is drawn as the
// markers, and nothing that is no number reaches the clipping library.
TEST_F(PolylineRender, ContoursWithPointsThatAreNoNumbersAreDrawnAsMarkers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // In both rows the first three corners are sound and the bad value sits in the fourth, so a
  // check of the first three corners alone would let the contour through.
  struct Row {
    const char* name;
    std::vector<Shape> shapes;
  } rows[] = {
      {"a radius that is no number",
       {{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}, {GPoint(100, 100), 0, true}, {GPoint(0, 100), nan, true}}},
      {"an infinite centre",
       {{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}, {GPoint(100, 100), 0, true}, {GPoint(inf, 100), 5, true}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = add_polyline(r.shapes, true);
    render(*p, *graphics);
    EXPECT_FALSE(p->rendered_outline_valid());
    auto data = outline(*p);
    ASSERT_NE(data, nullptr);
    // A polygon labelled "GRoundedPolyline:paths" among them would mean that the contour had been
    // clipped after all.
    for (const auto& polygons : data->polygons) EXPECT_EQ(polygons.label, "GRoundedPolyline(illegal)");
  }
}

TEST_F(PolylineRender, AnUnchangedElementKeepsItsBandAndTheResultsReachTheElement) {
  auto p = add_polyline(square(10), true);
  // Before the first render there are no display points, and the answer is the origin. The render
  // below brings the real one back to the element.
  EXPECT_EQ(p->get_display_point(static_cast<int>(p->corner(0).id)), GPoint(0, 0));
  render(*p, *graphics);
  // Holding the first outline keeps it alive, so a later one cannot be given the same address and
  // the comparison at the end means something.
  const auto first = p->get_rendered_outline();
  EXPECT_EQ(p->get_display_point(static_cast<int>(p->corner(0).id)), p->corner_handle_point(0));
  const std::vector<GPoint> centers = p->get_rendered_centers();
  ASSERT_EQ(centers.size(), 4u);
  EXPECT_EQ(centers[2], GPoint(90, 90));
  const size_t made = graphics->made.size();
  render(*p, *graphics);
  EXPECT_EQ(p->get_rendered_outline(), first);
  // The same pointer and an unchanged count together show that the second render asked the
  // graphics for no new draw data.
  EXPECT_EQ(graphics->made.size(), made);
  p->set_line_width(10);
  render(*p, *graphics);
  // The line's width is part of what the band is built from, so changing it has to give up the
  // kept outline.
  EXPECT_NE(p->get_rendered_outline(), first);
}

// ---------------------------------------------------------------- drawing

TEST_F(PolylineRender, OpacityHalvesTheBandButNotItsContrastRing) {
  auto p = add_polyline(square(10), true);
  render(*p, *graphics);
  p->draw(*graphics, 0);
  auto data = outline(*p);
  // Both colours are copied before the opacity changes, since the next draw overwrites them in the
  // same object.
  const uint32_t band = data->layer_colors.at(1), ring = data->layer_colors.at(2);
  p->set_opacity(128);
  // Drawn again without a render: the opacity is applied while drawing, and the band itself stays
  // as it was.
  p->draw(*graphics, 0);
  // Opacity 128 is 0x80 and replaces the top byte, as when 0xFF112233 becomes 0x80112233; the
  // lower three bytes stay.
  EXPECT_EQ(data->layer_colors.at(1), (band & 0x00FFFFFFu) | 0x80000000u);
  EXPECT_EQ(data->layer_colors.at(2), ring);
}

TEST_F(PolylineRender, ADraggedCornerShowsItsSidesThreeTimesTheirLength) {
  auto p = add_polyline({{GPoint(-300, -300), 0, true}, {GPoint(300, -300), 0, true}, {GPoint(300, 300), 0, true},
                         {GPoint(-300, 300), 0, true}},
                        true);
  // The radius and angle labels are switched off so that the two polylines counted below are the
  // guide lines alone.
  p->set_radius_label(P::Corner_None);
  p->set_angle_label(P::Corner_None);
  core->activateGElement(p->get_id());
  render(*p, *graphics);
  // Pressed, held and moved, not released.
  play(*core, graphics.get(),
       {{R::down, 1, 300, -300, 0}, {R::timer, 0, 0, 0, 0.6}, {R::move, 1, 300, -290, 0.7}, {R::move, 1, 300, -280, 0.8}});
  // The guide lines belong to a drag in progress. If the touches did not start one, the checks
  // below would have nothing to look at.
  ASSERT_EQ(p->corner(1).move_interaction->get_state(), InteractionState::Active);
  // The drag has moved the corner, so the element is rendered again, and the recorded polylines
  // are cleared to count those of a single draw.
  render(*p, *graphics);
  graphics->polylines.clear();
  p->draw(*graphics, 2);
  ASSERT_EQ(graphics->polylines.size(), 2u);
  // Read after the drag, since moving corner 1 shifts the tangent points of both sides that meet
  // in it.
  const GPoint a = p->corner(0).departure_point, b = p->corner(1).arrival_point;
  const GPoint c = p->corner(1).departure_point, e = p->corner(2).arrival_point;
  // The side is drawn on by its own length at both ends: one from 0 to 100 would run from -100 to
  // 200.
  EXPECT_EQ(graphics->polylines[0].points, (std::vector<GPoint>{a - (b - a), b + (b - a)}));
  EXPECT_EQ(graphics->polylines[1].points, (std::vector<GPoint>{c - (e - c), e + (e - c)}));
  EXPECT_EQ(graphics->polylines[0].argb, 0xFFFFFFFFu);
  graphics->polylines.clear();
  p->draw(*graphics, 0);
  EXPECT_TRUE(graphics->polylines.empty());
  // Lifts the finger, so that the drag does not outlast the test.
  play(*core, graphics.get(), {{R::up, 1, 300, -280, 0.9}});
}

// ---------------------------------------------------------------- DXF

TEST_F(PolylineRender, DxfWritesArcsAndSidesInPlaneUnits) {
  struct Row {
    const char* name;
    std::vector<Shape> shapes;
    bool closed;
    // The string fixes both the order and the number of entities; the loop below then compares
    // their values.
    std::string calls;  // 'a' arc, 'l' line, in the order written
  } rows[] = {
      {"no corners", {}, true, ""},
      {"an open contour of two corners", {{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}}, false, "l"},
      {"a sharp closed square: arcs of radius 0 too",
       {{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}, {GPoint(100, 100), 0, true}, {GPoint(0, 100), 0, true}},
       true, "alalalal"},
      {"an open contour: arcs at the inner corners only",
       {{GPoint(0, 0), 0, true}, {GPoint(100, 0), 10, true}, {GPoint(100, 100), 10, false}, {GPoint(200, 100), 0, true}},
       false, "lalal"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto p = std::make_shared<P>();
    core->add_element(p);
    p->set_reference_id(add_perspective()->get_id());
    if (!r.shapes.empty()) p->add_corners(r.shapes, r.closed);
    RecordingDxfSink sink;
    p->write_dxf(sink, 0.1);
    EXPECT_EQ(sink.calls, r.calls);
    const int n = static_cast<int>(p->corner_count());
    size_t arc = 0, line = 0;
    // Repeats the order of writing: for each corner its arc, then the side that leaves it. With
    // four corners an open contour gives "l", "al", "al" and nothing for the last, together
    // "lalal".
    for (int i = 0; i < n; ++i) {
      const P::Corner& c = p->corner(i);
      if (r.closed || (i > 0 && i < n - 1)) {
        // Stops before an entity that was not recorded is read; the index moves on after the
        // check.
        ASSERT_LT(arc, sink.arcs.size());
        const auto& a = sink.arcs[arc++];
        EXPECT_EQ(a.center, c.center);
        EXPECT_EQ(a.radius, c.radius);
        // DXF arcs run counter-clockwise from start to end. Negating the angles reverses their
        // direction, so a right turn, whose angles grow from arrival to departure, has its ends
        // swapped: from -90 to 0 degrees it is written as 0 to 90. A left turn keeps its order.
        EXPECT_EQ(a.start_angle, c.right_turn ? -c.departure_angle : -c.arrival_angle);
        EXPECT_EQ(a.end_angle, c.right_turn ? -c.arrival_angle : -c.departure_angle);
      }
      if (r.closed || i < n - 1) {
        ASSERT_LT(line, sink.lines.size());
        const auto& l = sink.lines[line++];
        EXPECT_EQ(l.a, c.departure_point);
        // The remainder leads the last side of a closed contour back to corner 0.
        EXPECT_EQ(l.b, p->corner((i + 1) % n).arrival_point);
      }
    }
  }
}

}  // namespace g_rounded_polyline_render_test
