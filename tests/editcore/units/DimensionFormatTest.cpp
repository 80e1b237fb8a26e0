#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/DimensionFormatTexts.h"
#include "editcore/units/DimensionValue.h"
#include "support/TestTranslations.h"
#include "support/NonFinite.h"

namespace {

const Unit kMm(BaseUnit::Meter, MetricPrefix::Milli);
const Unit kCm(BaseUnit::Meter, MetricPrefix::Centi);
const Unit kM(BaseUnit::Meter);

DimensionFormat read_format(const std::string& text, VNErrorPtr* error = nullptr) {
  JsonParser parser(text);
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::AngleDecimalAny;  // reading must reset it
  f.readJson(parser);
  if (error) *error = parser.get_error();
  return f;
}

TEST(DimensionFormatJson, DefaultFormatWritesOnlyTheThreeTexts) {
  EXPECT_EQ(DimensionFormat().writeJson().dump(),
            R"({"DecimalSeparatorCharacter":".","InvalidValueText":"---","UndefinedValueText":"?"})");
}

struct WriteCase {
  const char* label;
  std::function<void(DimensionFormat&)> change;
  const char* expected_extra;  // the members besides the three texts
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.label; }

class DimensionFormatWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DimensionFormatWrite, WritesOnlyWhatDiffers) {
  const WriteCase& c = GetParam();
  DimensionFormat f;
  c.change(f);
  nlohmann::json j = f.writeJson();
  j.erase("DecimalSeparatorCharacter");
  j.erase("InvalidValueText");
  j.erase("UndefinedValueText");
  EXPECT_EQ(j, nlohmann::json::parse(c.expected_extra)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DimensionFormatWrite,
    ::testing::Values(
        WriteCase{"millimetre", [](DimensionFormat& f) { f.MetricLengthUnit = kMm; },
                  R"({"MetricLengthUnit":{"base-unit":"meter","metric-prefix":-3}})"},
        WriteCase{"prefix of the inch does not count",
                  [](DimensionFormat& f) { f.ImperialLengthUnit = Unit(BaseUnit::Inch, 3); }, "{}"},
        WriteCase{"template by name",
                  [](DimensionFormat& f) { f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved; },
                  R"({"LengthTemplate":"length-imperial-interleaved"})"},
        WriteCase{"template outside the table",
                  [](DimensionFormat& f) { f.AreaTemplate = static_cast<DimensionTemplate>(42); },
                  R"({"AreaTemplate":""})"},
        WriteCase{"numbers and flags",
                  [](DimensionFormat& f) {
                    f.MinImperialFraction = 8;
                    f.NAngleRadianDecimals = 4;
                    f.ThresholdLengthMeter = 2.5f;
                    f.TrailingZeros = false;
                  },
                  R"({"MinImperialFraction":8,"NAngleRadianDecimals":4,"ThresholdLengthMeter":2.5,
                      "TrailingZeros":false})"}));

TEST(DimensionFormatJson, ReadsKeysAndKeepsDefaultsForTheRest) {
  VNErrorPtr err;
  DimensionFormat f = read_format(R"({"LengthTemplate":"length-imperial-interleaved","MinImperialFraction":8})", &err);
  EXPECT_EQ(err, nullptr);
  DimensionFormat expected;
  expected.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  expected.MinImperialFraction = 8;
  EXPECT_TRUE(f == expected);
}

TEST(DimensionFormatJson, UnknownTemplateNameGivesUndefinedTemplate) {
  DimensionFormat f = read_format(R"({"AngleTemplate":"degrees"})");
  EXPECT_EQ(f.AngleTemplate, DimensionTemplate::Undefined);
  EXPECT_EQ(f.get_unit(UnitClass::Angle), Unit());
  EXPECT_EQ(f.get_decimals(UnitClass::Angle), 0);
  EXPECT_EQ(f.AngleUnit, Unit(BaseUnit::Degrees));
  EXPECT_EQ(read_format(R"({"LengthTemplate":""})").LengthTemplate, DimensionTemplate::Undefined);
}

TEST(DimensionFormatJson, UnitWithoutPrefixIsTheWholeMetre) {
  EXPECT_EQ(read_format(R"({"MetricLengthUnit":{"base-unit":"meter"}})").MetricLengthUnit, kM);
  // An absent base unit keeps the default's.
  EXPECT_EQ(read_format(R"({"ImperialAreaUnit":{"metric-prefix":2}})").ImperialAreaUnit, Unit(BaseUnit::Foot2, 2));
}

TEST(DimensionFormatJson, WrongTypesAreRecordedAndKeepDefaults) {
  VNErrorPtr err;
  DimensionFormat f = read_format(
      R"({"NMetricLengthDecimals":"4","TrailingZeros":1,"MetricLengthUnit":"cm","LengthTemplate":2,
          "MinImperialFraction":-4,"InvalidValueText":7,"NAngleSlopeDecimals":3})",
      &err);
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(f.NMetricLengthDecimals == 2 && f.TrailingZeros && f.MetricLengthUnit == kCm &&
              f.LengthTemplate == DimensionTemplate::LengthDecimalMetric && f.MinImperialFraction == 16 &&
              f.InvalidValueText == "---");
  EXPECT_EQ(f.NAngleSlopeDecimals, 3);  // the good member is still read
}

