#pragma once
// The per-channel multiplier and offset that the renderer's image program
// applies after the saturation (channel × multiplier + offset).

struct ColorAdjustment {
  float multiplier = 1.0f;
  float offset = 0.0f;

  // From brightness b (towards white above 0, black below) and contrast c,
  // which scales about the middle of the range b leaves.
  static ColorAdjustment from_brightness_contrast(float brightness, float contrast);
};
