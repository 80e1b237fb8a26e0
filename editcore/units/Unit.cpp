/*
 * Converts lengths, areas and angles between a display unit and the base units, names units for
 * labels, and stores them as JSON. Nearly every function starts by fetching a row of one constant
 * table through unit_descriptor. Rows with a non-zero factor convert by a single multiplication or
 * division, while rows with factor 0 go through a formula chosen by row id. The metric prefix
 * enters only the meter formulas, their names and their JSON. JSON holds the row's identifier text
 * rather than its number, and unit_id_from_identifier maps that text back to an id.
 */
#include "editcore/units/Unit.h"

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"
#include "base/i18n/TranslationPool.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Factors are the exact doubles the stored values were computed with; the
// foot is 12 * 25.4 in double precision, one ulp below the double nearest 304.8.
const UnitDescriptor kUnitTable[BaseUnit::Count] = {
    {0, 0, false, "", false, "", "", "undefined", UnitClass::Undefined, 0},
    {1, 0, true, "m", true, "m", "meter", "meter", UnitClass::Length, kUnitFlagMetric | kUnitFlagMetricPrefix},
    {2, 25.4, false, "''", true, "in", "inch", "inch", UnitClass::Length, kUnitFlagImperial},
    {3, 304.79999999999995, false, "'", true, "ft", "foot", "foot", UnitClass::Length, kUnitFlagImperial},
    {4, 914.4, true, "yd", true, "yd", "yard", "yard", UnitClass::Length, kUnitFlagImperial},
    {5, 1609344, true, "mi", true, "mi", "mile", "mile", UnitClass::Length, kUnitFlagImperial},
    {6, 0.0254, true, "mil", true, "mil", "mil", "mil", UnitClass::Length, kUnitFlagImperial},
    {7, 0, true, "m\u00b2", true, "m\u00b2", "meter\u00b2", "meter2", UnitClass::Area,
     kUnitFlagMetric | kUnitFlagMetricPrefix},
    {8, 0.0006451599999999999, true, "mil\u00b2", true, "mil\u00b2", "square mil", "mil2", UnitClass::Area, 0},
    {9, 0.0005067074790974977, true, "cmil", true, "cmil", "circular mil", "cmil", UnitClass::Area, 0},
    {10, 645.16, true, "sq in", true, "sq in", "square inch", "inch2", UnitClass::Area, kUnitFlagImperial},
    {11, 92903.04, true, "sq ft", true, "sq ft", "square foot", "foot2", UnitClass::Area, kUnitFlagImperial},
    {12, 836127.3599999999, true, "sq yd", true, "sq yd", "square yard", "yard2", UnitClass::Area,
     kUnitFlagImperial},
    {13, 2589988110335.9995, true, "sq mi", true, "sq mi", "square mile", "mile2", UnitClass::Area,
     kUnitFlagImperial},
    {14, 4046856422.3999996, true, "acre", true, "acre", "acre", "acre", UnitClass::Area, kUnitFlagImperial},
    {15, 10000000000, true, "ha", true, "ha", "hectare", "ha", UnitClass::Area, kUnitFlagMetric},
    {16, 100000000, true, "a", true, "a", "Ar", "are", UnitClass::Area, kUnitFlagMetric},
    {17, 1, false, "\u00b0", false, "\u00b0", "degrees", "degrees", UnitClass::Angle, 0},
    {18, 0.9, false, "\u1d4d", false, "\u1d4d", "gradians", "gradians", UnitClass::Angle, 0},
    {19, 0, false, "%", false, "%", "slope %", "slope-percent", UnitClass::Angle, 0},
    {20, 57.29577951308232, true, "rad", true, "rad", "radian", "radian", UnitClass::Angle, 0},
};

// 10^prefix for every prefix a unit can hold, as std::pow gives it: the
// value of every dragged length label is converted at every pointer move.
const std::array<double, 256>& powers_of_ten() {
  // Filled once, on the first call, and read-only afterwards; the language makes this
  // initialization thread-safe.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    // Index i holds 10^(i - 128), so entry 128 is 1 and entry 125 is 0.001.
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = std::pow(10.0, i - 128);
    return t;
  }();
  return table;
}

