/*
 * Fixes one integer factor in the constructor, then averages blocks as rows arrive. push_row adds
 * each row to one running sum per output sample; when a block of rows is complete,
 * write_output_row divides the sums and clears them for the next block. allocate_output must
 * succeed before the first push_row, because rows are ignored while there is no output image.
 */
#include "media/image/RowDownscaler.h"

#include <algorithm>
#include <cmath>

RowDownscaler::RowDownscaler(int32_t width, int32_t height, PixelFormat format, uint32_t max_pixels,
                             uint32_t max_edge)
    : in_width_(std::max(width, 0)), in_height_(std::max(height, 0)), format_(format), bpp_(bytes_per_pixel(format)) {
  int64_t f = 1;
  if (max_pixels != 0) {
    const double ratio = double(int64_t(in_width_) * in_height_) / double(max_pixels);
    // Rounded up, towards the smaller image: 4000 x 3000 with a limit of 1000000 gives sqrt(12) =
    // 3.46, so f = 4 and an output of 1000 x 750.
    f = std::max<int64_t>(1, int64_t(std::ceil(std::sqrt(ratio))));
  }
  if (max_edge != 0) {
    // floor(W / f) <= W / f <= E and ceil(H / f) <= E once f >= ceil(side / E).
    f = std::max<int64_t>(f, (int64_t(in_width_) + max_edge - 1) / max_edge);
    f = std::max<int64_t>(f, (int64_t(in_height_) + max_edge - 1) / max_edge);
  }
  // A factor above a side would leave no output column or row.
  f = std::min<int64_t>(f, std::max(1, std::min(in_width_, in_height_)));
  factor_ = int32_t(f);
  full_size_ = factor_ <= 1;
  if (full_size_) {
    factor_ = 1;
    out_width_ = in_width_;
    out_height_ = in_height_;
  } else {
    out_width_ = in_width_ / factor_;
    // Width rounds down but height rounds up: with f = 4, 10 x 10 becomes 2 x 3, and the two
    // rightmost columns are never read.
    out_height_ = int32_t((int64_t(in_height_) + factor_ - 1) / factor_);
  }
}

VNResult<void> RowDownscaler::allocate_output() {
  auto created = BitmapImage::create(out_width_, out_height_, format_);
  if (!created.ok()) return created.get_error();
  output_ = created.value();
  sums_.assign(size_t(out_width_) * bpp_, 0);
  return {};
}

void RowDownscaler::accumulate(const uint8_t* row) {
  const int32_t f = factor_;
  for (int32_t j = 0; j < out_width_; ++j) {
    const uint8_t* block = row + int64_t(j) * f * bpp_;
    uint64_t* sum = sums_.data() + int64_t(j) * bpp_;
    for (int32_t i = 0; i < f; ++i)
      for (int k = 0; k < bpp_; ++k) sum[k] += block[i * bpp_ + k];
  }
}

void RowDownscaler::write_output_row(int32_t out_row) {
  if (out_row >= out_height_) return;
  const uint64_t area = uint64_t(factor_) * uint64_t(factor_);
  uint8_t* d = output_->row(out_row);
  for (size_t i = 0; i < sums_.size(); ++i) d[i] = uint8_t(sums_[i] / area);
  std::fill(sums_.begin(), sums_.end(), 0);
}

void RowDownscaler::push_row(const uint8_t* row) {
  if (!output_ || rows_received_ >= in_height_) return;
  const int32_t r = rows_received_;
  const bool last = r == in_height_ - 1;
  // The last, incomplete block of rows is completed by repeating the last row.
  const int32_t repetitions = (last && in_height_ % factor_ != 0) ? factor_ - in_height_ % factor_ + 1 : 1;
  // With 10 rows and f = 4, the last row (r = 9) is added 4 - 2 + 1 = 3 times; with row 8 that
  // makes four rows, so dividing by f * f still gives a mean.
  for (int32_t i = 0; i < repetitions; ++i) accumulate(row);
  if ((r + 1) % factor_ == 0 || last) write_output_row(r / factor_);
  ++rows_received_;
}
