/*
 * Turns numbers in base units into text and back. set_from_value picks the unit and decimals from
 * the format, or builds the internal imperial text through ImperialParts; to_value reverses this
 * by parsing the text. The string format decides how text is to be read and whether the unit
 * counts, so the three fields have to change together. The display methods work from the stored
 * text alone and never recompute the number, so what they show has the precision chosen when the
 * text was made.
 */
#include "editcore/units/DisplayedValue.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"
#include "base/core/StringUtils.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/NumberFormatting.h"

namespace {

// Base-10 integer of a text part: leading white space, optional sign, digits,
// the rest ignored; an empty part (or one without digits) is 0. False when
// the number does not fit 32 bits, so that overlong digit runs in stored or
// typed texts never wrap or throw.
bool parse_int_part(const std::string& s, int32_t& out) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  // The limit is checked after each digit, so v never exceeds ten times INT32_MAX plus 9 and
  // cannot overflow 64 bits. The check is on the magnitude, before the sign: "-2147483648" is
  // refused too, INT32_MIN never comes out, and parse_imperial can negate any result.
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > INT32_MAX) return false;
  }
  out = static_cast<int32_t>(negative ? -v : v);
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text reads differently upside down ("6" against "9").
bool reads_differently_upside_down(const std::string& t) {
  const std::size_t n = t.size();
  // Compares each character, turned over, with its mirror position. "69" turns into itself and
  // gives false; "86" turns into "98" and gives true. The loop includes index n / 2 so that the
  // middle character of an odd length meets itself: the 6 in "868" is found there. The second
  // condition covers the empty text.
  for (std::size_t i = 0; i <= n / 2 && i < n; ++i) {
    char c = t[i];
    if (c == '6')
      c = '9';
    else if (c == '9')
      c = '6';
    if (c != t[n - 1 - i]) return true;
  }
  return false;
}

// The unit and decimals of a value of class c that f shows as a plain
// decimal number (length templates other than the decimal ones aside); false
// for classes and templates without one.
bool decimal_form(UnitClass c, const DimensionFormat& f, Unit& unit, int& decimals) {
  // The outputs stay untouched on false. set_from_value passes its own unit field here, so that
  // field then keeps its earlier unit.
  switch (c) {
    case UnitClass::Length:
      switch (f.LengthTemplate) {
        case DimensionTemplate::LengthDecimalMetric:
          unit = f.MetricLengthUnit;
          decimals = f.NMetricLengthDecimals;
          return true;
        case DimensionTemplate::LengthDecimalImperial:
          unit = f.ImperialLengthUnit;
          decimals = f.NImperialLengthDecimals;
          return true;
        default:
          return false;
      }
    case UnitClass::Area:
      switch (f.AreaTemplate) {
        case DimensionTemplate::AreaDecimalMetric:
          unit = f.MetricAreaUnit;
          decimals = f.NMetricAreaDecimals;
          return true;
        case DimensionTemplate::AreaDecimalImperial:
          unit = f.ImperialAreaUnit;
          decimals = f.NImperialAreaDecimals;
          return true;
        default:
          return false;
      }
    case UnitClass::Angle:
      // An angle has a decimal form in every unit, so this class always gives true; only the
      // number of decimals depends on the unit.
      unit = f.AngleUnit;
      switch (unit.base_unit) {
        case BaseUnit::Degrees:
        case BaseUnit::Gradians: decimals = f.NAngleDegreeDecimals; break;
        case BaseUnit::SlopePercent: decimals = f.NAngleSlopeDecimals; break;
        case BaseUnit::Radian: decimals = f.NAngleRadianDecimals; break;
        default: decimals = 0; break;
      }
      return true;
    default:
      return false;
  }
}

