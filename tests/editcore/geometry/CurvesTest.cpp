// Bezier segments, fitting, flattening and path length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "editcore/geometry/BezierFitting.h"
#include "editcore/geometry/BezierFlattening.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "support/NonFinite.h"

namespace curves_test {

void expect_point(const GPoint& got, const GPoint& want, const char* what, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

// The arch has a polygon length of 3 over a chord of 1 and is clearly curved. The straight cubic
// has its controls at the thirds of its chord, so it moves evenly and counts as flat even at
// tolerance 0.
const CubicBezier kArch{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const CubicBezier kStraight{{0, 0}, {1, 0}, {2, 0}, {3, 0}};

TEST(CubicBezier, EvaluationAndSplit) {
  expect_point(kArch.point_at(0.5), {0.5, 0.75}, "mid");
  expect_point(kArch.point_at(0), {0, 0}, "start");
  expect_point(kArch.point_at(1), {1, 0}, "end");
  // The weights at 0.25 are 27, 27, 9 and 1 over 64. That gives x = 10 / 64 and y = 36 / 64.
  expect_point(kArch.point_at(0.25), {0.15625, 0.5625}, "quarter");

  // Splitting takes midpoints of midpoints. The inner ones, (0.25, 0.75) and (0.75, 0.75), meet at
  // (0.5, 0.75), which both halves share.
  const auto [left, right] = kArch.split_half();
  const GPoint want_left[] = {{0, 0}, {0, 0.5}, {0.25, 0.75}, {0.5, 0.75}};
  const GPoint want_right[] = {{0.5, 0.75}, {0.75, 0.75}, {1, 0.5}, {1, 0}};
  const GPoint* got_left[] = {&left.p0, &left.p1, &left.p2, &left.p3};
  const GPoint* got_right[] = {&right.p0, &right.p1, &right.p2, &right.p3};
  for (int i = 0; i < 4; ++i) {
    expect_point(*got_left[i], want_left[i], "left");
    expect_point(*got_right[i], want_right[i], "right");
  }
  EXPECT_EQ(kArch.polygon_length(), 3);
  EXPECT_EQ(kArch.chord_length(), 1);
}

// Fewer than two points make no path. Two points make one segment with its controls at the thirds,
// and two equal points must give that point and not NaN from a zero length.
TEST(BezierFitting, MinimumInput) {
  EXPECT_TRUE(fit_bezier_curve({}, 1).empty());
  EXPECT_TRUE(fit_bezier_curve({{1, 2}}, 1).empty());

  const BezierPath two = fit_bezier_curve({{0, 0}, {3, 0}}, 1);
  ASSERT_EQ(two.size(), 1u);
  expect_point(two[0].p1, {1, 0}, "two points p1");
  expect_point(two[0].p2, {2, 0}, "two points p2");
  expect_point(two[0].p3, {3, 0}, "two points p3");

  const BezierPath same = fit_bezier_curve({{2, 2}, {2, 2}}, 1);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].p1, GPoint(2, 2));
}

TEST(BezierFitting, CollinearPointsGiveOneStraightSegment) {
  std::vector<GPoint> points;
  for (int i = 0; i <= 10; ++i) points.emplace_back(2.0 * i, 1.0 * i);
  const BezierPath path = fit_bezier_curve(points, 0.01);
  ASSERT_EQ(path.size(), 1u);
  // The controls may lie anywhere along the line, since just their distance from it is checked.
  EXPECT_NEAR(distance_point_to_line(path[0].p1, {0, 0}, {20, 10}), 0, 1e-9);
  EXPECT_NEAR(distance_point_to_line(path[0].p2, {0, 0}, {20, 10}), 0, 1e-9);
}

TEST(BezierFitting, CornerBecomesAJoint) {
  std::vector<GPoint> points;
  for (int i = 0; i <= 10; ++i) points.emplace_back(i, 0);
  // Counting from 1 keeps the corner (10, 0) from being added twice.
  for (int i = 1; i <= 10; ++i) points.emplace_back(10, i);
  const BezierPath path = fit_bezier_curve(points, 0.01);
  ASSERT_GE(path.size(), 2u);
  bool corner_is_joint = false;
  // Writing i + 1 < size avoids the unsigned wrap that size - 1 would have on an empty path. The
  // joints are compared exactly, because neighbouring segments must share the very same point.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    EXPECT_EQ(path[i].p3, path[i + 1].p0) << "segments connect";
    if (path[i].p3 == GPoint(10, 0)) corner_is_joint = true;
  }
  EXPECT_TRUE(corner_is_joint);
  EXPECT_EQ(path.front().p0, GPoint(0, 0));
  EXPECT_EQ(path.back().p3, GPoint(10, 10));
}

