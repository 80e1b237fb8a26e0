/*
 * Builds display formats for tool readings and parses the numbers in tool texts. Each format
 * builder starts from a default DimensionFormat and sets just the fields its display needs, the
 * decimal ones through one shared helper. The readers keep no state and report a bad text in their
 * result, as zero digits, false or -1, which the caller must check before using a value.
 */
#include "bluetooth/protocols/ToolReadings.h"

#include <algorithm>
#include <cmath>

#include "editcore/units/Unit.h"

namespace tool_readings {

namespace {

// The default format with one decimal template, its unit and its decimals.
DimensionFormat tool_decimal_format(DimensionTemplate DimensionFormat::*template_member, DimensionTemplate t,
                                    Unit DimensionFormat::*unit_member, int32_t base_unit,
                                    uint8_t DimensionFormat::*decimals_member, uint8_t decimals) {
  // Pointers to members name the fields to fill, so length, area and angle formats share this
  // code; the caller must pass a template, unit and decimals field of the same kind.
  DimensionFormat f;
  f.*template_member = t;
  f.*unit_member = Unit(base_unit);
  f.*decimals_member = decimals;
  return f;
}

}  // namespace

DimensionFormat metres(uint8_t decimals) {
  return tool_decimal_format(&DimensionFormat::LengthTemplate, DimensionTemplate::LengthDecimalMetric,
                             &DimensionFormat::MetricLengthUnit, BaseUnit::Meter, &DimensionFormat::NMetricLengthDecimals,
                             decimals);
}

DimensionFormat centimetres(uint8_t decimals) {
  // Only the unit differs from metres, so the template and the decimals set there stay in force.
  DimensionFormat f = metres(decimals);
  f.MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::Centi);
  return f;
}

DimensionFormat millimetres(uint8_t decimals) {
  DimensionFormat f = metres(decimals);
  f.MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::Milli);
  return f;
}

DimensionFormat feet(uint8_t decimals) {
  return tool_decimal_format(&DimensionFormat::LengthTemplate, DimensionTemplate::LengthDecimalImperial,
                             &DimensionFormat::ImperialLengthUnit, BaseUnit::Foot,
                             &DimensionFormat::NImperialLengthDecimals, decimals);
}

DimensionFormat inches(uint8_t decimals) {
  return tool_decimal_format(&DimensionFormat::LengthTemplate, DimensionTemplate::LengthDecimalImperial,
                             &DimensionFormat::ImperialLengthUnit, BaseUnit::Inch,
                             &DimensionFormat::NImperialLengthDecimals, decimals);
}

DimensionFormat square_metres(uint8_t decimals) {
  return tool_decimal_format(&DimensionFormat::AreaTemplate, DimensionTemplate::AreaDecimalMetric,
                             &DimensionFormat::MetricAreaUnit, BaseUnit::Meter2, &DimensionFormat::NMetricAreaDecimals,
                             decimals);
}

DimensionFormat square_feet(uint8_t decimals) {
  return tool_decimal_format(&DimensionFormat::AreaTemplate, DimensionTemplate::AreaDecimalImperial,
                             &DimensionFormat::ImperialAreaUnit, BaseUnit::Foot2, &DimensionFormat::NImperialAreaDecimals,
                             decimals);
}

DimensionFormat square_inches(uint8_t decimals) {
  return tool_decimal_format(&DimensionFormat::AreaTemplate, DimensionTemplate::AreaDecimalImperial,
                             &DimensionFormat::ImperialAreaUnit, BaseUnit::Inch2, &DimensionFormat::NImperialAreaDecimals,
                             decimals);
}

DimensionFormat degrees(uint8_t decimals) {
  return tool_decimal_format(&DimensionFormat::AngleTemplate, DimensionTemplate::AngleDecimalAny,
                             &DimensionFormat::AngleUnit, BaseUnit::Degrees, &DimensionFormat::NAngleDegreeDecimals,
                             decimals);
}

DimensionFormat feet_and_inches(uint16_t fraction) {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  // With 0 both fraction fields keep the defaults of DimensionFormat.
  if (fraction > 0) {
    f.MinImperialFraction = fraction;
    f.ReduceImperialFractions = true;
  }
  return f;
}

DimensionFormat fractional_inches(uint16_t fraction) {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches;
  f.ImperialLengthUnit = Unit(BaseUnit::Inch);
  f.MinImperialFraction = fraction;
  f.ReduceImperialFractions = true;
  return f;
}

namespace {
bool tool_is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// The sum is a double, so long runs of digits lose precision instead of wrapping round. Past the
// range of double the result is 0 with digits 0, though end still lies behind the run.
Decimal read_integer(const std::string& text, size_t from) {
  Decimal d;
  size_t i = from;
  for (; i < text.size() && tool_is_digit(text[i]); ++i, ++d.digits) d.value = d.value * 10 + (text[i] - '0');
  d.end = i;
  if (!std::isfinite(d.value)) {
    d.value = 0;
    d.digits = 0;
  }
  return d;
}

// For "12.50" the mantissa is 1250 with 2 fraction digits, which gives 12.5 with digits 4 and end
// 5. A text such as "5." sets has_point without fraction digits, and a lone "." differs from a
// zero by its digits of 0.
Decimal read_decimal(const std::string& text, size_t from) {
  // All digits go into one mantissa that is divided once: 1.234 then reads
  // as the nearest double to 1.234, not as a sum of rounded steps.
  Decimal d;
  double mantissa = 0;
  size_t i = from;
  for (; i < text.size() && tool_is_digit(text[i]); ++i, ++d.digits) mantissa = mantissa * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    d.has_point = true;
    for (++i; i < text.size() && tool_is_digit(text[i]); ++i, ++d.digits, ++d.fraction_digits)
      mantissa = mantissa * 10 + (text[i] - '0');
  }
  d.value = mantissa / std::pow(10.0, d.fraction_digits);
  d.end = i;
  // Hundreds of digits overflow: that is no number a tool shows.
  if (!std::isfinite(d.value)) {
    d.value = 0;
    d.digits = 0;
  }
  return d;
}

bool begins_with_number(const char* text) {
  const char* p = text;
  if (*p == '-') ++p;
  if (tool_is_digit(*p)) return true;
  // Reading p[1] stays inside the text, since *p is not the terminator here.
  return (*p == '.' || *p == ',') && tool_is_digit(p[1]);
}

int32_t read_digits(const std::string& text, size_t from, size_t count) {
  // from is compared with the size before the subtraction, which would otherwise wrap round as
  // unsigned. Nine digits give at most 999999999, which fits int32_t.
  if (count == 0 || count > 9 || from > text.size() || text.size() - from < count) return -1;
  int32_t value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (!tool_is_digit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Clamping comes before the cast: 12 becomes 9, and -1 becomes 0 instead of 255.
uint8_t display_decimals(int fraction_digits) { return uint8_t(std::clamp(fraction_digits, 0, 9)); }

}  // namespace tool_readings
