/*
 * Checks how a length is rounded to the snap step from the preferences, and how a point is moved
 * until its distance from a fixed point is such a round length. The fixture ties the element to a
 * reference of scale 2, so points are given in the image while lengths are measured in the plane.
 * Without a reference, a document, preferences or a usable step, the input must come back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "editcore/support/TestElement.h"
#include "editcore/support/TestElementHost.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TestReference.h"
#include "support/NonFinite.h"

namespace {

class GElementSnap : public ::testing::Test {
 protected:
  void SetUp() override {
    reference->transform.set_uniform_scale(2);  // image (u, v) -> plane (2(u - 1), 2(v - 1))
    host.add(reference);
    host.add(element);
    element->set_reference_id(reference->get_id());
  }

  ScopedTestPreferences prefs;
  TestElementHost host;
  std::shared_ptr<TestReference> reference = std::make_shared<TestReference>();
  std::shared_ptr<TestElement> element = std::make_shared<TestElement>();
};

// Halves round away from zero, 15 to 20 and -15 to -20. A result of zero is replaced by one whole
// step with the sign of the input, so 4 gives 10 and -4 gives -10; an input of 0 takes the
// negative step.
TEST_F(GElementSnap, RoundsToTheStepButNeverToZero) {
  prefs.set_step(10);
  ASSERT_TRUE(element->should_snap_lengths());
  const struct {
    double in, out;
  } cases[] = {{14, 10}, {15, 20}, {-26, -30}, {4, 10}, {0, -10}, {-4, -10}, {-15, -20}, {1e300, 1e300},
               {kInf, kInf}, {-kInf, -kInf}};
  for (const auto& c : cases) EXPECT_EQ(element->round_length_to_snap_step(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(element->round_length_to_snap_step(kNaN)));
}

TEST_F(GElementSnap, OffWithoutReferenceDocumentOrPreferences) {
  prefs.set_step(10);
  element->set_reference_id(0);
  EXPECT_FALSE(element->should_snap_lengths());
  EXPECT_EQ(element->round_length_to_snap_step(14), 14);
  TestElement alone;
  alone.set_reference_id(reference->get_id());
  EXPECT_FALSE(alone.should_snap_lengths());
  EXPECT_EQ(alone.round_length_to_snap_step(14), 14);
  // Restores the reference, so that the missing preferences are the only reason left for not
  // snapping.
  element->set_reference_id(reference->get_id());
  EditCorePreferences::set_instance(nullptr);
  EXPECT_FALSE(element->should_snap_lengths());
  EXPECT_EQ(element->round_length_to_snap_step(14), 14);
}

// Only a finite step above zero can snap.
TEST_F(GElementSnap, StepsThatCannotSnapTurnSnappingOff) {
  for (double step : {0.0, -0.0, -10.0, kNaN, kInf, -kInf}) {
    prefs.set_step(step);
    EXPECT_FALSE(element->should_snap_lengths()) << step;
    EXPECT_EQ(element->round_length_to_snap_step(14), 14) << step;
    EXPECT_EQ(element->snap_point_to_round_length(GPoint(8, 1), GPoint(1, 1)), GPoint(8, 1)) << step;
  }
  prefs.prefs().snapping.raster_snap_step = DimensionValue();  // undefined
  EXPECT_FALSE(element->should_snap_lengths());
  prefs.set_step(5e-324);  // the smallest positive step still snaps
  EXPECT_TRUE(element->should_snap_lengths());
}

TEST_F(GElementSnap, MovesThePointAlongTheLineInThePlane) {
  prefs.set_step(10);
  // Image (8, 1) is plane (14, 0), 14 from the fixed point's plane (0, 0):
  // it moves to plane (10, 0), image (6, 1).
  EXPECT_EQ(element->snap_point_to_round_length(GPoint(8, 1), GPoint(1, 1)), GPoint(6, 1));
  // Plane (6, 8) at distance 10 stays; plane (3, 4) at 5 goes out to 10.
  EXPECT_EQ(element->snap_point_to_round_length(GPoint(4, 5), GPoint(1, 1)), GPoint(4, 5));
  // Distance 5 is half a step and rounds up to 10, which doubles the offset to (6, 8); back in the
  // image that is (6 / 2 + 1, 8 / 2 + 1).
  EXPECT_EQ(element->snap_point_to_round_length(GPoint(2.5, 3), GPoint(1, 1)), GPoint(4, 5));
  // Coinciding points have no direction.
  EXPECT_EQ(element->snap_point_to_round_length(GPoint(3, 3), GPoint(3, 3)), GPoint(3, 3));
  element->set_reference_id(0);
  EXPECT_EQ(element->snap_point_to_round_length(GPoint(8, 1), GPoint(1, 1)), GPoint(8, 1));
}

}  // namespace
