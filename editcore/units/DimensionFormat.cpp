/*
 * Holds the settings by which lengths, areas and angles become text, and reads and writes them as
 * JSON. The template chosen for a unit class is the key to the rest: it selects the unit field
 * and, together with the angle unit, the field with the number of decimals, so the class-based
 * getters and setters act on the active template alone. apply_automatic_unit changes the unit
 * fields to suit the size of a value. Writing leaves out fields equal to their defaults, apart
 * from the three texts, so both readers begin by resetting. Free functions at the end relate
 * templates, units, classes and names.
 */
#include "editcore/units/DimensionFormat.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"
#include "editcore/units/DimensionValue.h"

DimensionFormat::DimensionFormat() { reset_to_defaults(); }

// The one source of defaults for the constructor, both readers and the comparison in writeJson.
// Changing a value here also changes what stored JSON means: an object without
// NMetricLengthDecimals reads as 2 decimals, and would read as the new number afterwards.
void DimensionFormat::reset_to_defaults() {
  LengthTemplate = DimensionTemplate::LengthDecimalMetric;
  AreaTemplate = DimensionTemplate::AreaDecimalMetric;
  AngleTemplate = DimensionTemplate::AngleDecimalAny;
  MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::Centi);
  ImperialLengthUnit = Unit(BaseUnit::Inch);
  MetricAreaUnit = Unit(BaseUnit::Meter2);
  ImperialAreaUnit = Unit(BaseUnit::Foot2);
  AngleUnit = Unit(BaseUnit::Degrees);
  MetricAndImperialDecimalUserInput = false;
  DecimalSeparatorCharacter = ".";
  UndefinedValueText = "?";
  InvalidValueText = "---";
  AutomaticMetricLengthPrefix = false;
  AutomaticMetricAreaPrefix = false;
  AutomaticImperialLengthUnit = false;
  AutomaticImperialAreaUnit = false;
  ThresholdLengthMeter = 100;
  ThresholdLengthCentimeter = 100;
  NMetricLengthDecimals = 2;
  NMetricAreaDecimals = 2;
  NImperialLengthDecimals = 2;
  NImperialAreaDecimals = 2;
  NAngleDegreeDecimals = 1;
  NAngleSlopeDecimals = 0;
  NAngleRadianDecimals = 3;
  TrailingZeros = true;
  ExtendUserInputWithTrailingZeros = false;
  ShortenUserInputToNumberOfDecimalPlaces = false;
  AddDisambiguationDotIfNeeded = false;
  ImperialInterleavedUsesTextUnits = false;
  AllImperialFormatsAllowedAsUserInput = true;
  AutoConvertUserInputToPreferredImperialFormat = false;
  MinImperialFraction = 16;
  ReduceImperialFractions = true;
  ReduceUserInputImperialFractions = false;
}

// Compares the settings one by one, so a new member has to be added here as well as in
// reset_to_defaults, in writeJson and in the field list used by the readers; otherwise two formats
// that differ only in it count as equal.
bool DimensionFormat::operator==(const DimensionFormat& o) const {
  return LengthTemplate == o.LengthTemplate && AreaTemplate == o.AreaTemplate && AngleTemplate == o.AngleTemplate &&
         MetricLengthUnit == o.MetricLengthUnit && ImperialLengthUnit == o.ImperialLengthUnit &&
         MetricAreaUnit == o.MetricAreaUnit && ImperialAreaUnit == o.ImperialAreaUnit && AngleUnit == o.AngleUnit &&
         MetricAndImperialDecimalUserInput == o.MetricAndImperialDecimalUserInput &&
         DecimalSeparatorCharacter == o.DecimalSeparatorCharacter && UndefinedValueText == o.UndefinedValueText &&
         InvalidValueText == o.InvalidValueText && AutomaticMetricLengthPrefix == o.AutomaticMetricLengthPrefix &&
         AutomaticMetricAreaPrefix == o.AutomaticMetricAreaPrefix &&
         AutomaticImperialLengthUnit == o.AutomaticImperialLengthUnit &&
         AutomaticImperialAreaUnit == o.AutomaticImperialAreaUnit && ThresholdLengthMeter == o.ThresholdLengthMeter &&
         ThresholdLengthCentimeter == o.ThresholdLengthCentimeter &&
         NMetricLengthDecimals == o.NMetricLengthDecimals && NMetricAreaDecimals == o.NMetricAreaDecimals &&
         NImperialLengthDecimals == o.NImperialLengthDecimals && NImperialAreaDecimals == o.NImperialAreaDecimals &&
         NAngleDegreeDecimals == o.NAngleDegreeDecimals && NAngleSlopeDecimals == o.NAngleSlopeDecimals &&
         NAngleRadianDecimals == o.NAngleRadianDecimals && TrailingZeros == o.TrailingZeros &&
         ExtendUserInputWithTrailingZeros == o.ExtendUserInputWithTrailingZeros &&
         ShortenUserInputToNumberOfDecimalPlaces == o.ShortenUserInputToNumberOfDecimalPlaces &&
         AddDisambiguationDotIfNeeded == o.AddDisambiguationDotIfNeeded &&
         ImperialInterleavedUsesTextUnits == o.ImperialInterleavedUsesTextUnits &&
         AllImperialFormatsAllowedAsUserInput == o.AllImperialFormatsAllowedAsUserInput &&
         AutoConvertUserInputToPreferredImperialFormat == o.AutoConvertUserInputToPreferredImperialFormat &&
         MinImperialFraction == o.MinImperialFraction && ReduceImperialFractions == o.ReduceImperialFractions &&
         ReduceUserInputImperialFractions == o.ReduceUserInputImperialFractions;
}

