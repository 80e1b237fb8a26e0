#pragma once
// The "Calibration" tab of the image settings, for photos: calibrates the
// photo through an implicit reference made from its resolution and a scale
// ratio, and whether that scale shows in exports. Every change is an undo
// step at once; the dialog tells the page nothing on OK or Cancel.

#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"

class EditCore;
class GLBackgroundImage_Native;
class QCheckBox;
class QDoubleSpinBox;
class ScaleEntryWidget;

class SettingsPage_Calibration : public QWidget, public SettingsPage {
  Q_OBJECT

 public:
  SettingsPage_Calibration(QWidget* parent, std::shared_ptr<EditCore> core,
                           std::shared_ptr<GLBackgroundImage_Native> photo);

  QCheckBox* calibrate_box() const { return calibrate_; }
  QCheckBox* show_in_export_box() const { return show_in_export_; }
  QDoubleSpinBox* resolution_box() const { return resolution_; }
  ScaleEntryWidget* scale_entry() const { return scale_; }

 signals:
  // The typed scale became valid (true) or invalid (false).
  void valid_changed(bool valid);

 private:
  void on_calibrate(bool on);
  void on_resolution(double dpi);

  std::shared_ptr<EditCore> core_;
  std::shared_ptr<GLBackgroundImage_Native> photo_;
  // False when the resolution comes from the image source and must stay.
  bool resolution_editable_ = true;
  QCheckBox* calibrate_;
  QCheckBox* show_in_export_;
  QDoubleSpinBox* resolution_;
  ScaleEntryWidget* scale_;
};
