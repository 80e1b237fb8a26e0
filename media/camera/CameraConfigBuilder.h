#pragma once
// An opened camera's editable settings; it keeps the camera open until it is
// destroyed. Exposure times are in microseconds; region-of-interest values
// are crop margins in pixels from each edge of the full frame. Used on the
// GUI thread.

#include <memory>
#include <optional>
#include <vector>

#include "base/core/VNResult.h"
#include "media/camera/ExposureMode.h"
#include "media/camera/PixelRect.h"
#include "media/camera/PixelSize.h"

class CameraSpec;

class CameraConfigBuilder {
 public:
  // Releases the camera.
  virtual ~CameraConfigBuilder() = default;

  // The selectable frame sizes.
  virtual VNResult<std::vector<PixelSize>> list_resolutions() = 0;
  // The chosen frame size; none while none is chosen.
  virtual std::optional<PixelSize> get_resolution() const = 0;
  // Chooses a frame size (none: back to no choice).
  virtual void set_resolution(std::optional<PixelSize> size) = 0;
  // The selectable frame rates (frames per second) for the current size.
  virtual VNResult<std::vector<float>> list_framerates() = 0;
  // Whether a frame rate can be chosen.
  virtual bool supports_framerate() const = 0;
  // The chosen frame rate in frames per second; none while none is chosen.
  virtual std::optional<float> get_framerate() const = 0;
  // Chooses a frame rate (none: the camera's choice).
  virtual void set_framerate(std::optional<float> rate) = 0;
  // The current exposure mode.
  virtual ExposureMode get_exposure_mode() const = 0;
  // Chooses the exposure mode.
  virtual void set_exposure_mode(ExposureMode mode) = 0;
  // Whether the exposure settings apply.
  virtual bool supports_exposure() const = 0;
  // The camera's exposure-time limits in microseconds; left as they are
  // when the camera has none.
  virtual void get_exposure_time_range(double& minimum, double& maximum) const = 0;
  // The exposure time of the timed mode, in microseconds.
  virtual void set_exposure_time(double microseconds) = 0;
  // The current exposure time in microseconds; none when it does not apply.
  virtual std::optional<double> get_exposure_time() const = 0;
  // The automatic mode's target grey level, 0..255.
  virtual int get_target_grey_level() const = 0;
  // Sets the target grey level, 0..255.
  virtual void set_target_grey_level(int level) = 0;
  // Whether a region of interest applies.
  virtual bool supports_roi() const = 0;
  // The region of interest as a rectangle of the full frame, in pixels.
  virtual PixelRect get_roi() const = 0;
  // The crop margin at the left edge, in pixels.
  virtual int get_roi_left() const = 0;
  // The crop margin at the right edge, in pixels.
  virtual int get_roi_right() const = 0;
  // The crop margin at the top edge, in pixels.
  virtual int get_roi_top() const = 0;
  // The crop margin at the bottom edge, in pixels.
  virtual int get_roi_bottom() const = 0;
  // Sets the four margins from a rectangle of the full frame.
  virtual void set_roi(const PixelRect& rect) = 0;
  // Sets the left crop margin, in pixels.
  virtual void set_roi_left(int pixels) = 0;
  // Sets the right crop margin, in pixels.
  virtual void set_roi_right(int pixels) = 0;
  // Sets the top crop margin, in pixels.
  virtual void set_roi_top(int pixels) = 0;
  // Sets the bottom crop margin, in pixels.
  virtual void set_roi_bottom(int pixels) = 0;
  // Loads the settings of a stored spec of the same camera (never null).
  virtual void init_from_spec(const std::shared_ptr<const CameraSpec>& spec) = 0;
  // A new spec of the back end's kind holding the current settings.
  virtual std::shared_ptr<CameraSpec> build_spec() const = 0;
};
