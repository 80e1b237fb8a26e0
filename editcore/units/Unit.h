#pragma once
// Unit classes and units. Values are held in base units (millimetres, square
// millimetres, degrees); a unit only matters when a value is shown, typed or
// stored as text.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNError.h"

class JsonParser;

// The kind of a quantity. 1 is a plain number without a unit.
enum class UnitClass : uint8_t { Undefined = 0, Number = 1, Length = 2, Area = 3, Volume = 4, Angle = 5 };

// Row ids of the unit table.
namespace BaseUnit {
enum : int32_t {
  Undefined = 0,
  Meter = 1,
  Inch = 2,
  Foot = 3,
  Yard = 4,
  Mile = 5,
  Mil = 6,
  Meter2 = 7,
  Mil2 = 8,
  Cmil = 9,
  Inch2 = 10,
  Foot2 = 11,
  Yard2 = 12,
  Mile2 = 13,
  Acre = 14,
  Ha = 15,
  Are = 16,
  Degrees = 17,
  Gradians = 18,
  SlopePercent = 19,
  Radian = 20,
  Count = 21
};
}  // namespace BaseUnit

// Powers of ten of the metric prefixes the system uses.
namespace MetricPrefix {
enum : int8_t { None = 0, Kilo = 3, Centi = -2, Milli = -3, Micro = -6, Nano = -9 };
}

// How a unit is named: 0 symbol ("''"), 1 text symbol ("in"), 2 English name, 3 translated name.
enum UnitNameStyle : int { UnitNameStyle_Symbol = 0, UnitNameStyle_TextSymbol = 1, UnitNameStyle_Name = 2,
                           UnitNameStyle_TranslatedName = 3 };

// One row of the unit table.
struct UnitDescriptor {
  int32_t id;
  double factor;  // base units per unit; 0 for formula units and the undefined unit
  bool blank_before_symbol;
  const char* symbol;
  bool blank_before_text_symbol;
  const char* text_symbol;
  const char* name;
  const char* identifier;  // stored in JSON, part of the translation key
  UnitClass unit_class;
  uint8_t flags;  // kUnitFlag*
};

constexpr uint8_t kUnitFlagMetric = 1;
constexpr uint8_t kUnitFlagImperial = 2;
constexpr uint8_t kUnitFlagMetricPrefix = 4;

// The row of a base unit id; ids outside the table give the undefined row.
const UnitDescriptor& unit_descriptor(int32_t base_unit);

// A unit: a row of the unit table and a power-of-ten prefix, which counts only
// for units that take one (meter, meter2).
struct Unit {
  int32_t base_unit = BaseUnit::Undefined;
  int8_t metric_prefix = 0;

  Unit() = default;
  explicit Unit(int32_t base, int8_t prefix = 0) : base_unit(base), metric_prefix(prefix) {}

  bool operator==(const Unit& o) const { return base_unit == o.base_unit && metric_prefix == o.metric_prefix; }
  bool operator!=(const Unit& o) const { return !(*this == o); }

  // True for meter and meter2.
  bool takes_metric_prefix() const;
  // True for the imperial units.
  bool is_imperial() const;
  // x in this unit -> out in base units; false (out untouched) for the undefined unit.
  bool to_base_unit(double x, double& out) const;
  // x in base units -> out in this unit; false (out untouched) for the undefined
  // unit and for slopes of 90 degrees or more either way.
  bool from_base_unit(double x, double& out) const;
  // The unit's name in a style, with its prefix symbol in front; "undefined" for the undefined unit.
  std::string get_name(UnitNameStyle style) const;
  // Appends get_name's text to out: every label text of a dragged element asks for it.
  void append_name(std::string& out, UnitNameStyle style) const;

  // {"base-unit": identifier} plus "metric-prefix" for units that take one.
  nlohmann::json writeJson() const;
  // Reads "base-unit" (kept when absent) and "metric-prefix" (0 when absent) from the current object.
  void readJson(JsonParser& parser);
  // The JSON object as compact text (the settings store form).
  std::string to_json_string() const;
  // Reads the compact text form; the parser's problems, empty on success. A
  // text that does not parse or is no object is a problem and changes nothing.
  VNErrorPtr from_json_string(const std::string& text);
  // Reads a plain JSON object. A value that is not an object, or members of
  // the wrong type, leave the affected fields as the defaults and are
  // reported in the returned error; nothing is thrown.
  VNErrorPtr from_json_value(const nlohmann::json& value);
  // The plain-object reading of from_json_value on the node the parser stands
  // on; problems are recorded in the parser.
  void read_plain_json(JsonParser& parser);
  // "baseunit:<id> metricprefix:<power>".
  std::string debug_string() const;
};

// The class of the unit's row.
UnitClass unit_class_of_unit(const Unit& unit);
// The symbol of a metric prefix power: "" for 0, "ERR_UNKNOWN" for a power without one.
std::string metric_prefix_symbol(int8_t power);
// What goes between a number and the unit's name in a style: " " or "".
std::string unit_symbol_separator(const Unit& unit, UnitNameStyle style);
// The id whose identifier equals text exactly; 0 when none does.
int32_t unit_id_from_identifier(const std::string& text);
