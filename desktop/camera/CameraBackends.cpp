#include "desktop/camera/CameraBackends.h"

#include <mutex>

#include "desktop/camera/TextureGenerator_Camera_Factory_Daheng.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"
#include "media/camera/CameraBackend_Multiplexer.h"
#include "media/camera/CameraBackend_Qt.h"
#include "media/camera/daheng/CameraBackend_Daheng.h"
#include "media/camera/daheng/DahengCameraApi.h"
#include "media/camera/daheng/DahengCameraApi_Unavailable.h"

CameraBackend_Multiplexer& CameraBackends::multiplexer() {
  static CameraBackend_Multiplexer backends;
  return backends;
}

void CameraBackends::register_all() {
  static std::once_flag once;
  std::call_once(once, [] {
    static CameraBackend_Qt qt_backend;
    static TextureGenerator_Camera_Factory_Qt qt_factory;
    multiplexer().backends.push_back(&qt_backend);
    camera_texture_generator_factories().push_back(&qt_factory);
    // The maker's library is not linked: the stand-in answers that it is missing.
    static DahengCameraApi_Unavailable daheng_api;
    static CameraBackend_Daheng daheng_backend;
    static TextureGenerator_Camera_Factory_Daheng daheng_factory;
    set_daheng_camera_api(&daheng_api);
    multiplexer().backends.push_back(&daheng_backend);
    camera_texture_generator_factories().push_back(&daheng_factory);
    set_global_camera_backend(&multiplexer());
  });
}
