/*
 * Manages the life of a pixel buffer and the operations that copy, convert, turn, halve, mirror,
 * fill, paste and test it. Operations that return a new image get its buffer through create and
 * allocate, so the size limits are enforced in one place. Loops find each line with row(), as rows
 * may be longer than their pixels. An image can have a size and yet null data, so pixel access is
 * preceded by a check of data.
 */
#include "media/image/BitmapImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "base/core/VNError_OutOfMemory.h"

namespace {

// Buffers from this size on ask for huge pages: the first touch of a photo's
// pixels otherwise costs one page fault per 4 KiB, which on some machines
// weighs more than decoding them.
constexpr int64_t kHugePageFrom = int64_t(4) << 20;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

// Advises only the whole 2 MiB pages inside the buffer, rounding start up and end down so that the
// hint never covers neighbouring memory. A 5 MiB buffer starting 1 MiB past a boundary spans 1 to
// 6 MiB and gets 2 to 6 MiB advised.
void advise_huge_pages(uint8_t* buffer, int64_t bytes) {
  if (bytes < kHugePageFrom) return;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + uintptr_t(bytes)) & ~(kHugePage - 1);
  // Only a hint: without huge pages the buffer works the same.
  if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

std::shared_ptr<BitmapImage> create_or_empty(int32_t w, int32_t h, PixelFormat f) {
  auto r = BitmapImage::create(w, h, f);
  if (!r.ok()) return nullptr;
  return std::move(r.value());
}

void copy_pixel(uint8_t* dst, const uint8_t* src, int bpp) {
  if (bpp == 4)
    std::memcpy(dst, src, 4);
  else if (bpp == 1)
    *dst = *src;
}

}  // namespace

BitmapImage::~BitmapImage() {
  if (owns_data) delete[] data;
}

// The size fields are set first and stay set on failure, leaving an image with the requested size
// but null data. The old buffer is freed before the new one is requested, so its pixels are lost
// even when the allocation fails.
VNResult<void> BitmapImage::allocate(int32_t w, int32_t h, PixelFormat f) {
  width = w;
  height = h;
  format = f;
  if (owns_data) delete[] data;
  data = nullptr;
  owns_data = false;
  // In 64 bits: a hostile size must not wrap into a small buffer.
  const int64_t row_bytes = int64_t(w) * bytes_per_pixel(f);
  const int64_t total = row_bytes * h;
  // Zero stands for a row that does not fit: 600,000,000 pixels of 4 bytes need 2,400,000,000,
  // above 2,147,483,647.
  bytes_per_row = (row_bytes >= 0 && row_bytes <= INT32_MAX) ? int32_t(row_bytes) : 0;
  if (w < 0 || h < 0) return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(0, false));
  if (row_bytes > INT32_MAX || total > kMaxBitmapBytes)
    return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(total, true));
  uint8_t* buffer = new (std::nothrow) uint8_t[size_t(total)];
  if (!buffer) return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(total, true));
  advise_huge_pages(buffer, total);
  data = buffer;
  owns_data = true;
  return {};
}

VNResult<std::shared_ptr<BitmapImage>> BitmapImage::create(int32_t w, int32_t h, PixelFormat f) {
  auto image = std::make_shared<BitmapImage>();
  auto r = image->allocate(w, h, f);
  if (!r.ok()) return r.get_error();
  return image;
}

std::shared_ptr<BitmapImage> BitmapImage::clone() const {
  auto copy = create_or_empty(width, height, format);
  if (!copy || !data) return copy;
  // The copy's rows are tight while this image's may be padded; the smaller stride keeps each
  // memcpy inside both rows.
  const int32_t n = std::min(bytes_per_row, copy->bytes_per_row);
  for (int32_t y = 0; y < height; ++y) std::memcpy(copy->row(y), row(y), size_t(n));
  return copy;
}

