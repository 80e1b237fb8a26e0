#pragma once
// How measured values are shown and how typed values are understood: the
// template of each unit class, units, decimals, automatic units, separators,
// placeholder texts, imperial fractions and input options.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNError.h"
#include "editcore/units/Unit.h"

class JsonParser;
struct DimensionValue;

enum class DimensionTemplate : uint8_t {
  Undefined = 0,
  LengthDecimalMetric = 1,
  LengthDecimalImperial = 2,
  LengthImperialFractionalInches = 3,
  LengthImperialInterleaved = 4,
  AreaDecimalMetric = 5,
  AreaDecimalImperial = 6,
  AngleDecimalAny = 7
};

class DimensionFormat {
 public:
  // The defaults: metric centimetres with 2 decimals, square metres, degrees with 1 decimal.
  DimensionFormat();
  // Sets every field to its default.
  void reset_to_defaults();

  bool operator==(const DimensionFormat& o) const;
  bool operator!=(const DimensionFormat& o) const { return !(*this == o); }

  // The template of a unit class (length, area, angle); Undefined for the others.
  DimensionTemplate get_template(UnitClass unit_class) const;
  // Sets the template of length, area or angle; other classes change nothing.
  void set_template(UnitClass unit_class, DimensionTemplate t);
  // The unit slot of the class's template; the undefined unit for templates without one.
  Unit get_unit(UnitClass unit_class) const;
  // The unit slot of a template; the fractional-inch template gives the inch.
  Unit get_unit_of_template(DimensionTemplate t) const;
  // Stores unit in the slot of the class's template (chosen by the template, not the unit).
  void set_unit_for_class(UnitClass unit_class, const Unit& unit);
  // set_unit_for_class with the unit's own class.
  void set_unit(const Unit& unit);
  // The decimals of the class's template (angles: by the angle unit); 0 when it has none.
  uint8_t get_decimals(UnitClass unit_class) const;
  // Sets the decimals of the class's template; nothing when it has none.
  void set_decimals(UnitClass unit_class, uint8_t decimals);
  // Chooses the unit for v (millimetre/centimetre/metre, inch/foot, cm²/m²,
  // sq in/sq ft, degrees) and stores it; nothing for an undefined v.
  void apply_automatic_unit(const DimensionValue& v);

  // The fields that differ from the defaults, plus the three texts always.
  nlohmann::json writeJson() const;
  // Resets to the defaults, then reads the keys present; wrong types are
  // recorded by the parser and keep the default.
  void readJson(JsonParser& parser);
  // The same from a plain JSON object. Every field whose member is missing or
  // of the wrong type keeps its default; those members are reported in the
  // returned error (empty when all were read). Nothing is thrown.
  VNErrorPtr from_json_value(const nlohmann::json& value);

  // Templates of lengths, areas and angles (angles are formatted with AngleUnit whatever the template).
  DimensionTemplate LengthTemplate;
  DimensionTemplate AreaTemplate;
  DimensionTemplate AngleTemplate;
  // Units of the decimal templates 1, 2, 5, 6 and 7.
  Unit MetricLengthUnit;
  Unit ImperialLengthUnit;
  Unit MetricAreaUnit;
  Unit ImperialAreaUnit;
  Unit AngleUnit;
  bool MetricAndImperialDecimalUserInput;  // typed-input option, stored only
  std::string DecimalSeparatorCharacter;  // replaces the "." of shown numbers
  std::string UndefinedValueText;         // label text of a value not known
  std::string InvalidValueText;           // text of a value that cannot be shown
  // Automatic unit choice by size (the two area flags are stored but not consulted).
  bool AutomaticMetricLengthPrefix;
  bool AutomaticMetricAreaPrefix;
  bool AutomaticImperialLengthUnit;
  bool AutomaticImperialAreaUnit;
  float ThresholdLengthMeter;       // centimetres
  float ThresholdLengthCentimeter;  // millimetres
  // Decimals of the decimal templates and of the angle units.
  uint8_t NMetricLengthDecimals;
  uint8_t NMetricAreaDecimals;
  uint8_t NImperialLengthDecimals;
  uint8_t NImperialAreaDecimals;
  uint8_t NAngleDegreeDecimals;
  uint8_t NAngleSlopeDecimals;
  uint8_t NAngleRadianDecimals;
  bool TrailingZeros;  // keep trailing zeros of decimals
  // Typed-input options, stored with the format.
  bool ExtendUserInputWithTrailingZeros;
  bool ShortenUserInputToNumberOfDecimalPlaces;
  bool AddDisambiguationDotIfNeeded;      // "6." in labels, since 6 and 9 read alike upside down
  bool ImperialInterleavedUsesTextUnits;  // " ft"/" in" instead of "'" and '"'
  bool AllImperialFormatsAllowedAsUserInput;
  bool AutoConvertUserInputToPreferredImperialFormat;
  uint16_t MinImperialFraction;  // stored as read; formatting treats 0 as 1
  bool ReduceImperialFractions;  // 8/16 shows as 1/2
  bool ReduceUserInputImperialFractions;

 private:
  Unit* unit_slot(DimensionTemplate t);
  uint8_t* decimals_slot(UnitClass unit_class);
};

// The class a template formats: length (1-4), area (5, 6), angle (7), else undefined.
UnitClass unit_class_of_template(DimensionTemplate t);
// The template slot of a base unit: meter 1, imperial lengths 2, metric areas 5, other areas 6, angles 7.
DimensionTemplate template_of_unit(const Unit& unit);
// The area template that goes with a length template: 1 -> 5; 2, 3, 4 -> 6; else undefined.
DimensionTemplate area_template_for_length_template(DimensionTemplate t);
// The template named by name; Undefined when the name is not in the table.
DimensionTemplate dimension_template_from_name(const std::string& name);
// The template's name, "" for a value outside the table.
std::string dimension_template_name(DimensionTemplate t);