DimensionTemplate DimensionFormat::get_template(UnitClass unit_class) const {
  switch (unit_class) {
    case UnitClass::Length: return LengthTemplate;
    case UnitClass::Area: return AreaTemplate;
    case UnitClass::Angle: return AngleTemplate;
    default: return DimensionTemplate::Undefined;
  }
}

// t is stored without a check that it belongs to unit_class, so callers keep to templates of that
// class; unit_class_of_template gives it.
void DimensionFormat::set_template(UnitClass unit_class, DimensionTemplate t) {
  switch (unit_class) {
    case UnitClass::Length: LengthTemplate = t; break;
    case UnitClass::Area: AreaTemplate = t; break;
    case UnitClass::Angle: AngleTemplate = t; break;
    default: break;
  }
}

// Single mapping from a template to the unit field it uses, shared by the getters and setters.
// LengthImperialFractionalInches and LengthImperialInterleaved have no unit to choose and give
// null, so setting a unit under them does nothing. The pointer leads into this object and must not
// outlive it.
Unit* DimensionFormat::unit_slot(DimensionTemplate t) {
  switch (t) {
    case DimensionTemplate::LengthDecimalMetric: return &MetricLengthUnit;
    case DimensionTemplate::LengthDecimalImperial: return &ImperialLengthUnit;
    case DimensionTemplate::AreaDecimalMetric: return &MetricAreaUnit;
    case DimensionTemplate::AreaDecimalImperial: return &ImperialAreaUnit;
    case DimensionTemplate::AngleDecimalAny: return &AngleUnit;
    default: return nullptr;
  }
}

Unit DimensionFormat::get_unit(UnitClass unit_class) const {
  const Unit* slot = const_cast<DimensionFormat*>(this)->unit_slot(get_template(unit_class));
  return slot ? *slot : Unit();
}

Unit DimensionFormat::get_unit_of_template(DimensionTemplate t) const {
  // This template has its unit built in, so it is answered here; get_unit finds no slot for it and
  // returns a default Unit.
  if (t == DimensionTemplate::LengthImperialFractionalInches) return Unit(BaseUnit::Inch);
  const Unit* slot = const_cast<DimensionFormat*>(this)->unit_slot(t);
  return slot ? *slot : Unit();
}

void DimensionFormat::set_unit_for_class(UnitClass unit_class, const Unit& unit) {
  // The unit goes into the field of the active template, and the template itself is not switched.
  // Set the template first when changing between metric and imperial; template_of_unit gives one
  // that fits the unit.
  if (Unit* slot = unit_slot(get_template(unit_class))) *slot = unit;
}

void DimensionFormat::set_unit(const Unit& unit) { set_unit_for_class(unit_class_of_unit(unit), unit); }

