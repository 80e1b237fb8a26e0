#pragma once
// Plain 8-bit PNG output on libpng: RGBA8 as RGBA, Grey8 as grey; only the
// IHDR, IDAT and IEND chunks.

#include "media/image/ImageWriter.h"

class ImageWriter_PNG : public ImageWriter {
 public:
  // Ignored: PNG is lossless.
  void set_quality(int32_t) override {}
  // The whole file; empty when libpng fails or the format is neither RGBA8 nor Grey8.
  std::vector<uint8_t> write(const std::shared_ptr<BitmapImage>& image,
                             const std::shared_ptr<void>& context) override;
  // "png".
  std::string get_suffix() const override { return "png"; }
};