VNResult<std::shared_ptr<BitmapImage>> BitmapImage::converted(PixelFormat target) const {
  if (target == format) {
    // clone drops the error of its allocation, so a new one is built from the byte count.
    auto copy = clone();
    if (!copy) {
      return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(
          int64_t(width) * bytes_per_pixel(format) * height, true));
    }
    return copy;
  }
  auto created = create(width, height, target);
  if (!created.ok()) return created.get_error();
  auto out = created.value();
  // The new buffer is uninitialised. Zeroing it gives defined pixels when there is no source data
  // or the format pair is not handled below.
  if (out->bytes_per_row > 0) std::memset(out->data, 0, size_t(int64_t(out->bytes_per_row) * height));
  if (!data) return out;
  if (format == PixelFormat::RGBA8 && target == PixelFormat::Grey8) {
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* s = row(y);
      uint8_t* d = out->row(y);
      // Alpha is ignored and the division rounds down: (10, 20, 31) gives 61 / 3 = 20.
      for (int32_t x = 0; x < width; ++x, s += 4) d[x] = uint8_t((s[0] + s[1] + s[2]) / 3);
    }
  } else if (format == PixelFormat::Grey8 && target == PixelFormat::RGBA8) {
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* s = row(y);
      uint8_t* d = out->row(y);
      for (int32_t x = 0; x < width; ++x, d += 4) {
        d[0] = d[1] = d[2] = s[x];
        d[3] = 255;
      }
    }
  }
  return out;
}

std::shared_ptr<BitmapImage> BitmapImage::rotated(int degrees) const {
  if (degrees == 0) return clone();
  const int bpp = bytes_per_pixel(format);
  if (degrees == 180) {
    auto out = create_or_empty(width, height, format);
    if (!out || !data) return out;
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* s = row(y);
      uint8_t* d = out->row(height - 1 - y);
      for (int32_t x = 0; x < width; ++x) copy_pixel(d + int64_t(width - 1 - x) * bpp, s + int64_t(x) * bpp, bpp);
    }
    return out;
  }
  // Quarter turns swap width and height. In a 3 x 2 image the pixel (2, 0) goes to (1, 2) at 90
  // degrees and to (0, 0) at 270.
  auto out = create_or_empty(height, width, format);
  if (!out || !data) return out;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = row(y);
    for (int32_t x = 0; x < width; ++x) {
      // 90: (x, y) -> (H-1-y, x); 270: (x, y) -> (y, W-1-x).
      uint8_t* d = degrees == 90 ? out->row(x) + int64_t(height - 1 - y) * bpp
                                 : out->row(width - 1 - x) + int64_t(y) * bpp;
      copy_pixel(d, s + int64_t(x) * bpp, bpp);
    }
  }
  return out;
}

VNResult<std::shared_ptr<BitmapImage>> BitmapImage::downscale_half() {
  const int32_t w = width / 2;
  const int32_t h = height / 2;
  auto created = create(w, h, format);
  // Nothing has been filtered yet, so a failed allocation leaves this image unchanged.
  if (!created.ok()) return created.get_error();
  auto out = created.value();
  const int bpp = bytes_per_pixel(format);
  if (!data || bpp == 0) return out;
  // Horizontal pass in place: writing pixel k only overwrites pixels already read.
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* r = row(y);
    // Pixel 0 has no left neighbour and stays as it is. The highest pixel read is 2 * w - 1,
    // inside the row for odd widths too: width 7 gives w = 3 and reads up to pixel 5.
    for (int32_t k = 1; k < w; ++k) {
      for (int c = 0; c < bpp; ++c) {
        // The weights add up to 4, so the shift keeps the result within 0 to 255: 10, 20, 40 gives
        // 90 >> 2 = 22.
        const int sum = r[(2 * k - 1) * bpp + c] + 2 * r[2 * k * bpp + c] + r[(2 * k + 1) * bpp + c];
        r[k * bpp + c] = uint8_t(sum >> 2);
      }
    }
  }
  if (h == 0) return out;
  // Row 0 has no row above, so it is filtered horizontally only. The vertical pass relies on the
  // horizontal one having packed each source row into its first w pixels.
  std::memcpy(out->row(0), row(0), size_t(w) * bpp);
  for (int32_t j = 1; j < h; ++j) {
    const uint8_t* a = row(2 * j - 1);
    const uint8_t* b = row(2 * j);
    const uint8_t* c = row(2 * j + 1);
    uint8_t* d = out->row(j);
    for (int32_t i = 0; i < w * bpp; ++i) d[i] = uint8_t((a[i] + 2 * b[i] + c[i]) >> 2);
  }
  return out;
}

