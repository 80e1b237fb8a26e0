#include "desktop/prefs/PreferencesPage_MeasurementsFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/prefs/StoredImageDefaults.h"
#include "desktop/widgets/FontMarkup.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/units/DimensionFormatTexts.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

QString measures_text(const char* id) { return QString::fromStdString(translate(id)); }

QComboBox* measures_combo(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  return box;
}

QCheckBox* measures_check(QWidget* parent, const char* name, const char* id) {
  auto* box = new QCheckBox(id ? measures_text(id) : QString(), parent);
  box->setObjectName(name);
  return box;
}

QSpinBox* measures_decimals_box(QWidget* parent, const char* name) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(0, 5);
  return box;
}

QLabel* measures_label(QWidget* parent, const char* name, const char* id) {
  auto* label = new QLabel(measures_text(id), parent);
  label->setObjectName(name);
  return label;
}

// The four length templates, in list order.
void add_length_templates(ComboBoxEnumMapping<DimensionTemplate>& list) {
  list.add_item(DimensionTemplate::LengthDecimalMetric, translate("dimtemplate:length:decimal-metric"));
  list.add_item(DimensionTemplate::LengthDecimalImperial, translate("dimtemplate:length:decimal-imperial"));
  list.add_item(DimensionTemplate::LengthImperialInterleaved, translate("dimtemplate:length:imperial-interleaved"));
  list.add_item(DimensionTemplate::LengthImperialFractionalInches,
                translate("dimtemplate:length:imperial-fractional-inches"));
}

bool is_decimal_length(DimensionTemplate t) {
  return t == DimensionTemplate::LengthDecimalMetric || t == DimensionTemplate::LengthDecimalImperial;
}

}  // namespace

PreferencesPage_MeasurementsFormat::PreferencesPage_MeasurementsFormat(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_MeasurementsFormat");
  build_form();
  fill_lists();
  connect_handlers();

  format_ = AppPreferences_Qt::get_instance().get_default_dimension_format(false);
  length_formats_.set_current_value(format_.LengthTemplate);
  update_length_controls(format_.LengthTemplate);
  area_formats_.set_current_value(format_.AreaTemplate);
  update_area_controls(format_.AreaTemplate);
  angle_units_.set_current_value(format_.AngleUnit.base_unit);
  update_angle_decimals();
  disambiguation_dot_->setChecked(format_.AddDisambiguationDotIfNeeded);
  show_units_->setChecked(AppPreferences_Qt::get_instance().get_label_shows_unit());
  automatic_length_->hide();
  automatic_area_->hide();

  const ImageSettings settings = stored_image_defaults();
  secondary_modes_.set_current_value(settings.get_mode());
  model_scale_->setText(QString::number(settings.scaling_factor, 'g', 6));
  secondary_units_.set_current_value(settings.alternative_dimformat.LengthTemplate);
  update_secondary_label_controls();
  resize(0, 0);
}

