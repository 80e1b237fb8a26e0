#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_MeasurementsFormat.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/document/ImageSettings.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace preferences_page_measurements_format_test {

using nlohmann::json;

class MeasurementsFormatPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  // The page as the preferences dialog shows it first.
  static PreferencesPage_MeasurementsFormat* open(QtDialogPreferences& dialog) {
    return dynamic_cast<PreferencesPage_MeasurementsFormat*>(dialog.page_of(4));
  }
  // A key of the settings store, read from its file.
  static QVariant stored(const QString& key) {
    QSettings().sync();
    return QSettings(QSettings().fileName(), QSettings::IniFormat).value(key);
  }
  static QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  }
  // Chooses item index of box as a user does, with the keyboard.
  static void choose(QComboBox* box, int index) {
    ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    for (int steps = box->count(); steps > 0 && box->currentIndex() != index; --steps)
      QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(box->currentIndex(), index) << box->objectName().toStdString();
  }
  static void type_into(QSpinBox* box, const char* text) {
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }
};

TEST_F(MeasurementsFormatPage, TheDefaultsInEnglish) {
  QtDialogPreferences dialog(nullptr);
  dialog.show();
  PreferencesPage_MeasurementsFormat* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(items(page->length_format()), (QStringList{"Metric (1.00 m)", "Imperial (1.00 ft)",
                                                       "Imperial (1' 10 1/32\")", "Inches with fractions (1 1/8\")"}));
  EXPECT_EQ(items(page->secondary_unit()), items(page->length_format()));
  EXPECT_EQ(items(page->metric_length_unit()), (QStringList{"mm", "cm", "m", "km", "µm", "nm"}));
  EXPECT_EQ(items(page->imperial_length_unit()), (QStringList{"inch", "foot", "yard", "mile"}));
  EXPECT_EQ(items(page->min_fraction()),
            (QStringList{"No fractions", "Fractions down to 1/2", "Fractions down to 1/4", "Fractions down to 1/8",
                         "Fractions down to 1/16", "Fractions down to 1/32", "Fractions down to 1/64",
                         "Fractions down to 1/128"}));
  EXPECT_EQ(items(page->area_format()), (QStringList{"Metric", "Imperial"}));
  EXPECT_EQ(items(page->metric_area_unit()), (QStringList{"mm²", "cm²", "m²", "km²", "are", "hectare", "µm²", "nm²"}));
  EXPECT_EQ(items(page->imperial_area_unit()), (QStringList{"sq inch", "sq foot", "sq yard", "sq mile", "acre"}));
  EXPECT_EQ(items(page->angle_unit()), (QStringList{"Degrees", "Slope %", "Radians", "Gradians"}));
  EXPECT_EQ(items(page->secondary_mode()), (QStringList{"No secondary label", "Model scale", "Alternative unit"}));
  QStringList groups;
  for (QGroupBox* group : page->findChildren<QGroupBox*>()) groups << group->title();
  EXPECT_EQ(groups, (QStringList{"Length unit", "Area unit", "Angle unit", "Display options", "Secondary Label"}));
  QStringList labels;
  for (QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"Decimal digits", "Smallest fraction of an inch", "Mode", "Unit", "Model scale", ": 1"})
    EXPECT_TRUE(labels.contains(text)) << text;
  EXPECT_EQ(page->show_units()->text(), "Show units");
  EXPECT_EQ(page->disambiguation_dot()->text(), "Add dot after ambiguous numbers");
  EXPECT_EQ(page->show_units()->toolTip(),
            "<font>When disabled, measures are shown without the unit. I.e. just the plain number '23' instead of "
            "'23 cm'.</font>");
  EXPECT_EQ(page->disambiguation_dot()->toolTip(),
            "<font>When enabled, a dot is placed after numbers that are ambiguous when read upside down, like this: "
            "66.</font>");
  EXPECT_EQ(page->length_format()->currentText(), "Metric (1.00 m)");
  EXPECT_EQ(page->metric_length_unit()->currentText(), "cm");
  EXPECT_EQ(page->length_decimals()->value(), 2);
  EXPECT_EQ(page->area_format()->currentText(), "Metric");
  EXPECT_EQ(page->metric_area_unit()->currentText(), "m²");
  EXPECT_EQ(page->angle_unit()->currentText(), "Degrees");
  EXPECT_EQ(page->angle_decimals()->value(), 1);
  EXPECT_TRUE(page->show_units()->isChecked());
  EXPECT_FALSE(page->automatic_length_unit()->isVisible());
  EXPECT_FALSE(page->automatic_area_unit()->isVisible());
  // The built-in secondary label: none, scale 1, the metric alternative unit.
  EXPECT_EQ(page->secondary_mode()->currentText(), "No secondary label");
  EXPECT_EQ(page->model_scale()->text(), "1");
  EXPECT_EQ(page->secondary_unit()->currentText(), "Metric (1.00 m)");
  EXPECT_FALSE(page->secondary_unit()->isEnabled());
  EXPECT_FALSE(page->model_scale()->isEnabled());
}

