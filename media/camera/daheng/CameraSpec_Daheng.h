#pragma once
// The stored settings of a Daheng camera: exposure and a region of interest
// given as crop margins from the full sensor (width and height).

#include <cstdint>

#include "media/camera/CameraSpec.h"
#include "media/camera/ExposureMode.h"

class CameraSpec_Daheng : public CameraSpec {
 public:
  CameraSpec_Daheng() = default;
  // Every field of other (a camera back end keeps its own copy).
  CameraSpec_Daheng& operator=(const CameraSpec_Daheng& other) = default;

  // A copy of every field.
  std::shared_ptr<CameraSpec> clone() const override;
  // The cropped size: full size less both margins, computed in 64 bits and
  // held within the 32-bit range.
  PixelSize get_image_size() const override;
  // The camera's members, then "exposure-mode", the mode's exposure member
  // (unless without_extras) and "roi" with the margins that are not 0.
  nlohmann::json writeJson(bool without_extras) const override;
  // Reads the members writeJson writes; problems stay in the parser.
  void readJson(JsonParser& parser, bool without_extras) override;

  // full - first - second, in 64 bits, held within the 32-bit range.
  static int32_t cropped(int32_t full, int32_t first, int32_t second);

  ExposureMode exposure_mode = ExposureMode::auto_grey_level;
  double exposure_time = 50000.0;  // microseconds, the timed mode's
  uint8_t target_grey_level = 128;  // the automatic mode's target
  int32_t roi_left = 0;             // crop margins, pixels from each edge
  int32_t roi_right = 0;
  int32_t roi_top = 0;
  int32_t roi_bottom = 0;

 protected:
  CameraSpec_Daheng(const CameraSpec_Daheng&) = default;
};
