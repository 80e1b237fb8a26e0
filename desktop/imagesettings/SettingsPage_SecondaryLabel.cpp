#include "desktop/imagesettings/SettingsPage_SecondaryLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/units/DimensionFormatTexts.h"

namespace {

QString secondary_label_text(const char* id) { return QString::fromStdString(translate(id)); }

// A checkable choice, unchecked, holding a row that starts with its caption.
QGroupBox* make_choice_group(QWidget* parent, const char* title, const char* name, const char* caption,
                             QHBoxLayout*& row) {
  auto* group = new QGroupBox(secondary_label_text(title), parent);
  group->setObjectName(name);
  group->setCheckable(true);
  group->setChecked(false);
  row = new QHBoxLayout(group);
  row->addWidget(new QLabel(secondary_label_text(caption), group));
  return group;
}

}  // namespace

SettingsPage_SecondaryLabel::SettingsPage_SecondaryLabel(QWidget* parent, std::shared_ptr<EditCore> core)
    : QWidget(parent), core_(std::move(core)) {
  auto* outer = new QHBoxLayout(this);
  auto* column = new QVBoxLayout;
  none_ = new QCheckBox(secondary_label_text("image-settings:secondary-label:no-secondary-label"), this);
  none_->setObjectName("checkBox_noSecondaryLabel");
  QHBoxLayout* unit_row = nullptr;
  alternative_ = make_choice_group(this, "image-settings:secondary-label:alternative-unit", "groupBox_alternativeUnit",
                                   "image-settings:secondary-label:alternative-unit:unit", unit_row);
  units_ = new QComboBox(alternative_);
  units_->setObjectName("comboBox_unit");
  units_->setFixedWidth(250);
  unit_row->addWidget(units_);
  QHBoxLayout* scale_row = nullptr;
  model_scale_ = make_choice_group(this, "image-settings:secondary-label:model-scale", "groupBox_modelScale",
                                   "image-settings:secondary-label:model-scale:scale", scale_row);
  factor_ = new QLineEdit(model_scale_);
  factor_->setObjectName("lineEdit_factor");
  factor_->setFixedWidth(100);
  scale_row->addWidget(factor_);
  scale_row->addWidget(new QLabel(": 1", model_scale_));
  column->addWidget(none_);
  column->addWidget(alternative_);
  column->addWidget(model_scale_);
  column->addStretch(1);
  outer->addLayout(column);
  outer->addStretch(1);

  const ImageSettings& settings = core_->get_image_settings();
  set_mode(settings.enable_scaling ? 1 : settings.enable_alternative_length_units ? 2 : 0);
  connect(none_, &QCheckBox::toggled, this, [this](bool on) { on_choice(0, on); });
  connect(alternative_, &QGroupBox::toggled, this, [this](bool on) { on_choice(2, on); });
  connect(model_scale_, &QGroupBox::toggled, this, [this](bool on) { on_choice(1, on); });

  factor_->setText(QString::number(settings.scaling_factor, 'g', 6));
  auto* validator = new QDoubleValidator(factor_);
  validator->setNotation(QDoubleValidator::StandardNotation);
  validator->setLocale(QLocale::c());
  factor_->setValidator(validator);

  for (DimensionTemplate t : {DimensionTemplate::LengthDecimalMetric, DimensionTemplate::LengthDecimalImperial,
                              DimensionTemplate::LengthImperialInterleaved,
                              DimensionTemplate::LengthImperialFractionalInches}) {
    choices_.push_back({t, dimension_template_display_name(t)});
    QSignalBlocker hold(units_);
    units_->addItem(QString::fromStdString(choices_.back().display_name));
  }
  const DimensionTemplate current = settings.alternative_dimformat.get_template(UnitClass::Length);
  QSignalBlocker hold(units_);
  for (size_t i = 0; i < choices_.size(); ++i)
    if (choices_[i].length_template == current) units_->setCurrentIndex(static_cast<int>(i));
}

void SettingsPage_SecondaryLabel::set_mode(int32_t mode) {
  mode_ = mode;
  QSignalBlocker a(none_), b(alternative_), c(model_scale_);
  none_->setChecked(mode == 0);
  alternative_->setChecked(mode == 2);
  model_scale_->setChecked(mode == 1);
}

void SettingsPage_SecondaryLabel::on_choice(int32_t mode, bool on) {
  // The three act as one group: unchecking the current choice checks it
  // again, so OK always applies the mode that is shown.
  set_mode(on ? mode : mode_);
}

void SettingsPage_SecondaryLabel::apply() {
  ImageSettings& settings = core_->get_image_settings();
  settings.enable_alternative_length_units = mode_ == 2;
  settings.enable_scaling = mode_ == 1;
  const int item = units_->currentIndex();
  if (item >= 0 && item < static_cast<int>(choices_.size()))
    settings.set_dual_label_units_based_on_length_template(
        static_cast<uint8_t>(choices_[static_cast<size_t>(item)].length_template));
  bool read = false;
  const double factor = QLocale::c().toDouble(factor_->text(), &read);
  settings.scaling_factor = read ? factor : 0.0;
  const ImageSettings copy = settings;
  copy.apply_to_prototypes(*core_);
}