// 10^0 to 10^15, each exact in a double.
constexpr double kExactPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Only texts of 0, 6, 8, 9 and a sign can pass the second test, as a separator or another digit
// already shows which way up the text is. "86" and "66" need the dot; "88" and "69" read the same
// both ways, and "60" is ruled out by its final 0.
bool needs_disambiguation_dot(const std::string& t) {
  if (t.empty() || t.back() == '0') return false;
  if (t.find_first_of(",.123457") != std::string::npos) return false;
  return reads_differently_upside_down(t);
}

}  // namespace

bool DisplayedValue::operator==(const DisplayedValue& o) const {
  if (unit_class != o.unit_class || string_format != o.string_format || text != o.text) return false;
  // The unit is left out for imperial texts because it differs by origin: set_imperial_text stores
  // the undefined unit, set_imperial_from_value stores inches. Decimal texts compare as text, so
  // "12.5" and "12.50" are not equal.
  if (string_format != DisplayedValueStyle::Decimal) return true;
  if (unit.base_unit != o.unit.base_unit) return false;
  return !unit.takes_metric_prefix() || unit.metric_prefix == o.unit.metric_prefix;
}

// Leaves unit_class alone, so the caller has to set it before to_value can give a value of the
// right class. An x of 1.5 is stored as "1.500000".
void DisplayedValue::set_number_text(const Unit& u, double x) {
  text = format_fixed_number(6, TrailingZerosMode::Keep, x);
  unit = u;
  string_format = DisplayedValueStyle::Decimal;
}

double DisplayedValue::number_value() const { return parse_decimal(text.c_str()); }

std::string DisplayedValue::text_if_set() const {
  return string_format == DisplayedValueStyle::Undefined ? std::string() : text;
}

void DisplayedValue::clear() {
  string_format = DisplayedValueStyle::Undefined;
  text.clear();
  unit = Unit();
}

int DisplayedValue::set_decimal_text(const std::string& t, const Unit& u) {
  // Only the format changes here; the old text and unit stay behind. Code that reads text directly
  // has to check the format first, as text_if_set does.
  if (t.empty()) {
    string_format = DisplayedValueStyle::Undefined;
    return 0;
  }
  if (parse_decimal_number(t).end < t.size()) return 2;
  text = t;
  unit = u;
  string_format = DisplayedValueStyle::Decimal;
  return 0;
}

void DisplayedValue::set_imperial_text(const std::string& t) {
  text = t;
  string_format = DisplayedValueStyle::ImperialInterleaved;
  unit = Unit();
}

void DisplayedValue::set_from_value(const DimensionValue& v, const DimensionFormat& f) {
  unit_class = v.unit_class;
  // Decimal is set up front, so the paths that store the invalid-value text leave with that format
  // and not with Undefined.
  string_format = DisplayedValueStyle::Decimal;
  text.clear();

  switch (v.unit_class) {
    case UnitClass::Undefined:
      string_format = DisplayedValueStyle::Undefined;
      return;
    case UnitClass::Number:
      // Plain numbers: one decimal without trailing zeros; the flag is not consulted.
      if (!std::isfinite(v.value)) {
        text = f.InvalidValueText;
        return;
      }
      text = format_fixed_number(1, TrailingZerosMode::Remove, v.value);
      return;
    case UnitClass::Length:
      if (f.LengthTemplate == DimensionTemplate::LengthImperialFractionalInches ||
          f.LengthTemplate == DimensionTemplate::LengthImperialInterleaved) {
        set_imperial_from_value(v, f);
        return;
      }
      break;
    default:
      break;
  }

  int decimals = 0;
  // An area template without a decimal form ends here with an empty text.
  if (!decimal_form(v.unit_class, f, unit, decimals)) return;
  // Comes after decimal_form so that an unknown value still carries the unit the format asks for.
  if (v.undefined) {
    string_format = DisplayedValueStyle::Undefined;
    return;
  }
  double x = 0;
  if (!unit.from_base_unit(v.value, x) || !std::isfinite(x)) {
    text = f.InvalidValueText;
    return;
  }
  // 125 mm shown in centimetres with two decimals gives "12.50", or "12.5" when trailing zeros are
  // removed.
  text = format_fixed_number(decimals, f.TrailingZeros ? TrailingZerosMode::Keep : TrailingZerosMode::Remove, x);
}