TEST(BezierFitting, DegenerateStrokesReturn) {
  // All points equal: NaN parameters; a NaN or zero error splits down to pairs.
  const std::vector<GPoint> still(5, GPoint(3, 3));
  EXPECT_EQ(fit_bezier_curve(still, 1).size(), 1u);
  // Five samples have four neighbouring pairs. A pair always becomes one segment, so this is the
  // finest split possible.
  EXPECT_EQ(fit_bezier_curve(still, 0).size(), 4u);
  EXPECT_EQ(fit_bezier_curve(still, kNaN).size(), 4u);
  const std::vector<GPoint> with_nan{{0, 0}, {1, kNaN}, {2, 0}, {3, 1}};
  EXPECT_FALSE(fit_bezier_curve(with_nan, 1).empty());
}

// A smooth random walk with steps of about one unit.
std::vector<GPoint> random_stroke(std::mt19937& rng, int n) {
  std::normal_distribution<double> turn(0.0, 0.15);
  std::uniform_real_distribution<double> step(0.5, 2.0);
  // The stroke is the origin and n - 1 steps, so n below 2 gives the origin alone. The generator
  // is passed by reference and moves on with every call, so repeated calls give different strokes.
  std::vector<GPoint> out{{0, 0}};
  double heading = 0;
  for (int i = 1; i < n; ++i) {
    heading += turn(rng);
    out.push_back(point_on_circle(out.back(), step(rng), heading));
  }
  return out;
}

// Needs at least two points in the line. With fewer, the result stays infinite, which fails the
// upper bounds it is compared with.
double distance_to_polyline(const GPoint& p, const std::vector<GPoint>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, distance_point_to_segment(p, line[i], line[i + 1]));
  return best;
}

TEST(BezierFitting, EverySampleLiesNearTheFlattenedPath) {
  // A fixed seed makes the strokes repeat from run to run. The lengths go from 20 to 290 points in
  // steps of 30.
  std::mt19937 rng(20261217);
  struct Setting {
    double error, tolerance;
  } settings[] = {{0.25, 0.1}, {1.0, 0.25}, {4.0, 0.5}, {0.01, 0.05}};
  for (const Setting& s : settings) {
    for (int stroke = 0; stroke < 10; ++stroke) {
      const std::vector<GPoint> points = random_stroke(rng, 20 + stroke * 30);
      const std::vector<GPoint> line = flatten_bezier_path(fit_bezier_curve(points, s.error), s.tolerance);
      // The fitting error is a squared distance, hence the root. With error 0.25 and tolerance 0.1
      // a sample may lie 0.5 + 0.1 = 0.6 from the line; the last term covers rounding.
      const double bound = std::sqrt(s.error) + s.tolerance + 1e-9;
      for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_LE(distance_to_polyline(points[i], line), bound)
            << "error " << s.error << " stroke " << stroke << " sample " << i;
      }
    }
  }
}

// The small error of 0.01 allows about 0.1 of distance against steps of 0.5 to 2, so the stroke is
// split a great many times. Recursion that took off a few samples at each level could nest as deep
// as the stroke is long.
TEST(BezierFitting, LongStrokeFitsWithoutDeepRecursion) {
  std::mt19937 rng(7);
  const std::vector<GPoint> points = random_stroke(rng, 100000);
  const BezierPath path = fit_bezier_curve(points, 0.01);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front().p0, points.front());
  EXPECT_EQ(path.back().p3, points.back());
  for (std::size_t i = 0; i + 1 < path.size(); ++i) ASSERT_EQ(path[i].p3, path[i + 1].p0) << i;
}

