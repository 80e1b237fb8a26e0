#include "desktop/camera/TextureGenerator_Camera_Daheng.h"

#include <algorithm>
#include <cstring>

#include "editcore/graphics/textures/TexturePixelCap.h"
#include "media/camera/VNError_CameraBackendMismatch.h"
#include "media/camera/daheng/VNError_Daheng_Camera.h"
#include "media/image/BitmapImage.h"

namespace {

// Pictures the capture thread keeps for reuse: one published, one being filled.
constexpr size_t kDahengPoolSize = 2;

// The bytes a frame is copied in at a time, well below a core's L2 cache.
constexpr size_t kDahengCopyBandBytes = 256 * 1024;

VNErrorPtr daheng_failure(int32_t status) { return std::make_shared<VNError_Daheng_Camera>(status); }

}  // namespace

TextureGenerator_Camera_Daheng::~TextureGenerator_Camera_Daheng() {
  stop_camera();
  close_device();
}

VNResult<void> TextureGenerator_Camera_Daheng::start_camera(std::shared_ptr<const CameraSpec> spec) {
  if (!spec || spec->camera.backend != CameraBackendType::daheng)
    return VNErrorPtr(std::make_shared<VNError_CameraBackendMismatch>(spec ? spec->camera.name : std::string()));
  stop_camera();
  close_device();
  if (const auto* daheng = dynamic_cast<const CameraSpec_Daheng*>(spec.get())) {
    spec_ = *daheng;
  } else {
    // Of another kind of settings only the camera and its size count.
    spec_ = CameraSpec_Daheng();
    spec_.camera = spec->camera;
    spec_.width = spec->width;
    spec_.height = spec->height;
  }
  api_ = &get_daheng_camera_api();
  DahengCameraApi& api = *api_;
  if (int32_t status = api.init_lib(); status != DahengCameraApi::kSuccess) return daheng_failure(status);
  DahengOpenParams params;
  params.text = spec_.camera.id;
  DahengDeviceHandle device = nullptr;
  if (int32_t status = api.open_device(params, device); status != DahengCameraApi::kSuccess)
    return daheng_failure(status);
  device_ = device;
  if (spec_.exposure_mode == ExposureMode::timed) {
    api.set_enum(device_, DahengFeature::exposure_auto, 0);
    DahengFloatRange range;
    api.get_float_range(device_, DahengFeature::exposure_time, range);
    api.set_float(device_, DahengFeature::exposure_time,
                  std::max(range.minimum, std::min(range.maximum, spec_.exposure_time)));
  } else if (spec_.exposure_mode == ExposureMode::auto_grey_level) {
    api.set_enum(device_, DahengFeature::exposure_auto, 1);
    api.set_int(device_, DahengFeature::target_grey, spec_.target_grey_level);
  }
  const PixelSize cropped = spec_.get_image_size();
  api.set_int(device_, DahengFeature::offset_x, 0);
  api.set_int(device_, DahengFeature::offset_y, 0);
  api.set_int(device_, DahengFeature::image_width, cropped.width);
  api.set_int(device_, DahengFeature::image_height, cropped.height);
  api.set_int(device_, DahengFeature::offset_x, spec_.roi_left);
  api.set_int(device_, DahengFeature::offset_y, spec_.roi_top);
  prepare_pool(cropped);
  running_ = true;
  stop_requested_ = false;
  capture_thread_ = std::thread([this] { capture_loop(); });
  return {};
}

void TextureGenerator_Camera_Daheng::stop_camera() {
  if (!running_) return;
  stop_requested_ = true;
  if (capture_thread_.joinable()) capture_thread_.join();
  running_ = false;
  // A thread whose stream never started leaves the device open; a new start opens it again.
  close_device();
}

void TextureGenerator_Camera_Daheng::close_device() {
  if (!device_) return;
  api_->close_device(device_);
  device_ = nullptr;
}

std::shared_ptr<BitmapImage> TextureGenerator_Camera_Daheng::get_current_image() const {
  std::lock_guard<std::mutex> lock(picture_mutex_);
  return picture_;
}

