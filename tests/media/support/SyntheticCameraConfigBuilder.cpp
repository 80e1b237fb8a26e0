/*
 * Holds the choices made for a synthetic camera in memory and turns them into a spec. The crop is
 * kept as four margins, not as a rectangle, so the same margins give another rectangle once
 * another size is chosen. Choose the size first, then call set_roi.
 */
#include "media/support/SyntheticCameraConfigBuilder.h"

#include <utility>

#include "media/camera/CameraSpec.h"

SyntheticCameraConfigBuilder::SyntheticCameraConfigBuilder(Script script, std::shared_ptr<CameraSpec> empty_spec)
    : script_(std::move(script)), empty_spec_(std::move(empty_spec)) {}

void SyntheticCameraConfigBuilder::get_exposure_time_range(double& minimum, double& maximum) const {
  // Both outputs stay as the caller set them when exposure does not apply.
  if (!script_.exposure) return;
  minimum = script_.exposure_min;
  maximum = script_.exposure_max;
}

PixelRect SyntheticCameraConfigBuilder::get_roi() const {
  const PixelSize frame = resolution_.value_or(PixelSize{});
  return {left_, top_, frame.width - left_ - right_, frame.height - top_ - bottom_};
}

void SyntheticCameraConfigBuilder::set_roi(const PixelRect& rect) {
  const PixelSize frame = resolution_.value_or(PixelSize{});
  left_ = rect.x;
  top_ = rect.y;
  // In a 640 x 480 frame, 600 x 400 at (10, 20) gives right 30 and bottom 60.
  right_ = frame.width - rect.x - rect.width;
  bottom_ = frame.height - rect.y - rect.height;
}

void SyntheticCameraConfigBuilder::init_from_spec(const std::shared_ptr<const CameraSpec>& spec) {
  script_.camera = spec->camera;
  resolution_ = PixelSize{spec->width, spec->height};
  framerate_ = spec->framerate;
}

std::shared_ptr<CameraSpec> SyntheticCameraConfigBuilder::build_spec() const {
  std::shared_ptr<CameraSpec> spec = empty_spec_->clone();
  spec->camera = script_.camera;
  spec->width = resolution_ ? resolution_->width : 0;
  spec->height = resolution_ ? resolution_->height : 0;
  spec->framerate = framerate_;
  return spec;
}
