#pragma once
// A measured number in the base unit of its class.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editcore/units/Unit.h"

class JsonParser;

struct DimensionValue {
  UnitClass unit_class = UnitClass::Undefined;
  double value = 0;         // millimetres, square millimetres or degrees
  bool undefined = true;    // no value known; value is meaningless
  bool illegal = false;     // a typed text did not convert
  double error_radius = 0;  // uncertainty in base units; 0 when none

  DimensionValue() = default;

  // Same class and both undefined.
  static bool both_undefined(const DimensionValue& a, const DimensionValue& b);
  // a >= b: false for different classes or an illegal side, true when both are
  // undefined, else the stored values compared (false with NaN).
  static bool not_less_than(const DimensionValue& a, const DimensionValue& b);
  // A copy with value and error radius multiplied by factor.
  static DimensionValue scaled(const DimensionValue& v, double factor);
  // Multiplies the value (not the error radius).
  void multiply_by(double factor) { value *= factor; }
  // Divides the value (not the error radius).
  void divide_by(double factor) { value /= factor; }

  // {"unit-class", "value" or "special-value", "undefined"/"illegal" when set, "error-radius" when not 0}.
  nlohmann::json writeJson() const;
  // Reads the object the parser stands on; version 1 also accepts "unitClass".
  void readJson(JsonParser& parser, int core_version);
  // "unitClass:<n> value:<v> undefined:<0|1>".
  std::string debug_string() const;
};