void PreferencesPage_MeasurementsFormat::build_form() {
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout();
  outer->addLayout(columns);

  auto* length = new QGroupBox(measures_text("prefs:measures:length-unit"), this);
  length->setObjectName("groupBox_length");
  auto* length_grid = new QGridLayout(length);
  length_format_ = measures_combo(length, "comboBox_lengthFormat");
  metric_length_unit_ = measures_combo(length, "comboBox_metricLengthUnit");
  metric_length_unit_->setMinimumWidth(100);
  imperial_length_unit_ = measures_combo(length, "comboBox_imperialLengthUnit");
  automatic_length_ = measures_check(length, "checkBox_automaticLengthUnit", nullptr);
  length_decimals_label_ = measures_label(length, "label_lengthDecimals", "dimformat:options-ui:decimal-digits(short)");
  length_decimals_ = measures_decimals_box(length, "spinBox_lengthDecimals");
  min_fraction_label_ =
      measures_label(length, "label_minFraction", "dimformat:options-ui:min-imperial-fraction:title:long");
  min_fraction_ = measures_combo(length, "comboBox_minFraction");
  reduce_fractions_ = measures_check(length, "checkBox_reduceFractions", "dimformat:options-ui:reduce-fractions:title");
  text_units_ = measures_check(length, "checkBox_textUnits", "dimformat:options-ui:imperial-uses-text-units:title");
  length_grid->addWidget(length_format_, 0, 0, 1, 2);
  length_grid->addWidget(metric_length_unit_, 1, 0);
  length_grid->addWidget(imperial_length_unit_, 1, 1);
  length_grid->addWidget(automatic_length_, 2, 0, 1, 2);
  length_grid->addWidget(length_decimals_label_, 3, 0);
  length_grid->addWidget(length_decimals_, 3, 1);
  length_grid->addWidget(min_fraction_label_, 4, 0);
  length_grid->addWidget(min_fraction_, 4, 1);
  length_grid->addWidget(reduce_fractions_, 5, 0, 1, 2);
  length_grid->addWidget(text_units_, 6, 0, 1, 2);
  columns->addWidget(length, 1);

  auto* right = new QVBoxLayout();
  auto* area = new QGroupBox(measures_text("prefs:measures:area-unit"), this);
  area->setObjectName("groupBox_area");
  auto* area_grid = new QGridLayout(area);
  area_format_ = measures_combo(area, "comboBox_areaFormat");
  metric_area_unit_ = measures_combo(area, "comboBox_metricAreaUnit");
  metric_area_unit_->setMinimumWidth(100);
  imperial_area_unit_ = measures_combo(area, "comboBox_imperialAreaUnit");
  automatic_area_ = measures_check(area, "checkBox_automaticAreaUnit", nullptr);
  area_decimals_ = measures_decimals_box(area, "spinBox_areaDecimals");
  area_grid->addWidget(area_format_, 0, 0, 1, 2);
  area_grid->addWidget(metric_area_unit_, 1, 0);
  area_grid->addWidget(imperial_area_unit_, 1, 1);
  area_grid->addWidget(automatic_area_, 2, 0, 1, 2);
  area_grid->addWidget(measures_label(area, "label_areaDecimals", "dimformat:options-ui:decimal-digits(short)"), 3, 0);
  area_grid->addWidget(area_decimals_, 3, 1);
  right->addWidget(area);

  auto* angle = new QGroupBox(measures_text("prefs:measures:angle-unit"), this);
  angle->setObjectName("groupBox_angle");
  auto* angle_grid = new QGridLayout(angle);
  angle_unit_ = measures_combo(angle, "comboBox_angleUnit");
  angle_decimals_ = measures_decimals_box(angle, "spinBox_angleDecimals");
  angle_grid->addWidget(angle_unit_, 0, 0, 1, 2);
  angle_grid->addWidget(measures_label(angle, "label_angleDecimals", "dimformat:options-ui:decimal-digits(short)"), 1, 0);
  angle_grid->addWidget(angle_decimals_, 1, 1);
  right->addWidget(angle);
  columns->addLayout(right, 1);

  auto* display = new QGroupBox(measures_text("prefs:measures:group:display-options"), this);
  display->setObjectName("groupBox_displayOptions");
  auto* display_rows = new QVBoxLayout(display);
  show_units_ = measures_check(display, "checkBox_showUnits", "dimformat:options-ui:show-units:title");
  show_units_->setToolTip(to_font_markup(translate("dimformat:options-ui:show-units:title:tooltip")));
  disambiguation_dot_ =
      measures_check(display, "checkBox_disambiguationDot", "dimformat:options-ui:ambiguous-numbers:checkbox");
  disambiguation_dot_->setToolTip(to_font_markup(translate("dimformat:options-ui:ambiguous-numbers:checkbox:tooltip")));
  display_rows->addWidget(show_units_);
  display_rows->addWidget(disambiguation_dot_);
  outer->addWidget(display);

  auto* secondary = new QGroupBox(measures_text("image-settings:secondary-label:title"), this);
  secondary->setObjectName("groupBox_secondaryLabel");
  auto* secondary_form = new QFormLayout(secondary);
  secondary_mode_ = measures_combo(secondary, "comboBox_secondaryMode");
  secondary_unit_ = measures_combo(secondary, "comboBox_secondaryUnit");
  model_scale_ = new QLineEdit(secondary);
  model_scale_->setObjectName("lineEdit_modelScale");
  model_scale_->setMinimumWidth(100);
  auto* scale_row = new QHBoxLayout();
  scale_row->addWidget(model_scale_);
  scale_row->addWidget(new QLabel(QStringLiteral(": 1"), secondary));
  scale_row->addStretch(1);
  secondary_form->addRow(measures_text("image-settings:secondary-label:mode"), secondary_mode_);
  secondary_form->addRow(measures_text("image-settings:secondary-label:alternative-unit:unit"), secondary_unit_);
  secondary_form->addRow(measures_text("image-settings:secondary-label:model-scale"), scale_row);
  outer->addWidget(secondary);
  outer->addStretch(1);
}

