#include "media/camera/NativeQtCameraBackend.h"

CameraBackendType get_native_qt_camera_backend() {
#if defined(__linux__)
  return CameraBackendType::qt_linux;
#elif defined(_WIN32)
  return CameraBackendType::qt_windows;
#else
  return CameraBackendType::undefined;
#endif
}
