#pragma once
// Daheng industrial cameras: the camera library is initialised once, cameras
// are listed by serial number and opened exclusively for configuration.
// Every call goes to the installed DahengCameraApi. GUI thread only.

#include "media/camera/CameraBackend.h"

class CameraBackend_Daheng : public CameraBackend {
 public:
  // Initialises the library once; VNError_Daheng_Camera with its status when
  // it fails (the next call tries again).
  VNResult<void> init() override;
  // "daheng" only.
  bool handles_backend(CameraBackendType type) const override { return type == CameraBackendType::daheng; }
  // The cameras the library finds, in its order; empty (never an error) when it finds none or fails.
  VNResult<std::vector<CameraId>> list_cameras() override;
  // Opens camera by its serial number and completes before returning; a
  // failed open gives a builder without a device.
  void open_camera(const CameraId& camera, OpenCompletion completion) override;
  // A CameraSpec_Daheng with its defaults, whatever type is asked for.
  std::shared_ptr<CameraSpec> create_camera_spec(CameraBackendType type) const override;

 private:
  bool initialised_ = false;
};