TEST(BezierFlattening, Cases) {
  // The limit of 257 points is 2 to the power of 8 pieces plus the start point, so halving stops
  // at depth 8. Flatness looks at how evenly the controls are placed as well as at the shape: a
  // straight segment with both controls at 2 is never flat at tolerance 0.
  struct Case {
    const char* what;
    CubicBezier segment;
    double tolerance;
    std::size_t points;  // with the start point
  } cases[] = {
      {"straight", kStraight, 0.1, 2},
      {"straight at tolerance 0", kStraight, 0, 2},
      {"straight, uneven controls, tolerance 0", {{0, 0}, {2, 0}, {2, 0}, {3, 0}}, 0, 257},
      {"arch at tolerance 0", kArch, 0, 257},
      {"arch, coarse", kArch, 10, 2},
  };
  for (const Case& c : cases) {
    const std::vector<GPoint> line = flatten_bezier_path({c.segment}, c.tolerance);
    EXPECT_EQ(line.size(), c.points) << c.what;
    EXPECT_EQ(line.front(), c.segment.p0) << c.what;
    EXPECT_EQ(line.back(), c.segment.p3) << c.what;
  }
  EXPECT_EQ(flatten_bezier_path({kStraight}, 0.1), (std::vector<GPoint>{{0, 0}, {3, 0}}));
  EXPECT_TRUE(flatten_bezier_path({}, 0.1).empty());
  const std::vector<GPoint> nan_line = flatten_bezier_path({CubicBezier{{0, 0}, {kNaN, 0}, {1, 1}, {2, 0}}}, 0.1);
  EXPECT_EQ(nan_line.size(), 257u) << "a NaN control point is never flat; the depth limit ends it";
}

// Here points of the curve are measured against the line, the direction in which a corner cut off
// by flattening would show.
TEST(BezierFlattening, ArchStaysWithinTolerance) {
  const double tol = 0.01;
  const std::vector<GPoint> line = flatten_bezier_path({kArch}, tol);
  for (int i = 0; i <= 200; ++i) {
    EXPECT_LE(distance_to_polyline(kArch.point_at(i / 200.0), line), tol) << i;
  }
}

TEST(BezierPathLength, Cases) {
  EXPECT_EQ(bezier_path_length({}, 0.01), 0);
  EXPECT_EQ(bezier_path_length({kStraight}, 0.01), 3);
  // For a straight segment whose controls run in order, the control polygon is as long as the
  // chord, so the lengths 3 and 4 add up to exactly 7.
  EXPECT_EQ(bezier_path_length({kStraight, CubicBezier{{3, 0}, {3, 1}, {3, 2}, {3, 4}}}, 0.01), 7);
  // A quarter circle by its standard cubic, against a fine polyline of its points.
  const double k = 0.5522847498307936;
  const CubicBezier quarter{{1, 0}, {1, k}, {k, 1}, {0, 1}};
  double fine = 0;
  for (int i = 0; i < 100000; ++i) fine += point_distance(quarter.point_at(i / 1e5), quarter.point_at((i + 1) / 1e5));
  // The cubic only approximates the circle, so its own length differs slightly from π/2. The
  // checks below therefore compare with the fine polyline and can be much tighter.
  EXPECT_NEAR(fine, M_PI / 2, 3e-4);
  EXPECT_NEAR(bezier_path_length({quarter}, 1e-3), fine, 1e-3);
  EXPECT_NEAR(bezier_path_length({quarter}, 1e-6), fine, 1e-6);
  // The requested 1e-12 is not reached before the splits run out, so the result is held to 1e-8.
  EXPECT_NEAR(bezier_path_length({quarter}, 1e-12), fine, 1e-8) << "the split bound ends it";
  // Zero chords: the ratio stays infinite; the 1000 splits end it.
  const double point = bezier_path_length({CubicBezier{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, 0.01);
  // Either value is accepted, since the point of this case is that the call returns.
  EXPECT_TRUE(std::isnan(point) || point == 0);
}

}  // namespace curves_test
