/*
 * Folds brightness and contrast into one multiplier and offset: brightness 0.5 with contrast 2
 * gives 1 and 0.25.
 */
#include "editcore/graphics/backgrounds/ColorAdjustment.h"

ColorAdjustment ColorAdjustment::from_brightness_contrast(float brightness, float contrast) {
  const float k = brightness > 0 ? 1 - brightness : 1 + brightness;
  const float base = brightness > 0 ? brightness : 0.0f;
  return ColorAdjustment{k * contrast, base - (contrast - 1) * k * 0.5f};
}
