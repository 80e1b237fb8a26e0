#include "desktop/prefs/PreferencesPage_Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "base/core/DateTime.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/JsonPrefs_Camera_Qt.h"
#include "library/prefs/PreferencesChangeDispatch.h"
#include "media/camera/CameraBackend.h"
#include "media/camera/CameraConfigBuilder.h"
#include "media/camera/CameraSpec.h"

namespace {

QString cam_page_text(const char* id) { return QString::fromStdString(translate(id)); }

QString cam_page_form_text(const char* text) { return QCoreApplication::translate("PreferencesPage_Camera", text); }

template <class W>
W* cam_page_widget(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  return w;
}

// Sets limits and value without running the box's handler; true when the
// value shown is not the one asked for (it was clamped).
bool cam_page_set_spin(QSpinBox* box, int minimum, int maximum, int value) {
  const bool blocked = box->blockSignals(true);
  box->setRange(minimum, maximum);
  box->setValue(value);
  box->blockSignals(blocked);
  return box->value() != value;
}

void cam_page_show_row(QWidget* label, QWidget* field, bool visible) {
  label->setVisible(visible);
  field->setVisible(visible);
}

std::vector<CameraId> cam_page_ids(const std::vector<std::shared_ptr<CameraSpec>>& specs) {
  std::vector<CameraId> ids;
  ids.reserve(specs.size());
  for (const auto& spec : specs) ids.push_back(spec ? spec->camera : CameraId());
  return ids;
}

}  // namespace

int camera_page_spin_limit(double value, int fallback) {
  if (std::isnan(value)) return fallback;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

PreferencesPage_Camera::PreferencesPage_Camera(QWidget* parent)
    : QWidget(parent), form(std::make_unique<Form>()), alive(std::make_shared<int>(0)) {
  build_form();
  backend = get_global_camera_backend();
  if (backend) (void)backend->init();  // a back end that cannot load lists nothing

  Form& f = *form;
  f.label_camera->setText(cam_page_text("prefs:camera:camera-name"));
  f.label_resolution->setText(cam_page_text("prefs:camera:camera-resolution"));
  f.label_framerate->setText(cam_page_text("prefs:camera:camera-framerate"));
  f.label_exposureMode->setText(cam_page_text("prefs:camera:camera-exposure-mode"));
  f.label_exposureTime->setText(cam_page_text("prefs:camera:camera-exposure-time"));
  f.label_exposureGreyLevel->setText(cam_page_text("prefs:camera:camera-auto-exposure:target-grey-level"));
  f.label_roiCropLeft->setText(cam_page_text("prefs:camera:camera-roi:crop-left"));
  f.label_roiCropRight->setText(cam_page_text("prefs:camera:camera-roi:crop-right"));
  f.label_roiCropTop->setText(cam_page_text("prefs:camera:camera-roi:crop-top"));
  f.label_roiCropBottom->setText(cam_page_text("prefs:camera:camera-roi:crop-bottom"));
  f.label_hasCalibrationTitle->setText(cam_page_text("prefs:camera:calibration:title"));
  f.pushButton_removeCalibration->setText(cam_page_text("prefs:camera:calibration:button:remove-calibration"));

  f.comboBox_exposureMode->clear();
  add_exposure_mode(static_cast<int>(ExposureMode::timed), translate("prefs:camera:camera-exposure-mode:timed"));
  add_exposure_mode(static_cast<int>(ExposureMode::auto_grey_level),
                    translate("prefs:camera:camera-exposure-mode:auto-grey-level"));

  stored_selection = AppPreferences_Qt::get_instance().camera_prefs().selected_camera;

  connect(f.comboBox_camera, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int index) { on_camera_selected(index); });
  connect(f.comboBox_resolution, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (!builder || index < 0) return;
    const QSize size = form->comboBox_resolution->itemData(index).toSize();
    builder->set_resolution(PixelSize{size.width(), size.height()});
    fill_framerates();
    update_calibration_state();
  });
  connect(f.comboBox_frameRate, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (!builder || index < 0) return;
    builder->set_framerate(static_cast<float>(form->comboBox_frameRate->itemData(index).toDouble()));
  });
  connect(f.comboBox_exposureMode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    if (!builder) return;
    builder->set_exposure_mode(static_cast<ExposureMode>(current_exposure_mode()));
    update_exposure_controls_enabled();
  });
  connect(f.spinBox_exposureTime, qOverload<int>(&QSpinBox::valueChanged), this, [this](int ms) {
    if (builder) builder->set_exposure_time(ms * 1000.0);
  });
  connect(f.spinBox_exposureGreyLevel, qOverload<int>(&QSpinBox::valueChanged), this, [this](int level) {
    if (builder) builder->set_target_grey_level(level);
  });
  connect(f.spinBox_roiCropLeft, qOverload<int>(&QSpinBox::valueChanged), this, [this](int px) {
    if (builder) builder->set_roi_left(px);
  });
  connect(f.spinBox_roiCropRight, qOverload<int>(&QSpinBox::valueChanged), this, [this](int px) {
    if (builder) builder->set_roi_right(px);
  });
  connect(f.spinBox_roiCropTop, qOverload<int>(&QSpinBox::valueChanged), this, [this](int px) {
    if (builder) builder->set_roi_top(px);
  });
  connect(f.spinBox_roiCropBottom, qOverload<int>(&QSpinBox::valueChanged), this, [this](int px) {
    if (builder) builder->set_roi_bottom(px);
  });
  connect(f.pushButton_removeCalibration, &QPushButton::clicked, this, [this] {
    if (!builder) return;
    calibrations_to_remove.push_back(builder->build_spec());
    update_calibration_state();
  });

  fill_camera_list();
}

