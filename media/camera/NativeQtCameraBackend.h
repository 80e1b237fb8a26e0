#pragma once
// The back end that system cameras have on this platform.

#include "media/camera/CameraBackendType.h"

// qt-linux on Linux, qt-windows on Windows, undefined elsewhere.
CameraBackendType get_native_qt_camera_backend();
