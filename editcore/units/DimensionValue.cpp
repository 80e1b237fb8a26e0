/*
 * Compares and scales measured values and carries them to and from JSON. The stored form splits
 * the number over two keys: finite values go under "value", infinities and NaN under
 * "special-value", and the reader looks for the second key first. Flags and the error radius are
 * written only when they are set or not zero, so the reader has to take their absence as false and
 * 0.
 */
#include "editcore/units/DimensionValue.h"

#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"

bool DimensionValue::both_undefined(const DimensionValue& a, const DimensionValue& b) {
  return a.unit_class == b.unit_class && a.undefined && b.undefined;
}

bool DimensionValue::not_less_than(const DimensionValue& a, const DimensionValue& b) {
  if (a.unit_class != b.unit_class) return false;
  // Tested before the illegal flags, so two values that are both undefined and illegal, as a
  // failed DisplayedValue::to_value gives, still count as not less.
  if (a.undefined && b.undefined) return true;
  if (a.illegal || b.illegal) return false;
  return a.value >= b.value;
}

DimensionValue DimensionValue::scaled(const DimensionValue& v, double factor) {
  DimensionValue r = v;
  r.value *= factor;
  r.error_radius *= factor;
  return r;
}

nlohmann::json DimensionValue::writeJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["unit-class"] = enum_to_string(enum_names::unit_class(), static_cast<uint8_t>(unit_class));
  // The stored form has no sign for infinity; readers give +inf back.
  if (std::isinf(value))
    j["special-value"] = "inf";
  else if (std::isnan(value))
    j["special-value"] = "nan";
  else
    j["value"] = value;
  if (undefined) j["undefined"] = true;
  if (illegal) j["illegal"] = true;
  if (error_radius != 0) j["error-radius"] = error_radius;
  return j;
}

void DimensionValue::readJson(JsonParser& parser, int core_version) {
  // When an object of the older version holds both spellings, the old key wins.
  const char* class_key = core_version == kOlderFormatVersion && parser.has_member("unitClass") ? "unitClass"
                                                                                                : "unit-class";
  unit_class = UnitClass::Undefined;
  if (parser.has_member(class_key))
    parser.read_enum(unit_class, class_key, false, std::optional<UnitClass>(UnitClass::Undefined),
                     enum_names::unit_class());
  if (parser.has_member("special-value")) {
    std::string special;
    parser.read(special, "special-value");
    if (special == "inf") {
      value = std::numeric_limits<double>::infinity();
    } else if (special == "nan") {
      value = std::numeric_limits<double>::quiet_NaN();
    } else {
      value = 0;
      // An unknown word is logged and read as 0; the remaining fields are still read.
      crash_log_message("unknown Dimension special-value: " + special, parser.report_context());
    }
  } else {
    value = 0;
    parser.read(value, "value", 0.0);
  }
  // A fresh DimensionValue starts out undefined, so without this reset a stored known value, which
  // carries no flag, could come back as unknown.
  undefined = false;
  illegal = false;
  error_radius = 0;
  parser.read(undefined, "undefined", false);
  parser.read(illegal, "illegal", false);
  parser.read(error_radius, "error-radius", 0.0);
}

std::string DimensionValue::debug_string() const {
  std::ostringstream s;
  // Keeps "." as the decimal point whatever the global locale is.
  s.imbue(std::locale::classic());
  s << "unitClass:" << static_cast<int>(unit_class) << " value:" << value << " undefined:" << (undefined ? 1 : 0);
  return s.str();
}
