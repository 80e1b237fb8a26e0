#pragma once
// JPEG encoding on libjpeg(-turbo) into a byte vector.

#include "media/image/ImageWriter.h"

class ImageWriter_JPEG : public ImageWriter {
 public:
  // The widest and highest image libjpeg encodes, in pixels.
  static constexpr int32_t kMaxSide = 65500;

  explicit ImageWriter_JPEG(int32_t quality = 80) : quality_(quality) {}
  // Stores the quality; libjpeg limits it to 1 to 100.
  void set_quality(int32_t quality) override { quality_ = quality; }
  // A baseline JFIF file: Grey8 as one component, RGBA8 as RGB with alpha
  // dropped. Empty for other formats and when libjpeg refuses the image
  // (wider or higher than 65500 pixels, say). Pictures of some megapixels
  // are encoded in bands of rows on several threads, with a restart marker
  // between two bands: the bytes libjpeg writes with that restart interval.
  std::vector<uint8_t> write(const std::shared_ptr<BitmapImage>& image,
                             const std::shared_ptr<void>& context) override;
  // "jpg".
  std::string get_suffix() const override { return "jpg"; }
  // The current quality.
  int32_t get_quality() const { return quality_; }

 private:
  int32_t quality_;
};
