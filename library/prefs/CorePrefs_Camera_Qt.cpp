/*
 * Looks calibrations up by camera id, width and height and edits the list in place. Every search
 * goes through belongs_to, so a camera of another back end matches nothing. Storing and removing
 * both start from find_or_add_calibration, whose index holds only until an earlier entry is
 * removed.
 */
#include "library/prefs/CorePrefs_Camera_Qt.h"

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/DateTime.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/NativeQtCameraBackend.h"

namespace {

bool is_system_camera(const std::shared_ptr<const CameraSpec>& camera) {
  return camera && camera->camera.backend == get_native_qt_camera_backend();
}

// The size must match exactly: a calibration made at 1920 x 1080 is not found for the same camera
// at 1280 x 720. A null camera matches nothing.
bool belongs_to(const CameraCalibration& calibration, const std::shared_ptr<const CameraSpec>& camera) {
  return is_system_camera(camera) && calibration.camera_id == camera->camera.id &&
         calibration.width == camera->width && calibration.height == camera->height;
}

}  // namespace

CorePrefs_Camera_Qt::CorePrefs_Camera_Qt() : clock_(&now_seconds) {}

CorePrefs_Camera_Qt::~CorePrefs_Camera_Qt() = default;

std::optional<CameraCalibration> CorePrefs_Camera_Qt::find_calibration(
    const std::shared_ptr<const CameraSpec>& camera) const {
  for (const CameraCalibration& calibration : calibrations) {
    if (belongs_to(calibration, camera)) return calibration;
  }
  return std::nullopt;
}

int CorePrefs_Camera_Qt::find_or_add_calibration(const std::shared_ptr<const CameraSpec>& camera, bool add) {
  for (size_t i = 0; i < calibrations.size(); ++i) {
    if (belongs_to(calibrations[i], camera)) return static_cast<int>(i);
  }
  if (!add) return -1;
  // A null camera ends here as well, which keeps the dereferences below valid.
  if (!is_system_camera(camera)) {
    crash_log_message("warn CorePrefs_Camera_Qt", "no calibration is kept for a camera of another back end");
    return -1;
  }
  CameraCalibration calibration;
  calibration.camera_id = camera->camera.id;
  calibration.width = camera->width;
  calibration.height = camera->height;
  calibrations.push_back(std::move(calibration));
  return static_cast<int>(calibrations.size() - 1);
}

bool CorePrefs_Camera_Qt::set_calibration_element(const std::shared_ptr<const CameraSpec>& camera,
                                                  const nlohmann::json& element) {
  const int index = find_or_add_calibration(camera, true);
  if (index < 0) return false;
  CameraCalibration& calibration = calibrations[static_cast<size_t>(index)];
  // A new object replaces the old one, so copies that find_calibration gave out earlier keep their
  // element.
  calibration.calibration_element = std::make_shared<const nlohmann::json>(element);
  calibration.implicit_dpi.reset();
  calibration.timestamp = clock_();
  return true;
}

void CorePrefs_Camera_Qt::remove_calibration(const std::shared_ptr<const CameraSpec>& camera) {
  // With add false a missing calibration gives -1 before the back end is tested, so nothing is
  // logged.
  const int index = find_or_add_calibration(camera, false);
  if (index >= 0) calibrations.erase(calibrations.begin() + index);
}