// Appends to text, which set_from_value has already emptied.
void DisplayedValue::set_imperial_from_value(const DimensionValue& v, const DimensionFormat& f) {
  const bool fractional = f.LengthTemplate == DimensionTemplate::LengthImperialFractionalInches;
  unit = Unit(BaseUnit::Inch);
  if (fractional) string_format = DisplayedValueStyle::ImperialInterleaved;
  if (v.undefined) {
    string_format = DisplayedValueStyle::Undefined;
    return;
  }
  double inches = 0;
  unit.from_base_unit(v.value, inches);
  if (!imperial_inches_in_range(inches)) {
    // Beyond what feet and inches can hold: shown like a failed conversion.
    string_format = DisplayedValueStyle::Decimal;
    text = f.InvalidValueText;
    return;
  }
  ImperialParts p = round_to_imperial_fraction(inches, f.MinImperialFraction, f.ReduceImperialFractions);
  // 1612.9 mm is 63.5 inches, split into 5 feet, 3 inches and 1/2. The interleaved form stores
  // "5f3 1/2i"; the fractional form below folds the feet into inches and stores "63 1/2i".
  if (!fractional) {
    set_interleaved_imperial(p);
    return;
  }
  if (p.negative) text += "-";
  // Summed in 64 bits because feet that fit 32 bits may no longer do so after multiplying by 12.
  int64_t t = static_cast<int64_t>(p.feet) * 12 + p.inches;
  if (t > 0) {
    text += std::to_string(t);
    if (p.numerator > 0) text += " ";
  }
  if (p.numerator > 0) text += std::to_string(p.numerator) + "/" + std::to_string(p.denominator);
  // Without a whole part or a fraction there would be no digit before the "i"; zero becomes "0i".
  if (t == 0 && p.numerator == 0) text += "0";
  text += "i";
}

DisplayedValue::SameTextRange DisplayedValue::same_text_range(const DimensionValue& v, const DimensionFormat& f) {
  const SameTextRange none;
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (v.undefined || !(v.value > 0) || !std::isfinite(v.value)) return none;
  Unit u;
  int decimals = 0;
  // A tangent is not certain to grow with its angle in the last bit.
  if (!decimal_form(v.unit_class, f, u, decimals) || decimals < 0 || decimals > 15 ||
      u.base_unit == BaseUnit::SlopePercent)
    return none;
  // The text holds the exact value (in the unit) times 10^decimals rounded
  // to an integer n. The scaled numbers below are off from the exact ones by
  // one rounding (under 1.2e-7 below 1e9), so where they lie clear of n ± 0.5
  // the exact ones round to n too. Converting and scaling never decrease
  // (positive divisors and factors), so every value between two ends that
  // lie clear gives n: the same text.
  const double scale = kExactPowersOfTen[decimals];
  constexpr double kMargin = 1e-6;
  double x = 0;
  if (!u.from_base_unit(v.value, x) || !(x > 0) || !(x * scale < 1e9)) return none;
  // 12.34 mm shown in millimetres with one decimal scales to 123.4, so n is 123 and the text
  // "12.3". The range found below runs from about 12.2500004 to 12.3499996 mm.
  const double n = std::floor(x * scale + 0.5);
  const auto clear_of_half = [&](double xb) { return std::fabs(xb * scale - n) < 0.5 - kMargin; };
  const auto clear = [&](double base) {
    double xb = 0;
    if (!(base > 0) || !u.from_base_unit(base, xb) || !(xb > 0) || !std::isfinite(xb)) return false;
    return clear_of_half(xb);
  };
  // A value scaled to about 123.5 sits on the border between two texts, where the last bit
  // decides, so no range is promised.
  if (!clear_of_half(x)) return none;
  // Ends estimated through the value's own ratio of base value to unit value,
  // then checked; an end that is not clear falls back to the value itself.
  const double base_per_scaled = v.value / (x * scale);
  SameTextRange r;
  // The ends are placed four margins inside the half-way points while the check asks for one,
  // which leaves room for rounding in the estimate itself.
  r.low = (n - 0.5 + 4 * kMargin) * base_per_scaled;
  r.high = (n + 0.5 - 4 * kMargin) * base_per_scaled;
  // With a scaled value of 0.3, n is 0 and the estimated low end is negative; clear refuses it and
  // the range starts at the value itself. Testing against v.value also keeps the value inside its
  // own range.
  if (!clear(r.low) || r.low > v.value) r.low = v.value;
  if (!clear(r.high) || r.high < v.value) r.high = v.value;
  return r;
}

