#include "media/support/SyntheticCameraBackend.h"

#include "media/support/SyntheticCameraSpec.h"

SyntheticCameraBackend::SyntheticCameraBackend() : previous_(set_global_camera_backend(this)) {}

SyntheticCameraBackend::~SyntheticCameraBackend() { set_global_camera_backend(previous_); }

std::shared_ptr<CameraSpec> SyntheticCameraBackend::create_camera_spec(CameraBackendType type) const {
  if (!handles_backend(type)) return nullptr;
  return std::make_shared<SyntheticCameraSpec>();
}
