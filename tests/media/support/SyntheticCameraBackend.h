#pragma once
// The camera back end of the tests: while one lives it is the process's
// registered back end (the one it replaced comes back when it goes) and
// makes SyntheticCameraSpec objects for the one back end type that no back
// end of the product serves. Made and dropped on the test's thread.

#include <memory>

#include "media/camera/CameraBackend.h"

class SyntheticCameraBackend : public CameraBackend {
 public:
  // The type served here.
  static constexpr CameraBackendType kType = CameraBackendType::basler;

  SyntheticCameraBackend();
  ~SyntheticCameraBackend() override;
  SyntheticCameraBackend(const SyntheticCameraBackend&) = delete;
  SyntheticCameraBackend& operator=(const SyntheticCameraBackend&) = delete;

  VNResult<void> init() override { return {}; }
  bool handles_backend(CameraBackendType type) const override { return type == kType; }
  std::shared_ptr<CameraSpec> create_camera_spec(CameraBackendType type) const override;

 private:
  CameraBackend* previous_ = nullptr;
};