// Finds the decimals field by template and, for angles, by the angle unit too; degrees and
// gradians share one field. With the defaults, switching AngleUnit from Degrees to Radian moves
// get_decimals for angles from 1 to 3, without either count being touched.
uint8_t* DimensionFormat::decimals_slot(UnitClass unit_class) {
  switch (get_template(unit_class)) {
    case DimensionTemplate::LengthDecimalMetric: return &NMetricLengthDecimals;
    case DimensionTemplate::LengthDecimalImperial: return &NImperialLengthDecimals;
    case DimensionTemplate::AreaDecimalMetric: return &NMetricAreaDecimals;
    case DimensionTemplate::AreaDecimalImperial: return &NImperialAreaDecimals;
    case DimensionTemplate::AngleDecimalAny:
      switch (AngleUnit.base_unit) {
        case BaseUnit::Degrees:
        case BaseUnit::Gradians: return &NAngleDegreeDecimals;
        case BaseUnit::SlopePercent: return &NAngleSlopeDecimals;
        case BaseUnit::Radian: return &NAngleRadianDecimals;
        default: return nullptr;
      }
    default: return nullptr;
  }
}

uint8_t DimensionFormat::get_decimals(UnitClass unit_class) const {
  const uint8_t* slot = const_cast<DimensionFormat*>(this)->decimals_slot(unit_class);
  // Zero also stands for no slot, for example under LengthImperialInterleaved, so it does not
  // prove that a count of 0 was set.
  return slot ? *slot : 0;
}

void DimensionFormat::set_decimals(UnitClass unit_class, uint8_t decimals) {
  if (uint8_t* slot = decimals_slot(unit_class)) *slot = decimals;
}

// Overwrites the unit fields of this format according to v, so a caller that wants to keep the
// chosen units must work on a copy. An undefined value has no size to judge by and leaves them
// alone, as do lengths under the fractional and interleaved templates.
void DimensionFormat::apply_automatic_unit(const DimensionValue& v) {
  if (v.undefined) return;
  const double x = v.value;
  // Comparisons are written so that NaN falls through to the larger unit.
  switch (v.unit_class) {
    case UnitClass::Length:
      if (LengthTemplate == DimensionTemplate::LengthDecimalMetric && AutomaticMetricLengthPrefix) {
        // With both thresholds at their default of 100, a value of 99 gives the milli prefix, 100
        // and 999 give centi (999 / 10 is 99.9), and 1000 gives plain metres since 100 is not
        // below 100.
        if (x < static_cast<double>(ThresholdLengthCentimeter))
          MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::Milli);
        else if (x / 10 < static_cast<double>(ThresholdLengthMeter))
          MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::Centi);
        else
          MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::None);
      } else if (LengthTemplate == DimensionTemplate::LengthDecimalImperial && AutomaticImperialLengthUnit) {
        ImperialLengthUnit = Unit(x < unit_descriptor(BaseUnit::Foot).factor ? BaseUnit::Inch : BaseUnit::Foot);
      }
      break;
    case UnitClass::Area:
      // The automatic area flags are stored but not consulted: areas always
      // take the unit that fits their size.
      if (AreaTemplate == DimensionTemplate::AreaDecimalMetric) {
        // A value of 749999 still takes the centi prefix, while 750000 already takes plain square
        // metres.
        MetricAreaUnit = x < 750000 ? Unit(BaseUnit::Meter2, MetricPrefix::Centi) : Unit(BaseUnit::Meter2);
      } else if (AreaTemplate == DimensionTemplate::AreaDecimalImperial) {
        ImperialAreaUnit = Unit(x < unit_descriptor(BaseUnit::Foot2).factor ? BaseUnit::Inch2 : BaseUnit::Foot2);
      }
      break;
    case UnitClass::Angle:
      // Angles go back to degrees whatever unit was set, which under AngleDecimalAny also makes
      // NAngleDegreeDecimals the active number of decimals.
      AngleUnit = Unit(BaseUnit::Degrees);
      break;
    default:
      break;
  }
}

namespace {

void write_unit_if_changed(nlohmann::json& j, const char* key, const Unit& unit, const Unit& def) {
  // A prefix counts only for a unit that takes one; otherwise a leftover prefix without meaning
  // would write a key. Plain metres against the default centimetres differ by prefix alone and are
  // written.
  bool differs = unit.base_unit != def.base_unit ||
                 (unit.takes_metric_prefix() && unit.metric_prefix != def.metric_prefix);
  if (differs) j[key] = unit.writeJson();
}

}  // namespace

