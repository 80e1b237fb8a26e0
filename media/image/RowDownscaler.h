#pragma once
// Shrinks an image by an integer factor f while its rows arrive one by one:
// each output sample is the truncated mean of an f x f block, so the
// full-size image is never held.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"
#include "media/image/BitmapImage.h"

class RowDownscaler {
 public:
  // f = ceil(sqrt(W * H / max_pixels)), raised so that both sides fit
  // max_edge, and capped at the width and the height so that every image
  // keeps at least one output column and row; 0 limits mean none.
  RowDownscaler(int32_t width, int32_t height, PixelFormat format, uint32_t max_pixels, uint32_t max_edge = 0);

  // Creates the output image and zeroes the accumulators (shrunk images only).
  VNResult<void> allocate_output();
  // Takes the next input row: width * bytes_per_pixel bytes in the output format.
  void push_row(const uint8_t* row);

  // True when the image is decoded at full size (f = 1).
  bool is_full_size() const { return full_size_; }
  // The factor f.
  int32_t get_factor() const { return factor_; }
  // Output width floor(W / f) and height ceil(H / f).
  int32_t get_output_width() const { return out_width_; }
  int32_t get_output_height() const { return out_height_; }
  // The output image, after allocate_output.
  const std::shared_ptr<BitmapImage>& get_output() const { return output_; }

 private:
  void accumulate(const uint8_t* row);
  void write_output_row(int32_t out_row);

  int32_t in_width_, in_height_;
  int32_t out_width_ = 0, out_height_ = 0;
  PixelFormat format_;
  int bpp_;
  int32_t factor_ = 1;
  bool full_size_ = true;
  std::shared_ptr<BitmapImage> output_;
  int32_t rows_received_ = 0;
  // 64-bit: f * f * 255 passes 32 bits for factors above 4104.
  std::vector<uint64_t> sums_;
};
