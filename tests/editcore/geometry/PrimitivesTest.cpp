// Lines, segments, bands, circles and the small matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editcore/geometry/Band.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/CircleMath.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/Matrix2.h"
#include "editcore/geometry/Segment.h"
#include "support/NonFinite.h"

namespace primitives_test {

// The segment and line versions part beyond the ends: (13, -4) is 5 from the end point (10, 0) but
// 4 from the endless line. When both points coincide, either version falls back to the distance to
// that point. projection_parameter is a length from the start, not a fraction: 6 along a segment
// of length 10, and negative behind the start.
TEST(LineMath, Distances) {
  struct Case {
    const char* what;
    double got, want;
  } cases[] = {
      {"segment of coinciding ends", distance_point_to_segment({5, 5}, {0, 0}, {0, 0}), 5 * M_SQRT2},
      {"segment before start", distance_point_to_segment({-3, 4}, {0, 0}, {10, 0}), 5},
      {"segment beside", distance_point_to_segment({5, 4}, {0, 0}, {10, 0}), 4},
      {"segment beyond end", distance_point_to_segment({13, -4}, {0, 0}, {10, 0}), 5},
      {"line beyond end", distance_point_to_line({13, -4}, {0, 0}, {10, 0}), 4},
      {"line of coinciding points", distance_point_to_line({3, 4}, {0, 0}, {0, 0}), 5},
      {"projection parameter", projection_parameter({3, 7}, {1, 1}, {1, 11}), 6},
      {"projection parameter behind", projection_parameter({3, -2}, {1, 1}, {1, 11}), -3},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12) << c.what;

  EXPECT_TRUE(is_projection_on_segment({5, 9}, {0, 0}, {10, 0}));
  // A foot exactly on an end point still counts as on the segment.
  EXPECT_TRUE(is_projection_on_segment({10, 9}, {0, 0}, {10, 0}));
  EXPECT_FALSE(is_projection_on_segment({-0.5, 1}, {0, 0}, {10, 0}));
}

TEST(LineMath, Projections) {
  EXPECT_EQ(project_point_on_line({3, 5}, {0, 0}, {10, 0}), GPoint(3, 0));
  EXPECT_EQ(project_point_on_line({-3, 5}, {0, 0}, {10, 0}), GPoint(-3, 0));
  EXPECT_EQ(project_point_on_segment({-3, 5}, {0, 0}, {10, 0}), GPoint(0, 0));
  EXPECT_EQ(project_point_on_segment({13, 5}, {0, 0}, {10, 0}), GPoint(10, 0));
  EXPECT_EQ(project_point_on_segment({4, -5}, {0, 0}, {10, 0}), GPoint(4, 0));
  // Two equal points give no direction, and the projection becomes NaN instead of falling back to
  // the point as distance_point_to_line does.
  const GPoint degenerate = project_point_on_line({3, 5}, {1, 1}, {1, 1});
  EXPECT_TRUE(std::isnan(degenerate.x) && std::isnan(degenerate.y));
}

TEST(LineMath, Intersections) {
  struct Case {
    const char* what;
    GPoint a0, a1, b0, b1;
    // The first flag treats a and b both as segments, the second extends b to an endless line, and
    // the third compares directions alone. Touching ends count as a hit. Parallel pairs never do,
    // even when they overlap, and a zero-length segment is parallel to everything.
    bool segments, crosses_line, parallel;
  } cases[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, false},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false, true},
      {"touching at an end point", {0, 0}, {2, 2}, {0, 2}, {1, 1}, true, true, false},
      {"line beyond segment b", {0, -1}, {0, 1}, {5, 0}, {6, 0}, false, true, false},
      {"segment a short of the line", {0, 1}, {0, 2}, {5, 0}, {6, 0}, false, false, false},
      {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, false, false, true},
      {"zero-length segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segments_intersect(c.a0, c.a1, c.b0, c.b1), c.segments) << c.what;
    EXPECT_EQ(segment_crosses_line(c.a0, c.a1, c.b0, c.b1), c.crosses_line) << c.what;
    EXPECT_EQ(lines_parallel(c.a0, c.a1, c.b0, c.b1), c.parallel) << c.what;
  }
  EXPECT_EQ(line_intersection({0, 0}, {2, 2}, {0, 2}, {2, 0}), GPoint(1, 1));
  // Both lines are extended without end: x = 0 and y = 3 meet at (0, 3), which lies on neither
  // given segment.
  EXPECT_EQ(line_intersection({0, -1}, {0, 1}, {5, 3}, {6, 3}), GPoint(0, 3));
  // Parallel lines are reported through a non-finite point, not a flag, so a caller has to test
  // lines_parallel or the result itself.
  const GPoint parallel = line_intersection({0, 0}, {1, 1}, {0, 1}, {1, 2});
  EXPECT_FALSE(std::isfinite(parallel.x) && std::isfinite(parallel.y));
}

