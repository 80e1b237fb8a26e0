#include "media/camera/CameraBackend.h"

#include <atomic>

namespace {

// Set at start-up and read afterwards; atomic so that a reader on another
// thread never sees a torn pointer.
std::atomic<CameraBackend*> g_backend{nullptr};

}  // namespace

CameraBackend* get_global_camera_backend() { return g_backend.load(); }

CameraBackend* set_global_camera_backend(CameraBackend* backend) { return g_backend.exchange(backend); }
