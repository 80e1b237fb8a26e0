/*
 * Checks the two-way map between an image and a plane that four point pairs define, and the
 * lengths, angles, areas, horizon and arc boxes derived from it. The homography helper builds the
 * transform under test; solve_homography and oracle_map reach the same map by a separate long
 * double route, so the random test compares two results. The other tests use maps that can be
 * worked out by hand, such as a uniform scale or a trapezoid with a known horizon. For unusable
 * transforms and degenerate quadrilaterals the expected answer is NaN or another non-finite
 * number.
 */
#include "editcore/geometry/PlaneTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "support/NonFinite.h"

namespace {

using Quad = std::array<GPoint, 4>;

// Corner k of p, in the image, is paired with corner k of q, in the plane, so both must list their
// corners in the same order.
PlaneTransform homography(const Quad& p, const Quad& q) {
  PlaneTransform t;
  compute_homography(t, p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3]);
  return t;
}

const Quad kUnitSquare{GPoint(0, 0), GPoint(1, 0), GPoint(1, 1), GPoint(0, 1)};

// The oracle: the projective matrix with h8 = 1 straight from the eight
// linear equations of the four pairs, by Gaussian elimination.
std::array<long double, 9> solve_homography(const Quad& from, const Quad& to) {
  // Each pair gives two rows: u = (h0·x + h1·y + h2) / (h6·x + h7·y + 1), multiplied out, leaves
  // h0·x + h1·y + h2 − h6·x·u − h7·y·u = u, with the known side in column 8. Fixing h8 = 1 needs a
  // map whose denominator is not zero at the origin.
  long double a[8][9];
  for (int k = 0; k < 4; ++k) {
    const long double x = from[k].x, y = from[k].y, u = to[k].x, v = to[k].y;
    long double r0[9] = {x, y, 1, 0, 0, 0, -x * u, -y * u, u};
    long double r1[9] = {0, 0, 0, x, y, 1, -x * v, -y * v, v};
    std::copy(r0, r0 + 9, a[2 * k]);
    std::copy(r1, r1 + 9, a[2 * k + 1]);
  }
  for (int c = 0; c < 8; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 8; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    // Without the swap a from corner at (0, 0), as in the perspective rounds, would leave 0 at
    // a[0][0] and the division by the pivot would not be finite.
    std::swap(a[c], a[pivot]);
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      // Rows above the pivot are cleared too, so the matrix ends diagonal and each unknown takes
      // one division. The factor is read first because the inner loop's first step, k = c,
      // overwrites a[r][c].
      const long double f = a[r][c] / a[c][c];
      for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::array<long double, 9> h;
  for (int i = 0; i < 8; ++i) h[i] = a[i][8] / a[i][i];
  h[8] = 1;
  return h;
}

GPoint oracle_map(const std::array<long double, 9>& h, const GPoint& p) {
  const long double w = h[6] * p.x + h[7] * p.y + h[8];
  return GPoint(static_cast<double>((h[0] * p.x + h[1] * p.y + h[2]) / w),
                static_cast<double>((h[3] * p.x + h[4] * p.y + h[5]) / w));
}

double largest_entry(const Matrix3& m) {
  double best = 0;
  // A NaN entry never replaces best, since the comparison inside std::max is false; an all-NaN
  // matrix therefore gives 0.
  for (double v : m.m) best = std::max(best, std::fabs(v));
  return best;
}

// A convex quadrilateral around centre, corners in turning order.
Quad random_convex_quad(std::mt19937& rng, double size) {
  std::uniform_real_distribution<double> jitter(-0.6, 0.6), radius(0.4, 1.0), centre(-2 * size, 2 * size);
  const GPoint c(centre(rng), centre(rng));
  Quad q;
  // Each corner strays at most 0.6 radians from its quarter turn, so neighbours stay about 0.37 to
  // 2.77 radians apart and keep their order around c.
  for (int k = 0; k < 4; ++k) q[k] = point_on_circle(c, size * radius(rng), k * M_PI / 2 + jitter(rng));
  return q;
}

// A rectangle seen in perspective: the far side shortened.
Quad random_perspective_quad(std::mt19937& rng) {
  std::uniform_real_distribution<double> near(1500, 3000), shrink(0.2, 0.9), height(300, 1500), shift(-500, 500);
  const double w = near(rng), s = shrink(rng), h = height(rng), dx = shift(rng);
  // With w = 2000, s = 0.5 and dx = 100 the far side is 1000 long and runs from x = 600 to x =
  // 1600.
  const double top = w * s;
  return Quad{GPoint(0, h + 1000), GPoint(w, h + 1000), GPoint((w + top) / 2 + dx, 1000),
              GPoint((w - top) / 2 + dx, 1000)};
}

void expect_close(const GPoint& got, const GPoint& want, double scale, const char* what) {
  // The tolerance grows with the coordinates but never drops below 1e-9: a scale of 5000 allows
  // 5e-6.
  const double tol = 1e-9 * std::max(1.0, scale);
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

TEST(PlaneTransformOracle, RandomQuadrilateralsAgreeBothWays) {
  std::mt19937 rng(1217);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 200; ++round) {
    const bool perspective = round % 2 == 0;
    const Quad image = perspective ? random_perspective_quad(rng) : random_convex_quad(rng, 1000);
    const Quad plane = perspective ? Quad{GPoint(0, 0), GPoint(2000, 0), GPoint(2000, 3000), GPoint(0, 3000)}
                                   : random_convex_quad(rng, 50);
    const PlaneTransform t = homography(image, plane);
    const auto to_plane = solve_homography(image, plane);
    const auto to_image = solve_homography(plane, image);

    // A projective matrix is defined only up to a factor. Here its largest absolute entry is 1
    // while the oracle has h8 = 1, so the two are compared through mapped points, not entry by
    // entry.
    EXPECT_DOUBLE_EQ(largest_entry(t.to_plane), 1.0);
    EXPECT_DOUBLE_EQ(largest_entry(t.to_image), 1.0);
    for (int k = 0; k < 4; ++k) {
      expect_close(t.image_to_plane(image[k]), plane[k], 3000, "corner to plane");
      expect_close(t.plane_to_image(plane[k]), image[k], 5000, "corner to image");
    }
    // Points inside the quadrilateral, by blending its corners.
    for (int i = 0; i < 10; ++i) {
      const double s = unit(rng), r = unit(rng);
      const GPoint p = (image[0] * (1 - s) + image[1] * s) * (1 - r) + (image[3] * (1 - s) + image[2] * s) * r;
      const GPoint q = oracle_map(to_plane, p);
      expect_close(t.image_to_plane(p), q, 3000, "inner point to plane");
      // The way back starts from the oracle's q, so an error in image_to_plane cannot hide or
      // cause one here.
      expect_close(t.plane_to_image(q), oracle_map(to_image, q), 5000, "inner point to image");
    }
    // Lines map to lines: the crossing of the diagonals.
    const GPoint image_cross = line_intersection(image[0], image[2], image[1], image[3]);
    const GPoint plane_cross = line_intersection(plane[0], plane[2], plane[1], plane[3]);
    expect_close(t.image_to_plane(image_cross), plane_cross, 3000, "diagonal crossing");
  }
}

TEST(PlaneTransform, IdentityMeasures) {
  PlaneTransform t;
  t.set_identity();
  EXPECT_EQ(t.measure_length({0, 0}, {3, 4}), 5);
  // The first point is the vertex, and the angle runs from the second point's arm to the third's
  // by way of negative y. From (1, 0) to (0, 1) that is the long way round, three quarter turns.
  EXPECT_NEAR(t.measure_angle({0, 0}, {1, 0}, {0, 1}), 3 * M_PI / 2, 1e-15);
  EXPECT_NEAR(t.measure_angle({0, 0}, {1, 0}, {0, -1}), M_PI / 2, 1e-15);
  EXPECT_EQ(t.measure_area({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1);
  EXPECT_EQ(t.measure_area({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), -1);
  EXPECT_EQ(t.measure_area({}), 0);
  EXPECT_FALSE(t.is_mirroring());
}

TEST(PlaneTransform, ScaledAndMirroredSquares) {
  struct Case {
    const char* what;
    Quad plane;
    bool mirroring;
    double area;
  } cases[] = {
      {"plain", {GPoint(0, 0), GPoint(10, 0), GPoint(10, 10), GPoint(0, 10)}, false, 100},
      {"mirrored", {GPoint(0, 0), GPoint(10, 0), GPoint(10, -10), GPoint(0, -10)}, true, -100},
  };
  for (const Case& c : cases) {
    const PlaneTransform t = homography(kUnitSquare, c.plane);
    EXPECT_NEAR(t.measure_length({0, 0}, {1, 0}), 10, 1e-12) << c.what;
    EXPECT_NEAR(t.measure_area({kUnitSquare.begin(), kUnitSquare.end()}), c.area, 1e-10) << c.what;
    EXPECT_EQ(t.is_mirroring(), c.mirroring) << c.what;
    // In the mirrored case the arms map to (10, 0) and (0, -10), which read on their own would
    // give π/2. Expecting 3π/2 in both cases means the angle keeps the image's sense of turning,
    // while the area takes its sign from the plane.
    EXPECT_NEAR(t.measure_angle({0, 0}, {1, 0}, {0, 1}), 3 * M_PI / 2, 1e-12) << c.what;
    EXPECT_EQ(t.valid[0], 1);
    EXPECT_EQ(t.valid[1], 1);
    EXPECT_DOUBLE_EQ(t.determinant, t.to_plane.determinant());
  }
}

TEST(PlaneTransform, InvalidTransformsMeasureNaN) {
  PlaneTransform fresh;
  PlaneTransform half;
  half.set_identity();
  // One cleared flag out of the two is enough to make the measures NaN.
  half.set_valid(1, 0);
  for (const PlaneTransform* t : {&fresh, &half}) {
    EXPECT_TRUE(std::isnan(t->measure_length({0, 0}, {1, 1})));
    EXPECT_TRUE(std::isnan(t->measure_angle({0, 0}, {1, 0}, {0, 1})));
    EXPECT_TRUE(std::isnan(t->measure_area({{0, 0}, {1, 0}, {0, 1}})));
    // The empty outline measures 0 only under a valid transform; here validity decides first.
    EXPECT_TRUE(std::isnan(t->measure_area({})));
  }
  EXPECT_EQ(half.image_to_plane({2, 3}), GPoint(2, 3)) << "mapping does not look at valid";
}

TEST(PlaneTransform, DegenerateQuadrilateralsMeasureNaN) {
  struct Case {
    const char* what;
    Quad image, plane;
  } cases[] = {
      {"three image points on a line", {GPoint(0, 0), GPoint(1, 0), GPoint(2, 0), GPoint(0, 1)}, kUnitSquare},
      {"coincident image points", {GPoint(0, 0), GPoint(0, 0), GPoint(1, 1), GPoint(0, 1)}, kUnitSquare},
      {"all image points equal", {GPoint(3, 3), GPoint(3, 3), GPoint(3, 3), GPoint(3, 3)}, kUnitSquare},
  };
  for (const Case& c : cases) {
    const PlaneTransform t = homography(c.image, c.plane);
    // The flag stays 1 for a degenerate quadrilateral, so valid alone does not tell that the map
    // is usable; the NaN entries do.
    EXPECT_EQ(t.valid[0], 1) << c.what;
    for (double v : t.to_plane.m) EXPECT_TRUE(std::isnan(v)) << c.what;
    EXPECT_TRUE(std::isnan(t.measure_length({0, 0}, {1, 0}))) << c.what;
    EXPECT_TRUE(std::isnan(t.measure_angle({0, 0}, {1, 0}, {0, 1}))) << c.what;
    EXPECT_TRUE(std::isnan(t.measure_area({{0, 0}, {1, 0}, {0, 1}}))) << c.what;
  }
  // Three plane points on a line: the map to the plane collapses.
  const PlaneTransform flat =
      homography(kUnitSquare, {GPoint(0, 0), GPoint(1, 0), GPoint(2, 0), GPoint(0, 1)});
  for (double v : flat.to_image.m) EXPECT_FALSE(std::isfinite(v));
}

TEST(PlaneTransform, UniformScale) {
  PlaneTransform t;
  // Preset to a nonzero value so that the 0 expected below proves set_uniform_scale overwrites it.
  t.determinant = 5;
  t.set_uniform_scale(2);
  EXPECT_EQ(t.image_to_plane({1, 1}), GPoint(0, 0));
  // The map is plane = 2 · (image − 1) on each axis, so x = 3 gives 4 and image (1, 1) is the
  // plane's origin.
  EXPECT_EQ(t.image_to_plane({3, 1}), GPoint(4, 0));
  EXPECT_EQ(t.plane_to_image({4, 0}), GPoint(3, 1));
  EXPECT_EQ(t.determinant, 0);
  EXPECT_EQ(t.measure_length({0, 0}, {3, 4}), 10);
  EXPECT_EQ(t.measure_area({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 4);
  EXPECT_NEAR(t.measure_angle({0, 0}, {1, 0}, {0, -1}), M_PI / 2, 1e-15);
  EXPECT_FALSE(t.is_mirroring());
}

// A perspective view of the plane with its horizon at image y = -1000.
PlaneTransform perspective() {
  // The trapezoid is 1000 wide at y = 1000 and 500 wide at y = 0, so its sides meet at (500,
  // -1000), on the horizon.
  return homography({GPoint(0, 1000), GPoint(1000, 1000), GPoint(750, 0), GPoint(250, 0)},
                    {GPoint(0, 0), GPoint(100, 0), GPoint(100, 100), GPoint(0, 100)});
}

TEST(PlaneTransform, VisibilityAndHorizon) {
  // Along this view image y = 2000 / (1 + plane y / 100) − 1000. Plane y = 5000 gives about -961,
  // just short of the horizon, and plane y = -500 gives -1500, past it.
  const PlaneTransform t = perspective();
  GPoint out;
  EXPECT_TRUE(t.plane_to_image_if_visible({0, 0}, out));
  expect_close(out, {0, 1000}, 1000, "origin");
  EXPECT_TRUE(t.plane_to_image_if_visible({50, 5000}, out));
  EXPECT_LT(out.y, 0);
  EXPECT_GT(out.y, -1000);
  // Beyond the horizon: behind the camera, still written.
  EXPECT_FALSE(t.plane_to_image_if_visible({50, -500}, out));
  expect_close(out, t.plane_to_image({50, -500}), 1000, "hidden point");

  const PlaneTransform::ImageLine h = t.horizon_line();
  EXPECT_NEAR(std::fabs(h.direction.x), 1, 1e-12);
  EXPECT_NEAR(h.direction.y, 0, 1e-12);
  EXPECT_NEAR(h.point.y, -1000, 1e-9);
  EXPECT_NEAR(t.depth_at(h.point), 0, 1e-12);
  EXPECT_NEAR(t.depth_at(h.point + h.direction * 1234), 0, 1e-9);
  // Products are compared because only the side of the horizon matters here, not which side has
  // the positive sign.
  EXPECT_GT(t.depth_at({500, 500}) * t.depth_at({0, 0}), 0) << "same side";
  EXPECT_LT(t.depth_at({500, -1500}) * t.depth_at({0, 0}), 0) << "other side";
  const GPoint on_horizon = t.image_to_plane(h.point);
  EXPECT_FALSE(std::isfinite(on_horizon.x) && std::isfinite(on_horizon.y));

  PlaneTransform affine = homography(kUnitSquare, {GPoint(0, 0), GPoint(2, 0), GPoint(3, 1), GPoint(1, 1)});
  // A parallelogram makes the map affine; writing exact zeros removes any rounding residue, so
  // there is no horizon and the result is a zero point with a zero direction.
  affine.to_plane.m[6] = affine.to_plane.m[7] = 0;
  const PlaneTransform::ImageLine none = affine.horizon_line();
  EXPECT_EQ(none.point, GPoint(0, 0));
  EXPECT_EQ(none.direction, GVector(0, 0));
}

TEST(PlaneTransform, PlaneVectorToImage) {
  PlaneTransform t;
  t.set_uniform_scale(2);
  // The vector is halved and the map's (1, 1) offset must not show up in it.
  const GVector v = t.plane_vector_to_image({4, -2}, {10, 10});
  EXPECT_EQ(v, GVector(2, -1));
}

TEST(PlaneTransform, PerspectiveLengthsAndAngles) {
  // In the plane (0, 1000) is (0, 0), (1000, 1000) is (100, 0) and (250, 0) is (0, 100). The image
  // outline turns the opposite way to the plane square, so the right angle reads π/2 rather than
  // 3π/2.
  const PlaneTransform t = perspective();
  EXPECT_NEAR(t.measure_length({0, 1000}, {1000, 1000}), 100, 1e-9);
  EXPECT_NEAR(t.measure_length({0, 1000}, {250, 0}), 100, 1e-9);
  EXPECT_NEAR(t.measure_length({250, 0}, {1000, 1000}), 100 * M_SQRT2, 1e-9);
  // The image corner angle is acute; in the plane it is a right angle.
  EXPECT_NEAR(t.measure_angle({0, 1000}, {1000, 1000}, {250, 0}), M_PI / 2, 1e-12);
  EXPECT_NEAR(std::fabs(t.measure_area({{0, 1000}, {1000, 1000}, {750, 0}, {250, 0}})), 10000, 1e-6);
}

TEST(PlaneArcBox, SamplesEveryThreeDegrees) {
  PlaneTransform id;
  id.set_identity();
  const BoundingBox b = BoundingBox::from_plane_arc(id, {0, 0}, 1, 0, M_PI / 2);
  // Repeated addition, not 29 times the step, reproduces the rounding of a running angle. The last
  // sample lies at 87 degrees, so the box stops at sin(87°) and does not reach the arc's end at
  // 90.
  double a = 0;
  for (int i = 0; i < 29; ++i) a += 0.05235987755982988;
  EXPECT_DOUBLE_EQ(b.x, std::cos(a));
  EXPECT_EQ(b.y, 0);
  EXPECT_DOUBLE_EQ(b.x + b.width, 1);
  EXPECT_DOUBLE_EQ(b.height, std::sin(a));

  const BoundingBox scaled = BoundingBox::from_plane_arc(perspective(), {50, 50}, 50, 0, 2 * M_PI);
  // Image y depends on the plane y alone here: the circle spans the full height.
  EXPECT_NEAR(scaled.y, 0, 1e-6);
  EXPECT_NEAR(scaled.y + scaled.height, 1000, 1e-6);
  EXPECT_GT(scaled.x, 0);
  EXPECT_LT(scaled.x + scaled.width, 1000);
}

TEST(PlaneArcBox, StoredAnglesReturn) {
  PlaneTransform id;
  id.set_identity();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The first demand is that the call returns: at 1e300 adding three degrees leaves a double
  // unchanged, so stepping alone would make no progress.
  for (const double start : {kInf, -kInf, kNaN, 1e300, 1e12}) {
    for (const double end : {0.0, kInf, kNaN, -1e300}) {
      const BoundingBox b = BoundingBox::from_plane_arc(id, {0, 0}, 1, start, end);
      // A NaN size fails both comparisons, so such a box passes only if is_empty reports it;
      // otherwise it must fit the unit circle's 2 by 2.
      EXPECT_TRUE(b.is_empty() || (b.width <= 2 && b.height <= 2)) << start << " " << end;
    }
  }
}

}  // namespace
