#include "media/support/SyntheticCameraBackend.h"

#include <utility>

#include "media/support/SyntheticCameraSpec.h"

SyntheticCameraBackend::SyntheticCameraBackend(CameraBackendType served)
    : served_(served), previous_(set_global_camera_backend(this)) {}

SyntheticCameraBackend::~SyntheticCameraBackend() { set_global_camera_backend(previous_); }

VNResult<void> SyntheticCameraBackend::init() {
  ++init_calls;
  return init_error;
}

VNResult<std::vector<CameraId>> SyntheticCameraBackend::list_cameras() {
  if (list_error) return list_error;
  std::vector<CameraId> ids;
  for (const auto& camera : cameras) ids.push_back(camera.camera);
  return ids;
}

void SyntheticCameraBackend::open_camera(const CameraId& camera, OpenCompletion completion) {
  opened.push_back(camera);
  const SyntheticCameraConfigBuilder::Script* found = nullptr;
  for (const auto& candidate : cameras) {
    if (candidate.camera.id == camera.id) {
      found = &candidate;
      break;
    }
  }
  if (!found) {
    completion(std::shared_ptr<CameraConfigBuilder>());
    return;
  }
  SyntheticCameraConfigBuilder::Script script = *found;
  script.camera = camera;
  auto answer_now = [this, script, completion = std::move(completion)] {
    completion(std::shared_ptr<CameraConfigBuilder>(
        std::make_shared<SyntheticCameraConfigBuilder>(script, create_camera_spec(served_))));
  };
  if (answer == Answer::at_once) answer_now();
  if (answer == Answer::when_finished) pending_.push_back(std::move(answer_now));
}

std::shared_ptr<CameraSpec> SyntheticCameraBackend::create_camera_spec(CameraBackendType type) const {
  if (!handles_backend(type)) return nullptr;
  return std::make_shared<SyntheticCameraSpec>();
}

void SyntheticCameraBackend::finish_openings() {
  std::vector<std::function<void()>> due;
  due.swap(pending_);
  for (auto& answer_now : due) answer_now();
}