DimensionValue DisplayedValue::to_value() const {
  // Starts out undefined and not illegal. A value with the Undefined format is returned like that,
  // which tells "nothing entered" apart from a text that failed to convert.
  DimensionValue r;
  r.unit_class = unit_class;
  switch (string_format) {
    case DisplayedValueStyle::Decimal: {
      double x = parse_decimal(text.c_str());
      double out = 0;
      // Both ends are checked because a finite number may still overflow when converted to the
      // base unit.
      if (std::isfinite(x) && unit.to_base_unit(x, out) && std::isfinite(out)) {
        r.value = out;
        r.undefined = false;
      } else {
        r.illegal = true;
      }
      break;
    }
    case DisplayedValueStyle::ImperialInterleaved: {
      ImperialParts p;
      if (!parse_imperial(p)) {
        r.illegal = true;
        break;
      }
      // The whole inches are an integer sum (64 bits: feet * 12 may not fit 32).
      double v = static_cast<double>(p.numerator) / p.denominator +
                 static_cast<double>(static_cast<int64_t>(p.inches) + static_cast<int64_t>(p.feet) * 12);
      // The parts are magnitudes by now, so the sign is applied once, to the whole sum: "-5f3
      // 1/2i" gives -63.5 inches, or -1612.9 mm.
      if (p.negative) v = -v;
      // Uses the fixed 25.4 mm per inch and not the unit field, which is undefined after
      // set_imperial_text.
      r.value = v * 25.4;
      r.undefined = false;
      break;
    }
    default:
      break;
  }
  return r;
}

std::string DisplayedValue::number_to_string(const DimensionFormat& f, bool apply_separator, bool allow_dot) const {
  if (string_format == DisplayedValueStyle::Undefined) return "?";
  if (string_format == DisplayedValueStyle::ImperialInterleaved) return imperial_text(f);
  std::string t;
  append_number(t, f, apply_separator, allow_dot);
  return t;
}

void DisplayedValue::append_number(std::string& out, const DimensionFormat& f, bool apply_separator,
                                   bool allow_dot) const {
  // out may already hold other text; searching from here keeps a "." in that text from being
  // replaced.
  const std::size_t start = out.size();
  out += text;
  if (apply_separator && f.DecimalSeparatorCharacter != ".") {
    std::size_t dot = out.find('.', start);
    if (dot != std::string::npos) out.replace(dot, 1, f.DecimalSeparatorCharacter);
  }
  // Judged on the text after the separator has been replaced, and only on the part added here.
  // "86" becomes "86.".
  if (allow_dot && f.AddDisambiguationDotIfNeeded && needs_disambiguation_dot(out.substr(start))) out += ".";
}

// Maps the internal letters to display marks: "5f3 1/2i" gives 5' 3 1/2" with symbols and "5 ft 3
// 1/2 in" with words. Characters outside the internal alphabet are dropped.
std::string DisplayedValue::imperial_text(const DimensionFormat& f) const {
  const bool words = f.ImperialInterleavedUsesTextUnits;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (is_digit(c) || c == ' ' || c == '/' || c == '-') {
      out += c;
    } else if (c == 'i') {
      out += words ? " in" : "\"";
    } else if (c == 'f') {
      out += words ? " ft" : "'";
      // The blank separates feet from inches, so "5f" alone gets none.
      if (i + 1 < text.size()) out += " ";
    }
  }
  return out;
}

