#pragma once
// The wait for a camera being opened for configuration to reach Qt's
// loaded status. It answers exactly once: with a builder that becomes the
// camera's only owner, or, after a camera error or the time limit, without
// one, releasing the camera. GUI thread only.

#include <QCamera>

#include "media/camera/CameraBackend.h"

class CameraOpening_Qt {
 public:
  // Watches camera (taken over, not yet loaded) for the id; the caller loads it.
  static void watch(QCamera* camera, const CameraId& id, CameraBackend::OpenCompletion completion,
                    int timeout_ms);
};
