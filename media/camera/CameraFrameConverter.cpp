#include "media/camera/CameraFrameConverter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "media/camera/CameraJpegDecoder.h"
#include "media/image/BitmapImage.h"
#include "media/ffmpeg/FfmpegLibrary.h"

namespace {

// Pictures the pool keeps for reuse.
constexpr size_t kPoolSize = 2;

bool frame_fits_yuyv(const CameraFrame& frame) {
  if (frame.width % 2 != 0) return false;
  const int64_t least_line = int64_t(frame.width) * 2;
  if (frame.bytes_per_line < least_line) return false;
  return frame.size >= uint64_t(frame.bytes_per_line) * uint64_t(frame.height);
}

}  // namespace

CameraFrameConverter::CameraFrameConverter(uint64_t max_pixels) : max_pixels_(max_pixels) {}

CameraFrameConverter::~CameraFrameConverter() { ffmpeg().sws_freeContext(scaler_); }

std::shared_ptr<BitmapImage> CameraFrameConverter::convert(const CameraFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0 || !frame.data) return nullptr;
  if (uint64_t(frame.width) * uint64_t(frame.height) > max_pixels_) return nullptr;
  if (frame.format == CameraFrame::Format::other) return nullptr;
  if (frame.format == CameraFrame::Format::yuyv && !frame_fits_yuyv(frame)) return nullptr;
  if (frame.format == CameraFrame::Format::jpeg) {
    // The header first, so that a JPEG that does not decode costs no picture.
    CameraJpegDecoder decoder;
    if (!decoder.read_header(frame.data, frame.size, max_pixels_)) return nullptr;
    std::shared_ptr<BitmapImage> picture = take_picture(frame.width, frame.height);
    if (!picture || !decoder.decode_into(*picture)) return nullptr;
    return picture;
  }
  std::shared_ptr<BitmapImage> picture = take_picture(frame.width, frame.height);
  if (!picture || !convert_yuyv(frame, *picture)) return nullptr;
  return picture;
}

std::shared_ptr<BitmapImage> CameraFrameConverter::take_picture(int32_t width, int32_t height) {
  for (const std::shared_ptr<BitmapImage>& pooled : pool_) {
    if (pooled.use_count() == 1 && pooled->width == width && pooled->height == height) return pooled;
  }
  VNResult<std::shared_ptr<BitmapImage>> made = BitmapImage::create(width, height, PixelFormat::RGBA8);
  if (made.get_error()) return nullptr;
  ++allocations_;
  // Room for the new one: drop a picture that others still hold, or one of
  // another size, before one ready for reuse.
  if (pool_.size() >= kPoolSize) {
    auto drop = std::find_if(pool_.begin(), pool_.end(), [](const auto& p) { return p.use_count() > 1; });
    pool_.erase(drop != pool_.end() ? drop : pool_.begin());
  }
  pool_.push_back(made.value());
  return made.value();
}

bool CameraFrameConverter::convert_yuyv(const CameraFrame& frame, BitmapImage& picture) {
  scaler_ = ffmpeg().sws_getCachedContext(scaler_, frame.width, frame.height, AV_PIX_FMT_YUYV422, frame.width,
                                          frame.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) {
    std::fputs("cannot allocate SWS context\n", stderr);
    return false;
  }
  const uint8_t* source[4] = {frame.data, nullptr, nullptr, nullptr};
  const int source_stride[4] = {frame.bytes_per_line, 0, 0, 0};
  uint8_t* target[4] = {picture.data, nullptr, nullptr, nullptr};
  const int target_stride[4] = {picture.bytes_per_row, 0, 0, 0};
  return ffmpeg().sws_scale(scaler_, source, source_stride, 0, frame.height, target, target_stride) == frame.height;
}

