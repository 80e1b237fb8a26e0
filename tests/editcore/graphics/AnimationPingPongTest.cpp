/*
 * Checks a value that runs from low to high and back, with half the period given, and the number
 * of periods completed.
 */
#include <gtest/gtest.h>

#include "editcore/graphics/AnimationPingPong.h"

namespace {

TEST(AnimationPingPong, RunsUpAndBackOncePerPeriod) {
  struct Case {
    uint64_t time;
    int32_t half;
    double low, high;
    double value;
    uint64_t cycles;
  };
  // A period is twice half: time 2250 with half 1000 is 250 into the second period, so a quarter
  // of the way up with one cycle done.
  const Case cases[] = {
      {0, 1000, 0, 0.75, 0, 0},         {500, 1000, 0, 0.75, 0.375, 0},
      {1000, 1000, 0, 0.75, 0.75, 0},   {1500, 1000, 0, 0.75, 0.375, 0},
      {2000, 1000, 0, 0.75, 0, 1},      {2250, 1000, 0, 1, 0.25, 1},
      {7000, 1000, 0, 1, 1, 3},         {1999, 1000, 1, 0, 1 - 0.001, 0},
      {5, 0, 0.2, 0.9, 0.2, 0},         {5, -10, 0.2, 0.9, 0.2, 0},
      {1700000000123ull, 1000, 0, 1, 0.123, 850000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // Starts at a wrong value to prove that cycles is written even when half is zero or negative.
    uint64_t cycles = 99;
    const double v = animation_ping_pong(c.time, c.half, &cycles, c.low, c.high);
    EXPECT_NEAR(v, c.value, 1e-9);
    EXPECT_EQ(cycles, c.cycles);
    EXPECT_GE(v, std::min(c.low, c.high));
    EXPECT_LE(v, std::max(c.low, c.high));
    EXPECT_DOUBLE_EQ(animation_ping_pong(c.time, c.half, nullptr, c.low, c.high), v);
  }
}

}  // namespace
