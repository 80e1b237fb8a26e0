#pragma once
// Raw Netpbm output: P6 for RGBA8 (alpha dropped), P5 for Grey8.

#include "media/image/ImageWriter.h"

class ImageWriter_PPM : public ImageWriter {
 public:
  // Ignored: the format has no quality.
  void set_quality(int32_t) override {}
  // "P6\n" or "P5\n", width, " ", height, "\n255\n", then the rows; empty for other formats.
  std::vector<uint8_t> write(const std::shared_ptr<BitmapImage>& image,
                             const std::shared_ptr<void>& context) override;
  // "ppm".
  std::string get_suffix() const override { return "ppm"; }
};
