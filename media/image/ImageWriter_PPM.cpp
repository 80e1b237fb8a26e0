/*
 * Builds the file in memory: a text header, then the pixel rows without padding. RGBA rows are
 * squeezed from four bytes per pixel to three in one reused row buffer; grey rows are appended
 * directly. A null image gives an empty vector.
 */
#include "media/image/ImageWriter_PPM.h"

#include <string>

std::vector<uint8_t> ImageWriter_PPM::write(const std::shared_ptr<BitmapImage>& image,
                                            const std::shared_ptr<void>&) {
  std::vector<uint8_t> out;
  if (!image) return out;
  const bool rgba = image->format == PixelFormat::RGBA8;
  if (!rgba && image->format != PixelFormat::Grey8) return out;
  // std::to_string does not depend on the locale.
  const std::string header = std::string(rgba ? "P6\n" : "P5\n") + std::to_string(image->width) + " " +
                             std::to_string(image->height) + "\n255\n";
  out.assign(header.begin(), header.end());
  // Without data or width the result is the header alone, not an empty vector, so callers cannot
  // tell this case by emptiness.
  if (!image->data || image->width <= 0) return out;
  if (rgba) {
    std::vector<uint8_t> row(size_t(image->width) * 3);
    for (int32_t y = 0; y < image->height; ++y) {
      const uint8_t* src = image->row(y);
      for (int32_t x = 0; x < image->width; ++x) {
        row[3 * x] = src[4 * x];
        row[3 * x + 1] = src[4 * x + 1];
        row[3 * x + 2] = src[4 * x + 2];
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  } else {
    for (int32_t y = 0; y < image->height; ++y) out.insert(out.end(), image->row(y), image->row(y) + image->width);
  }
  return out;
}
