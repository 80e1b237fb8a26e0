#include "media/camera/CameraBackend_Multiplexer.h"

#include <utility>

#include "media/camera/CameraSpec.h"

VNResult<void> CameraBackend_Multiplexer::init() {
  for (CameraBackend* backend : backends) {
    if (VNResult<void> done = backend->init(); !done.ok()) return done;
  }
  return {};
}

bool CameraBackend_Multiplexer::handles_backend(CameraBackendType type) const {
  for (const CameraBackend* backend : backends) {
    if (backend->handles_backend(type)) return true;
  }
  return false;
}

VNResult<std::vector<CameraId>> CameraBackend_Multiplexer::list_cameras() {
  std::vector<CameraId> all;
  for (CameraBackend* backend : backends) {
    VNResult<std::vector<CameraId>> listed = backend->list_cameras();
    if (const VNErrorPtr& error = listed.get_error()) return error;
    all.insert(all.end(), listed.value().begin(), listed.value().end());
  }
  return all;
}

void CameraBackend_Multiplexer::open_camera(const CameraId& camera, OpenCompletion completion) {
  for (CameraBackend* backend : backends) {
    if (backend->handles_backend(camera.backend)) {
      backend->open_camera(camera, std::move(completion));
      return;
    }
  }
}

std::shared_ptr<CameraSpec> CameraBackend_Multiplexer::create_camera_spec(CameraBackendType type) const {
  for (const CameraBackend* backend : backends) {
    if (backend->handles_backend(type)) return backend->create_camera_spec(type);
  }
  return nullptr;
}
