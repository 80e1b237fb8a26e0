#pragma once
// Which camera back end serves a camera; stored by its name
// (enum_names::camera_backend_type).

#include <cstdint>

enum class CameraBackendType : int32_t {
  undefined = 0,   // no back end serves it
  qt_linux = 1,    // system camera through Qt Multimedia on Linux
  qt_windows = 2,  // system camera through Qt Multimedia on Windows
  daheng = 3,      // Daheng industrial camera
  basler = 4,      // named, but served by no back end of the product
};