TEST(DimensionFormatJson, MinImperialFractionZeroIsKeptForTheRoundTrip) {
  DimensionFormat f = read_format(R"({"MinImperialFraction":0})");
  EXPECT_EQ(f.MinImperialFraction, 0);
  EXPECT_EQ(f.writeJson()["MinImperialFraction"], 0);
}

TEST(DimensionFormatJson, EveryFieldRoundTrips) {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches;
  f.AreaTemplate = DimensionTemplate::AreaDecimalImperial;
  f.AngleTemplate = DimensionTemplate::Undefined;
  f.MetricLengthUnit = kMm;
  f.ImperialLengthUnit = Unit(BaseUnit::Foot);
  f.MetricAreaUnit = Unit(BaseUnit::Meter2, MetricPrefix::Centi);
  f.ImperialAreaUnit = Unit(BaseUnit::Acre);
  f.AngleUnit = Unit(BaseUnit::Radian);
  f.MetricAndImperialDecimalUserInput = true;
  f.DecimalSeparatorCharacter = ",";
  f.UndefinedValueText = "n/a";
  f.InvalidValueText = "!";
  f.AutomaticMetricLengthPrefix = f.AutomaticMetricAreaPrefix = true;
  f.AutomaticImperialLengthUnit = f.AutomaticImperialAreaUnit = true;
  f.ThresholdLengthMeter = 12.5f;
  f.ThresholdLengthCentimeter = 0.1f;
  f.NMetricLengthDecimals = 0;
  f.NMetricAreaDecimals = 5;
  f.NImperialLengthDecimals = 3;
  f.NImperialAreaDecimals = 1;
  f.NAngleDegreeDecimals = 4;
  f.NAngleSlopeDecimals = 2;
  f.NAngleRadianDecimals = 6;
  f.TrailingZeros = false;
  f.ExtendUserInputWithTrailingZeros = f.ShortenUserInputToNumberOfDecimalPlaces = true;
  f.AddDisambiguationDotIfNeeded = f.ImperialInterleavedUsesTextUnits = true;
  f.AllImperialFormatsAllowedAsUserInput = false;
  f.AutoConvertUserInputToPreferredImperialFormat = true;
  f.MinImperialFraction = 64;
  f.ReduceImperialFractions = false;
  f.ReduceUserInputImperialFractions = true;

  VNErrorPtr err;
  DimensionFormat back = read_format(f.writeJson().dump(), &err);
  EXPECT_EQ(err, nullptr);
  EXPECT_TRUE(back == f) << back.writeJson().dump();

  // The plain reader needs every key: the full dump is all it takes.
  nlohmann::json full = f.writeJson();
  DimensionFormat plain;
  EXPECT_EQ(plain.from_json_value(full), nullptr) << full.dump();
  EXPECT_TRUE(plain == f);
}

