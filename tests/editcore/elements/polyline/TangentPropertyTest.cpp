// The common tangents of two circles that lie apart, checked by what a
// tangent is rather than by how it is computed: each end lies on its
// circle, the segment is perpendicular to both radii, and each circle lies
// on the side of travel its turn names.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "editcore/elements/polyline/GRoundedPolyline.h"

namespace tangent_property_test {

TEST(RoundedPolylineTangents, EveryTurnCombinationTouchesBothCirclesOnItsSides) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> coordinate(-500, 500), radius(0.5, 80);
  int checked = 0;
  while (checked < 2000) {
    const double x0 = coordinate(random), y0 = coordinate(random), r0 = radius(random);
    const double x1 = coordinate(random), y1 = coordinate(random), r1 = radius(random);
    // Apart, with room for the crossing tangents too.
    if (std::hypot(x1 - x0, y1 - y0) < r0 + r1 + 1) continue;
    ++checked;
    for (const bool right0 : {true, false}) {
      for (const bool right1 : {true, false}) {
        SCOPED_TRACE(testing::Message() << "(" << x0 << ", " << y0 << ", " << r0 << ") to (" << x1 << ", " << y1
                                        << ", " << r1 << ") turns " << right0 << right1);
        const auto [a0, a1] = GRoundedPolyline::tangent_angles(right0, right1, x0, y0, r0, x1, y1, r1);
        const GPoint c0(x0, y0), c1(x1, y1);
        const GPoint t0 = c0 + GVector(std::cos(a0), std::sin(a0)) * r0;
        const GPoint t1 = c1 + GVector(std::cos(a1), std::sin(a1)) * r1;
        EXPECT_NEAR(std::hypot(t0.x - x0, t0.y - y0), r0, 1e-9);
        EXPECT_NEAR(std::hypot(t1.x - x1, t1.y - y1), r1, 1e-9);
        const GVector s = t1 - t0;
        const double l = std::hypot(s.x, s.y);
        ASSERT_GT(l, 0);
        const GVector u = s / l;
        const GVector n0 = (t0 - c0) / r0, n1 = (t1 - c1) / r1;
        EXPECT_NEAR(u.x * n0.x + u.y * n0.y, 0, 1e-9);
        EXPECT_NEAR(u.x * n1.x + u.y * n1.y, 0, 1e-9);
        // Right of the travel direction on the screen (y downward).
        const GVector right(-u.y, u.x);
        const double side0 = (c0 - t0).x * right.x + (c0 - t0).y * right.y;
        const double side1 = (c1 - t1).x * right.x + (c1 - t1).y * right.y;
        EXPECT_EQ(side0 > 0, right0);
        EXPECT_EQ(side1 > 0, right1);
        EXPECT_EQ((side0 > 0) == (side1 > 0), right0 == right1);
      }
    }
  }
}

// The worked example: centres (0, 0) and (10, 0), radii 1, both turning right.
TEST(RoundedPolylineTangents, TheOuterTangentAboveTwoEqualCircles) {
  const auto [a0, a1] = GRoundedPolyline::tangent_angles(true, true, 0, 0, 1, 10, 0, 1);
  EXPECT_NEAR(a0, -M_PI / 2, 1e-15);
  EXPECT_NEAR(a1, -M_PI / 2, 1e-15);
}

// Coincident centres have no tangent; the answer is still a number.
TEST(RoundedPolylineTangents, CoincidentCentresGiveFiniteAngles) {
  for (const bool r0 : {true, false})
    for (const bool r1 : {true, false}) {
      const auto [a0, a1] = GRoundedPolyline::tangent_angles(r0, r1, 3, 4, 2, 3, 4, 2);
      EXPECT_TRUE(std::isfinite(a0) && std::isfinite(a1));
    }
}

}  // namespace tangent_property_test
