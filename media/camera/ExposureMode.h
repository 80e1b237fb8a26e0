#pragma once
// How a camera's exposure is set; stored by its name
// (enum_names::daheng_exposure_mode).

#include <cstdint>

enum class ExposureMode : int32_t {
  timed = 0,            // the exposure time is set explicitly
  auto_grey_level = 1,  // the camera regulates towards a target grey level
};
