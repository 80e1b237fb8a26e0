#include "desktop/imagesettings/SettingsPage_Calibration.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/widgets/ScaleEntryWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/undo/UndoOp.h"

namespace {

QString calibration_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

SettingsPage_Calibration::SettingsPage_Calibration(QWidget* parent, std::shared_ptr<EditCore> core,
                                                   std::shared_ptr<GLBackgroundImage_Native> photo)
    : QWidget(parent), core_(std::move(core)), photo_(std::move(photo)) {
  auto* column = new QVBoxLayout(this);
  calibrate_ = new QCheckBox(calibration_text("image-settings:calibration:enable-to-image"), this);
  calibrate_->setObjectName("checkBox_calibrate");
  show_in_export_ =
      new QCheckBox(calibration_text("prefs:editor:drawing-tools:implicitref:show-in-exported-image"), this);
  show_in_export_->setObjectName("checkBox_showInExport");
  column->addWidget(calibrate_);
  column->addWidget(show_in_export_);
  auto* row = new QHBoxLayout;
  auto* form = new QFormLayout;
  auto* resolution_row = new QHBoxLayout;
  resolution_ = new QDoubleSpinBox(this);
  resolution_->setObjectName("doubleSpinBox_resolution");
  resolution_->setDecimals(1);
  resolution_->setRange(1.0, 10000.0);
  resolution_->setSingleStep(100.0);
  resolution_->setValue(200.0);
  resolution_->setMinimumWidth(100);
  resolution_row->addWidget(resolution_);
  resolution_row->addWidget(new QLabel("dpi", this));
  form->addRow(calibration_text("image-settings:calibration:image-resolution"), resolution_row);
  scale_ = new ScaleEntryWidget(this);
  scale_->setMinimumWidth(200);
  form->addRow(calibration_text("image-settings:calibration:scale"), scale_);
  row->addLayout(form);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);

  const bool calibrated = core_->has_implicit_reference();
  calibrate_->setChecked(calibrated);
  if (photo_->has_implicit_dpi()) resolution_->setValue(photo_->get_implicit_dpi());
  if (calibrated)
    if (std::shared_ptr<GImplicitRef> reference = core_->get_implicit_reference())
      show_in_export_->setChecked(reference->get_show_in_export());
  scale_->set_scale(photo_->get_scale_ratio());
  show_in_export_->setEnabled(calibrated);
  scale_->setEnabled(calibrated);
  if (photo_->has_confirmed_implicit_dpi() && photo_->has_implicit_dpi() &&
      photo_->get_confirmed_implicit_dpi() == photo_->get_implicit_dpi()) {
    resolution_editable_ = false;
    resolution_->setEnabled(false);
  } else {
    resolution_->setEnabled(calibrated);
  }

  connect(calibrate_, &QCheckBox::toggled, this, [this](bool on) { on_calibrate(on); });
  connect(resolution_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          [this](double dpi) { on_resolution(dpi); });
  connect(scale_, &ScaleEntryWidget::value_changed, this, [this](ScaleRatio ratio) {
    photo_->set_scale_ratio(ratio);
    core_->update_implicit_reference();
  });
  connect(scale_, &ScaleEntryWidget::valid_changed, this, &SettingsPage_Calibration::valid_changed);
  connect(show_in_export_, &QCheckBox::toggled, this, [this](bool on) {
    if (!core_->has_implicit_reference()) return;
    if (std::shared_ptr<GImplicitRef> reference = core_->get_implicit_reference()) reference->set_show_in_export(on);
  });
}

void SettingsPage_Calibration::on_calibrate(bool on) {
  // Switching on and off in a row merges into one entry.
  UndoOp step = core_->get_undo_history().begin_step(true, "bkg:enable-calibrate", nullptr);
  step.set_changed(true);
  resolution_->setEnabled(on && resolution_editable_);
  show_in_export_->setEnabled(on);
  scale_->setEnabled(on);
  if (on) {
    if (!photo_->has_implicit_dpi()) photo_->set_implicit_dpi(resolution_->value());
    core_->add_implicit_reference();
    if (std::shared_ptr<GImplicitRef> reference = core_->get_implicit_reference()) {
      QSignalBlocker hold(show_in_export_);
      show_in_export_->setChecked(reference->get_show_in_export());
    }
  } else {
    core_->remove_implicit_reference();
    photo_->reset_implicit_dpi();
  }
  step.close();
}

void SettingsPage_Calibration::on_resolution(double dpi) {
  photo_->set_implicit_dpi(dpi);
  core_->update_implicit_reference();
}
