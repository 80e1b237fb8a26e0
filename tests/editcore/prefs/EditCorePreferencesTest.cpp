/*
 * Checks the static questions other code asks about preferences, with and without a preferences
 * object in place. Without one they answer from defaults; with one they read its snapping group
 * directly, so a later change shows in the next answer. ScopedTestPreferences puts such an object
 * in place for one test.
 */
#include "editcore/prefs/EditCorePreferences.h"

#include <gtest/gtest.h>

#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/support/TestPreferences.h"

namespace {

TEST(EditCorePreferences, WithoutPreferencesEveryQuestionGetsItsDefault) {
  // The defaults below can be seen only while no instance is set, so the test stops here
  // otherwise.
  ASSERT_EQ(EditCorePreferences::get_instance(), nullptr);
  const CorePrefs_Snapping& snapping = EditCorePreferences::snapping_prefs();
  EXPECT_TRUE(snapping.snap_to_object_corners);
  EXPECT_EQ(snapping.snap_to_hv_orientation_mode, SnapToHVOrientationMode::OnlyWhenAttachedToReference);
  EXPECT_EQ(snapping.snapping_radius_multiplier, 1.0f);
  EXPECT_EQ(snapping.drag_snap_radius_mm, 2.0f);
  EXPECT_EQ(snapping.touch_snap_radius_mm, 5.0f);
  EXPECT_TRUE(EditCorePreferences::round_length_step().undefined);
  EXPECT_TRUE(EditCorePreferences::show_implicit_reference_in_exported_image());
}

TEST(EditCorePreferences, TheStepIsTheSnappingGroupsStep) {
  ScopedTestPreferences prefs;
  prefs.set_step(25);
  EXPECT_EQ(&EditCorePreferences::snapping_prefs(), &prefs.prefs().snapping);
  EXPECT_FALSE(EditCorePreferences::round_length_step().undefined);
  EXPECT_EQ(EditCorePreferences::round_length_step().value, 25);
  // A default DimensionValue is undefined, which takes the step of 25 away again.
  prefs.prefs().snapping.raster_snap_step = DimensionValue();
  EXPECT_TRUE(EditCorePreferences::round_length_step().undefined);
}

}  // namespace