TEST_F(MeasurementsFormatPage, TheVisibleRowsPerLengthTemplate) {
  DimensionFormat format;
  format.NMetricLengthDecimals = 3;
  format.NImperialLengthDecimals = 1;
  format.ImperialLengthUnit = Unit(BaseUnit::Yard);
  format.MinImperialFraction = 16;
  format.ReduceImperialFractions = false;
  format.ImperialInterleavedUsesTextUnits = true;
  prefs->set_default_dimension_format(format);
  struct Case {
    int item;
    bool metric, imperial, decimals;
    int decimals_value;  // checked when the decimals show
    const char* unit;    // the shown unit list's item
  };
  const Case cases[] = {
      {1, false, true, true, 1, "yard"},  {2, false, false, false, 0, nullptr},
      {3, false, false, false, 0, nullptr}, {0, true, false, true, 3, "cm"},
  };
  QtDialogPreferences dialog(nullptr);
  dialog.show();
  PreferencesPage_MeasurementsFormat* page = open(dialog);
  for (const Case& c : cases) {
    choose(page->length_format(), c.item);
    SCOPED_TRACE(page->length_format()->currentText().toStdString());
    EXPECT_EQ(page->metric_length_unit()->isVisible(), c.metric);
    EXPECT_EQ(page->imperial_length_unit()->isVisible(), c.imperial);
    EXPECT_EQ(page->length_decimals()->isVisible(), c.decimals);
    EXPECT_EQ(page->length_decimals_label()->isVisible(), c.decimals);
    EXPECT_EQ(page->min_fraction()->isVisible(), !c.decimals);
    EXPECT_EQ(page->min_fraction_label()->isVisible(), !c.decimals);
    EXPECT_EQ(page->reduce_fractions()->isVisible(), !c.decimals);
    EXPECT_EQ(page->text_units()->isVisible(), !c.decimals);
    EXPECT_FALSE(page->automatic_length_unit()->isVisible());
    if (c.decimals) {
      EXPECT_EQ(page->length_decimals()->value(), c.decimals_value);
    }
    if (c.metric) {
      EXPECT_EQ(page->metric_length_unit()->currentText(), c.unit);
    }
    if (c.imperial) {
      EXPECT_EQ(page->imperial_length_unit()->currentText(), c.unit);
    }
    if (!c.decimals) {
      EXPECT_EQ(page->min_fraction()->currentText(), "Fractions down to 1/16");
      EXPECT_FALSE(page->reduce_fractions()->isChecked());
      EXPECT_TRUE(page->text_units()->isChecked());
    }
  }
}

TEST_F(MeasurementsFormatPage, DecimalsStayWithTheirSystem) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_MeasurementsFormat* page = open(dialog);
  type_into(page->length_decimals(), "4");
  EXPECT_EQ(page->working_format().NMetricLengthDecimals, 4);
  choose(page->length_format(), 1);
  EXPECT_EQ(page->length_decimals()->value(), DimensionFormat().NImperialLengthDecimals);
  EXPECT_EQ(page->working_format().NMetricLengthDecimals, 4);
  EXPECT_EQ(page->working_format().LengthTemplate, DimensionTemplate::LengthDecimalImperial);
  choose(page->imperial_length_unit(), 0);
  EXPECT_EQ(page->working_format().ImperialLengthUnit, Unit(BaseUnit::Inch));
}

