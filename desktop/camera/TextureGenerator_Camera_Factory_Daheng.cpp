#include "desktop/camera/TextureGenerator_Camera_Factory_Daheng.h"

#include "desktop/camera/TextureGenerator_Camera_Daheng.h"
#include "media/camera/CameraId.h"

std::shared_ptr<TextureGenerator_Camera> TextureGenerator_Camera_Factory_Daheng::create(const CameraId& camera) {
  if (camera.backend != CameraBackendType::daheng) return nullptr;
  return std::make_shared<TextureGenerator_Camera_Daheng>();
}
