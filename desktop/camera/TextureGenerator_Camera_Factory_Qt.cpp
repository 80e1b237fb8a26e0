#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"

#include "desktop/camera/QtCameraBackend.h"
#include "desktop/camera/TextureGenerator_Camera_Qt.h"
#include "media/camera/CameraId.h"

std::shared_ptr<TextureGenerator_Camera> TextureGenerator_Camera_Factory_Qt::create(const CameraId& camera) {
  if (camera.backend != CameraBackendType::qt_linux && camera.backend != CameraBackendType::qt_windows)
    return nullptr;
  return std::make_shared<TextureGenerator_Camera_Qt>(QtCameraBackend::get_shared());
}