void TextureGenerator_Camera_Daheng::capture_loop() {
  DahengCameraApi& api = *api_;
  if (api.stream_on(device_) != DahengCameraApi::kSuccess) return;
  while (!stop_requested_) {
    DahengFrame* frame = nullptr;
    if (api.dq_buf(device_, frame, kDequeueTimeoutMs) != DahengCameraApi::kSuccess || !frame) continue;
    if (!paused_) take_frame(*frame);
    api.q_buf(device_, frame);
  }
  api.stream_off(device_);
  api.close_device(device_);
  device_ = nullptr;
}

void TextureGenerator_Camera_Daheng::take_frame(const DahengFrame& frame) {
  // Frames without pixels, of no size or beyond the cap are skipped.
  if (!frame.data || frame.width <= 0 || frame.height <= 0) return;
  if (uint64_t(frame.width) * uint64_t(frame.height) > kMaxDecodePixels) return;
  std::shared_ptr<BitmapImage> picture = pooled_picture(frame.width, frame.height);
  if (!picture) return;
  // Rows lie width bytes apart in the frame; a tight picture takes them in
  // bands of whole rows, since the C library copies a band of this size on
  // a faster path than a whole large frame (see bench/daheng_capture).
  if (picture->bytes_per_row == frame.width) {
    const int32_t band_rows = std::max<int32_t>(1, int32_t(kDahengCopyBandBytes / size_t(frame.width)));
    for (int32_t y = 0; y < frame.height; y += band_rows) {
      const int32_t rows = std::min(band_rows, frame.height - y);
      std::memcpy(picture->row(y), frame.data + int64_t(y) * frame.width, size_t(frame.width) * size_t(rows));
    }
  } else {
    for (int32_t y = 0; y < frame.height; ++y)
      std::memcpy(picture->row(y), frame.data + int64_t(y) * frame.width, size_t(frame.width));
  }
  publish_frame(std::move(picture));
}

void TextureGenerator_Camera_Daheng::prepare_pool(PixelSize size) {
  if (size.width <= 0 || size.height <= 0 || uint64_t(size.width) * uint64_t(size.height) > kMaxDecodePixels) return;
  pool_.erase(std::remove_if(pool_.begin(), pool_.end(),
                             [&](const auto& p) { return p->width != size.width || p->height != size.height; }),
              pool_.end());
  while (pool_.size() < kDahengPoolSize) {
    VNResult<std::shared_ptr<BitmapImage>> made = BitmapImage::create(size.width, size.height, PixelFormat::Grey8);
    if (made.get_error()) return;
    // Touched now, so that the first frames are not copied into unmapped pages.
    std::memset(made.value()->data, 0, size_t(made.value()->bytes_per_row) * size_t(size.height));
    pool_.push_back(made.value());
  }
}

std::shared_ptr<BitmapImage> TextureGenerator_Camera_Daheng::pooled_picture(int32_t width, int32_t height) {
  auto free_one = std::find_if(pool_.begin(), pool_.end(), [&](const std::shared_ptr<BitmapImage>& p) {
    return p.use_count() == 1 && p->width == width && p->height == height;
  });
  if (free_one != pool_.end()) return *free_one;
  VNResult<std::shared_ptr<BitmapImage>> made = BitmapImage::create(width, height, PixelFormat::Grey8);
  if (made.get_error()) return nullptr;
  // Room for the new one: drop a picture of another size (no later frame
  // fits it), or else one still held elsewhere, or else the oldest.
  if (pool_.size() >= kDahengPoolSize) {
    auto gone = std::find_if(pool_.begin(), pool_.end(),
                             [&](const auto& p) { return p->width != width || p->height != height; });
    if (gone == pool_.end())
      gone = std::find_if(pool_.begin(), pool_.end(), [](const auto& p) { return p.use_count() > 1; });
    pool_.erase(gone != pool_.end() ? gone : pool_.begin());
  }
  pool_.push_back(made.value());
  return made.value();
}
