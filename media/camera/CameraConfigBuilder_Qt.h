#pragma once
// The settings of a system camera opened through Qt Multimedia: the
// resolutions and frame rates it offers in the two pixel formats that the
// live view shows (YUYV and motion JPEG), and the user's choice of them.
// Exposure and region of interest do not apply: neutral answers, and their
// setters do nothing. Holds the loaded camera until it goes. GUI thread only.

#include <QCamera>
#include <QList>
#include <QSize>

#include "media/camera/CameraConfigBuilder.h"
#include "media/camera/CameraId.h"

class CameraConfigBuilder_Qt : public CameraConfigBuilder {
 public:
  // Takes over camera (loaded, not started) opened for id.
  CameraConfigBuilder_Qt(QCamera* camera, const CameraId& id);
  // Releases the camera later: the last reference may go inside one of the
  // camera's own signals.
  ~CameraConfigBuilder_Qt() override;
  CameraConfigBuilder_Qt(const CameraConfigBuilder_Qt&) = delete;
  CameraConfigBuilder_Qt& operator=(const CameraConfigBuilder_Qt&) = delete;

  // The YUYV resolutions in Qt's order, then the JPEG ones not yet listed.
  VNResult<std::vector<PixelSize>> list_resolutions() override;
  std::optional<PixelSize> get_resolution() const override;
  // Without a value only the choice is cleared; build_spec still sees the last size.
  void set_resolution(std::optional<PixelSize> size) override;
  // The maximum rates of the YUYV ranges, then those of the JPEG ranges
  // whose maximum is not within 0.1 of one listed; at the chosen resolution.
  VNResult<std::vector<float>> list_framerates() override;
  bool supports_framerate() const override { return true; }
  std::optional<float> get_framerate() const override;
  void set_framerate(std::optional<float> rate) override;
  ExposureMode get_exposure_mode() const override { return ExposureMode::auto_grey_level; }
  void set_exposure_mode(ExposureMode) override {}
  bool supports_exposure() const override { return false; }
  void get_exposure_time_range(double&, double&) const override {}
  void set_exposure_time(double) override {}
  std::optional<double> get_exposure_time() const override { return std::nullopt; }
  int get_target_grey_level() const override { return 128; }
  void set_target_grey_level(int) override {}
  bool supports_roi() const override { return false; }
  PixelRect get_roi() const override { return {}; }
  int get_roi_left() const override { return 0; }
  int get_roi_right() const override { return 0; }
  int get_roi_top() const override { return 0; }
  int get_roi_bottom() const override { return 0; }
  void set_roi(const PixelRect&) override {}
  void set_roi_left(int) override {}
  void set_roi_right(int) override {}
  void set_roi_top(int) override {}
  void set_roi_bottom(int) override {}
  // Takes the spec's camera, size and frame rate as they are, offered or not.
  void init_from_spec(const std::shared_ptr<const CameraSpec>& spec) override;
  // A plain CameraSpec of the camera with the last size set (0 x 0 when
  // none ever was) and the chosen frame rate.
  std::shared_ptr<CameraSpec> build_spec() const override;

  // The resolution list made of Qt's answers for the two formats.
  static std::vector<PixelSize> merge_resolutions(const QList<QSize>& yuyv, const QList<QSize>& jpeg);
  // The frame-rate list made of Qt's answers for the two formats.
  static std::vector<float> merge_framerates(const QList<QCamera::FrameRateRange>& yuyv,
                                             const QList<QCamera::FrameRateRange>& jpeg);

 private:
  QCamera* camera_;
  CameraId id_;
  PixelSize resolution_;  // kept when the choice is cleared
  bool has_resolution_ = false;
  float framerate_ = 0;  // frames per second
  bool has_framerate_ = false;
};
