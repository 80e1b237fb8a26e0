#pragma once
// The settings of an opened Daheng camera. It keeps the device open
// (exclusively) until it is destroyed; without a device (the open failed)
// its sensor size is 0 x 0 until a stored spec supplies one, so that a
// stored camera that is not connected keeps its settings. GUI thread only.

#include "media/camera/CameraConfigBuilder.h"
#include "media/camera/CameraId.h"
#include "media/camera/daheng/DahengCameraApi.h"

class CameraConfigBuilder_Daheng : public CameraConfigBuilder {
 public:
  // The builder of camera on device (nullptr: none) of api; reads the
  // sensor size from a device.
  CameraConfigBuilder_Daheng(DahengCameraApi& api, DahengDeviceHandle device, const CameraId& camera);
  // Closes the device.
  ~CameraConfigBuilder_Daheng() override;
  CameraConfigBuilder_Daheng(const CameraConfigBuilder_Daheng&) = delete;
  CameraConfigBuilder_Daheng& operator=(const CameraConfigBuilder_Daheng&) = delete;

  VNResult<std::vector<PixelSize>> list_resolutions() override { return std::vector<PixelSize>{sensor_}; }
  std::optional<PixelSize> get_resolution() const override { return sensor_; }
  void set_resolution(std::optional<PixelSize>) override {}
  VNResult<std::vector<float>> list_framerates() override { return std::vector<float>{0.0f}; }
  bool supports_framerate() const override { return false; }
  std::optional<float> get_framerate() const override { return std::nullopt; }
  void set_framerate(std::optional<float>) override {}
  ExposureMode get_exposure_mode() const override { return exposure_mode_; }
  void set_exposure_mode(ExposureMode mode) override { exposure_mode_ = mode; }
  bool supports_exposure() const override { return true; }
  // The device's exposure-time range; minimum and maximum unchanged when the query fails.
  void get_exposure_time_range(double& minimum, double& maximum) const override;
  void set_exposure_time(double microseconds) override { exposure_time_ = microseconds; }
  std::optional<double> get_exposure_time() const override { return exposure_time_; }
  int get_target_grey_level() const override { return target_grey_level_; }
  // Keeps the low 8 bits.
  void set_target_grey_level(int level) override { target_grey_level_ = level & 0xff; }
  bool supports_roi() const override { return true; }
  // The rectangle the margins leave, sizes computed in 64 bits and held to 32.
  PixelRect get_roi() const override;
  int get_roi_left() const override { return left_; }
  int get_roi_right() const override { return right_; }
  int get_roi_top() const override { return top_; }
  int get_roi_bottom() const override { return bottom_; }
  // The margins around rect, computed in 64 bits and held to 32.
  void set_roi(const PixelRect& rect) override;
  void set_roi_left(int pixels) override { left_ = pixels; }
  void set_roi_right(int pixels) override { right_ = pixels; }
  void set_roi_top(int pixels) override { top_ = pixels; }
  void set_roi_bottom(int pixels) override { bottom_ = pixels; }
  // The camera and settings of spec; its size when the builder has none. Of
  // a spec of another kind only the camera and size are taken.
  void init_from_spec(const std::shared_ptr<const CameraSpec>& spec) override;
  // A CameraSpec_Daheng of the settings, the sensor size as its size.
  std::shared_ptr<CameraSpec> build_spec() const override;

  // Whether the camera was opened.
  bool has_device() const { return device_ != nullptr; }

 private:
  DahengCameraApi& api_;
  DahengDeviceHandle device_;
  CameraId camera_;
  PixelSize sensor_;
  ExposureMode exposure_mode_ = ExposureMode::auto_grey_level;
  double exposure_time_ = 20000.0;  // microseconds
  int target_grey_level_ = 128;
  int32_t left_ = 0;
  int32_t right_ = 0;
  int32_t top_ = 0;
  int32_t bottom_ = 0;
};