PreferencesPage_Camera::~PreferencesPage_Camera() = default;

void PreferencesPage_Camera::build_form() {
  Form& f = *form;
  setObjectName("PreferencesPage_Camera");
  resize(701, 445);
  setWindowTitle(cam_page_form_text("PreferencesPage_Camera"));
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.formLayout = new QFormLayout();
  f.formLayout->setObjectName("formLayout");

  auto row = [&](int r, QLabel*& label, const char* label_name, QWidget* field, const char* text) {
    label = cam_page_widget<QLabel>(this, label_name);
    label->setText(cam_page_form_text(text));
    f.formLayout->setWidget(r, QFormLayout::LabelRole, label);
    f.formLayout->setWidget(r, QFormLayout::FieldRole, field);
  };
  f.comboBox_camera = cam_page_widget<QComboBox>(this, "comboBox_camera");
  row(0, f.label_camera, "label_camera", f.comboBox_camera, "camera");
  f.comboBox_resolution = cam_page_widget<QComboBox>(this, "comboBox_resolution");
  row(1, f.label_resolution, "label_resolution", f.comboBox_resolution, "resolution");
  f.comboBox_frameRate = cam_page_widget<QComboBox>(this, "comboBox_frameRate");
  row(2, f.label_framerate, "label_framerate", f.comboBox_frameRate, "framerate");
  f.comboBox_exposureMode = cam_page_widget<QComboBox>(this, "comboBox_exposureMode");
  row(3, f.label_exposureMode, "label_exposureMode", f.comboBox_exposureMode, "exposure mode");
  f.spinBox_exposureTime = cam_page_widget<QSpinBox>(this, "spinBox_exposureTime");
  f.spinBox_exposureTime->setRange(1, 1000);
  f.spinBox_exposureTime->setSingleStep(5);
  f.spinBox_exposureTime->setValue(10);
  f.spinBox_exposureTime->setSuffix(" ms");
  row(4, f.label_exposureTime, "label_exposureTime", f.spinBox_exposureTime, "exposure time");
  f.spinBox_exposureGreyLevel = cam_page_widget<QSpinBox>(this, "spinBox_exposureGreyLevel");
  f.spinBox_exposureGreyLevel->setRange(0, 255);
  f.spinBox_exposureGreyLevel->setSingleStep(5);
  f.spinBox_exposureGreyLevel->setValue(128);
  row(5, f.label_exposureGreyLevel, "label_exposureGreyLevel", f.spinBox_exposureGreyLevel, "exposure grey level");
  f.spinBox_roiCropLeft = cam_page_widget<QSpinBox>(this, "spinBox_roiCropLeft");
  row(6, f.label_roiCropLeft, "label_roiCropLeft", f.spinBox_roiCropLeft, "ROI crop left");
  f.spinBox_roiCropRight = cam_page_widget<QSpinBox>(this, "spinBox_roiCropRight");
  row(7, f.label_roiCropRight, "label_roiCropRight", f.spinBox_roiCropRight, "ROI crop right");
  f.spinBox_roiCropTop = cam_page_widget<QSpinBox>(this, "spinBox_roiCropTop");
  row(8, f.label_roiCropTop, "label_roiCropTop", f.spinBox_roiCropTop, "ROI crop top");
  f.spinBox_roiCropBottom = cam_page_widget<QSpinBox>(this, "spinBox_roiCropBottom");
  row(9, f.label_roiCropBottom, "label_roiCropBottom", f.spinBox_roiCropBottom, "ROI crop bottom");
  f.verticalLayout->addLayout(f.formLayout);

  f.horizontalLayout = new QHBoxLayout();
  f.horizontalLayout->setObjectName("horizontalLayout");
  f.label_hasCalibrationTitle = cam_page_widget<QLabel>(this, "label_hasCalibrationTitle");
  f.label_hasCalibrationTitle->setText(cam_page_form_text("has calibration"));
  f.horizontalLayout->addWidget(f.label_hasCalibrationTitle);
  f.horizontalLayout->addItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  f.label_hasCalibrationValue = cam_page_widget<QLabel>(this, "label_hasCalibrationValue");
  f.label_hasCalibrationValue->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  f.label_hasCalibrationValue->setText(cam_page_form_text("--- (show date added)"));
  f.horizontalLayout->addWidget(f.label_hasCalibrationValue);
  f.horizontalLayout->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  f.pushButton_removeCalibration = cam_page_widget<QPushButton>(this, "pushButton_removeCalibration");
  f.pushButton_removeCalibration->setText(cam_page_form_text("remove calibration"));
  f.horizontalLayout->addWidget(f.pushButton_removeCalibration);
  f.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.verticalLayout->addLayout(f.horizontalLayout);

  f.verticalLayout->addItem(new QSpacerItem(20, 127, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.verticalLayout->setStretch(2, 1);
}

void PreferencesPage_Camera::add_exposure_mode(int mode, const std::string& label) {
  exposure_modes.emplace_back(mode, label);
  const bool blocked = form->comboBox_exposureMode->blockSignals(true);
  form->comboBox_exposureMode->addItem(QString::fromStdString(label));
  form->comboBox_exposureMode->blockSignals(blocked);
}

CameraId PreferencesPage_Camera::best_matching_camera_id(const CameraId& camera,
                                                         const std::vector<CameraId>& candidates) {
  CameraId best;
  int best_score = 0;
  for (const CameraId& candidate : candidates) {
    const int score = camera.match_score(candidate);
    if (score > best_score) {
      best_score = score;
      best = candidate;
    }
  }
  return best;
}

void PreferencesPage_Camera::fill_camera_list() {
  if (!backend) return;  // as a failed listing
  VNResult<std::vector<CameraId>> listed = backend->list_cameras();
  if (!listed.ok()) return;
  const std::vector<CameraId>& cameras = listed.value();

  QComboBox* box = form->comboBox_camera;
  const bool blocked = box->blockSignals(true);
  box->clear();
  camera_entries.clear();
  box->addItem(cam_page_text("prefs:camera:camera-list:none"));
  camera_entries.push_back(std::make_shared<CameraSpec>());
  int selected = 0;
  if (stored_selection && !stored_selection->camera.id.empty() &&
      best_matching_camera_id(stored_selection->camera, cameras).id.empty()) {
    box->addItem(QString::fromStdString(stored_selection->camera.name));
    camera_entries.push_back(stored_selection->clone());
    selected = 1;
  }
  int best_score = 0;
  for (const CameraId& camera : cameras) {
    box->addItem(QString::fromStdString(camera.name));
    std::shared_ptr<CameraSpec> entry;
    if (stored_selection && stored_selection->camera == camera) {
      entry = stored_selection->clone();
    } else {
      entry = backend->create_camera_spec(camera.backend);
      if (!entry) entry = std::make_shared<CameraSpec>();  // a back end that serves no such type
      entry->camera = camera;
    }
    camera_entries.push_back(entry);
    if (stored_selection) {
      const int score = stored_selection->camera.match_score(camera);
      if (score > best_score) {
        best_score = score;
        selected = static_cast<int>(camera_entries.size()) - 1;
      }
    }
  }
  previous_camera_index = selected;
  box->setCurrentIndex(selected);
  box->blockSignals(blocked);
  set_current_camera_and_fill_resolution_and_framerate(camera_entries[static_cast<size_t>(selected)]->camera);
}

void PreferencesPage_Camera::set_current_camera_and_fill_resolution_and_framerate(const CameraId& camera) {
  builder.reset();
  // Any completion still on its way is for a camera the user has left.
  const int request = ++open_request;
  open_answered = false;
  Form& f = *form;
  const bool res_blocked = f.comboBox_resolution->blockSignals(true);
  const bool rate_blocked = f.comboBox_frameRate->blockSignals(true);
  f.comboBox_resolution->clear();
  f.comboBox_frameRate->clear();
  if (camera.id.empty() || !backend) {
    open_answered = true;
    update_calibration_state();
    update_controls_from_builder();
  } else {
    CameraId target = best_matching_camera_id(camera, cam_page_ids(camera_entries));
    if (target.id.empty()) target = camera;
    std::weak_ptr<int> page_alive = alive;
    backend->open_camera(target, [this, page_alive, request](VNResult<std::shared_ptr<CameraConfigBuilder>> result) {
      // A late answer only releases its builder.
      if (page_alive.expired() || request != open_request || open_answered) return;
      open_answered = true;
      on_camera_opened(std::move(result));
    });
  }
  f.comboBox_resolution->blockSignals(res_blocked);
  f.comboBox_frameRate->blockSignals(rate_blocked);
}

void PreferencesPage_Camera::on_camera_opened(VNResult<std::shared_ptr<CameraConfigBuilder>> result) {
  builder = result.ok() ? result.value() : nullptr;
  const int index = form->comboBox_camera->currentIndex();
  if (builder && index >= 0 && static_cast<size_t>(index) < camera_entries.size())
    builder->init_from_spec(camera_entries[static_cast<size_t>(index)]);
  update_calibration_state();
  update_controls_from_builder();
}

void PreferencesPage_Camera::update_controls_from_builder() {
  Form& f = *form;
  cam_page_show_row(f.label_framerate, f.comboBox_frameRate, builder && builder->supports_framerate());
  const bool exposure = builder && builder->supports_exposure();
  cam_page_show_row(f.label_exposureMode, f.comboBox_exposureMode, exposure);
  cam_page_show_row(f.label_exposureTime, f.spinBox_exposureTime, exposure);
  cam_page_show_row(f.label_exposureGreyLevel, f.spinBox_exposureGreyLevel, exposure);
  if (exposure) update_exposure_controls();
  const bool roi = builder && builder->supports_roi();
  cam_page_show_row(f.label_roiCropLeft, f.spinBox_roiCropLeft, roi);
  cam_page_show_row(f.label_roiCropRight, f.spinBox_roiCropRight, roi);
  cam_page_show_row(f.label_roiCropTop, f.spinBox_roiCropTop, roi);
  cam_page_show_row(f.label_roiCropBottom, f.spinBox_roiCropBottom, roi);
  if (roi) update_roi_controls();
  cam_page_show_row(f.label_resolution, f.comboBox_resolution, builder != nullptr);
  if (builder) fill_resolutions();
}

void PreferencesPage_Camera::update_exposure_controls() {
  Form& f = *form;
  const int mode = static_cast<int>(builder->get_exposure_mode());
  for (size_t i = 0; i < exposure_modes.size(); ++i) {
    if (exposure_modes[i].first != mode) continue;
    const bool blocked = f.comboBox_exposureMode->blockSignals(true);
    f.comboBox_exposureMode->setCurrentIndex(static_cast<int>(i));
    f.comboBox_exposureMode->blockSignals(blocked);
    break;
  }
  update_exposure_controls_enabled();

  // A builder without limits leaves them as they are: start from the box's own.
  QSpinBox* time = f.spinBox_exposureTime;
  double minimum = time->minimum() * 1000.0;
  double maximum = time->maximum() * 1000.0;
  builder->get_exposure_time_range(minimum, maximum);
  const int low = camera_page_spin_limit((minimum + 999.0) / 1000.0, time->minimum());
  const int high = std::max(low, camera_page_spin_limit(maximum / 1000.0, time->maximum()));
  // The limits and the value go in together without the handler, so the
  // previous camera's value never reaches this camera's builder.
  const std::optional<double> microseconds = builder->get_exposure_time();
  const int shown = microseconds ? camera_page_spin_limit(*microseconds / 1000.0, time->value()) : time->value();
  cam_page_set_spin(time, low, high, shown);
  if (microseconds && time->value() * 1000.0 != *microseconds) builder->set_exposure_time(time->value() * 1000.0);

  const int grey = builder->get_target_grey_level();
  if (cam_page_set_spin(f.spinBox_exposureGreyLevel, 0, 255, grey))
    builder->set_target_grey_level(f.spinBox_exposureGreyLevel->value());
}

void PreferencesPage_Camera::update_roi_controls() {
  Form& f = *form;
  const PixelSize frame = builder->get_resolution().value_or(PixelSize{});
  struct Margin {
    QSpinBox* box;
    int maximum;
    int value;
    void (CameraConfigBuilder::*set)(int);
  };
  const Margin margins[] = {
      {f.spinBox_roiCropLeft, frame.width, builder->get_roi_left(), &CameraConfigBuilder::set_roi_left},
      {f.spinBox_roiCropRight, frame.width, builder->get_roi_right(), &CameraConfigBuilder::set_roi_right},
      {f.spinBox_roiCropTop, frame.height, builder->get_roi_top(), &CameraConfigBuilder::set_roi_top},
      {f.spinBox_roiCropBottom, frame.height, builder->get_roi_bottom(), &CameraConfigBuilder::set_roi_bottom},
  };
  for (const Margin& m : margins) {
    m.box->setSingleStep(8);
    if (cam_page_set_spin(m.box, 0, std::max(0, m.maximum), m.value)) ((*builder).*m.set)(m.box->value());
  }
}

void PreferencesPage_Camera::fill_resolutions() {
  QComboBox* box = form->comboBox_resolution;
  VNResult<std::vector<PixelSize>> listed = builder->list_resolutions();
  const std::vector<PixelSize> sizes = listed.ok() ? listed.value() : std::vector<PixelSize>();
  const std::optional<PixelSize> current = builder->get_resolution();
  const bool blocked = box->blockSignals(true);
  box->clear();
  int selected = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    box->addItem(QString("%1x%2").arg(sizes[i].width).arg(sizes[i].height), QSize(sizes[i].width, sizes[i].height));
    if (current && *current == sizes[i]) selected = static_cast<int>(i);
  }
  box->setCurrentIndex(sizes.empty() ? -1 : selected);
  box->blockSignals(blocked);
  if (sizes.empty()) return;
  builder->set_resolution(sizes[static_cast<size_t>(selected)]);
  fill_framerates();
}

void PreferencesPage_Camera::fill_framerates() {
  if (!builder || !builder->supports_framerate()) return;
  QComboBox* box = form->comboBox_frameRate;
  VNResult<std::vector<float>> listed = builder->list_framerates();
  const std::vector<float> rates = listed.ok() ? listed.value() : std::vector<float>();
  const std::optional<float> current = builder->get_framerate();
  const bool blocked = box->blockSignals(true);
  box->clear();
  int tracked = 0;
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < rates.size(); ++i) {
    box->addItem(QString::number(static_cast<double>(rates[i]), 'g', 6), static_cast<double>(rates[i]));
    if (current && std::abs(rates[i] - *current) < best) {
      best = std::abs(rates[i] - *current);
      tracked = static_cast<int>(i);
    }
  }
  const int index = current ? (rates.empty() ? 0 : tracked) : static_cast<int>(rates.size()) - 1;
  box->setCurrentIndex(rates.empty() ? -1 : index);
  box->blockSignals(blocked);
  if (!rates.empty()) builder->set_framerate(rates[static_cast<size_t>(index)]);
}

