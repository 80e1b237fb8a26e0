#include "media/camera/daheng/CameraConfigBuilder_Daheng.h"

#include <algorithm>
#include <limits>

#include "media/camera/daheng/CameraSpec_Daheng.h"

namespace {

int32_t held_to_int32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

CameraConfigBuilder_Daheng::CameraConfigBuilder_Daheng(DahengCameraApi& api, DahengDeviceHandle device,
                                                       const CameraId& camera)
    : api_(api), device_(device), camera_(camera) {
  if (!device_) return;
  int64_t width = 0;
  int64_t height = 0;
  api_.get_int(device_, DahengFeature::sensor_width, width);
  api_.get_int(device_, DahengFeature::sensor_height, height);
  sensor_ = PixelSize{held_to_int32(width), held_to_int32(height)};
}

CameraConfigBuilder_Daheng::~CameraConfigBuilder_Daheng() {
  if (device_) api_.close_device(device_);
}

void CameraConfigBuilder_Daheng::get_exposure_time_range(double& minimum, double& maximum) const {
  DahengFloatRange range;
  if (api_.get_float_range(device_, DahengFeature::exposure_time, range) != DahengCameraApi::kSuccess) return;
  minimum = range.minimum;
  maximum = range.maximum;
}

PixelRect CameraConfigBuilder_Daheng::get_roi() const {
  return PixelRect{left_, top_, CameraSpec_Daheng::cropped(sensor_.width, left_, right_),
                   CameraSpec_Daheng::cropped(sensor_.height, top_, bottom_)};
}

void CameraConfigBuilder_Daheng::set_roi(const PixelRect& rect) {
  left_ = rect.x;
  top_ = rect.y;
  right_ = CameraSpec_Daheng::cropped(sensor_.width, rect.x, rect.width);
  bottom_ = CameraSpec_Daheng::cropped(sensor_.height, rect.y, rect.height);
}

void CameraConfigBuilder_Daheng::init_from_spec(const std::shared_ptr<const CameraSpec>& spec) {
  if (!spec) return;
  camera_ = spec->camera;
  if (sensor_.width == 0 && sensor_.height == 0) sensor_ = PixelSize{spec->width, spec->height};
  const auto* daheng = dynamic_cast<const CameraSpec_Daheng*>(spec.get());
  if (!daheng) return;
  exposure_mode_ = daheng->exposure_mode;
  exposure_time_ = daheng->exposure_time;
  target_grey_level_ = daheng->target_grey_level;
  left_ = daheng->roi_left;
  right_ = daheng->roi_right;
  top_ = daheng->roi_top;
  bottom_ = daheng->roi_bottom;
}

std::shared_ptr<CameraSpec> CameraConfigBuilder_Daheng::build_spec() const {
  auto spec = std::make_shared<CameraSpec_Daheng>();
  spec->camera = camera_;
  spec->width = sensor_.width;
  spec->height = sensor_.height;
  spec->exposure_mode = exposure_mode_;
  spec->exposure_time = exposure_time_;
  spec->target_grey_level = uint8_t(target_grey_level_ & 0xff);
  spec->roi_left = left_;
  spec->roi_right = right_;
  spec->roi_top = top_;
  spec->roi_bottom = bottom_;
  return spec;
}
