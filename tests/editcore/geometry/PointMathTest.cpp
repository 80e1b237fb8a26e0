/*
 * Pins down the vector and point helpers by small tables of inputs and expected results, with most
 * attention to zero, NaN and infinite input. Helpers that return a direction are expected to give
 * (1, 0) when there is none to compute, while normalize_vector leaves a zero vector alone. Exact
 * comparison is used where a value must come back unchanged, and expect_near where rounding is
 * allowed.
 */
#include "editcore/geometry/PointMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/core/SinglePrecision.h"
#include "support/NonFinite.h"

namespace {

constexpr double kEps = 1e-12;

void expect_near(const GVector& got, const GVector& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
}

TEST(PointMath, ZeroVectors) {
  GVector z(0, 0);
  normalize_vector(z);
  EXPECT_EQ(z, GVector(0, 0));
  // Unlike the in-place form above, the returning form turns a zero vector into (1, 0), so
  // swapping one for the other changes the zero case.
  EXPECT_EQ(normalized(GVector(0, 0)), GVector(1, 0));
  EXPECT_EQ(point_along(GPoint(2, 3), GPoint(2, 3), 5), GPoint(2, 3));

  GVector n(kNaN, 1);
  normalize_vector(n);
  EXPECT_TRUE(std::isnan(n.y)) << "a NaN length still divides";
}

TEST(PointMath, VectorHelpers) {
  struct Case {
    const char* what;
    // Point results have the origin subtracted so that they fit the same vector columns. In
    // "reflect diagonal" the normal (1, 1) is not unit length: (1, 0) − 2 · (1 / 2) · (1, 1) = (0,
    // -1). In "along" the direction (0.6, 0.8) times 10 is added to (1, 1), passing the second
    // point at distance 5.
    GVector got, want;
  } cases[] = {
      {"normalized", normalized(GVector(3, -4)), GVector(0.6, -0.8)},
      {"reflect", reflect_across_normal(GVector(1, 2), GVector(1, 0)), GVector(-1, 2)},
      {"reflect zero direction", reflect_across_normal(GVector(1, 2), GVector(0, 0)), GVector(-1, 2)},
      {"reflect diagonal", reflect_across_normal(GVector(1, 0), GVector(1, 1)), GVector(0, -1)},
      {"bisector", bisector_direction(GVector(2, 0), GVector(0, 5)), GVector(M_SQRT1_2, M_SQRT1_2)},
      {"bisector of opposites", bisector_direction(GVector(1, 0), GVector(-1, 0)), GVector(1, 0)},
      {"along", point_along(GPoint(1, 1), GPoint(4, 5), 10) - GPoint(0, 0), GVector(7, 9)},
      {"on circle", point_on_circle(GPoint(1, 2), 2, M_PI / 2) - GPoint(0, 0), GVector(1, 4)},
      {"midpoint", midpoint(GPoint(1, 2), GPoint(4, -6)) - GPoint(0, 0), GVector(2.5, -2)},
  };
  for (const Case& c : cases) expect_near(c.got, c.want, c.what);
}

TEST(PointMath, StoredUnitDirections) {
  struct {
    const char* name;
    GVector stored;
    bool single;
    GVector want;
    double scale;
  } cases[] = {
      {"unit", GVector(0.6, 0.8), false, GVector(0.6, 0.8), 1},
      {"unit through single precision", GVector(0.6f, 0.8f), true, GVector(0.6f, 0.8f), 1},
      {"longer", GVector(3, 4), false, GVector(0.6, 0.8), 5},
      {"shorter, single precision", GVector(0, -0.5), true, GVector(0, -1), 0.5},
      {"zero", GVector(0, 0), false, GVector(1, 0), 0},
      {"NaN", GVector(kNaN, 1), false, GVector(1, 0), 0},
      {"infinite", GVector(kInf, 1), true, GVector(1, 0), 0},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a call that leaves scale unwritten fails.
    double scale = -1;
    const GVector got = stored_unit_direction(c.stored, c.single, scale);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.name;
  }
  // A vector made unit in single precision reads back as itself.
  double scale = 0;
  // Rounded to single precision, the length is no longer exactly 1 in double. The second read must
  // still accept it as unit, or repeated storing and reading would let the direction drift.
  const GVector once = stored_unit_direction(GVector(1, 1), true, scale);
  EXPECT_DOUBLE_EQ(scale, std::sqrt(2.0));
  EXPECT_EQ(round_to_single(once.x), once.x);
  EXPECT_EQ(stored_unit_direction(once, true, scale), once);
  EXPECT_EQ(scale, 1);
}

TEST(PointMath, Signs) {
  // Zero of either sign and NaN have sign 0, and sign_never_zero counts them as positive.
  struct Case {
    double x, sign, never_zero;
  } cases[] = {{2, 1, 1}, {-0.5, -1, -1}, {0, 0, 1}, {-0.0, 0, 1}, {kNaN, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(sign_of(c.x), c.sign) << c.x;
    EXPECT_EQ(sign_never_zero(c.x), c.never_zero) << c.x;
  }
}

TEST(PointMath, OrientationAndParallels) {
  EXPECT_EQ(cross_product_2d(GPoint(0, 0), GPoint(1, 0), GPoint(0, 1)), 1.0);
  EXPECT_EQ(cross_product_2d(GPoint(0, 0), GPoint(0, 1), GPoint(1, 0)), -1.0);
  EXPECT_TRUE(vectors_parallel(GVector(1, 2), GVector(-2, -4)));
  EXPECT_TRUE(vectors_parallel(GVector(0, 0), GVector(3, 1)));
  // The cross product here is only about 1e-6, which must already count as not parallel.
  EXPECT_FALSE(vectors_parallel(GVector(1, 2), GVector(2, 4.000001)));
  EXPECT_TRUE(is_steep(GPoint(0, 0), GPoint(1, 2)));
  // Equal steps in x and y are not steep; y has to change by more.
  EXPECT_FALSE(is_steep(GPoint(0, 0), GPoint(2, 2)));
  EXPECT_EQ(point_distance(GPoint(1, 1), GPoint(4, 5)), 5.0);
  EXPECT_EQ(vector_length(GVector(-5, 12)), 13.0);
}

}  // namespace