TEST(LineMath, PointInTriangleExcludesTheBorder) {
  // The long side is x + y = 4, so (2, 2) lies exactly on it and is out. This differs from
  // Polygon::contains_point, which includes the left and top borders.
  const GPoint a(0, 0), b(4, 0), c(0, 4);
  struct Case {
    GPoint p;
    bool inside;
  } cases[] = {{{1, 1}, true}, {{0, 1}, false}, {{2, 2}, false}, {{1, 0}, false}, {{3, 3}, false}, {{-1, 1}, false}};
  for (const Case& k : cases) EXPECT_EQ(point_in_triangle(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y;
  EXPECT_TRUE(point_in_triangle({1, 1}, a, c, b)) << "either winding";
  EXPECT_FALSE(point_in_triangle({0, 0}, a, a, c)) << "degenerate triangle holds nothing";
}

TEST(Matrix2, InverseUndoesApply) {
  // The determinant is 2 · 3 − 1 · (-1) = 7, so the inverse exists and must give the vector back
  // up to rounding.
  const Matrix2 m(2, 1, -1, 3);
  const GVector v = m.inverse().apply(m.apply(GVector(0.25, -4)));
  EXPECT_NEAR(v.x, 0.25, 1e-15);
  EXPECT_NEAR(v.y, -4, 1e-15);
  // The second row is twice the first: 1 · 4 − 2 · 2 = 0, and dividing by that leaves entries that
  // are not finite. Nothing else signals a singular matrix here.
  const Matrix2 s = Matrix2(1, 2, 2, 4).inverse();
  EXPECT_FALSE(std::isfinite(s.a));
}

TEST(SegmentClip, Cases) {
  struct Case {
    const char* what;
    Segment in;
    BoundingBox box;
    double margin;
    bool result;
    // Expected ends even when the result is false, because clipping works in place and may stop
    // halfway. In "corner miss" the line x + y = -10 is first cut at x = 0, giving (0, -10), and
    // only then found to lie above the box. A caller that needs the original segment must keep a
    // copy.
    Segment out;
  } cases[] = {
      {"across", {{-100, 5}, {100, 5}}, {0, 0, 10, 10}, 0, true, {{0, 5}, {10, 5}}},
      {"across with margin", {{5, -100}, {5, 100}}, {0, 0, 10, 10}, 2, true, {{5, -2}, {5, 12}}},
      {"inside", {{1, 1}, {9, 9}}, {0, 0, 10, 10}, 0, true, {{1, 1}, {9, 9}}},
      {"within the test margin", {{-0.5, 5}, {5, 5}}, {0, 0, 10, 10}, 0, true, {{-0.5, 5}, {5, 5}}},
      {"above", {{-5, -20}, {15, -20}}, {0, 0, 10, 10}, 0, false, {{-5, -20}, {15, -20}}},
      {"corner miss", {{-20, 10}, {10, -20}}, {0, 0, 10, 10}, 0, false, {{0, -10}, {10, -20}}},
  };
  for (const Case& c : cases) {
    // A copy, since clip_to_box changes the segment it is called on.
    Segment s = c.in;
    EXPECT_EQ(s.clip_to_box(c.box, c.margin), c.result) << c.what;
    EXPECT_NEAR(s.p0.x, c.out.p0.x, 1e-12) << c.what;
    EXPECT_NEAR(s.p0.y, c.out.p0.y, 1e-12) << c.what;
    EXPECT_NEAR(s.p1.x, c.out.p1.x, 1e-12) << c.what;
    EXPECT_NEAR(s.p1.y, c.out.p1.y, 1e-12) << c.what;
  }
  EXPECT_EQ(Segment({0, 0}, {3, 4}).length(), 5);
}

TEST(SegmentClip, DegenerateInput) {
  // Comparisons with NaN are false, so a NaN limit cuts nothing: with a NaN width the left side
  // still clips p0 to x = 0, and with a NaN margin the segment stays whole. A true result
  // therefore does not promise finite ends, as "infinite ends" shows with its NaN y. In
  // "overflowing slope" products of values near 1e300 exceed the largest double, about 1.8e308,
  // and p0.x becomes infinite.
  struct Case {
    const char* what;
    Segment in;
    BoundingBox box;
    double margin;
    bool result;
    GPoint p0;  // NaN coordinates compare as NaN
  } cases[] = {
      {"negative width", {{-100, 5}, {100, 5}}, {0, 0, -30, 10}, 0, false, {0, 5}},
      {"both sizes negative", {{-100, 5}, {100, 5}}, {0, 0, -30, -30}, 0, false, {-100, 5}},
      {"NaN width", {{-100, 5}, {100, 5}}, {0, 0, kNaN, 10}, 0, true, {0, 5}},
      {"NaN margin", {{-100, 5}, {100, 5}}, {0, 0, 10, 10}, kNaN, true, {-100, 5}},
      {"infinite ends", {{-kInf, 5}, {kInf, 5}}, {0, 0, 10, 10}, 0, true, {0, kNaN}},
      {"NaN end", {{kNaN, 5}, {100, kNaN}}, {0, 0, 10, 10}, 0, true, {kNaN, 5}},
      {"point outside", {{-50, -50}, {-50, -50}}, {0, 0, 10, 10}, 0, false, {-50, -50}},
      {"overflowing slope", {{-1e300, 1e300}, {1e300, -1e300}}, {0, 0, 10, 10}, 0, false, {kInf, 10}},
  };
  for (const Case& c : cases) {
    Segment s = c.in;
    EXPECT_EQ(s.clip_to_box(c.box, c.margin), c.result) << c.what;
    // Equality covers the infinite values, while NaN needs its own branch because it never equals
    // itself.
    EXPECT_TRUE(s.p0.x == c.p0.x || (std::isnan(s.p0.x) && std::isnan(c.p0.x))) << c.what << " " << s.p0.x;
    EXPECT_TRUE(s.p0.y == c.p0.y || (std::isnan(s.p0.y) && std::isnan(c.p0.y))) << c.what << " " << s.p0.y;
  }
}

TEST(Band, Distance) {
  // The 2 is half the width, so the band covers y from -2 to 2 and its ends are cut square. Off
  // the corner, (13, 6) is 3 past the end and 4 above the side, hence 5.
  const Band band{{0, 0}, {10, 0}, 2};
  struct Case {
    const char* what;
    GPoint p;
    double want;
  } cases[] = {
      {"on the centre line", {5, 0}, 0},     {"inside", {5, -1.5}, 0},     {"on the long side", {5, 2}, 0},
      {"beside", {5, 5}, 3},                 {"beyond the end", {13, 0}, 3}, {"off a corner", {13, 6}, 5},
      {"before the start", {-4, 0}, 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(distance_to_band(band, c.p), c.want, 1e-12) << c.what;
  // With coinciding ends the width is ignored: the offset (3, 4) gives 5, although the point lies
  // within 5 of the centre on both axes.
  EXPECT_EQ(distance_to_band(Band{{1, 1}, {1, 1}, 5}, {4, 5}), 5) << "a point band";
}

// Compares position by position, so the order of the points is part of what is checked.
void expect_points(const std::vector<GPoint>& got, const std::vector<GPoint>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << what << " " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << what << " " << i;
  }
}

// Where there are two intersections, the one further along from p1 to p2 comes first: (3, 9)
// before (3, -1) on the upward line. A tangent gives one point, not the same point twice, and a
// line of zero length gives none even though its point lies inside the circle.
TEST(CircleMath, LineIntersections) {
  struct Case {
    const char* what;
    GPoint centre;
    double radius;
    GPoint p1, p2;
    std::vector<GPoint> want;
  } cases[] = {
      {"tangent", {0, 0}, 1, {-2, 1}, {2, 1}, {{0, 1}}},
      {"through the centre", {0, 0}, 1, {-2, 0}, {2, 0}, {{1, 0}, {-1, 0}}},
      {"vertical, shifted centre", {3, 4}, 5, {3, -10}, {3, 10}, {{3, 9}, {3, -1}}},
      {"miss", {0, 0}, 1, {-2, 2}, {2, 2}, {}},
      {"zero-length line", {0, 0}, 1, {0.5, 0}, {0.5, 0}, {}},
      {"zero radius on the line", {0, 0}, 0, {-1, 0}, {1, 0}, {{0, 0}}},
  };
  for (const Case& c : cases) expect_points(circle_line_intersections(c.centre, c.radius, c.p1, c.p2), c.want, c.what);
}

TEST(CircleMath, ThroughThreePoints) {
  const Circle c = circle_through_three_points({1, 0}, {0, 1}, {-1, 0});
  EXPECT_TRUE(c.valid);
  EXPECT_NEAR(c.centre.x, 0, 1e-15);
  EXPECT_NEAR(c.centre.y, 0, 1e-15);
  EXPECT_NEAR(c.radius, 1, 1e-15);

  // The three points form a right angle at (2, 3), so the long side from (8, 3) to (2, 11), of
  // length 10, is a diameter: centre (5, 7), radius 5.
  const Circle d = circle_through_three_points({2, 3}, {8, 3}, {2, 11});
  EXPECT_NEAR(d.centre.x, 5, 1e-12);
  EXPECT_NEAR(d.centre.y, 7, 1e-12);
  EXPECT_NEAR(d.radius, 5, 1e-12);

  // Points on one line, coinciding ones included, define no single circle. The result is then
  // marked by valid, with centre and radius set to zero rather than NaN, so valid has to be read
  // before either is used.
  struct Bad {
    const char* what;
    GPoint a, b, c;
  } bad[] = {{"collinear", {0, 0}, {1, 1}, {3, 3}},
             {"first two coincide", {1, 1}, {1, 1}, {3, 0}},
             {"last two coincide", {0, 0}, {2, 1}, {2, 1}}};
  for (const Bad& k : bad) {
    const Circle r = circle_through_three_points(k.a, k.b, k.c);
    EXPECT_FALSE(r.valid) << k.what;
    EXPECT_EQ(r.centre, GPoint(0, 0)) << k.what;
    EXPECT_EQ(r.radius, 0) << k.what;
  }
}

}  // namespace primitives_test
