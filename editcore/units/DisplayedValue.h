#pragma once
// A measured value as text: a decimal number with its unit, or an internal
// imperial text ("5f3 1/2i", always in inches).

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editcore/units/DimensionValue.h"
#include "editcore/units/ImperialParts.h"
#include "editcore/units/Unit.h"

class DimensionFormat;
class JsonParser;

enum class DisplayedValueStyle : uint8_t { Undefined = 0, Decimal = 1, ImperialInterleaved = 2 };

class DisplayedValue {
 public:
  // A closed range of values in base units; empty while low > high.
  struct SameTextRange {
    double low = 1;
    double high = 0;
    bool contains(double value) const { return low <= value && value <= high; }
  };

  UnitClass unit_class = UnitClass::Undefined;
  DisplayedValueStyle string_format = DisplayedValueStyle::Undefined;
  std::string text;  // decimal: "." as point; imperial: internal text
  Unit unit;         // unit of a decimal text; imperial texts imply inches

  // Same class, string format and text; for a decimal text also the same
  // base unit and, for a unit that takes one, the same metric prefix.
  bool operator==(const DisplayedValue& o) const;
  bool operator!=(const DisplayedValue& o) const { return !(*this == o); }

  // Text x with six decimals ("%f" in the C locale), the unit, decimal.
  void set_number_text(const Unit& u, double x);
  // The decimal number at the start of the text.
  double number_value() const;
  // The text, or "" when the string format is undefined.
  std::string text_if_set() const;
  // No text and the undefined unit; the class stays.
  void clear();
  // Stores a typed decimal text: 0 on success; "" makes the format undefined
  // (0); a text that does not scan to its end returns 2 and changes nothing.
  int set_decimal_text(const std::string& t, const Unit& u);
  // Stores an internal imperial text.
  void set_imperial_text(const std::string& t);

  // Formats v (base units) as f says: unit, decimals, fractions, feet and
  // inches. Values that cannot be shown (failed conversion, NaN, infinity,
  // lengths beyond the feet-and-inches range) give f's invalid-value text.
  void set_from_value(const DimensionValue& v, const DimensionFormat& f);
  // A closed range of values (base units) around v that set_from_value is
  // certain to show under f with the text and unit it gives v; empty when
  // none is known (values that are not positive decimal numbers, the slope
  // unit). Smaller than the whole range of that text.
  static SameTextRange same_text_range(const DimensionValue& v, const DimensionFormat& f);
  // The text back in base units. Texts that do not convert (undefined unit,
  // numbers too long for the integer fields, non-finite results) give an
  // undefined value with illegal set.
  DimensionValue to_value() const;

  // The number alone: "?" when undefined, the display form of imperial
  // texts, else the decimal text with f's separator (when asked) and the
  // disambiguation dot (when allowed and f asks for it).
  std::string number_to_string(const DimensionFormat& f, bool apply_separator, bool allow_dot) const;
  // Display form of the internal imperial text: "'" / '"' or " ft" / " in".
  std::string imperial_text(const DimensionFormat& f) const;
  // Number and unit text symbol ("12.50 cm", "45.0°").
  std::string to_string(const DimensionFormat& f) const;
  // Appends to_string's text to out.
  void append_to(std::string& out, const DimensionFormat& f) const;
  // Label text: the number alone, degrees with "°".
  std::string to_label_string(const DimensionFormat& f, bool apply_separator) const;
  // number_to_string with the separator when a text is set, else "".
  std::string number_string_or_empty(const DimensionFormat& f) const;

  // Writes the internal imperial text of p and makes the format imperial.
  void set_interleaved_imperial(const ImperialParts& p);
  // The internal imperial text cut into its parts.
  ImperialTextParts split_imperial_text() const;
  // The parts as numbers; all zeros when a part does not fit 32 bits.
  ImperialParts parse_imperial() const;
  // The same; false (out untouched) when a part does not fit 32 bits.
  bool parse_imperial(ImperialParts& out) const;

  // {"unit-class", "string-format", "string", "unit"}.
  nlohmann::json writeJson() const;
  // Reads the object the parser stands on; version 1 also accepts "unitClass" and "type".
  void readJson(JsonParser& parser, int core_version);
  // "unitClass: <n> stringFormat: <n> mString: <text> mUnitBox:(<unit>)".
  std::string debug_string() const;

 private:
  // Appends the decimal text as number_to_string gives it.
  void append_number(std::string& out, const DimensionFormat& f, bool apply_separator, bool allow_dot) const;
  // set_from_value for the two imperial length templates.
  void set_imperial_from_value(const DimensionValue& v, const DimensionFormat& f);
};
