#pragma once
// Encoder of a BitmapImage into the bytes of a whole image file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/image/BitmapImage.h"

class ImageWriter {
 public:
  virtual ~ImageWriter();
  // Sets the quality (JPEG: 1 to 100); other writers ignore it.
  virtual void set_quality(int32_t quality);
  // The encoded file; empty when the image cannot be encoded. context is not read.
  virtual std::vector<uint8_t> write(const std::shared_ptr<BitmapImage>& image,
                                     const std::shared_ptr<void>& context) = 0;
  // The file suffix of the format, without a dot.
  virtual std::string get_suffix() const = 0;

  // A new writer for the MIME type (JPEG with quality 80), or empty when there is none.
  static std::shared_ptr<ImageWriter> create_for_mime_type(const std::string& mime_type);
};
