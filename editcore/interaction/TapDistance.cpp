/*
 * Converts between image units and display millimetres and maps a touch's distance onto the 0 to 1
 * scale that TapFollower compares.
 */
#include "editcore/interaction/TapDistance.h"

#include <algorithm>
#include <cmath>

#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"

double image_length_to_display_mm(double length, const EditCoreGraphics* graphics) {
  return graphics ? graphics->convertLength_NormToDisplayMM(length) : length;
}

double display_mm_to_image_length(double mm, const EditCoreGraphics* graphics) {
  // A view that is not sized yet has no scale to convert with.
  const double scale = graphics ? graphics->getDisplayScale() : 0.0;
  if (!(std::isfinite(scale) && scale > 0.0)) return 0.0;
  return graphics->convertLength_DisplayMMToNorm(mm);
}

double compute_tap_distance(double d, double r, const EditCoreGraphics* graphics) {
  const InteractionConstants& k = InteractionConstants::get();
  if (d <= r) return 0.5 * d / r;
  const double reach = std::max(display_mm_to_image_length(k.click_reach_mm, graphics), k.click_reach_factor * r);
  // Both branches meet at 0.5 where d equals r. With r 10 and reach 30, d 20 gives 0.5 + 0.5 * 10
  // / 20 = 0.75.
  return 0.5 + 0.5 * (d - r) / (reach - r);
}