TEST(DimensionFormatPlainJson, MissingOrMistypedMembersFallBackWithAProblem) {
  struct {
    const char* label;
    const char* json;
  } cases[] = {{"empty object", "{}"},
               {"not an object", "[]"},
               {"a string", "\"x\""},
               {"wrong bool type", R"({"TrailingZeros":"yes"})"},
               {"wrong template type", R"({"LengthTemplate":3})"},
               {"wrong unit type", R"({"MetricLengthUnit":[1]})"}};
  for (const auto& c : cases) {
    DimensionFormat f;
    f.NMetricLengthDecimals = 9;
    VNErrorPtr err;
    EXPECT_NO_THROW(err = f.from_json_value(nlohmann::json::parse(c.json))) << c.label;
    EXPECT_NE(err, nullptr) << c.label;
    EXPECT_EQ(f.NMetricLengthDecimals, 2) << c.label;
    EXPECT_TRUE(f.TrailingZeros) << c.label;
    EXPECT_EQ(f.LengthTemplate, DimensionTemplate::LengthDecimalMetric) << c.label;
    EXPECT_EQ(f.MetricLengthUnit, kCm) << c.label;
  }
  // The plain form's own text fallbacks, and its template rules.
  DimensionFormat f;
  f.from_json_value(nlohmann::json::parse(R"({"LengthTemplate":"","AreaTemplate":"nonsense"})"));
  EXPECT_EQ(f.InvalidValueText, "invalid");
  EXPECT_EQ(f.UndefinedValueText, "?");
  EXPECT_EQ(f.LengthTemplate, DimensionTemplate::LengthDecimalMetric);
  EXPECT_EQ(f.AreaTemplate, DimensionTemplate::Undefined);
}

TEST(DimensionFormatLookups, UnitsAndDecimalsByTemplate) {
  DimensionFormat f;
  EXPECT_EQ(f.get_unit(UnitClass::Length), kCm);
  EXPECT_EQ(f.get_decimals(UnitClass::Length), 2);
  EXPECT_EQ(f.get_unit(UnitClass::Volume), Unit());
  EXPECT_EQ(f.get_decimals(UnitClass::Volume), 0);

  f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches;
  EXPECT_EQ(f.get_unit(UnitClass::Length), Unit());
  EXPECT_EQ(f.get_unit_of_template(DimensionTemplate::LengthImperialFractionalInches), Unit(BaseUnit::Inch));
  EXPECT_EQ(f.get_unit_of_template(DimensionTemplate::LengthImperialInterleaved), Unit());
  f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  EXPECT_EQ(f.get_unit(UnitClass::Length), Unit());
  EXPECT_EQ(f.get_decimals(UnitClass::Length), 0);
  f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches;
  f.set_decimals(UnitClass::Length, 7);  // no slot: nothing changes
  EXPECT_TRUE(f.NMetricLengthDecimals == 2 && f.NImperialLengthDecimals == 2);

  // The slot is chosen by the template, not by the unit.
  DimensionFormat g;
  g.set_unit(Unit(BaseUnit::Inch));
  EXPECT_EQ(g.MetricLengthUnit, Unit(BaseUnit::Inch));
  EXPECT_EQ(g.ImperialLengthUnit, Unit(BaseUnit::Inch));
  g.set_unit_for_class(UnitClass::Area, Unit(BaseUnit::Ha));
  EXPECT_EQ(g.MetricAreaUnit, Unit(BaseUnit::Ha));

  struct {
    int32_t angle_unit;
    uint8_t expected;
  } angles[] = {{BaseUnit::Degrees, 1}, {BaseUnit::Gradians, 1}, {BaseUnit::SlopePercent, 0},
                {BaseUnit::Radian, 3}, {BaseUnit::Inch, 0}};
  for (const auto& a : angles) {
    DimensionFormat h;
    h.NAngleSlopeDecimals = 0;
    h.AngleUnit = Unit(a.angle_unit);
    EXPECT_EQ(h.get_decimals(UnitClass::Angle), a.expected) << a.angle_unit;
  }
  DimensionFormat h;
  h.AngleUnit = Unit(BaseUnit::SlopePercent);
  h.set_decimals(UnitClass::Angle, 5);
  EXPECT_EQ(h.NAngleSlopeDecimals, 5);
  EXPECT_EQ(h.NAngleDegreeDecimals, 1);
}