TEST_F(MeasurementsFormatPage, GradiansKeepTheShownDecimalsAndStoreNone) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_MeasurementsFormat* page = open(dialog);
  choose(page->angle_unit(), 2);  // radians
  const DimensionFormat before = page->working_format();
  EXPECT_EQ(page->angle_decimals()->value(), before.NAngleRadianDecimals);
  choose(page->angle_unit(), 3);  // gradians
  EXPECT_EQ(page->working_format().AngleUnit, Unit(BaseUnit::Gradians));
  EXPECT_EQ(page->angle_decimals()->value(), before.NAngleRadianDecimals);
  type_into(page->angle_decimals(), "5");
  DimensionFormat expected = before;
  expected.AngleUnit = Unit(BaseUnit::Gradians);
  EXPECT_TRUE(page->working_format() == expected);
}

TEST_F(MeasurementsFormatPage, AreaUnitsAreTakenFromBothListsTogether) {
  DimensionFormat format;
  format.AreaTemplate = DimensionTemplate::AreaDecimalImperial;
  format.ImperialAreaUnit = Unit(BaseUnit::Mil2);  // not offered
  format.NImperialAreaDecimals = 4;
  prefs->set_default_dimension_format(format);
  QtDialogPreferences dialog(nullptr);
  dialog.show();
  PreferencesPage_MeasurementsFormat* page = open(dialog);
  EXPECT_TRUE(page->imperial_area_unit()->isVisible());
  EXPECT_FALSE(page->metric_area_unit()->isVisible());
  EXPECT_EQ(page->imperial_area_unit()->currentText(), "sq inch");
  EXPECT_EQ(page->area_decimals()->value(), 4);
  EXPECT_EQ(page->working_format().ImperialAreaUnit, Unit(BaseUnit::Mil2));  // untouched until a choice
  choose(page->area_format(), 0);
  EXPECT_TRUE(page->metric_area_unit()->isVisible());
  EXPECT_EQ(page->area_decimals()->value(), format.NMetricAreaDecimals);
  choose(page->metric_area_unit(), 4);  // are
  EXPECT_EQ(page->working_format().MetricAreaUnit, Unit(BaseUnit::Are));
  EXPECT_EQ(page->working_format().ImperialAreaUnit, Unit(BaseUnit::Inch2));
}

TEST_F(MeasurementsFormatPage, ApplyWritesTheFormatAndTheUnitPreference) {
  DimensionFormat format;
  format.AutomaticMetricLengthPrefix = true;
  format.AutomaticImperialAreaUnit = true;
  prefs->set_default_dimension_format(format);
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_MeasurementsFormat* page = open(dialog);
  choose(page->metric_length_unit(), 0);  // mm
  QTest::mouseClick(page->disambiguation_dot(), Qt::LeftButton);
  QTest::mouseClick(page->show_units(), Qt::LeftButton);
  EXPECT_TRUE(prefs->get_label_shows_unit());  // only at apply
  dialog.show_section(8);
  DimensionFormat expected = format;
  expected.MetricLengthUnit = Unit(BaseUnit::Meter, -3);
  expected.AddDisambiguationDotIfNeeded = true;
  EXPECT_TRUE(prefs->get_default_dimension_format(false) == expected);
  EXPECT_TRUE(prefs->load_default_dimension_format() == expected);
  EXPECT_EQ(stored("default-dimension-format/metric-length-unit").toString().toStdString(),
            Unit(BaseUnit::Meter, -3).to_json_string());
  EXPECT_FALSE(prefs->get_label_shows_unit());
  // Leaving again writes the same.
  dialog.show_section(4);
  dialog.show_section(8);
  EXPECT_TRUE(prefs->load_default_dimension_format() == expected);
}

