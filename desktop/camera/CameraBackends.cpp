#include "desktop/camera/CameraBackends.h"

#include <mutex>

#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"
#include "media/camera/CameraBackend_Multiplexer.h"
#include "media/camera/CameraBackend_Qt.h"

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
    set_global_camera_backend(&multiplexer());
  });
}
