#pragma once
// Serves every back end of its list as one: asks them in list order. The
// start-up registers the product's back ends in it and makes it the
// process's registered back end. Used on the GUI thread.

#include <vector>

#include "media/camera/CameraBackend.h"

class CameraBackend_Multiplexer : public CameraBackend {
 public:
  // Initialises each back end in order; the first error stops there and is returned.
  VNResult<void> init() override;
  // Whether any back end serves that type.
  bool handles_backend(CameraBackendType type) const override;
  // The cameras of every back end, in back-end order; the first back end's
  // error is the answer, without a partial list.
  VNResult<std::vector<CameraId>> list_cameras() override;
  // Passes the request to the first back end that serves the camera's type;
  // when none does, completion is never called.
  void open_camera(const CameraId& camera, OpenCompletion completion) override;
  // The spec of the first back end that serves the type; empty when none does.
  std::shared_ptr<CameraSpec> create_camera_spec(CameraBackendType type) const override;

  // The back ends asked, in order; not owned.
  std::vector<CameraBackend*> backends;
};
