#pragma once
// The preferences page of the live camera: choose a camera of the
// registered back end, edit its resolution, frame rate, exposure and region
// of interest through the builder the back end opens for it, and see or
// remove its calibration. Apply stores the built settings as the selected
// camera and saves the camera group. GUI thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "base/core/VNResult.h"
#include "desktop/dialogs/PreferencesPage.h"
#include "media/camera/CameraId.h"

class CameraBackend;
class CameraConfigBuilder;
class CameraSpec;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The spin-box integer for a limit given as a real number: truncated, clamped
// to the int range; a NaN gives fallback.
int camera_page_spin_limit(double value, int fallback);

class PreferencesPage_Camera : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // The page's widgets; children of the page.
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_camera = nullptr;
    QComboBox* comboBox_camera = nullptr;
    QLabel* label_resolution = nullptr;
    QComboBox* comboBox_resolution = nullptr;
    QLabel* label_framerate = nullptr;
    QComboBox* comboBox_frameRate = nullptr;
    QLabel* label_exposureMode = nullptr;
    QComboBox* comboBox_exposureMode = nullptr;
    QLabel* label_exposureTime = nullptr;
    QSpinBox* spinBox_exposureTime = nullptr;
    QLabel* label_exposureGreyLevel = nullptr;
    QSpinBox* spinBox_exposureGreyLevel = nullptr;
    QLabel* label_roiCropLeft = nullptr;
    QSpinBox* spinBox_roiCropLeft = nullptr;
    QLabel* label_roiCropRight = nullptr;
    QSpinBox* spinBox_roiCropRight = nullptr;
    QLabel* label_roiCropTop = nullptr;
    QSpinBox* spinBox_roiCropTop = nullptr;
    QLabel* label_roiCropBottom = nullptr;
    QSpinBox* spinBox_roiCropBottom = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label_hasCalibrationTitle = nullptr;
    QLabel* label_hasCalibrationValue = nullptr;
    QPushButton* pushButton_removeCalibration = nullptr;
  };

  // Builds the page and lists the cameras of the registered back end; the
  // stored camera is chosen and opened.
  explicit PreferencesPage_Camera(QWidget* parent);
  // Releases the opened camera; applies nothing.
  ~PreferencesPage_Camera() override;

  // Removes the calibrations scheduled for removal, stores the current
  // camera's settings as the selected camera (without an opened camera the
  // stored one stays, unless "None" is chosen) and saves the camera group; a
  // failed save is shown in an error dialog. Always announces a camera change.
  void apply() override;

  // Drops the opened camera, clears the resolution and frame-rate lists and
  // opens camera (an empty device id: none).
  void set_current_camera_and_fill_resolution_and_framerate(const CameraId& camera);

  // Of candidates, the one scoring highest above 0 against camera (the earlier
  // on a tie); an empty id when none scores.
  static CameraId best_matching_camera_id(const CameraId& camera, const std::vector<CameraId>& candidates);

  // The widgets, for the tests.
  const Form& get_form() const { return *form; }
  // The builder of the opened camera; null while none is open.
  const std::shared_ptr<CameraConfigBuilder>& get_builder() const { return builder; }
  // The settings kept for each item of the camera box.
  const std::vector<std::shared_ptr<CameraSpec>>& get_camera_entries() const { return camera_entries; }

 private:
  void build_form();
  void add_exposure_mode(int mode, const std::string& label);
  void fill_camera_list();
  void on_camera_opened(VNResult<std::shared_ptr<CameraConfigBuilder>> result);
  void update_controls_from_builder();
  void update_exposure_controls();
  void update_roi_controls();
  void fill_resolutions();
  void fill_framerates();
  void update_calibration_state();
  void update_exposure_controls_enabled();
  int current_exposure_mode() const;
  void on_camera_selected(int index);

  std::unique_ptr<Form> form;
  std::vector<std::pair<int, std::string>> exposure_modes;  // entry i is item i of the mode box
  CameraBackend* backend = nullptr;                          // not owned; may be null
  std::shared_ptr<const CameraSpec> stored_selection;
  int previous_camera_index = -1;
  std::vector<std::shared_ptr<CameraSpec>> camera_entries;  // entry i is item i of the camera box
  std::shared_ptr<CameraConfigBuilder> builder;
  std::vector<std::shared_ptr<const CameraSpec>> calibrations_to_remove;
  int open_request = 0;         // number of the latest open_camera request
  bool open_answered = true;    // whether that request has had its completion
  std::shared_ptr<int> alive;   // completions hold it weakly: none runs after the page
};
