#pragma once
// The one raw pixel buffer: rows top to bottom, pixels left to right, each
// row bytes_per_row bytes after the one before. Always held by shared
// pointer; operations that make a new image never share its memory.
//
// The rest of this folder reads and writes these buffers: readers chosen by
// content and writers by MIME type, JPEG on libjpeg-turbo (read also row by
// row in strips), PNG on libpng with the row downscaler for pixel budgets,
// and a PPM writer; MIME types and suffixes, the image-reader errors and
// export file names.

#include <cstdint>
#include <memory>

#include "base/core/VNResult.h"
#include "media/image/PixelFormat.h"

// The largest buffer, in bytes, that an image may hold (2 GiB less one), so that
// every byte offset fits the signed 32-bit fields.
constexpr int64_t kMaxBitmapBytes = 0x7fffffff;

struct BitmapImage {
  BitmapImage() = default;
  ~BitmapImage();
  // An image owns its buffer: copies would free it twice.
  BitmapImage(const BitmapImage&) = delete;
  BitmapImage& operator=(const BitmapImage&) = delete;

  // Sets the size fields, frees the old buffer and allocates an uninitialised
  // one of bytes_per_row * height bytes. A size whose row does not fit 32 bits
  // or whose buffer exceeds kMaxBitmapBytes, negative sizes and failed
  // allocations give VNError_OutOfMemory with the byte count and no buffer.
  VNResult<void> allocate(int32_t width, int32_t height, PixelFormat format);
  // A new image of that size with undefined pixels (see allocate for errors).
  static VNResult<std::shared_ptr<BitmapImage>> create(int32_t width, int32_t height, PixelFormat format);

  // A copy with tight rows; empty when the buffer cannot be allocated.
  std::shared_ptr<BitmapImage> clone() const;
  // A copy in another format (RGBA to grey averages R, G and B; grey to RGBA is opaque).
  VNResult<std::shared_ptr<BitmapImage>> converted(PixelFormat target) const;
  // A copy turned clockwise by 90, 180 or 270 degrees (any other value but 0
  // counts as 270); empty when the buffer cannot be allocated.
  std::shared_ptr<BitmapImage> rotated(int degrees) const;
  // A half-size copy through a [1 2 1]/4 filter. Filters this image's rows in
  // place, so its pixels are changed afterwards.
  VNResult<std::shared_ptr<BitmapImage>> downscale_half();
  // Reverses the pixels of every row in place.
  void mirror_horizontally();
  // Sets the pixels x0 <= x < x1, y0 <= y < y1 (clipped to the image) to the
  // colour 0xRRGGBBAA; RGBA8 only.
  void fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
  // fill_rect over the whole image.
  void fill(uint32_t colour);
  // Copies source with its top-left pixel at (x, y), clipped to this image; both RGBA8.
  void paste(const BitmapImage& source, int32_t x, int32_t y);
  // True for Grey8 and for images whose pixels all have equal R, G and B.
  bool is_grey() const;
  // True when an RGBA8 pixel has alpha other than 255.
  bool has_transparency() const;

  // The first byte of row y.
  uint8_t* row(int32_t y) const { return data + int64_t(y) * bytes_per_row; }

  int32_t width = 0;          // pixels per row
  int32_t height = 0;         // rows
  int32_t bytes_per_row = 0;  // bytes from one row start to the next
  PixelFormat format = PixelFormat(0);
  uint8_t* data = nullptr;    // first byte of the top row
  bool owns_data = false;     // data is freed with delete[] by the destructor
};