void PreferencesPage_MeasurementsFormat::fill_lists() {
  length_formats_.set_combo(length_format_);
  metric_length_units_.set_combo(metric_length_unit_);
  imperial_length_units_.set_combo(imperial_length_unit_);
  min_fractions_.set_combo(min_fraction_);
  area_formats_.set_combo(area_format_);
  metric_area_units_.set_combo(metric_area_unit_);
  imperial_area_units_.set_combo(imperial_area_unit_);
  angle_units_.set_combo(angle_unit_);
  secondary_modes_.set_combo(secondary_mode_);
  secondary_units_.set_combo(secondary_unit_);
  for (auto* list : {&length_formats_, &area_formats_, &secondary_units_}) list->clear();
  for (auto* list : {&imperial_length_units_, &imperial_area_units_, &angle_units_, &secondary_modes_}) list->clear();
  metric_length_units_.clear();
  min_fractions_.clear();
  metric_area_units_.clear();

  add_length_templates(length_formats_);
  for (const auto& [prefix, symbol] : std::initializer_list<std::pair<int8_t, const char*>>{
           {-3, "mm"}, {-2, "cm"}, {0, "m"}, {3, "km"}, {-6, "µm"}, {-9, "nm"}})
    metric_length_units_.add_item(prefix, symbol);
  imperial_length_units_.add_item(BaseUnit::Inch, translate("unit:translated-name:inch"));
  imperial_length_units_.add_item(BaseUnit::Foot, translate("unit:translated-name:foot"));
  imperial_length_units_.add_item(BaseUnit::Yard, translate("unit:translated-name:yard"));
  imperial_length_units_.add_item(BaseUnit::Mile, translate("unit:translated-name:mile"));
  min_fractions_.add_item(1, translate("dimformat:options-ui:min-imperial-fraction:no-fraction"));
  const std::string fraction_text = translate("dimformat:options-ui:min-imperial-fraction:n");
  for (uint32_t denominator = 2; denominator <= 128; denominator *= 2) {
    std::string text = fraction_text;
    if (const size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, std::to_string(denominator));
    min_fractions_.add_item(denominator, text);
  }
  area_formats_.add_item(DimensionTemplate::AreaDecimalMetric,
                         dimension_template_display_name(DimensionTemplate::AreaDecimalMetric));
  area_formats_.add_item(DimensionTemplate::AreaDecimalImperial,
                         dimension_template_display_name(DimensionTemplate::AreaDecimalImperial));
  for (const auto& [prefix, symbol] : std::initializer_list<std::pair<int8_t, const char*>>{
           {-3, "mm²"}, {-2, "cm²"}, {0, "m²"}, {3, "km²"}})
    metric_area_units_.add_item(Unit(BaseUnit::Meter2, prefix), symbol);
  metric_area_units_.add_item(Unit(BaseUnit::Are), translate("unit:translated-name:are"));
  metric_area_units_.add_item(Unit(BaseUnit::Ha), translate("unit:translated-name:ha"));
  metric_area_units_.add_item(Unit(BaseUnit::Meter2, -6), "µm²");
  metric_area_units_.add_item(Unit(BaseUnit::Meter2, -9), "nm²");
  imperial_area_units_.add_item(BaseUnit::Inch2, translate("unit:translated-name:inch2"));
  imperial_area_units_.add_item(BaseUnit::Foot2, translate("unit:translated-name:foot2"));
  imperial_area_units_.add_item(BaseUnit::Yard2, translate("unit:translated-name:yard2"));
  imperial_area_units_.add_item(BaseUnit::Mile2, translate("unit:translated-name:mile2"));
  imperial_area_units_.add_item(BaseUnit::Acre, translate("unit:translated-name:acre"));
  angle_units_.add_item(BaseUnit::Degrees, translate("unit:translated-name:degrees(uppercase)"));
  angle_units_.add_item(BaseUnit::SlopePercent, translate("unit:translated-name:slope-percent(uppercase)"));
  angle_units_.add_item(BaseUnit::Radian, translate("unit:translated-name:radian(uppercase)"));
  angle_units_.add_item(BaseUnit::Gradians, translate("unit:translated-name:gradians(uppercase)"));
  secondary_modes_.add_item(ImageSettingsMode_None, translate("image-settings:secondary-label:no-secondary-label"));
  secondary_modes_.add_item(ImageSettingsMode_ModelScale, translate("image-settings:secondary-label:model-scale"));
  secondary_modes_.add_item(ImageSettingsMode_AlternativeUnit, translate("image-settings:secondary-label:alternative-unit"));
  add_length_templates(secondary_units_);
}

