#pragma once
// The back end of the cameras that the system offers through Qt Multimedia
// (web cams and other video devices). Its specs are plain CameraSpec
// objects, made without touching Qt, since they are also asked for off the
// GUI thread. Listing and opening run on the GUI thread.

#include "media/camera/CameraBackend.h"

class CameraBackend_Qt : public CameraBackend {
 public:
  // Nothing to prepare: success.
  VNResult<void> init() override { return {}; }
  // True for "qt-linux" and "qt-windows".
  bool handles_backend(CameraBackendType type) const override;
  // Qt's cameras in Qt's order: the native back end type, the device name
  // as the id and the description as the name.
  VNResult<std::vector<CameraId>> list_cameras() override;
  // Loads the first camera whose device name is the id. No such camera:
  // completes at once without a builder. Otherwise completes once: with a
  // builder (the camera's only owner) when it reaches the loaded status,
  // without one on a camera error or when open_timeout_ms passes first.
  void open_camera(const CameraId& camera, OpenCompletion completion) override;
  // A new plain CameraSpec; the type is not looked at.
  std::shared_ptr<CameraSpec> create_camera_spec(CameraBackendType type) const override;

  // How long an opening waits for the loaded status, in milliseconds.
  int open_timeout_ms = 10000;
};