std::string DisplayedValue::to_string(const DimensionFormat& f) const {
  std::string out;
  append_to(out, f);
  return out;
}

void DisplayedValue::append_to(std::string& out, const DimensionFormat& f) const {
  if (string_format == DisplayedValueStyle::Undefined) {
    out += '?';
    return;
  }
  if (string_format == DisplayedValueStyle::ImperialInterleaved) {
    out += imperial_text(f);
    return;
  }
  // The number goes out without the disambiguation dot, since the unit symbol follows it directly.
  append_number(out, f, true, false);
  if (unit_descriptor(unit.base_unit).blank_before_text_symbol) out += ' ';
  unit.append_name(out, UnitNameStyle_TextSymbol);
}

std::string DisplayedValue::to_label_string(const DimensionFormat& f, bool apply_separator) const {
  // Only plain degrees get their symbol, and then no disambiguation dot. Every other unit is left
  // off the label, so the reader has to know it from elsewhere.
  if (unit == Unit(BaseUnit::Degrees)) {
    return number_to_string(f, apply_separator, false) + unit_symbol_separator(unit, UnitNameStyle_TextSymbol) +
           unit.get_name(UnitNameStyle_TextSymbol);
  }
  return number_to_string(f, apply_separator, true);
}

std::string DisplayedValue::number_string_or_empty(const DimensionFormat& f) const {
  if (string_format == DisplayedValueStyle::Undefined) return std::string();
  return number_to_string(f, true, false);
}

// Leaves out parts that are zero: five feet give "5f", five feet and half an inch "5f1/2i". Only
// when all are zero is "0i" written, so the text is never empty. split_imperial_text relies on
// this layout.
void DisplayedValue::set_interleaved_imperial(const ImperialParts& p) {
  string_format = DisplayedValueStyle::ImperialInterleaved;
  text.clear();
  if (p.negative) text += "-";
  if (p.feet != 0) text += std::to_string(p.feet) + "f";
  if (p.inches != 0) {
    text += std::to_string(p.inches);
    if (p.numerator != 0) text += " " + std::to_string(p.numerator) + "/" + std::to_string(p.denominator);
    text += "i";
  } else if (p.numerator != 0) {
    text += std::to_string(p.numerator) + "/" + std::to_string(p.denominator) + "i";
  } else if (p.feet == 0) {
    text += "0i";
  }
}

// Cuts by position and checks no digits; parse_imperial does the number work. For "5f3 1/2i" the
// feet are "5" and the inch part is "3 1/2", which the slash and the blank divide into "3", "1"
// and "2". Missing parts stay empty and later read as 0.
ImperialTextParts DisplayedValue::split_imperial_text() const {
  ImperialTextParts q;
  const std::size_t f_pos = text.find('f');
  const std::size_t i_pos = text.find('i');
  if (text.empty() || (f_pos == std::string::npos && i_pos == std::string::npos)) return q;
  std::string inch_part;
  if (f_pos != std::string::npos) {
    q.feet = text.substr(0, f_pos);
    q.has_feet = true;
    // An "i" before the "f" closes no inch part.
    if (i_pos != std::string::npos && i_pos > f_pos) inch_part = text.substr(f_pos + 1, i_pos - f_pos - 1);
  } else {
    inch_part = text.substr(0, i_pos);
  }
  if (inch_part.empty()) return q;
  const std::size_t slash = inch_part.find('/');
  if (slash != std::string::npos) {
    q.denominator = inch_part.substr(slash + 1);
    // Right for a bare fraction such as "1/2"; with whole inches this is "3 1" at first and is
    // replaced once the blank is found.
    q.numerator = inch_part.substr(0, slash);
    const std::size_t blank = inch_part.find(' ');
    if (blank != std::string::npos) {
      q.inches = inch_part.substr(0, blank);
      q.has_inches = true;
      // A blank behind the slash would make the unsigned length wrap around, hence the comparison.
      q.numerator = blank < slash ? inch_part.substr(blank + 1, slash - blank - 1) : std::string();
    }
    q.has_fraction = true;
  } else {
    q.inches = inch_part;
    q.has_inches = true;
  }
  return q;
}

