#include "media/camera/daheng/DahengCameraApi.h"

#include <atomic>

#include "media/camera/daheng/DahengCameraApi_Unavailable.h"

namespace {

// Installed at start-up or by a test; atomic so that the capture thread
// never sees a torn pointer.
std::atomic<DahengCameraApi*> g_daheng_api{nullptr};

}  // namespace

DahengCameraApi& get_daheng_camera_api() {
  static DahengCameraApi_Unavailable unavailable;
  DahengCameraApi* api = g_daheng_api.load();
  return api ? *api : unavailable;
}

DahengCameraApi* set_daheng_camera_api(DahengCameraApi* api) { return g_daheng_api.exchange(api); }