// The defaults file keeps the scale only while scaling is on and the
// alternative format only while an alternative unit is on.
TEST_F(MeasurementsFormatPage, TheSecondaryLabelGoesToTheImageDefaults) {
  struct Case {
    int mode;
    const char* scale;  // typed
    int unit;           // item of the unit list
    bool unit_enabled, scale_enabled;
    json dual_label;  // the stored member; null when there is none
  };
  const json imperial_alternative = [] {
    ImageSettings s;
    s.set_dual_label_units_based_on_length_template(3);
    return s.alternative_dimformat.writeJson();
  }();
  const Case cases[] = {
      {0, "25", 1, false, false, nullptr},
      {1, "2,5", 0, false, true, {{"enable-scaling", true}, {"scaling-factor", 2.5}}},
      {1, "12abc", 0, false, true, {{"enable-scaling", true}, {"scaling-factor", 12.0}}},
      {1, "-3", 0, false, true, {{"enable-scaling", true}, {"scaling-factor", -3.0}}},
      {1, "", 0, false, true, {{"enable-scaling", true}, {"scaling-factor", 0.0}}},
      {2, "x", 3, true, false,
       {{"enable-alternative-length-units", true},
        {"enable-alternative-area-units", true},
        {"alternative-dimformat", imperial_alternative}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ImageSettings seeded;
    seeded.line_base_width = 7.5f;
    ASSERT_TRUE(seeded.save_defaults().ok());
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_MeasurementsFormat* page = open(dialog);
    // The unit and the scale are chosen while their mode enables them, then
    // the mode of the case.
    choose(page->secondary_mode(), 2);
    choose(page->secondary_unit(), c.unit);
    choose(page->secondary_mode(), 1);
    page->model_scale()->selectAll();
    QTest::keyClick(page->model_scale(), Qt::Key_Delete);
    QTest::keyClicks(page->model_scale(), c.scale);
    choose(page->secondary_mode(), c.mode);
    EXPECT_EQ(page->secondary_unit()->isEnabled(), c.unit_enabled);
    EXPECT_EQ(page->model_scale()->isEnabled(), c.scale_enabled);
    dialog.accept();
    const json stored = json::parse(decoded_file_text(sandbox.file("image-settings.dat")));
    EXPECT_EQ(stored.value("dual-label", json()), c.dual_label);
    EXPECT_FLOAT_EQ(stored.at("line-base-width").get<float>(), 7.5f);  // the other defaults stay
  }
}

TEST_F(MeasurementsFormatPage, TheStoredSecondaryLabelIsShown) {
  struct Case {
    int mode;
    double scale;
    uint8_t unit_template;
    const char* mode_text;
    const char* scale_text;
    const char* unit_text;
    bool unit_enabled, scale_enabled;
  };
  const Case cases[] = {
      {1, 87.5, 1, "Model scale", "87.5", "Metric (1.00 m)", false, true},
      {1, 1234567.0, 1, "Model scale", "1.23457e+06", "Metric (1.00 m)", false, true},
      {2, 87.5, 4, "Alternative unit", "1", "Imperial (1' 10 1/32\")", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale_text);
    ImageSettings seeded;
    seeded.set_mode(c.mode);
    seeded.scaling_factor = c.scale;
    seeded.set_dual_label_units_based_on_length_template(c.unit_template);
    ASSERT_TRUE(seeded.save_defaults().ok());
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_MeasurementsFormat* page = open(dialog);
    EXPECT_EQ(page->secondary_mode()->currentText(), c.mode_text);
    EXPECT_EQ(page->model_scale()->text(), c.scale_text);
    EXPECT_EQ(page->secondary_unit()->currentText(), c.unit_text);
    EXPECT_EQ(page->secondary_unit()->isEnabled(), c.unit_enabled);
    EXPECT_EQ(page->model_scale()->isEnabled(), c.scale_enabled);
  }
}

TEST_F(MeasurementsFormatPage, AFailedImageDefaultsSaveIsShownAfterTheFormatIsStored) {
  // A directory where the defaults file belongs cannot be replaced.
  std::filesystem::create_directories(sandbox.file("image-settings.dat").to_string() + "/inside");
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_MeasurementsFormat* page = open(dialog);
  choose(page->metric_length_unit(), 2);  // m
  MessageBoxAnswer answer(QMessageBox::Ok);
  page->apply();
  ASSERT_EQ(answer.boxes.size(), 1u);
  EXPECT_EQ(prefs->load_default_dimension_format().MetricLengthUnit, Unit(BaseUnit::Meter, 0));
}

}  // namespace preferences_page_measurements_format_test
