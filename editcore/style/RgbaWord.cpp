#include "editcore/style/RgbaWord.h"

#include <cmath>

namespace {

// The weight of the second colour in 1/256: t × 256 in single precision,
// rounded half away from zero, kept within 0 to 256 (NaN gives 0).
int mix_weight(float t) {
  const float w = t * 256.0f;
  if (!(w > 0.0f)) return 0;
  if (w >= 256.0f) return 256;
  return static_cast<int>(std::lround(w));
}

uint32_t mix_channel(uint32_t a, uint32_t b, int w) {
  return (a * static_cast<uint32_t>(256 - w) + b * static_cast<uint32_t>(w)) / 256u;
}

}  // namespace

uint32_t mix_rgb(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, float t) {
  const int w = mix_weight(t);
  return 0xFF000000u | (mix_channel(r1, r2, w) << 16) | (mix_channel(g1, g2, w) << 8) | mix_channel(b1, b2, w);
}
