/*
 * Feeds a base held whole in memory through a MipmapCascade, top row first, computing row offsets
 * in 64 bits against overflow.
 */
#include "editcore/graphics/textures/MipmapLevels.h"

void build_mipmap_levels(const uint8_t* base, int32_t width, int32_t height, int64_t stride, int bytes_per_pixel,
                         const MipmapStripSink& sink) {
  if (!base || width <= 0 || height <= 0) return;
  MipmapCascade cascade(width, height, bytes_per_pixel, sink);
  for (int32_t r = 0; r < height; ++r) cascade.feed(base + static_cast<int64_t>(r) * stride, r);
}
