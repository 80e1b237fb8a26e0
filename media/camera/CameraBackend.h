#pragma once
// One kind of camera as the rest of the system sees it: it says which back
// end types it serves and makes settings records of its own kind. The process has one
// registered back end (the start-up sequence sets it; none until then);
// CameraSpec::create_from_json goes through it. Back ends list and open
// their cameras for configuration. Used on the GUI thread.

#include <functional>
#include <memory>
#include <vector>

#include "base/core/VNResult.h"
#include "media/camera/CameraBackendType.h"
#include "media/camera/CameraId.h"

class CameraConfigBuilder;
class CameraSpec;

class CameraBackend {
 public:
  // Receives the outcome of open_camera: a builder, or none when the camera
  // could not be opened.
  using OpenCompletion = std::function<void(VNResult<std::shared_ptr<CameraConfigBuilder>>)>;

  virtual ~CameraBackend() = default;

  // Prepares the back end (loads its camera library); an error when that fails.
  virtual VNResult<void> init() = 0;
  // Whether cameras of that type are served here.
  virtual bool handles_backend(CameraBackendType type) const = 0;
  // The cameras present now, in the back end's order.
  virtual VNResult<std::vector<CameraId>> list_cameras() = 0;
  // Opens the camera for configuration and hands the outcome to completion,
  // before returning or later on the GUI thread.
  virtual void open_camera(const CameraId& camera, OpenCompletion completion) = 0;
  // A new settings record of this back end's kind with its defaults and an undefined
  // camera; empty when type is not served.
  virtual std::shared_ptr<CameraSpec> create_camera_spec(CameraBackendType type) const = 0;
};

// The registered back end; null while none is.
CameraBackend* get_global_camera_backend();
// Registers backend (not owned; null: none) and returns the one it replaces.
CameraBackend* set_global_camera_backend(CameraBackend* backend);
