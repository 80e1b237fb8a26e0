/*
 * Checks the sizes that UiMetrics derives from a pixel ratio, each case on a fresh object whose
 * sizes are still invalid, and then the shared instance, whose values depend on the machine's
 * primary screen and can only be tested for being valid.
 */
#include <gtest/gtest.h>

#include "desktop/widgets/UiMetrics.h"

namespace {

struct RatioCase {
  float ratio;
  int scaled_icon;
  QSize icon;
  QSize preview;
};

class UiMetricsRatios : public testing::TestWithParam<RatioCase> {};

TEST_P(UiMetricsRatios, DerivedSizesFollowThePixelRatio) {
  const RatioCase& c = GetParam();
  UiMetrics metrics;
  EXPECT_FALSE(metrics.icon_size.isValid());
  EXPECT_FALSE(metrics.preview_size.isValid());
  metrics.update_for_pixel_ratio(c.ratio);
  EXPECT_EQ(metrics.scaled_icon_size, c.scaled_icon);
  EXPECT_EQ(metrics.icon_size, c.icon);
  EXPECT_EQ(metrics.preview_size, c.preview);
}

// The scaled size is 12 times the ratio and the preview 40 x 8 times it. At 1.25 that gives 15,
// doubled to an icon of 30.
INSTANTIATE_TEST_SUITE_P(Ratios, UiMetricsRatios,
                         testing::Values(RatioCase{1.0f, 12, {24, 24}, {40, 8}},
                                         RatioCase{1.25f, 15, {30, 30}, {50, 10}},
                                         RatioCase{1.5f, 18, {18, 18}, {60, 12}},  // no doubling at exactly 1.5
                                         RatioCase{2.0f, 24, {24, 24}, {80, 16}},
                                         RatioCase{1.75f, 21, {21, 21}, {70, 14}}));

TEST(UiMetrics, ScreenUpdateReadsThePrimaryScreen) {
  UiMetrics& metrics = UiMetrics::instance();
  metrics.update_for_screen();
  EXPECT_GT(metrics.pixel_ratio, 0.0f);
  EXPECT_TRUE(metrics.icon_size.isValid());
  EXPECT_EQ(&metrics, &UiMetrics::instance());
}

}  // namespace
