#pragma once
// The settings builder of the synthetic test camera: offers the scripted
// resolutions, frame rates and capabilities, keeps what is chosen and
// builds a spec of the back end's kind from it.

#include <memory>
#include <optional>
#include <vector>

#include "media/camera/CameraConfigBuilder.h"
#include "media/camera/CameraId.h"

class SyntheticCameraConfigBuilder : public CameraConfigBuilder {
 public:
  // One scripted camera.
  struct Script {
    CameraId camera;
    std::vector<PixelSize> resolutions;
    std::vector<float> framerates;
    bool framerate = true;  // whether a frame rate can be chosen
    bool exposure = false;  // whether exposure settings apply
    bool roi = false;       // whether a region of interest applies
    double exposure_min = 10, exposure_max = 1e6;  // microseconds
  };

  // empty_spec: a fresh spec of the back end's kind, filled by build_spec copies.
  SyntheticCameraConfigBuilder(Script script, std::shared_ptr<CameraSpec> empty_spec);

  VNResult<std::vector<PixelSize>> list_resolutions() override { return script_.resolutions; }
  std::optional<PixelSize> get_resolution() const override { return resolution_; }
  void set_resolution(std::optional<PixelSize> size) override { resolution_ = size; }
  VNResult<std::vector<float>> list_framerates() override { return script_.framerates; }
  bool supports_framerate() const override { return script_.framerate; }
  std::optional<float> get_framerate() const override { return framerate_; }
  void set_framerate(std::optional<float> rate) override { framerate_ = rate; }
  ExposureMode get_exposure_mode() const override { return mode_; }
  void set_exposure_mode(ExposureMode mode) override { mode_ = mode; }
  bool supports_exposure() const override { return script_.exposure; }
  void get_exposure_time_range(double& minimum, double& maximum) const override;
  void set_exposure_time(double microseconds) override { exposure_ = microseconds; }
  std::optional<double> get_exposure_time() const override { return exposure_; }
  int get_target_grey_level() const override { return grey_; }
  void set_target_grey_level(int level) override { grey_ = level; }
  bool supports_roi() const override { return script_.roi; }
  // The frame less the margins; the frame is the chosen size (0 x 0 when none).
  PixelRect get_roi() const override;
  int get_roi_left() const override { return left_; }
  int get_roi_right() const override { return right_; }
  int get_roi_top() const override { return top_; }
  int get_roi_bottom() const override { return bottom_; }
  // The margins that leave rect of the chosen size.
  void set_roi(const PixelRect& rect) override;
  void set_roi_left(int pixels) override { left_ = pixels; }
  void set_roi_right(int pixels) override { right_ = pixels; }
  void set_roi_top(int pixels) override { top_ = pixels; }
  void set_roi_bottom(int pixels) override { bottom_ = pixels; }
  // Takes the spec's camera, size and frame rate.
  void init_from_spec(const std::shared_ptr<const CameraSpec>& spec) override;
  // A copy of the empty spec with the camera, the chosen size (0 x 0 when
  // none) and the chosen frame rate.
  std::shared_ptr<CameraSpec> build_spec() const override;

 private:
  Script script_;
  std::shared_ptr<CameraSpec> empty_spec_;
  std::optional<PixelSize> resolution_;
  std::optional<float> framerate_;
  ExposureMode mode_ = ExposureMode::auto_grey_level;
  std::optional<double> exposure_;
  int grey_ = 128;
  int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;  // crop margins in pixels
};