void BitmapImage::mirror_horizontally() {
  const int bpp = bytes_per_pixel(format);
  if (!data || bpp == 0) return;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* r = row(y);
    // Each step swaps two pixels, so half the width is enough: width 5 swaps 0 with 4 and 1 with
    // 3, and pixel 2 stays.
    for (int32_t j = 0; j < width / 2; ++j) {
      uint8_t* a = r + int64_t(j) * bpp;
      uint8_t* b = r + int64_t(width - 1 - j) * bpp;
      for (int c = 0; c < bpp; ++c) std::swap(a[c], b[c]);
    }
  }
}

void BitmapImage::fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  if (format != PixelFormat::RGBA8 || !data) return;
  // Clipped, so that no rectangle can write outside the buffer.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width);
  y1 = std::min(y1, height);
  if (x0 >= x1 || y0 >= y1) return;
  // Shifting puts R first in memory whatever the CPU's byte order: 0x11223344 is stored as 11 22
  // 33 44.
  const uint8_t bytes[4] = {uint8_t(colour >> 24), uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
  const bool uniform = bytes[0] == bytes[1] && bytes[1] == bytes[2] && bytes[2] == bytes[3];
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* p = row(y) + int64_t(x0) * 4;
    if (uniform) {
      std::memset(p, bytes[0], size_t(x1 - x0) * 4);
    } else {
      for (int32_t x = x0; x < x1; ++x, p += 4) std::memcpy(p, bytes, 4);
    }
  }
}

void BitmapImage::fill(uint32_t colour) { fill_rect(0, 0, width, height, colour); }

// Overwrites pixels including alpha, without blending. With x = -3 copying starts at source column
// 3, which lands in column 0; with x = 8 and a width of 10, at most 2 columns are copied.
void BitmapImage::paste(const BitmapImage& source, int32_t x, int32_t y) {
  if (format != PixelFormat::RGBA8 || source.format != PixelFormat::RGBA8 || !data || !source.data) return;
  // Clipped to this image: the part of source that falls outside is dropped.
  const int32_t sx0 = std::max(0, -x);
  const int32_t sy0 = std::max(0, -y);
  const int64_t sx1 = std::min<int64_t>(source.width, int64_t(width) - x);
  const int64_t sy1 = std::min<int64_t>(source.height, int64_t(height) - y);
  if (sx0 >= sx1 || sy0 >= sy1) return;
  for (int64_t i = sy0; i < sy1; ++i) {
    std::memcpy(row(int32_t(y + i)) + (x + sx0) * int64_t(4), source.row(int32_t(i)) + int64_t(sx0) * 4,
                size_t(sx1 - sx0) * 4);
  }
}

bool BitmapImage::is_grey() const {
  if (format == PixelFormat::Grey8) return true;
  if (format != PixelFormat::RGBA8 || !data) return true;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = row(y);
    for (int32_t x = 0; x < width; ++x, p += 4)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}

bool BitmapImage::has_transparency() const {
  if (format != PixelFormat::RGBA8 || !data) return false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = row(y);
    for (int32_t x = 0; x < width; ++x, p += 4)
      if (p[3] != 255) return true;
  }
  return false;
}
