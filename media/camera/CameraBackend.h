#pragma once
// One kind of camera as the rest of the system sees it: it says which back
// end types it serves and makes settings records of its own kind. The process has one
// registered back end (the start-up sequence sets it; none until then);
// CameraSpec::create_from_json goes through it. Used on the GUI thread.

#include <memory>

#include "base/core/VNResult.h"
#include "media/camera/CameraBackendType.h"

class CameraSpec;

class CameraBackend {
 public:
  virtual ~CameraBackend() = default;

  // Prepares the back end (loads its camera library); an error when that fails.
  virtual VNResult<void> init() = 0;
  // Whether cameras of that type are served here.
  virtual bool handles_backend(CameraBackendType type) const = 0;
  // A new settings record of this back end's kind with its defaults and an undefined
  // camera; empty when type is not served.
  virtual std::shared_ptr<CameraSpec> create_camera_spec(CameraBackendType type) const = 0;
};

// The registered back end; null while none is.
CameraBackend* get_global_camera_backend();
// Registers backend (not owned; null: none) and returns the one it replaces.
CameraBackend* set_global_camera_backend(CameraBackend* backend);
