/*
 * These tests fix how angles are brought into the range from 0 up to but not including 2π, how a
 * start and end pair is normalised together, and when an angle lies on an arc. Many expectations
 * are exact, so they also depend on the arithmetic used: steps of whole turns for near angles and
 * a remainder for far ones. Infinite and NaN input must return, giving NaN or a plain false.
 */
#include "editcore/geometry/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "support/NonFinite.h"

namespace {

// This is 2π as a double, the period that the exact expectations below are built with.
constexpr double kTwoPi = 6.283185307179586;

// The stepping of whole turns, as angles within a few turns are normalised.
double stepped(double a) {
  while (a >= kTwoPi) a -= kTwoPi;
  while (a < 0) a += kTwoPi;
  return a;
}

TEST(NormalizeAngle, Cases) {
  struct Case {
    const char* what;
    double in, want;
  } cases[] = {
      {"quarter below zero", -M_PI / 2, 3 * M_PI / 2},
      {"zero", 0, 0},
      {"one turn", kTwoPi, 0},
      {"a few turns up", 5.5 * kTwoPi + 1, stepped(5.5 * kTwoPi + 1)},
      {"a few turns down", -7 * kTwoPi - 0.25, stepped(-7 * kTwoPi - 0.25)},
      {"1e12", 1e12, std::fmod(1e12, kTwoPi)},
      {"-1e12", -1e12, std::fmod(-1e12, kTwoPi) + kTwoPi},
  };
  for (const Case& c : cases) {
    double a = c.in;
    normalize_angle(a);
    EXPECT_EQ(a, c.want) << c.what;
  }
}

TEST(NormalizeAngle, StoredAnglesWithoutAnAngleGiveNaN) {
  for (const double in : {kInf, -kInf, kNaN}) {
    double a = in;
    normalize_angle(a);
    EXPECT_TRUE(std::isnan(a)) << in;
  }
  // Stepping cannot handle such values: near 1e300, taking away one turn rounds back to the same
  // number, so a loop would never end. Just the range of the result is checked.
  for (const double in : {1e300, -1e300, 6.1e16, -6.1e16, std::numeric_limits<double>::max()}) {
    double a = in;
    normalize_angle(a);
    EXPECT_TRUE(a >= 0 && a < kTwoPi) << in << " gives " << a;
  }
}

TEST(NormalizeAngleRange, Cases) {
  // The start is brought into one turn first, then the end is moved to follow it by at most a
  // turn. An end of 0.5 after a start of 1 becomes about 6.78. A span of exactly one turn is kept
  // and not folded to zero.
  struct Case {
    const char* what;
    double start, end, want_start, want_end;
  } cases[] = {
      {"end below start", 1, 0.5, 1, 0.5 + kTwoPi},
      {"start beyond a turn", 7, 1, 7 - kTwoPi, 1},
      {"end two turns on", 0.5, 0.5 + 2 * kTwoPi + 0.25, 0.5, 0.5 + 2 * kTwoPi + 0.25 - kTwoPi - kTwoPi},
      {"full turn kept", 0, kTwoPi, 0, kTwoPi},
      {"far end", 1, 1e12, 1, std::fmod(1e12, kTwoPi) + (std::fmod(1e12, kTwoPi) < 1 ? kTwoPi : 0)},
  };
  for (const Case& c : cases) {
    double s = c.start, e = c.end;
    // The call changes both arguments and returns the new end. The macro takes e by reference, so
    // the comparison sees the changed value.
    EXPECT_EQ(normalize_angle_range(s, e), e) << c.what;
    EXPECT_EQ(s, c.want_start) << c.what;
    EXPECT_DOUBLE_EQ(e, c.want_end) << c.what;
  }
  for (const double bad : {kInf, -kInf, kNaN}) {
    double s = 1, e = bad;
    normalize_angle_range(s, e);
    EXPECT_TRUE(std::isnan(e)) << bad;
    double s2 = bad, e2 = 2;
    normalize_angle_range(s2, e2);
    EXPECT_TRUE(std::isnan(s2)) << bad;
  }
}

// The start belongs to the arc and the end does not. A start larger than the end means that the
// arc runs across zero: from 3π/2 to π/2 it holds 0 but not π. Whole turns on the angle make no
// difference.
TEST(AngleInArc, Cases) {
  struct Case {
    const char* what;
    double angle, start, end;
    bool inside;
  } cases[] = {
      {"arc across zero holds zero", 0, 3 * M_PI / 2, M_PI / 2, true},
      {"arc across zero misses pi", M_PI, 3 * M_PI / 2, M_PI / 2, false},
      {"start is on the arc", 1, 1, 2, true},
      {"end is off the arc", 2, 1, 2, false},
      {"a turn later", 1.5 + 3 * kTwoPi, 1, 2, true},
      {"far angle", 1e12, std::fmod(1e12, kTwoPi) - 0.1, std::fmod(1e12, kTwoPi) + 0.1, true},
      {"far angle off", 1e12 + 1, std::fmod(1e12, kTwoPi) - 0.1, std::fmod(1e12, kTwoPi) + 0.1, false},
      {"infinite angle", kInf, 0, 6, false},
      {"NaN angle", kNaN, 0, 6, false},
      {"infinite start", 1, -kInf, 6, false},
      {"infinite end", 1, 0, kInf, false},
      {"1e300 end", 1, 0, 1e300, std::fmod(1e300, kTwoPi) > 1},
  };
  for (const Case& c : cases) EXPECT_EQ(angle_in_arc(c.angle, c.start, c.end), c.inside) << c.what;
}

}  // namespace
