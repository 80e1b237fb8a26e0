/*
 * Shows the language and default unit choices and turns them into settings. The rows of each unit
 * list, its entry table and its index function share one order, so a row number is all that links
 * them: retranslate maps the preferences' format to a row, and apply_choice maps the current row
 * to the values to write. A language change takes effect at once through on_language_changed,
 * while units wait for apply_choice.
 */
#include "desktop/setup/WizardPage_Locale.h"

#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/prefs/LanguageComboBox.h"
#include "desktop/setup/SetupWizard.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/Unit.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

QString locale_page_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

// The fixed size policy keeps the box at its size hint instead of letting the layout stretch it
// across the page.
QComboBox* fixed_combo(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

QLabel* named_label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromUtf8(name));
  return label;
}

// What one list entry writes: a template, and optionally a unit and decimals.
struct UnitEntry {
  DimensionTemplate template_;
  // Null when the template alone says enough; unit is then ignored.
  const char* unit_key;
  Unit unit;
  // Null leaves the stored number of decimals as it is; decimals is then ignored.
  const char* decimals_key;
  int decimals;
};

// Indexed by the row of comboBox_lengthUnit, so a new entry needs the same place here, in the
// addItem calls of retranslate and in length_index. Row 1, "cm", for example, writes the decimal
// metric template, metres with the centi prefix, and 1 decimal.
const UnitEntry kLengthEntries[] = {
    {DimensionTemplate::LengthDecimalMetric, "metric-length-unit", Unit(BaseUnit::Meter, MetricPrefix::Milli),
     "num-metric-length-decimals", 0},
    {DimensionTemplate::LengthDecimalMetric, "metric-length-unit", Unit(BaseUnit::Meter, MetricPrefix::Centi),
     "num-metric-length-decimals", 1},
    {DimensionTemplate::LengthDecimalMetric, "metric-length-unit", Unit(BaseUnit::Meter), "num-metric-length-decimals",
     2},
    {DimensionTemplate::LengthDecimalImperial, "imperial-length-unit", Unit(BaseUnit::Inch), nullptr, 0},
    {DimensionTemplate::LengthDecimalImperial, "imperial-length-unit", Unit(BaseUnit::Foot), nullptr, 0},
    {DimensionTemplate::LengthImperialInterleaved, nullptr, Unit(), nullptr, 0},
    {DimensionTemplate::LengthImperialFractionalInches, nullptr, Unit(), nullptr, 0},
};

// Indexed by the row of comboBox_areaUnit, under the same rule with area_index.
const UnitEntry kAreaEntries[] = {
    {DimensionTemplate::AreaDecimalMetric, "metric-area-unit", Unit(BaseUnit::Meter2, MetricPrefix::Centi),
     "num-metric-area-decimals", 1},
    {DimensionTemplate::AreaDecimalMetric, "metric-area-unit", Unit(BaseUnit::Meter2), "num-metric-area-decimals", 2},
    {DimensionTemplate::AreaDecimalImperial, "imperial-area-unit", Unit(BaseUnit::Inch2), nullptr, 0},
    {DimensionTemplate::AreaDecimalImperial, "imperial-area-unit", Unit(BaseUnit::Foot2), nullptr, 0},
};

// The row of kLengthEntries that matches the format, or -1 when none does, as for metres with a
// prefix of -6. Decimals are not compared: metres with 3 decimals also give row 2, and storing
// that row writes 2.
int length_index(const DimensionFormat& f) {
  switch (f.LengthTemplate) {
    case DimensionTemplate::LengthDecimalMetric:
      if (f.MetricLengthUnit.base_unit != BaseUnit::Meter) return -1;
      if (f.MetricLengthUnit.metric_prefix == -3) return 0;
      if (f.MetricLengthUnit.metric_prefix == -2) return 1;
      if (f.MetricLengthUnit.metric_prefix == 0) return 2;
      return -1;
    case DimensionTemplate::LengthDecimalImperial:
      if (f.ImperialLengthUnit.base_unit == BaseUnit::Inch) return 3;
      if (f.ImperialLengthUnit.base_unit == BaseUnit::Foot) return 4;
      return -1;
    case DimensionTemplate::LengthImperialInterleaved:
      return 5;
    case DimensionTemplate::LengthImperialFractionalInches:
      return 6;
    default:
      return -1;
  }
}

int area_index(const DimensionFormat& f) {
  switch (f.AreaTemplate) {
    case DimensionTemplate::AreaDecimalMetric:
      if (f.MetricAreaUnit.base_unit != BaseUnit::Meter2) return -1;
      // Square centimetres carry the prefix of the length, -2, not the -4 of the squared factor.
      if (f.MetricAreaUnit.metric_prefix == -2) return 0;
      if (f.MetricAreaUnit.metric_prefix == 0) return 1;
      return -1;
    case DimensionTemplate::AreaDecimalImperial:
      if (f.ImperialAreaUnit.base_unit == BaseUnit::Inch2) return 2;
      if (f.ImperialAreaUnit.base_unit == BaseUnit::Foot2) return 3;
      return -1;
    default:
      return -1;
  }
}

// Writes below the group the caller has opened. Keys the entry does not name keep their values:
// choosing feet leaves the metric unit and its decimals untouched.
void write_entry(QSettings& settings, const char* template_key, const UnitEntry& entry) {
  settings.setValue(QString::fromUtf8(template_key), QString::fromStdString(dimension_template_name(entry.template_)));
  if (entry.unit_key)
    settings.setValue(QString::fromUtf8(entry.unit_key), QString::fromStdString(entry.unit.to_json_string()));
  if (entry.decimals_key) settings.setValue(QString::fromUtf8(entry.decimals_key), entry.decimals);
}

}  // namespace