// The prefix is promoted to int before 128 is added, so -128 gives index 0 and 127 gives 255.
// Every int8_t value therefore lands inside the table and no range check is needed.
double power_of_ten(int8_t prefix) { return powers_of_ten()[static_cast<size_t>(prefix + 128)]; }

// Millimetres per prefixed metre: the power first, then times 1000.
double prefixed_meter(int8_t prefix) { return power_of_ten(prefix) * 1000; }

}  // namespace

const UnitDescriptor& unit_descriptor(int32_t base_unit) {
  if (base_unit < 0 || base_unit >= BaseUnit::Count) return kUnitTable[0];
  // The id is used as the array position, so row n must carry id n; inserting or reordering rows
  // without renumbering would convert with the wrong factor.
  return kUnitTable[base_unit];
}

bool Unit::takes_metric_prefix() const { return (unit_descriptor(base_unit).flags & kUnitFlagMetricPrefix) != 0; }

bool Unit::is_imperial() const { return (unit_descriptor(base_unit).flags & kUnitFlagImperial) != 0; }

// The order of the multiplications decides the last bit of stored values.
bool Unit::to_base_unit(double x, double& out) const {
  const UnitDescriptor& d = unit_descriptor(base_unit);
  // Factor 0 marks a row without a constant factor and must not be multiplied with. Two inches
  // take this branch: 25.4 * 2 = 50.8 mm.
  if (d.factor != 0) {
    out = d.factor * x;
    return true;
  }
  switch (d.id) {
    case BaseUnit::Meter2: {
      // The prefix scales the length before it is squared: for prefix -2 one side is 0.01 * 1000 =
      // 10 mm, so one unit of area is 100 square millimetres, not 10.
      double m = prefixed_meter(metric_prefix);
      out = (m * m) * x;
      return true;
    }
    case BaseUnit::SlopePercent:
      // A slope of 100 % is atan2(1, 1), which is 45 degrees. Steeper slopes approach 90 degrees
      // without passing it.
      out = std::atan2(x / 100, 1) * 180 / kPi;
      return true;
    case BaseUnit::Meter:
      // Grouped differently from prefixed_meter: the power is multiplied by x first and by 1000
      // last. Calling the helper here could change the last bit of a result.
      out = (power_of_ten(metric_prefix) * x) * 1000;
      return true;
    default:
      return false;
  }
}

bool Unit::from_base_unit(double x, double& out) const {
  const UnitDescriptor& d = unit_descriptor(base_unit);
  if (d.factor != 0) {
    out = x / d.factor;
    return true;
  }
  switch (d.id) {
    case BaseUnit::Meter2: {
      double m = prefixed_meter(metric_prefix);
      out = x / (m * m);
      return true;
    }
    case BaseUnit::SlopePercent:
      // The tangent has its pole at 90 degrees and changes sign beyond it; 135 degrees would
      // otherwise come out as a slope of about -100 %.
      if (x >= 90 || x <= -90) return false;
      out = std::tan(x * kPi / 180) * 100;
      return true;
    case BaseUnit::Meter:
      // Divides by the millimetres in one prefixed meter: 50 mm with prefix -2 is 50 / 10 = 5.
      out = x / prefixed_meter(metric_prefix);
      return true;
    default:
      return false;
  }
}

std::string Unit::get_name(UnitNameStyle style) const {
  std::string name;
  append_name(name, style);
  return name;
}

void Unit::append_name(std::string& out, UnitNameStyle style) const {
  const UnitDescriptor& d = unit_descriptor(base_unit);
  // Handled before the styles because this row's symbols are empty, so the symbol styles would
  // otherwise append nothing.
  if (d.id == BaseUnit::Undefined) {
    out += "undefined";
    return;
  }
  if (takes_metric_prefix()) out += metric_prefix_symbol(metric_prefix);
  switch (style) {
    case UnitNameStyle_Symbol:
      out += d.symbol;
      break;
    case UnitNameStyle_TextSymbol:
      out += d.text_symbol;
      break;
    case UnitNameStyle_Name:
      out += d.name;
      break;
    case UnitNameStyle_TranslatedName:
      // The key is built from the identifier, not the English name: a square inch looks up
      // "unit:translated-name:inch2". Changing an identifier thus affects both translations and
      // stored JSON.
      out += translate(std::string("unit:translated-name:") + d.identifier);
      break;
    default:
      break;
  }
}