TEST(DimensionFormatLookups, FixedTemplateTables) {
  EXPECT_EQ(unit_class_of_template(DimensionTemplate::LengthImperialInterleaved), UnitClass::Length);
  EXPECT_EQ(unit_class_of_template(DimensionTemplate::AreaDecimalImperial), UnitClass::Area);
  EXPECT_EQ(unit_class_of_template(DimensionTemplate::AngleDecimalAny), UnitClass::Angle);
  EXPECT_EQ(unit_class_of_template(DimensionTemplate::Undefined), UnitClass::Undefined);
  struct {
    int32_t unit;
    DimensionTemplate t;
  } slots[] = {{BaseUnit::Meter, DimensionTemplate::LengthDecimalMetric},
               {BaseUnit::Mil, DimensionTemplate::LengthDecimalImperial},
               {BaseUnit::Are, DimensionTemplate::AreaDecimalMetric},
               {BaseUnit::Cmil, DimensionTemplate::AreaDecimalImperial},
               {BaseUnit::SlopePercent, DimensionTemplate::AngleDecimalAny},
               {BaseUnit::Undefined, DimensionTemplate::Undefined}};
  for (const auto& s : slots) EXPECT_EQ(template_of_unit(Unit(s.unit)), s.t) << s.unit;
  EXPECT_EQ(area_template_for_length_template(DimensionTemplate::LengthDecimalMetric),
            DimensionTemplate::AreaDecimalMetric);
  EXPECT_EQ(area_template_for_length_template(DimensionTemplate::LengthImperialFractionalInches),
            DimensionTemplate::AreaDecimalImperial);
  EXPECT_EQ(area_template_for_length_template(DimensionTemplate::AreaDecimalMetric), DimensionTemplate::Undefined);
}

struct AutoCase {
  const char* label;
  std::function<void(DimensionFormat&)> setup;
  UnitClass unit_class;
  double value;
  std::function<Unit(const DimensionFormat&)> slot;
  Unit expected;
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.label; }

DimensionValue value_of(UnitClass c, double v) {
  DimensionValue d;
  d.unit_class = c;
  d.value = v;
  d.undefined = false;
  return d;
}

class AutomaticUnit : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutomaticUnit, ChoosesBySize) {
  const AutoCase& c = GetParam();
  DimensionFormat f;
  c.setup(f);
  f.apply_automatic_unit(value_of(c.unit_class, c.value));
  EXPECT_EQ(c.slot(f), c.expected) << c.label << ": " << c.slot(f).debug_string();
}

