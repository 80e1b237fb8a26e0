/*
 * Checks that outline widths grow with size times magnification and are capped at 1: the line
 * factor is 0.3 (2 x 1 gives 0.6, 4 x 1 would give 1.2) and the text factor 0.05.
 */
#include <gtest/gtest.h>

#include "editcore/units/OutlineWidths.h"

namespace {

TEST(OutlineWidths, FollowTheStrokeAndStopAtOne) {
  struct {
    double size;
    double magnification;
    double line;
    double text;
  } cases[] = {{2, 1, 0.6, 0.1}, {4, 1, 1, 0.2}, {2, 2, 1, 0.2}, {10, 1, 1, 0.5}, {10, 0.5, 1, 0.25},
               {40, 1, 1, 1},    {0, 3, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(outline_width_for_line(c.size, c.magnification), c.line) << c.size << " x" << c.magnification;
    EXPECT_DOUBLE_EQ(outline_width_for_text(c.size, c.magnification), c.text) << c.size << " x" << c.magnification;
  }
}

}  // namespace