void PreferencesPage_Camera::update_calibration_state() {
  Form& f = *form;
  if (builder) {
    const std::shared_ptr<const CameraSpec> spec = builder->build_spec();
    bool scheduled = false;
    for (const auto& removed : calibrations_to_remove) scheduled = scheduled || (spec && spec->equals(removed));
    const std::optional<CameraCalibration> found =
        (spec && !scheduled) ? AppPreferences_Qt::get_instance().camera_prefs().find_calibration(spec) : std::nullopt;
    if (found) {
      const std::string date = format_date_time(DateTime::from_time_t(found->timestamp));
      f.label_hasCalibrationValue->setText(
          QString::fromStdString(fmt::format(fmt::runtime(translate("prefs:camera:calibration:text(yes+date)")), date)));
      f.pushButton_removeCalibration->setEnabled(true);
      return;
    }
  }
  f.label_hasCalibrationValue->setText(cam_page_text("prefs:camera:calibration:text(no)"));
  f.pushButton_removeCalibration->setEnabled(false);
}

int PreferencesPage_Camera::current_exposure_mode() const {
  const int index = form->comboBox_exposureMode->currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= exposure_modes.size()) return -1;
  return exposure_modes[static_cast<size_t>(index)].first;
}

void PreferencesPage_Camera::update_exposure_controls_enabled() {
  Form& f = *form;
  const int mode = current_exposure_mode();
  const bool timed = mode == static_cast<int>(ExposureMode::timed);
  const bool automatic = mode == static_cast<int>(ExposureMode::auto_grey_level);
  f.label_exposureTime->setEnabled(timed);
  f.spinBox_exposureTime->setEnabled(timed);
  f.label_exposureGreyLevel->setEnabled(automatic);
  f.spinBox_exposureGreyLevel->setEnabled(automatic);
}

