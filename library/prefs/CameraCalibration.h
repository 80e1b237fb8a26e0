#pragma once
// One stored camera calibration: the reference element the user placed on a
// live image of one camera at one resolution, which every new live image of
// that camera and resolution starts with.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct CameraCalibration {
  std::string camera_id;  // the device id of the camera
  int32_t width = 0;      // pixels, of the camera setting
  int32_t height = 0;     // pixels, of the camera setting
  int64_t timestamp = 0;  // seconds since 1970 when the element was last stored; 0: never
  // The reference element's JSON, as an element writes itself; none when not stored.
  std::shared_ptr<const nlohmann::json> calibration_element;
  // An implicit resolution of the camera image; cleared whenever an element is stored.
  std::optional<float> implicit_dpi;
};
