#pragma once
// An image reader whose header size, decode result and size query the test
// chooses; it records the limits each decode was asked for.

#include <memory>
#include <vector>

#include "media/image/ImageReader.h"

class FakeImageReader : public ImageReader {
 public:
  VNResult<void> read_header() override { return header_error; }
  VNResult<std::shared_ptr<BitmapImage>> decode(const DecodeLimits& limits, double* scale) override {
    decode_limits.push_back(limits);
    if (scale) *scale = reported_scale;
    if (decode_error) return decode_error;
    return image;
  }
  VNResult<ImageSize> get_size() const override {
    if (size_error) return size_error;
    return size;
  }

  VNErrorPtr header_error;
  VNErrorPtr decode_error;                 // returned by decode when set
  std::shared_ptr<BitmapImage> image;      // returned by decode otherwise (may be empty)
  double reported_scale = 1.0;
  ImageSize size;
  VNErrorPtr size_error;
  std::vector<DecodeLimits> decode_limits;
};
