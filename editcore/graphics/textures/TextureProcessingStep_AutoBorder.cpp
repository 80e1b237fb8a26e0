/*
 * Outlines the visible content of an RGBA picture in two stages: make room, then paint by
 * distance. process counts the transparent columns and rows each side already has, lets
 * add_transparent_margins build a larger copy when a side falls short, and then scans the result
 * downwards and back upwards through a distance map. When no larger canvas is made, the caller's
 * own picture is painted.
 */
#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "base/core/VNError_OutOfMemory.h"
#include "media/image/BitmapImage.h"

namespace {

bool column_transparent(const BitmapImage& image, int32_t x) {
  for (int32_t y = 0; y < image.height; ++y)
    if (image.row(y)[4 * x + 3] != 0) return false;
  return true;
}

bool row_transparent(const BitmapImage& image, int32_t y) {
  const uint8_t* p = image.row(y);
  for (int32_t x = 0; x < image.width; ++x)
    if (p[4 * x + 3] != 0) return false;
  return true;
}

}  // namespace

VNResult<std::shared_ptr<BitmapImage>> TextureProcessingStep_AutoBorder::add_transparent_margins(
    const BitmapImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int bpp = bytes_per_pixel(image.format);
  // In 64 bits: a large image with large margins must not wrap around.
  const int64_t width = int64_t(image.width) + left + right;
  const int64_t height = int64_t(image.height) + top + bottom;
  // Negative margins are refused here because the row loop turns them into unsigned byte counts.
  if (left < 0 || top < 0 || right < 0 || bottom < 0 || width > INT32_MAX || height > INT32_MAX ||
      width * height > int64_t(kMaxDecodePixels))
    return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(width * height * bpp, true));
  VNResult<std::shared_ptr<BitmapImage>> made =
      BitmapImage::create(int32_t(width), int32_t(height), image.format);
  if (!made.ok()) return made.get_error();
  BitmapImage& canvas = *made.value();
  const size_t row_bytes = size_t(image.width) * bpp;
  // Rows are placed one at a time because the two pictures may have different strides. With 10
  // RGBA pixels, left 2 and right 3, a row gets 8 zero bytes, 40 copied bytes and 12 zero bytes.
  for (int32_t y = 0; y < canvas.height; ++y) {
    uint8_t* row = canvas.row(y);
    if (y < top || y >= top + image.height) {
      std::memset(row, 0, size_t(canvas.width) * bpp);
      continue;
    }
    std::memset(row, 0, size_t(left) * bpp);
    std::memcpy(row + size_t(left) * bpp, image.row(y - top), row_bytes);
    std::memset(row + size_t(left) * bpp + row_bytes, 0, size_t(right) * bpp);
  }
  return made;
}

std::shared_ptr<BitmapImage> TextureProcessingStep_AutoBorder::process(const std::shared_ptr<BitmapImage>& image) const {
  if (!image || border_size <= 0 || image->format != PixelFormat::RGBA8) return image;
  const int32_t n = border_size;
  std::shared_ptr<BitmapImage> target = image;
  if (extend_canvas) {
    const int32_t w = image->width;
    const int32_t h = image->height;
    // Counting stops at n, so the margins passed on below are never negative, and at the picture's
    // own size, so a fully transparent picture is not read past its edge.
    const int32_t columns = std::min(w, n);
    const int32_t rows = std::min(h, n);
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    while (left < columns && column_transparent(*image, left)) ++left;
    while (right < columns && column_transparent(*image, w - 1 - right)) ++right;
    while (top < rows && row_transparent(*image, top)) ++top;
    while (bottom < rows && row_transparent(*image, h - 1 - bottom)) ++bottom;
    // One narrow side is enough to extend, and each side gets just what it lacks: with n = 3 and
    // one free column on the left, two are added there.
    if (std::min(left, right) < n || std::min(top, bottom) < n) {
      VNResult<std::shared_ptr<BitmapImage>> extended =
          add_transparent_margins(*image, n - left, n - top, n - right, n - bottom);
      if (!extended.ok()) return nullptr;
      target = extended.value();
    }
  }

  // Round k of the outline paints the transparent pixels next to the content
  // or to round k - 1: together, every transparent pixel whose city-block
  // distance to the content is at most n. Two passes of a distance transform
  // give that distance, capped where it no longer matters. Painted pixels
  // with alpha 0 stay transparent, so such a colour never gets past the
  // first ring.
  BitmapImage& img = *target;
  const int32_t w = img.width;
  const int32_t h = img.height;
  if (w <= 0 || h <= 0) return target;
  // No two pixels of the picture are as far apart as w + h, so a larger border size changes
  // nothing. far stands for every distance beyond reach, and a picture without content keeps it
  // everywhere and is not painted.
  const uint32_t reach = (border_color & 0xFFu) == 0 ? 1u : uint32_t(std::min<int64_t>(n, int64_t(w) + h));
  const uint32_t far = reach + 1;
  std::unique_ptr<uint32_t[]> dist(new (std::nothrow) uint32_t[size_t(w) * size_t(h)]);
  if (!dist) return nullptr;

  // Content gets 0, other pixels the distance to content above or to the left. For a single row of
  // five with content at index 2 and n = 1, this pass gives 2 2 0 1 2; the pass back gives 2 1 0 1
  // 2, and indices 1 and 3 are painted.
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* p = img.row(y);
    uint32_t* d = dist.get() + size_t(y) * w;
    const uint32_t* up = y > 0 ? d - w : nullptr;
    uint32_t left = far;
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = 0;
      if (p[4 * x + 3] == 0) {
        v = left + 1;
        if (up && up[x] + 1 < v) v = up[x] + 1;
        if (v > far) v = far;
      }
      d[x] = v;
      left = v;
    }
  }
  const uint8_t colour[4] = {uint8_t(border_color >> 24), uint8_t(border_color >> 16), uint8_t(border_color >> 8),
                             uint8_t(border_color)};
  for (int32_t y = h - 1; y >= 0; --y) {
    uint8_t* p = img.row(y);
    uint32_t* d = dist.get() + size_t(y) * w;
    const uint32_t* down = y + 1 < h ? d + w : nullptr;
    uint32_t right = far;
    for (int32_t x = w - 1; x >= 0; --x) {
      uint32_t v = d[x];
      if (v != 0) {
        if (right + 1 < v) v = right + 1;
        if (down && down[x] + 1 < v) v = down[x] + 1;
        d[x] = v;
        // Painting during this pass is possible because it reads distances and no longer alpha, so
        // a painted pixel cannot be mistaken for content.
        if (v <= reach) std::memcpy(p + 4 * x, colour, 4);
      }
      right = v;
    }
  }
  return target;
}
