#pragma once
// The preference group of the camera selected for live images and of the
// camera calibrations, one per system camera and resolution. Used on the
// GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "library/prefs/CameraCalibration.h"

class CameraSpec;

class CorePrefs_Camera_Qt {
 public:
  CorePrefs_Camera_Qt();
  virtual ~CorePrefs_Camera_Qt();

  // A copy of the first calibration of the camera setting, or none. Only
  // settings of the system-camera back end have calibrations.
  std::optional<CameraCalibration> find_calibration(const std::shared_ptr<const CameraSpec>& camera) const;
  // The index of the first calibration of the camera setting; when there is
  // none and add is true, a new empty one is appended for a system camera.
  // -1 otherwise: a setting of another back end gets none (that is reported
  // to the crash log), since it would never be found again.
  int find_or_add_calibration(const std::shared_ptr<const CameraSpec>& camera, bool add);
  // Stores a copy of element as the calibration of the camera setting, with
  // the current time and without implicit resolution. False, with nothing
  // changed, for a setting of another back end than the system cameras'.
  bool set_calibration_element(const std::shared_ptr<const CameraSpec>& camera, const nlohmann::json& element);
  // Removes the first calibration of the camera setting, if any; the others keep their order.
  void remove_calibration(const std::shared_ptr<const CameraSpec>& camera);

  // Replaces the clock (seconds since 1970) that stamps stored elements.
  void set_clock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

  // The camera and settings used for live images; may be empty.
  std::shared_ptr<const CameraSpec> selected_camera;
  // In the order they were made or read.
  std::vector<CameraCalibration> calibrations;

 private:
  std::function<int64_t()> clock_;
};