auto metric_auto = [](DimensionFormat& f) { f.AutomaticMetricLengthPrefix = true; };
auto imperial_auto = [](DimensionFormat& f) {
  f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
  f.AutomaticImperialLengthUnit = true;
};
auto imperial_area = [](DimensionFormat& f) { f.AreaTemplate = DimensionTemplate::AreaDecimalImperial; };
auto nothing = [](DimensionFormat&) {};
auto metric_slot = [](const DimensionFormat& f) { return f.MetricLengthUnit; };
auto imperial_slot = [](const DimensionFormat& f) { return f.ImperialLengthUnit; };
auto metric_area_slot = [](const DimensionFormat& f) { return f.MetricAreaUnit; };
auto imperial_area_slot = [](const DimensionFormat& f) { return f.ImperialAreaUnit; };

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticUnit,
    ::testing::Values(
        AutoCase{"99.9 mm", metric_auto, UnitClass::Length, 99.9, metric_slot, kMm},
        AutoCase{"100 mm", metric_auto, UnitClass::Length, 100, metric_slot, kCm},
        AutoCase{"999 mm", metric_auto, UnitClass::Length, 999, metric_slot, kCm},
        AutoCase{"1000 mm", metric_auto, UnitClass::Length, 1000, metric_slot, kM},
        AutoCase{"NaN length", metric_auto, UnitClass::Length, kNaN, metric_slot, kM},
        AutoCase{"flag off", nothing, UnitClass::Length, 5, metric_slot, kCm},
        AutoCase{"304.7 mm", imperial_auto, UnitClass::Length, 304.7, imperial_slot, Unit(BaseUnit::Inch)},
        AutoCase{"one foot", imperial_auto, UnitClass::Length, 304.79999999999995, imperial_slot,
                 Unit(BaseUnit::Foot)},
        AutoCase{"749999 mm2", nothing, UnitClass::Area, 749999, metric_area_slot,
                 Unit(BaseUnit::Meter2, MetricPrefix::Centi)},
        AutoCase{"750000 mm2", [](DimensionFormat& f) { f.MetricAreaUnit = Unit(BaseUnit::Ha); }, UnitClass::Area,
                 750000, metric_area_slot, Unit(BaseUnit::Meter2)},
        AutoCase{"92903.03 mm2", imperial_area, UnitClass::Area, 92903.03, imperial_area_slot,
                 Unit(BaseUnit::Inch2)},
        AutoCase{"92903.04 mm2", imperial_area, UnitClass::Area, 92903.04, imperial_area_slot,
                 Unit(BaseUnit::Foot2)},
        AutoCase{"angle", [](DimensionFormat& f) { f.AngleUnit = Unit(BaseUnit::Radian); }, UnitClass::Angle, 3,
                 [](const DimensionFormat& f) { return f.AngleUnit; }, Unit(BaseUnit::Degrees)}));

TEST(AutomaticUnitUndefined, ChangesNothing) {
  DimensionFormat f;
  f.AutomaticMetricLengthPrefix = true;
  DimensionValue v = value_of(UnitClass::Length, 5000);
  v.undefined = true;
  f.apply_automatic_unit(v);
  EXPECT_EQ(f.MetricLengthUnit, kCm);
}

TEST(DimensionFormatTexts, TemplateNamesAndOptionTexts) {
  ScopedTranslationPool pool({{"dimtemplate:length:decimal-metric", "Metric (1.00 m)"},
                              {"dimtemplate:area:decimal-imperial", "Imperial"},
                              {"dimformat:options-ui:min-imperial-fraction:no-fraction", "No fractions"},
                              {"dimformat:options-ui:min-imperial-fraction:n", "Fractions down to 1/{}"},
                              {"dimformat:options-ui:reduce-fractions:yes", "Reduce (4/8 becomes 1/2)"}});
  EXPECT_EQ(dimension_template_display_name(DimensionTemplate::LengthDecimalMetric), "Metric (1.00 m)");
  EXPECT_EQ(dimension_template_display_name(DimensionTemplate::AreaDecimalImperial), "Imperial");
  EXPECT_EQ(dimension_template_display_name(DimensionTemplate::AngleDecimalAny), "unknown");
  EXPECT_EQ(dimension_template_display_name(DimensionTemplate::Undefined), "unknown");
  EXPECT_EQ(dimformat_ui_min_fraction_choice(1), "No fractions");
  EXPECT_EQ(dimformat_ui_min_fraction_choice(32), "Fractions down to 1/32");
  EXPECT_EQ(dimformat_ui_reduce_fractions_yes_no(true), "Reduce (4/8 becomes 1/2)");
  EXPECT_EQ(dimformat_ui_reduce_fractions_yes_no(false), "dimformat:options-ui:reduce-fractions:no");
}

}  // namespace