WizardPage_Locale::WizardPage_Locale(QWidget* parent) : QWizardPage(parent) {
  setObjectName(QStringLiteral("WizardPage_Locale"));
  resize(532, 368);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  label_language = named_label(this, "label_language");
  comboBox_language = fixed_combo(this, "comboBox_language");
  label_length_unit = named_label(this, "label_length_unit");
  comboBox_lengthUnit = fixed_combo(this, "comboBox_lengthUnit");
  label_area_unit = named_label(this, "label_area_unit");
  comboBox_areaUnit = fixed_combo(this, "comboBox_areaUnit");
  label_unit_note = named_label(this, "label_unit_note");
  verticalLayout->addWidget(label_language);
  verticalLayout->addWidget(comboBox_language);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));
  verticalLayout->addWidget(label_length_unit);
  verticalLayout->addWidget(comboBox_lengthUnit);
  verticalLayout->addWidget(label_area_unit);
  verticalLayout->addWidget(comboBox_areaUnit);
  verticalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
  verticalLayout->addWidget(label_unit_note);
  verticalLayout->addItem(new QSpacerItem(20, 106, QSizePolicy::Minimum, QSizePolicy::Expanding));
  connect(comboBox_language, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int) { on_language_changed(); });
  // Comes last, as it fills the widgets made above.
  retranslate();
}

WizardPage_Locale::~WizardPage_Locale() = default;

void WizardPage_Locale::retranslate() {
  setTitle(locale_page_text("setup-wizard:locale:title"));
  setSubTitle(locale_page_text("setup-wizard:locale:subtitle"));
  label_language->setText(locale_page_text("setup-wizard:locale:language-label"));
  label_length_unit->setText(locale_page_text("setup-wizard:locale:length-unit-label"));
  label_area_unit->setText(locale_page_text("setup-wizard:locale:area-unit-label"));
  label_unit_note->setText(locale_page_text("setup-wizard:locale:unit-note-label"));
  fill_language_combobox(comboBox_language, false);

  const DimensionFormat format = AppPreferences_Qt::get_instance().get_default_dimension_format(false);
  // Emptied first because this runs again on each language change; leftover rows would shift the
  // indices away from the tables.
  comboBox_lengthUnit->clear();
  comboBox_lengthUnit->addItem(QStringLiteral("mm"));
  comboBox_lengthUnit->addItem(QStringLiteral("cm"));
  comboBox_lengthUnit->addItem(QStringLiteral("m"));
  comboBox_lengthUnit->addItem(locale_page_text("setup-wizard:locale:length-unit:inch"));
  comboBox_lengthUnit->addItem(locale_page_text("setup-wizard:locale:length-unit:foot"));
  comboBox_lengthUnit->addItem(locale_page_text("setup-wizard:locale:length-unit:interleaved"));
  comboBox_lengthUnit->addItem(locale_page_text("setup-wizard:locale:length-unit:fractional-inches"));
  const int length = length_index(format);
  // Without a matching row the box stays on row 0, which Qt selects when the first item enters an
  // empty box.
  if (length >= 0) comboBox_lengthUnit->setCurrentIndex(length);

  comboBox_areaUnit->clear();
  comboBox_areaUnit->addItem(QString::fromUtf8("cm²"));
  comboBox_areaUnit->addItem(QString::fromUtf8("m²"));
  comboBox_areaUnit->addItem(locale_page_text("setup-wizard:locale:area-unit:sq-inch"));
  comboBox_areaUnit->addItem(locale_page_text("setup-wizard:locale:area-unit:sq-feet"));
  const int area = area_index(format);
  if (area >= 0) comboBox_areaUnit->setCurrentIndex(area);
}

void WizardPage_Locale::on_language_changed() {
  set_language_from_combobox(comboBox_language);
  // Covers a page outside a SetupWizard. Inside one, the call below does this page again together
  // with the library page and the wizard's buttons.
  retranslate();
  // wizard() is null until addPage has taken the page, so a change during construction does not
  // reach a SetupWizard whose library page is not made yet.
  if (auto* wizard = qobject_cast<SetupWizard*>(this->wizard())) wizard->retranslate();
}

void WizardPage_Locale::apply_choice() {
  // Also covers a user who kept the preselected language, for whom on_language_changed may not
  // have run.
  set_language_from_combobox(comboBox_language);
  QSettings settings;
  settings.beginGroup(QStringLiteral("default-dimension-format"));
  const int length = comboBox_lengthUnit->currentIndex();
  // The lower bound catches -1, Qt's index for no selection; nothing is written then. The key
  // written here, inside the group, is the one is_setup_complete looks for.
  if (length >= 0 && length < static_cast<int>(std::size(kLengthEntries)))
    write_entry(settings, "length-template", kLengthEntries[length]);
  const int area = comboBox_areaUnit->currentIndex();
  if (area >= 0 && area < static_cast<int>(std::size(kAreaEntries)))
    write_entry(settings, "area-template", kAreaEntries[area]);
  settings.endGroup();
  // Flushed before the preferences are reloaded below.
  settings.sync();
  // The chosen units hold from this start on, not only from the next.
  AppPreferences_Qt::get_instance().reload_default_dimension_format();
}