nlohmann::json Unit::writeJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["base-unit"] = unit_descriptor(base_unit).identifier;
  // A prefix held by any other unit is dropped. An inch with prefix 3 reads back with prefix 0,
  // and operator== treats the two as different.
  if (takes_metric_prefix()) j["metric-prefix"] = static_cast<int>(metric_prefix);
  return j;
}

std::string Unit::to_json_string() const { return writeJson().dump(); }

void Unit::readJson(JsonParser& parser) {
  std::string identifier;
  // An identifier that is read but matches no row sets the unit to Undefined; it does not keep the
  // previous one.
  if (parser.has_member("base-unit") && parser.read(identifier, "base-unit"))
    base_unit = unit_id_from_identifier(identifier);
  int32_t prefix = 0;
  parser.read(prefix, "metric-prefix", int32_t(0));
  metric_prefix = static_cast<int8_t>(prefix);
}

VNErrorPtr Unit::from_json_string(const std::string& text) {
  JsonParser parser(text);
  // A text that does not parse, or is no object, leaves the unit as it was.
  if (parser.depth() == 0) return parser.get_error();
  if (!parser.current_node().is_object()) {
    parser.add_error(JsonParser::kind_wrong_type);
    return parser.get_error();
  }
  readJson(parser);
  // By now readJson has assigned the prefix and perhaps the base unit, so an error returned here
  // does not mean the unit is unchanged.
  return parser.get_error();
}

void Unit::read_plain_json(JsonParser& parser) {
  if (!parser.current_node().is_object()) {
    parser.add_error(JsonParser::kind_wrong_type);
    return;
  }
  std::string identifier;
  parser.read(identifier, "base-unit", std::string());
  // An empty identifier stands for a missing one and keeps the current base unit, whereas unknown
  // text still resets it to Undefined.
  if (!identifier.empty()) base_unit = unit_id_from_identifier(identifier);
  int32_t prefix = 0;
  parser.read(prefix, "metric-prefix", int32_t(0));
  metric_prefix = static_cast<int8_t>(prefix);
}

VNErrorPtr Unit::from_json_value(const nlohmann::json& value) {
  JsonParser parser(value, "[root]");
  read_plain_json(parser);
  return parser.get_error();
}

std::string Unit::debug_string() const {
  return "baseunit:" + std::to_string(base_unit) + " metricprefix:" + std::to_string(static_cast<int>(metric_prefix));
}

UnitClass unit_class_of_unit(const Unit& unit) { return unit_descriptor(unit.base_unit).unit_class; }

std::string metric_prefix_symbol(int8_t power) {
  // Beyond -3 to 3 only multiples of three up to 24 either way have a symbol, so 4 or -5 falls to
  // the default.
  switch (power) {
    case 24: return "Y";
    case 21: return "Z";
    case 18: return "E";
    case 15: return "P";
    case 12: return "T";
    case 9: return "G";
    case 6: return "M";
    case 3: return "k";
    case 2: return "h";
    case 1: return "da";
    case 0: return "";
    case -1: return "d";
    case -2: return "c";
    case -3: return "m";
    case -6: return "\u00b5";
    case -9: return "n";
    case -12: return "p";
    case -15: return "f";
    case -18: return "a";
    case -21: return "z";
    case -24: return "y";
    default: return kUnknownPrefixText;
  }
}

std::string unit_symbol_separator(const Unit& unit, UnitNameStyle style) {
  const UnitDescriptor& d = unit_descriptor(unit.base_unit);
  switch (style) {
    case UnitNameStyle_Symbol:
      // The two symbol styles can differ for one unit: a foot gives 5' without a blank but "5 ft"
      // with one.
      return d.blank_before_symbol ? " " : "";
    case UnitNameStyle_TextSymbol:
      return d.blank_before_text_symbol ? " " : "";
    default:
      return " ";
  }
}

int32_t unit_id_from_identifier(const std::string& text) {
  for (const UnitDescriptor& d : kUnitTable) {
    // The comparison is case-sensitive. Skipping the undefined row loses nothing, since the text
    // "undefined" reaches the final return and gives the same id.
    if (d.id != BaseUnit::Undefined && text == d.identifier) return d.id;
  }
  return BaseUnit::Undefined;
}