nlohmann::json DimensionFormat::writeJson() const {
  const DimensionFormat def;
  nlohmann::json j = nlohmann::json::object();
  if (LengthTemplate != def.LengthTemplate) j["LengthTemplate"] = dimension_template_name(LengthTemplate);
  if (AreaTemplate != def.AreaTemplate) j["AreaTemplate"] = dimension_template_name(AreaTemplate);
  if (AngleTemplate != def.AngleTemplate) j["AngleTemplate"] = dimension_template_name(AngleTemplate);
  write_unit_if_changed(j, "MetricLengthUnit", MetricLengthUnit, def.MetricLengthUnit);
  write_unit_if_changed(j, "ImperialLengthUnit", ImperialLengthUnit, def.ImperialLengthUnit);
  write_unit_if_changed(j, "MetricAreaUnit", MetricAreaUnit, def.MetricAreaUnit);
  write_unit_if_changed(j, "ImperialAreaUnit", ImperialAreaUnit, def.ImperialAreaUnit);
  write_unit_if_changed(j, "AngleUnit", AngleUnit, def.AngleUnit);
  // The three texts are written even when they equal the defaults. This matters for
  // InvalidValueText: from_json_value falls back to "invalid" when the key is absent, while
  // reset_to_defaults sets "---".
  j["DecimalSeparatorCharacter"] = DecimalSeparatorCharacter;
  j["UndefinedValueText"] = UndefinedValueText;
  j["InvalidValueText"] = InvalidValueText;
// #field makes the member's own name the JSON key, so renaming a member changes the stored format.
// The cast picks the JSON type: a number of decimals goes out as a plain unsigned number.
#define VN_WRITE_IF_CHANGED(field, as) \
  if (field != def.field) j[#field] = static_cast<as>(field)
  // This list and VN_DIMENSION_FORMAT_PLAIN_FIELDS are kept separately and must name the same
  // members; a field present only here would be written but never read back.
  VN_WRITE_IF_CHANGED(MetricAndImperialDecimalUserInput, bool);
  VN_WRITE_IF_CHANGED(AutomaticMetricLengthPrefix, bool);
  VN_WRITE_IF_CHANGED(AutomaticMetricAreaPrefix, bool);
  VN_WRITE_IF_CHANGED(AutomaticImperialLengthUnit, bool);
  VN_WRITE_IF_CHANGED(AutomaticImperialAreaUnit, bool);
  VN_WRITE_IF_CHANGED(ThresholdLengthMeter, double);
  VN_WRITE_IF_CHANGED(ThresholdLengthCentimeter, double);
  VN_WRITE_IF_CHANGED(NMetricLengthDecimals, unsigned);
  VN_WRITE_IF_CHANGED(NMetricAreaDecimals, unsigned);
  VN_WRITE_IF_CHANGED(NImperialLengthDecimals, unsigned);
  VN_WRITE_IF_CHANGED(NImperialAreaDecimals, unsigned);
  VN_WRITE_IF_CHANGED(NAngleDegreeDecimals, unsigned);
  VN_WRITE_IF_CHANGED(NAngleSlopeDecimals, unsigned);
  VN_WRITE_IF_CHANGED(NAngleRadianDecimals, unsigned);
  VN_WRITE_IF_CHANGED(TrailingZeros, bool);
  VN_WRITE_IF_CHANGED(ExtendUserInputWithTrailingZeros, bool);
  VN_WRITE_IF_CHANGED(ShortenUserInputToNumberOfDecimalPlaces, bool);
  VN_WRITE_IF_CHANGED(AddDisambiguationDotIfNeeded, bool);
  VN_WRITE_IF_CHANGED(ImperialInterleavedUsesTextUnits, bool);
  VN_WRITE_IF_CHANGED(AllImperialFormatsAllowedAsUserInput, bool);
  VN_WRITE_IF_CHANGED(AutoConvertUserInputToPreferredImperialFormat, bool);
  VN_WRITE_IF_CHANGED(MinImperialFraction, unsigned);
  VN_WRITE_IF_CHANGED(ReduceImperialFractions, bool);
  VN_WRITE_IF_CHANGED(ReduceUserInputImperialFractions, bool);
#undef VN_WRITE_IF_CHANGED
  return j;
}

// The fields other than templates, units and texts, with their JSON keys.
#define VN_DIMENSION_FORMAT_PLAIN_FIELDS(X)       \
  X(MetricAndImperialDecimalUserInput)             \
  X(AutomaticMetricLengthPrefix)                   \
  X(AutomaticMetricAreaPrefix)                     \
  X(AutomaticImperialLengthUnit)                   \
  X(AutomaticImperialAreaUnit)                     \
  X(ThresholdLengthMeter)                          \
  X(ThresholdLengthCentimeter)                     \
  X(NMetricLengthDecimals)                         \
  X(NMetricAreaDecimals)                           \
  X(NImperialLengthDecimals)                       \
  X(NImperialAreaDecimals)                         \
  X(NAngleDegreeDecimals)                          \
  X(NAngleSlopeDecimals)                           \
  X(NAngleRadianDecimals)                          \
  X(TrailingZeros)                                 \
  X(ExtendUserInputWithTrailingZeros)              \
  X(ShortenUserInputToNumberOfDecimalPlaces)       \
  X(AddDisambiguationDotIfNeeded)                  \
  X(ImperialInterleavedUsesTextUnits)              \
  X(AllImperialFormatsAllowedAsUserInput)          \
  X(AutoConvertUserInputToPreferredImperialFormat) \
  X(MinImperialFraction)                           \
  X(ReduceImperialFractions)                       \
  X(ReduceUserInputImperialFractions)

void DimensionFormat::readJson(JsonParser& parser) {
  // Starting from the defaults gives an omitted key its meaning and keeps settings from an earlier
  // use of the object from showing through.
  reset_to_defaults();
  const std::optional<DimensionTemplate> undefined_template(DimensionTemplate::Undefined);
  for (auto [key, field] : {std::pair<const char*, DimensionTemplate*>{"LengthTemplate", &LengthTemplate},
                            {"AreaTemplate", &AreaTemplate},
                            {"AngleTemplate", &AngleTemplate}}) {
    // An absent key must not reach read_enum, which is handed Undefined; skipping it keeps the
    // default template.
    if (parser.has_member(key))
      parser.read_enum(*field, key, false, undefined_template, enum_names::dimension_template());
  }
  for (auto [key, slot] : {std::pair<const char*, Unit*>{"MetricLengthUnit", &MetricLengthUnit},
                           {"ImperialLengthUnit", &ImperialLengthUnit},
                           {"MetricAreaUnit", &MetricAreaUnit},
                           {"ImperialAreaUnit", &ImperialAreaUnit},
                           {"AngleUnit", &AngleUnit}}) {
    if (auto scope = parser.enter_optional(key)) slot->readJson(parser);
  }
  // The current value doubles as the fallback; after the reset it is the default, so an absent key
  // changes nothing. The plain fields below are read the same way.
  parser.read(DecimalSeparatorCharacter, "DecimalSeparatorCharacter", DecimalSeparatorCharacter);
  parser.read(UndefinedValueText, "UndefinedValueText", UndefinedValueText);
  parser.read(InvalidValueText, "InvalidValueText", InvalidValueText);
#define VN_READ_OPTIONAL(field) parser.read(field, #field, field);
  VN_DIMENSION_FORMAT_PLAIN_FIELDS(VN_READ_OPTIONAL)
#undef VN_READ_OPTIONAL
}

VNErrorPtr DimensionFormat::from_json_value(const nlohmann::json& value) {
  // Runs before the type check, so a value that is no object yields the defaults and an error, not
  // the former settings.
  reset_to_defaults();
  JsonParser parser(value, "[root]");
  if (!value.is_object()) {
    parser.add_error(JsonParser::kind_wrong_type);
    return parser.get_error();
  }
  // Templates: a missing key or an empty name keeps the default, an unknown name gives Undefined.
  for (auto [key, field] : {std::pair<const char*, DimensionTemplate*>{"LengthTemplate", &LengthTemplate},
                            {"AreaTemplate", &AreaTemplate},
                            {"AngleTemplate", &AngleTemplate}}) {
    std::string name;
    // The type is checked ahead of the read so that a mistyped template is reported and keeps its
    // default; continue lets the remaining keys still be read.
    if (parser.has_member(key) && !value.at(key).is_string()) {
      parser.add_error(JsonParser::kind_wrong_type, key);
      continue;
    }
    parser.read(name, key, std::string());
    if (!name.empty()) *field = dimension_template_from_name(name);
  }
  for (auto [key, slot] : {std::pair<const char*, Unit*>{"MetricLengthUnit", &MetricLengthUnit},
                           {"ImperialLengthUnit", &ImperialLengthUnit},
                           {"MetricAreaUnit", &MetricAreaUnit},
                           {"ImperialAreaUnit", &ImperialAreaUnit},
                           {"AngleUnit", &AngleUnit}}) {
    if (!parser.has_member(key)) continue;
    // No scope object restores the position here, so each push_member needs the leave_manual
    // below; leaving the loop body between them would have later keys looked up inside this unit.
    parser.push_member(key);
    slot->read_plain_json(parser);
    parser.leave_manual();
  }
  // The texts fall back to these when absent (the plain form's own fallbacks).
  parser.read(DecimalSeparatorCharacter, "DecimalSeparatorCharacter", ".");
  parser.read(UndefinedValueText, "UndefinedValueText", "?");
  parser.read(InvalidValueText, "InvalidValueText", "invalid");
  // Every other key is required; a missing or mistyped one keeps its default.
#define VN_READ_REQUIRED(field) parser.read(field, #field, true, std::optional<decltype(field)>());
  // Use readJson for objects from writeJson: that writer leaves out fields equal to their
  // defaults, and here their absence counts as an error, although the values still come out as the
  // defaults.
  VN_DIMENSION_FORMAT_PLAIN_FIELDS(VN_READ_REQUIRED)
#undef VN_READ_REQUIRED
  return parser.get_error();
}

UnitClass unit_class_of_template(DimensionTemplate t) {
  switch (t) {
    case DimensionTemplate::LengthDecimalMetric:
    case DimensionTemplate::LengthDecimalImperial:
    case DimensionTemplate::LengthImperialFractionalInches:
    case DimensionTemplate::LengthImperialInterleaved: return UnitClass::Length;
    case DimensionTemplate::AreaDecimalMetric:
    case DimensionTemplate::AreaDecimalImperial: return UnitClass::Area;
    case DimensionTemplate::AngleDecimalAny: return UnitClass::Angle;
    default: return UnitClass::Undefined;
  }
}

// Chooses by base unit alone; the metric prefix plays no part. Known units give a decimal
// template, so the way back is not exact: LengthImperialFractionalInches has the unit Inch, and
// Inch gives LengthDecimalImperial.
DimensionTemplate template_of_unit(const Unit& unit) {
  switch (unit.base_unit) {
    case BaseUnit::Meter: return DimensionTemplate::LengthDecimalMetric;
    case BaseUnit::Inch:
    case BaseUnit::Foot:
    case BaseUnit::Yard:
    case BaseUnit::Mile:
    case BaseUnit::Mil: return DimensionTemplate::LengthDecimalImperial;
    case BaseUnit::Meter2:
    case BaseUnit::Ha:
    case BaseUnit::Are: return DimensionTemplate::AreaDecimalMetric;
    case BaseUnit::Mil2:
    case BaseUnit::Cmil:
    case BaseUnit::Inch2:
    case BaseUnit::Foot2:
    case BaseUnit::Yard2:
    case BaseUnit::Mile2:
    case BaseUnit::Acre: return DimensionTemplate::AreaDecimalImperial;
    case BaseUnit::Degrees:
    case BaseUnit::Gradians:
    case BaseUnit::SlopePercent:
    case BaseUnit::Radian: return DimensionTemplate::AngleDecimalAny;
    default: return DimensionTemplate::Undefined;
  }
}

// The three imperial length templates share one area template, as areas have no fractional or
// interleaved form here. Anything that is not a length template, an area template included, gives
// Undefined.
DimensionTemplate area_template_for_length_template(DimensionTemplate t) {
  switch (t) {
    case DimensionTemplate::LengthDecimalMetric: return DimensionTemplate::AreaDecimalMetric;
    case DimensionTemplate::LengthDecimalImperial:
    case DimensionTemplate::LengthImperialFractionalInches:
    case DimensionTemplate::LengthImperialInterleaved: return DimensionTemplate::AreaDecimalImperial;
    default: return DimensionTemplate::Undefined;
  }
}

DimensionTemplate dimension_template_from_name(const std::string& name) {
  // An unknown name becomes Undefined without an error, so a caller that wants to report it has to
  // compare the result.
  return enum_from_string(enum_names::dimension_template(), name, DimensionTemplate::Undefined);
}

std::string dimension_template_name(DimensionTemplate t) {
  return enum_to_string(enum_names::dimension_template(), static_cast<int32_t>(t));
}