void PreferencesPage_MeasurementsFormat::connect_handlers() {
  const auto index_changed = qOverload<int>(&QComboBox::currentIndexChanged);
  connect(length_format_, index_changed, this, [this](int i) {
    if (!length_formats_.has_index(i)) return;
    format_.set_template(UnitClass::Length, length_formats_.value_at(i));
    update_length_controls(format_.LengthTemplate);
  });
  connect(metric_length_unit_, index_changed, this, [this](int i) {
    if (metric_length_units_.has_index(i)) format_.MetricLengthUnit = Unit(BaseUnit::Meter, metric_length_units_.value_at(i));
  });
  connect(imperial_length_unit_, index_changed, this, [this](int i) {
    if (imperial_length_units_.has_index(i)) format_.ImperialLengthUnit = Unit(imperial_length_units_.value_at(i));
  });
  connect(min_fraction_, index_changed, this, [this](int i) {
    if (min_fractions_.has_index(i)) format_.MinImperialFraction = static_cast<uint16_t>(min_fractions_.value_at(i));
  });
  connect(area_format_, index_changed, this, [this](int i) {
    if (!area_formats_.has_index(i)) return;
    format_.set_template(UnitClass::Area, area_formats_.value_at(i));
    update_area_controls(format_.AreaTemplate);
  });
  connect(metric_area_unit_, index_changed, this, [this] { store_area_units(); });
  connect(imperial_area_unit_, index_changed, this, [this] { store_area_units(); });
  connect(angle_unit_, index_changed, this, [this](int i) {
    if (!angle_units_.has_index(i)) return;
    format_.AngleUnit = Unit(angle_units_.value_at(i));
    update_angle_decimals();
  });
  connect(secondary_mode_, index_changed, this, [this] { update_secondary_label_controls(); });

  connect(automatic_length_, &QCheckBox::stateChanged, this, [this](int state) {
    (format_.LengthTemplate == DimensionTemplate::LengthDecimalMetric ? format_.AutomaticMetricLengthPrefix
                                                                      : format_.AutomaticImperialLengthUnit) = state != 0;
  });
  connect(automatic_area_, &QCheckBox::stateChanged, this, [this](int state) {
    (format_.AreaTemplate == DimensionTemplate::AreaDecimalMetric ? format_.AutomaticMetricAreaPrefix
                                                                  : format_.AutomaticImperialAreaUnit) = state != 0;
  });
  connect(reduce_fractions_, &QCheckBox::stateChanged, this,
          [this](int state) { format_.ReduceImperialFractions = state != 0; });
  connect(text_units_, &QCheckBox::stateChanged, this,
          [this](int state) { format_.ImperialInterleavedUsesTextUnits = state != 0; });
  connect(disambiguation_dot_, &QCheckBox::stateChanged, this,
          [this](int state) { format_.AddDisambiguationDotIfNeeded = state != 0; });

  const auto value_changed = qOverload<int>(&QSpinBox::valueChanged);
  connect(length_decimals_, value_changed, this, [this](int v) {
    if (format_.LengthTemplate == DimensionTemplate::LengthDecimalMetric)
      format_.NMetricLengthDecimals = static_cast<uint8_t>(v);
    else if (format_.LengthTemplate == DimensionTemplate::LengthDecimalImperial)
      format_.NImperialLengthDecimals = static_cast<uint8_t>(v);
  });
  connect(area_decimals_, value_changed, this, [this](int v) {
    (format_.AreaTemplate == DimensionTemplate::AreaDecimalMetric ? format_.NMetricAreaDecimals
                                                                  : format_.NImperialAreaDecimals) = static_cast<uint8_t>(v);
  });
  connect(angle_decimals_, value_changed, this, [this](int v) {
    switch (format_.AngleUnit.base_unit) {
      case BaseUnit::Degrees: format_.NAngleDegreeDecimals = static_cast<uint8_t>(v); break;
      case BaseUnit::SlopePercent: format_.NAngleSlopeDecimals = static_cast<uint8_t>(v); break;
      case BaseUnit::Radian: format_.NAngleRadianDecimals = static_cast<uint8_t>(v); break;
      default: break;  // the format keeps no decimals for gradians
    }
  });
}

