/*
 * Tests the hit area of a label tap: a capsule about a segment, hit up to and including the larger
 * of radius times scale and min_distance.
 */
#include <gtest/gtest.h>

#include <limits>

#include "editcore/interaction/Interaction_EditText.h"

namespace {

TEST(InteractionEditText, HitWithinTheCapsule) {
  Interaction_EditText edit;
  edit.set_capsule(5, GPoint(0, 0), GPoint(20, 0));
  EXPECT_EQ(edit.get_radius(), 5);
  EXPECT_EQ(edit.get_p1(), GPoint(20, 0));
  struct {
    GPoint touch;
    double scale, min_distance;
    bool hit;
  } cases[] = {{{10, 0}, 1, 0, true},    {{10, 5}, 1, 0, true},    {{10, 5.1}, 1, 0, false},
               {{25, 0}, 1, 0, true},    {{25.1, 0}, 1, 0, false}, {{10, 9}, 2, 0, true},
               {{10, 11}, 2, 0, false},  {{10, 8}, 1, 8, true},    {{-9, 0}, 0.5, 9, true},
               {{-9.5, 0}, 0.5, 9, false}};
  // At (-9, 0) with scale 0.5 the radius gives only 2.5, so min_distance 9 decides.
  for (const auto& c : cases)
    EXPECT_EQ(edit.is_hit(c.touch, c.scale, c.min_distance), c.hit)
        << c.touch.x << "," << c.touch.y << " scale " << c.scale << " min " << c.min_distance;
  // A NaN radius has to count as a miss, even in the middle of the segment.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  edit.set_capsule(nan, GPoint(0, 0), GPoint(20, 0));
  EXPECT_FALSE(edit.is_hit(GPoint(10, 0), 1, 0));
}

}  // namespace
