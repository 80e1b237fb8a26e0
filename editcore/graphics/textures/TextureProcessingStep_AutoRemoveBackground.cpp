/*
 * Removes a flat background in two passes: edge_colour tallies the exact colours along the border,
 * then process clears the alpha of each pixel equal to the winner. Matching is exact over all four
 * bytes, so slightly different shades, such as smoothed edges, remain.
 */
#include "editcore/graphics/textures/TextureProcessingStep_AutoRemoveBackground.h"

#include <map>

#include "media/image/BitmapImage.h"

namespace {

// Shifting byte by byte gives the same value on every byte order: 255, 128, 0, 255 becomes
// 0xFF8000FF.
uint32_t colour_at(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

uint32_t TextureProcessingStep_AutoRemoveBackground::edge_colour(const BitmapImage& image) {
  const int32_t w = image.width;
  const int32_t h = image.height;
  if (w <= 0 || h <= 0 || !image.data) return 0;
  std::map<uint32_t, uint64_t> counts;
  for (int32_t x = 0; x < w; ++x) {
    ++counts[colour_at(image.row(0) + 4 * x)];
    ++counts[colour_at(image.row(h - 1) + 4 * x)];
  }
  // The first and last rows are already counted, so a 3 x 3 picture gives 6 + 2 = 8 counts.
  for (int32_t y = 1; y < h - 1; ++y) {
    ++counts[colour_at(image.row(y))];
    ++counts[colour_at(image.row(y) + 4 * (w - 1))];
  }
  // The map is ordered, so only a strictly higher count displaces the
  // smaller colour value.
  uint32_t best = 0;
  uint64_t best_count = 0;
  for (const auto& [colour, count] : counts)
    if (count > best_count) {
      best = colour;
      best_count = count;
    }
  return best;
}

std::shared_ptr<BitmapImage> TextureProcessingStep_AutoRemoveBackground::process(
    const std::shared_ptr<BitmapImage>& image) const {
  if (!image || image->format != PixelFormat::RGBA8 || image->width <= 0 || image->height <= 0) return image;
  // The colour is fixed before the loop starts, because clearing alpha changes the very values
  // being counted.
  const uint32_t background = edge_colour(*image);
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* p = image->row(y);
    for (int32_t x = 0; x < image->width; ++x, p += 4)
      if (colour_at(p) == background) p[3] = 0;
  }
  return image;
}
