// Polygon measures and tests, offset outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "editcore/geometry/Outlines.h"
#include "editcore/geometry/Polygon.h"

namespace {

using Points = std::vector<GPoint>;

// In this order the cross products add up to 2, so the signed area is +1; the reversed order gives
// -1.
const Points kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Reversing the points flips the area but not the centroid, since the sign cancels when the
// moments are divided by the area. Without any area that division has no meaning, and
// invalid_point is expected. The triangle checks the weighting: (0 + 6 + 0) / 3 = 2 and (0 + 0 +
// 3) / 3 = 1.
TEST(Polygon, AreaAndCentroid) {
  struct Case {
    const char* what;
    Points points;
    double area;
    GPoint centroid;  // NaN: invalid_point
  } cases[] = {
      {"unit square", kSquare, 1, {0.5, 0.5}},
      {"reversed", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, -1, {0.5, 0.5}},
      {"shifted square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, {1, 1}},
      {"triangle", {{0, 0}, {6, 0}, {0, 3}}, 9, {2, 1}},
      {"two points", {{0, 0}, {1, 0}}, 0, invalid_point},
      {"one point", {{3, 4}}, 0, invalid_point},
      {"no points", {}, 0, invalid_point},
      {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0, invalid_point},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Polygon::area(c.points), c.area) << c.what;
    const GPoint got = Polygon::centroid(c.points);
    // NaN equals nothing, itself included, so invalid_point needs its own check.
    if (std::isnan(c.centroid.x)) {
      EXPECT_TRUE(std::isnan(got.x) && std::isnan(got.y)) << c.what;
    } else {
      EXPECT_NEAR(got.x, c.centroid.x, 1e-12) << c.what;
      EXPECT_NEAR(got.y, c.centroid.y, 1e-12) << c.what;
    }
  }
}

TEST(Polygon, ContainsPoint) {
  // The tip at (2, 2) cuts into the square from the side of larger y. At x = 1 the slanted edge
  // lies at y = 3, so (1, 2.5) is inside, while (3, 2) and (-1, 2) test a level that runs exactly
  // through the tip vertex.
  const Points notch{{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}};
  struct Case {
    const char* what;
    // Refers to kSquare or notch, which both outlive the table.
    const Points& polygon;
    GPoint p;
    bool inside;
  } cases[] = {
      {"centre", kSquare, {0.5, 0.5}, true},      {"right of it", kSquare, {1.5, 0.5}, false},
      {"left border", kSquare, {0, 0.5}, true},   {"right border", kSquare, {1, 0.5}, false},
      {"top border", kSquare, {0.5, 0}, true},    {"bottom border", kSquare, {0.5, 1}, false},
      {"in the notch", notch, {2, 3}, false},     {"beside the notch", notch, {1, 2.5}, true},
      {"level with the tip", notch, {3, 2}, true}, {"left of all", notch, {-1, 2}, false},
  };
  // The left and top borders belong to the polygon, the right and bottom ones do not, so of two
  // squares side by side just one holds a point on their common side.
  for (const Case& c : cases) EXPECT_EQ(Polygon::contains_point(c.polygon, c.p), c.inside) << c.what;
  EXPECT_FALSE(Polygon::contains_point({}, {0, 0}));
  // A single point does not contain even itself.
  EXPECT_FALSE(Polygon::contains_point({{1, 1}}, {1, 1}));
}

// A vertex lying on an edge that does not share it counts as crossing, but collinear edges that
// merely overlap do not. With three points or fewer there is no pair of edges without a common
// corner, so the answer is false.
TEST(Polygon, SelfIntersection) {
  struct Case {
    const char* what;
    Points points;
    bool crossing;
  } cases[] = {
      {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
      {"square", kSquare, false},
      {"three points", {{0, 0}, {1, 1}, {1, 0}}, false},
      {"two points", {{0, 0}, {1, 1}}, false},
      {"none", {}, false},
      {"spike through the base", {{0, 0}, {4, 0}, {4, 4}, {2, -2}, {0, 4}}, true},
      {"vertex touches an edge", {{0, 0}, {4, 0}, {2, 0}, {2, 4}}, true},
      {"collinear overlap only", {{0, 0}, {2, 0}, {1, 0}, {3, 0}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Polygon::is_self_intersecting(c.points), c.crossing) << c.what;
}

// From a border that does not cross itself, a corner moved anywhere: the two
// edges at the corner decide as the whole test does. Grid coordinates make
// touching and collinear edges common.
TEST(Polygon, CornerEdgesDecideAfterAMoveFromAClearBorder) {
  std::mt19937 random(5);
  // Coordinates run from -3 to 3 in steps of 0.5, which doubles hold exactly, so touching cases
  // carry no rounding.
  const auto coordinate = [&random] { return std::uniform_int_distribution<int>(-6, 6)(random) * 0.5; };
  int crossing = 0, clear = 0;
  for (int round = 0; round < 20000; ++round) {
    Points p(static_cast<std::size_t>(std::uniform_int_distribution<int>(4, 9)(random)));
    for (auto& q : p) q = GPoint(coordinate(), coordinate());
    // The shortcut looks at two edges only, so it can match the whole test only if the border was
    // clear before the move.
    if (Polygon::is_self_intersecting(p)) continue;
    const std::size_t corner = static_cast<std::size_t>(random() % p.size());
    p[corner] = GPoint(coordinate(), coordinate());
    const bool whole = Polygon::is_self_intersecting(p);
    ASSERT_EQ(Polygon::corner_edges_intersect(p, corner), whole) << round;
    ++(whole ? crossing : clear);
  }
  // Guards against a run in which one outcome hardly occurs. The draws behind
  // std::uniform_int_distribution may differ between standard libraries, so just a lower bound is
  // checked.
  EXPECT_GT(crossing, 100);
  EXPECT_GT(clear, 100);
  // A corner no point has: the whole test; fewer than four points never cross.
  const Points bow_tie{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  EXPECT_TRUE(Polygon::corner_edges_intersect(bow_tie, 4));
  EXPECT_FALSE(Polygon::corner_edges_intersect(kSquare, 99));
  EXPECT_FALSE(Polygon::corner_edges_intersect({{0, 0}, {1, 1}, {1, 0}}, 1));
}

void expect_points(const Points& got, const Points& want, const char* what) {
  // A wrong size leaves this helper before the loop can read past want; the calling test itself
  // carries on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << what << " " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << what << " " << i;
  }
}

TEST(Outlines, OffsetPolygon) {
  // Edges move to the side (dy, −dx): inwards for this winding.
  const Points square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  // The first edge, on x = 0, moves to x = -1 and the last, on y = 0, to y = -1; they meet at (-1,
  // -1). The first corner is repeated at the end to close the outline.
  expect_points(offset_polygon(square, -1), {{-1, -1}, {-1, 3}, {3, 3}, {3, -1}, {-1, -1}}, "outwards");
  expect_points(offset_polygon(square, 0.5), {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}, {0.5, 0.5}},
                "inwards");
  EXPECT_TRUE(offset_polygon({}, 1).empty());
  const Points straight = offset_polygon({{0, 0}, {1, 0}, {2, 0}}, 1);
  // Three corners plus the repeated first one. The edges on both sides of corner 1 lie on parallel
  // lines, so no finite meeting point exists there.
  ASSERT_EQ(straight.size(), 4u);
  EXPECT_FALSE(std::isfinite(straight[1].x) && std::isfinite(straight[1].y)) << "parallel neighbours";
}

TEST(Outlines, ThickPolylineOutline) {
  const Points square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  const Points out = thick_polyline_outline(square, 2);
  // Four points for each of the four corners, and four more that repeat the first corner. The
  // width of 2 is the full width, so each side moves by 1.
  ASSERT_EQ(out.size(), 4u * 5u);
  // Every corner of this winding turns the other way (cross product < 0):
  // m, cur − o1, m, cur − o2 with m the inner mitre.
  expect_points({out[0], out[1], out[2], out[3]}, {{1, 1}, {0, -1}, {1, 1}, {-1, 0}}, "first corner");
  expect_points({out[16], out[17], out[18], out[19]}, {out[0], out[1], out[2], out[3]}, "closing repeat");

  const Points ccw{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const Points out2 = thick_polyline_outline(ccw, 2);
  // Turning corners (cross product > 0): cur + o1, m, cur + o2, m.
  expect_points({out2[4], out2[5], out2[6], out2[7]}, {{2, -1}, {1, 1}, {3, 0}, {1, 1}}, "second corner");
  EXPECT_TRUE(thick_polyline_outline({}, 1).empty());
}

TEST(Outlines, SegmentRectangle) {
  // Here the last argument is half the width: 1 makes a rectangle 2 wide, whereas
  // thick_polyline_outline above takes the full width.
  const auto r = segment_rectangle({0, 0}, {4, 0}, 1);
  expect_points({r[0], r[1], r[2], r[3]}, {{0, -1}, {4, -1}, {4, 1}, {0, 1}}, "horizontal");
  const auto z = segment_rectangle({1, 1}, {1, 1}, 1);
  EXPECT_EQ(z[0], GPoint(1, 1)) << "a zero segment has a zero offset";
}

}  // namespace