void PreferencesPage_MeasurementsFormat::update_length_controls(DimensionTemplate t) {
  const bool decimal = is_decimal_length(t);
  metric_length_unit_->setVisible(t == DimensionTemplate::LengthDecimalMetric);
  imperial_length_unit_->setVisible(t == DimensionTemplate::LengthDecimalImperial);
  if (t == DimensionTemplate::LengthDecimalMetric) {
    metric_length_units_.set_current_value(format_.MetricLengthUnit.metric_prefix);
    automatic_length_->setChecked(format_.AutomaticMetricLengthPrefix);
    length_decimals_->setValue(format_.NMetricLengthDecimals);
  } else if (t == DimensionTemplate::LengthDecimalImperial) {
    imperial_length_units_.set_current_value(format_.ImperialLengthUnit.base_unit);
    automatic_length_->setChecked(format_.AutomaticImperialLengthUnit);
    length_decimals_->setValue(format_.NImperialLengthDecimals);
  }
  length_decimals_label_->setVisible(decimal);
  length_decimals_label_->setEnabled(decimal);
  length_decimals_->setVisible(decimal);
  length_decimals_->setEnabled(decimal);
  automatic_length_->setEnabled(decimal);
  min_fraction_label_->setVisible(!decimal);
  min_fraction_->setVisible(!decimal);
  reduce_fractions_->setVisible(!decimal);
  text_units_->setVisible(!decimal);
  if (!decimal) {
    reduce_fractions_->setChecked(format_.ReduceImperialFractions);
    text_units_->setChecked(format_.ImperialInterleavedUsesTextUnits);
    min_fractions_.set_current_value(format_.MinImperialFraction);
  }
}

void PreferencesPage_MeasurementsFormat::update_area_controls(DimensionTemplate t) {
  metric_area_units_.set_current_value(format_.MetricAreaUnit);
  imperial_area_units_.set_current_value(format_.ImperialAreaUnit.base_unit);
  const bool metric = t == DimensionTemplate::AreaDecimalMetric;
  metric_area_unit_->setVisible(metric);
  imperial_area_unit_->setVisible(!metric);
  automatic_area_->setChecked(metric ? format_.AutomaticMetricAreaPrefix : format_.AutomaticImperialAreaUnit);
  area_decimals_->setValue(metric ? format_.NMetricAreaDecimals : format_.NImperialAreaDecimals);
}

void PreferencesPage_MeasurementsFormat::store_area_units() {
  const int metric = metric_area_unit_->currentIndex();
  const int imperial = imperial_area_unit_->currentIndex();
  if (metric_area_units_.has_index(metric)) format_.MetricAreaUnit = metric_area_units_.value_at(metric);
  if (imperial_area_units_.has_index(imperial)) format_.ImperialAreaUnit = Unit(imperial_area_units_.value_at(imperial));
}

void PreferencesPage_MeasurementsFormat::update_angle_decimals() {
  switch (format_.AngleUnit.base_unit) {
    case BaseUnit::Degrees: angle_decimals_->setValue(format_.NAngleDegreeDecimals); break;
    case BaseUnit::SlopePercent: angle_decimals_->setValue(format_.NAngleSlopeDecimals); break;
    case BaseUnit::Radian: angle_decimals_->setValue(format_.NAngleRadianDecimals); break;
    default: break;
  }
}

void PreferencesPage_MeasurementsFormat::update_secondary_label_controls() {
  const int index = secondary_mode_->currentIndex();
  const int32_t mode = secondary_modes_.has_index(index) ? secondary_modes_.value_at(index) : ImageSettingsMode_None;
  secondary_unit_->setEnabled(mode == ImageSettingsMode_AlternativeUnit);
  model_scale_->setEnabled(mode == ImageSettingsMode_ModelScale);
}

void PreferencesPage_MeasurementsFormat::apply() {
  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  prefs.set_default_dimension_format(format_);
  prefs.set_label_shows_unit(show_units_->isChecked());

  ImageSettings settings = stored_image_defaults();
  const int mode = secondary_mode_->currentIndex();
  if (secondary_modes_.has_index(mode)) settings.set_mode(secondary_modes_.value_at(mode));
  settings.scaling_factor = parse_decimal(model_scale_->text().toUtf8().constData());
  const int unit = secondary_unit_->currentIndex();
  if (secondary_units_.has_index(unit))
    settings.set_dual_label_units_based_on_length_template(static_cast<uint8_t>(secondary_units_.value_at(unit)));
  if (VNResult<void> saved = settings.save_defaults(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}