void PreferencesPage_Camera::on_camera_selected(int index) {
  if (previous_camera_index >= 0 && builder && static_cast<size_t>(previous_camera_index) < camera_entries.size())
    camera_entries[static_cast<size_t>(previous_camera_index)] = builder->build_spec();
  previous_camera_index = index;
  if (index < 0 || static_cast<size_t>(index) >= camera_entries.size()) return;
  set_current_camera_and_fill_resolution_and_framerate(camera_entries[static_cast<size_t>(index)]->camera);
}

void PreferencesPage_Camera::apply() {
  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  CorePrefs_Camera_Qt& group = prefs.camera_prefs();
  for (const auto& spec : calibrations_to_remove) group.remove_calibration(spec);
  // Without an opened camera (unplugged, listing failed, still opening) a
  // visit must not lose the stored camera; only "None" clears it.
  if (builder)
    group.selected_camera = builder->build_spec();
  else if (form->comboBox_camera->currentIndex() == 0)
    group.selected_camera.reset();
  auto* stored = dynamic_cast<JsonPrefs_Camera_Qt*>(&group);
  if (VNResult<void> saved = stored ? stored->save() : VNResult<void>(); !saved.ok())
    show_error_dialog(saved.get_error(), QString());
  notify_preferences_changed(PreferencesChangedItem::Camera);
}