bool DisplayedValue::parse_imperial(ImperialParts& out) const {
  const ImperialTextParts q = split_imperial_text();
  // Filled separately and copied to out only at the end, so a failure leaves out unchanged.
  ImperialParts p;
  if (!parse_int_part(q.feet, p.feet) || !parse_int_part(q.inches, p.inches) ||
      !parse_int_part(q.numerator, p.numerator) || !parse_int_part(q.denominator, p.denominator))
    return false;
  // A leading minus belongs to the whole value, whatever its first number:
  // "-0 1/2i" is minus half an inch, though "-0" alone reads as 0.
  const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
  const bool leading_minus = first != std::string::npos && text[first] == '-';
  // From here on the sign lives in negative alone and feet and inches are magnitudes, which
  // to_value depends on.
  if (leading_minus || p.feet < 0 || p.inches < 0) {
    p.negative = true;
    p.feet = p.feet < 0 ? -p.feet : p.feet;
    p.inches = p.inches < 0 ? -p.inches : p.inches;
    // In "-1/2i" the minus is parsed as part of the numerator. Left there it would count twice,
    // and to_value would give plus half an inch.
    if (leading_minus && p.numerator < 0) p.numerator = -p.numerator;
  }
  // A text without a fraction has an empty denominator that reads as 0; with 1 the division in
  // to_value gives 0 and not NaN.
  if (p.denominator == 0) p.denominator = 1;
  out = p;
  return true;
}

ImperialParts DisplayedValue::parse_imperial() const {
  ImperialParts p;
  // The result is dropped, so a part that is too long looks the same as zero. Callers that must
  // tell them apart use the other overload, as to_value does.
  parse_imperial(p);
  return p;
}

nlohmann::json DisplayedValue::writeJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["unit-class"] = enum_to_string(enum_names::unit_class(), static_cast<uint8_t>(unit_class));
  j["string-format"] = enum_to_string(enum_names::displayed_value_style(), static_cast<uint8_t>(string_format));
  j["string"] = text;
  j["unit"] = unit.writeJson();
  return j;
}

void DisplayedValue::readJson(JsonParser& parser, int core_version) {
  const bool older = core_version == kOlderFormatVersion;
  const char* class_key = older && parser.has_member("unitClass") ? "unitClass" : "unit-class";
  unit_class = UnitClass::Undefined;
  if (parser.has_member(class_key))
    parser.read_enum(unit_class, class_key, false, std::optional<UnitClass>(UnitClass::Undefined),
                     enum_names::unit_class());
  const char* format_key = older && parser.has_member("type") ? "type" : "string-format";
  if (parser.has_member(format_key))
    parser.read_enum(string_format, format_key, false,
                     std::optional<DisplayedValueStyle>(DisplayedValueStyle::Undefined),
                     enum_names::displayed_value_style());
  // Has to follow the reading of the format: without a text, a stored Decimal or imperial format
  // would have nothing to describe, so it is overruled.
  if (parser.has_member("string"))
    parser.read(text, "string");
  else
    string_format = DisplayedValueStyle::Undefined;
  // Without a stored unit the field keeps what it held before the call.
  if (auto scope = parser.enter_optional("unit")) unit.readJson(parser);
}

std::string DisplayedValue::debug_string() const {
  return "unitClass: " + std::to_string(static_cast<int>(unit_class)) +
         " stringFormat: " + std::to_string(static_cast<int>(string_format)) + " mString: " + text +
         " mUnitBox:(" + unit.debug_string() + ")";
}
