#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogUploader.h"
#include "base/json/JsonParser.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/DisplayedValue.h"
#include "editcore/units/NumberFormatting.h"
#include "support/NonFinite.h"

namespace displayed_value_test {

const Unit kCm(BaseUnit::Meter, MetricPrefix::Centi);
const std::string kFourHundredNines(400, '9');

DimensionValue value_of(UnitClass c, double v, bool undefined = false) {
  DimensionValue d;
  d.unit_class = c;
  d.value = v;
  d.undefined = undefined;
  return d;
}

struct FixedCase {
  int n;
  TrailingZerosMode zeros;
  double x;
  const char* expected;
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.x << " n=" << c.n; }

class FormatFixedNumber : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedNumber, RoundsCorrectly) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(format_fixed_number(c.n, c.zeros, c.x), c.expected) << c.x << " n=" << c.n;
}

constexpr auto kKeep = TrailingZerosMode::Keep;
constexpr auto kRemove = TrailingZerosMode::Remove;

INSTANTIATE_TEST_SUITE_P(Cases, FormatFixedNumber,
                         ::testing::Values(FixedCase{2, kKeep, 1.005, "1.00"},  // the double lies below the tie
                                           FixedCase{2, kKeep, 0.125, "0.12"},  // exact tie: to even
                                           FixedCase{2, kKeep, 0.375, "0.38"}, FixedCase{0, kKeep, 2.5, "2"},
                                           FixedCase{0, kKeep, 3.5, "4"}, FixedCase{2, kKeep, -0.001, "-0.00"},
                                           FixedCase{2, kRemove, -0.001, "-0"}, FixedCase{2, kKeep, -0.0, "-0.00"},
                                           FixedCase{3, kRemove, 1.5, "1.5"}, FixedCase{3, kRemove, 2, "2"},
                                           FixedCase{2, kRemove, 100, "100"}, FixedCase{0, kRemove, 100, "100"},
                                           FixedCase{6, kKeep, 12.5, "12.500000"},
                                           FixedCase{2, kKeep, 1e21, "1000000000000000000000.00"}));

TEST(FormatFixedNumberLocale, IgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  // The German locale comes with the packages the build installs (locales-all).
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "no locale with a decimal comma installed";
  // Make sure the locale really writes a comma, or the test would prove nothing.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");
  EXPECT_EQ(format_fixed_number(2, kKeep, 12.5), "12.50");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ParseDecimalNumber, ScansDigitsAndPoints) {
  struct {
    const char* text;
    double value;
    size_t end;
  } cases[] = {{"12.5", 12.5, 4}, {"1.2.3", 1.23, 5}, {"12,5", 12, 2}, {"-3", -3, 2}, {"", 0, 0}, {"x1", 0, 0},
               {"5 cm", 5, 1}};
  for (const auto& c : cases) {
    DecimalScan s = parse_decimal_number(c.text);
    EXPECT_EQ(s.value, c.value) << c.text;
    EXPECT_EQ(s.end, c.end) << c.text;
  }
}

// One value through set_from_value and the text operations.
struct FormatCase {
  const char* label;
  std::function<void(DimensionFormat&)> setup;
  DimensionValue value;
  DisplayedValueStyle style;
  const char* text;        // the stored text
  const char* shown;       // to_string
  const char* label_text;  // to_label_string with the separator applied
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

class SetFromValue : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SetFromValue, StoresAndShows) {
  const FormatCase& c = GetParam();
  DimensionFormat f;
  c.setup(f);
  DisplayedValue d;
  d.set_from_value(c.value, f);
  EXPECT_EQ(d.string_format, c.style) << c.label;
  EXPECT_EQ(d.text_if_set(), c.text) << c.label;
  EXPECT_EQ(d.to_string(f), c.shown) << c.label;
  EXPECT_EQ(d.to_label_string(f, true), c.label_text) << c.label;
}

auto defaults = [](DimensionFormat&) {};
auto no_zeros = [](DimensionFormat& f) { f.TrailingZeros = false; };
auto fractional = [](DimensionFormat& f) { f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches; };
auto fractional_unreduced = [](DimensionFormat& f) {
  f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches;
  f.ReduceImperialFractions = false;
};
auto interleaved = [](DimensionFormat& f) { f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved; };
auto interleaved_words = [](DimensionFormat& f) {
  f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  f.ImperialInterleavedUsesTextUnits = true;
};
auto angle_unit = [](int32_t id) { return [id](DimensionFormat& f) { f.AngleUnit = Unit(id); }; };

constexpr auto kDecimal = DisplayedValueStyle::Decimal;
constexpr auto kImperial = DisplayedValueStyle::ImperialInterleaved;
constexpr auto kNone = DisplayedValueStyle::Undefined;
constexpr auto L = UnitClass::Length;
constexpr auto A = UnitClass::Area;
constexpr auto G = UnitClass::Angle;
const double kIn = 25.4;

INSTANTIATE_TEST_SUITE_P(
    Metric, SetFromValue,
    ::testing::Values(
        FormatCase{"1000 mm in cm", defaults, value_of(L, 1000), kDecimal, "100.00", "100.00 cm", "100.00"},
        FormatCase{"1000 mm without zeros", no_zeros, value_of(L, 1000), kDecimal, "100", "100 cm", "100"},
        FormatCase{"-0.001 mm", defaults, value_of(L, -0.001), kDecimal, "-0.00", "-0.00 cm", "-0.00"},
        FormatCase{"-0.001 mm without zeros", no_zeros, value_of(L, -0.001), kDecimal, "-0", "-0 cm", "-0"},
        FormatCase{"-0.0", defaults, value_of(L, -0.0), kDecimal, "-0.00", "-0.00 cm", "-0.00"},
        FormatCase{"comma separator", [](DimensionFormat& f) { f.DecimalSeparatorCharacter = ","; },
                   value_of(L, 125), kDecimal, "12.50", "12,50 cm", "12,50"},
        FormatCase{"longer separator", [](DimensionFormat& f) { f.DecimalSeparatorCharacter = " dot "; },
                   value_of(L, 125), kDecimal, "12.50", "12 dot 50 cm", "12 dot 50"},
        FormatCase{"undefined value", defaults, value_of(L, 5, true), kNone, "", "?", "?"},
        FormatCase{"undefined class", defaults, value_of(UnitClass::Undefined, 5), kNone, "", "?", "?"},
        FormatCase{"plain number", defaults, value_of(UnitClass::Number, 2.25, true), kDecimal, "2.2",
                   "2.2undefined", "2.2"},
        FormatCase{"volume has no text", defaults, value_of(UnitClass::Volume, 2), kDecimal, "", "undefined", ""},
        FormatCase{"NaN length", defaults, value_of(L, kNaN), kDecimal, "---", "--- cm", "---"},
        FormatCase{"infinite length", defaults, value_of(L, kInf), kDecimal, "---", "--- cm", "---"},
        FormatCase{"NaN plain number", defaults, value_of(UnitClass::Number, kNaN), kDecimal, "---",
                   "---undefined", "---"},
        FormatCase{"metre with prefix", [](DimensionFormat& f) { f.MetricLengthUnit = Unit(BaseUnit::Meter, 3); },
                   value_of(L, 2500000), kDecimal, "2.50", "2.50 km", "2.50"},
        FormatCase{"decimal inches", [](DimensionFormat& f) { f.LengthTemplate = DimensionTemplate::LengthDecimalImperial; },
                   value_of(L, 5.25 * kIn), kDecimal, "5.25", "5.25 in", "5.25"}));

INSTANTIATE_TEST_SUITE_P(
    Areas, SetFromValue,
    ::testing::Values(
        FormatCase{"3.2 m2", defaults, value_of(A, 3200000), kDecimal, "3.20", "3.20 m\u00b2", "3.20"},
        FormatCase{"square feet", [](DimensionFormat& f) { f.AreaTemplate = DimensionTemplate::AreaDecimalImperial; },
                   value_of(A, 92903.04 * 2), kDecimal, "2.00", "2.00 sq ft", "2.00"},
        FormatCase{"hectare", [](DimensionFormat& f) { f.MetricAreaUnit = Unit(BaseUnit::Ha); },
                   value_of(A, 25000000000), kDecimal, "2.50", "2.50 ha", "2.50"},
        FormatCase{"area without template", [](DimensionFormat& f) { f.AreaTemplate = DimensionTemplate::Undefined; },
                   value_of(A, 1), kDecimal, "", "undefined", ""}));

INSTANTIATE_TEST_SUITE_P(
    Angles, SetFromValue,
    ::testing::Values(
        FormatCase{"45 degrees", defaults, value_of(G, 45), kDecimal, "45.0", "45.0\u00b0", "45.0\u00b0"},
        FormatCase{"gradians", angle_unit(BaseUnit::Gradians), value_of(G, 90), kDecimal, "100.0", "100.0\u1d4d",
                   "100.0"},
        FormatCase{"slope 45", angle_unit(BaseUnit::SlopePercent), value_of(G, 45), kDecimal, "100", "100%", "100"},
        FormatCase{"slope 90 cannot be shown", angle_unit(BaseUnit::SlopePercent), value_of(G, 90), kDecimal, "---",
                   "---%", "---"},
        FormatCase{"radian", angle_unit(BaseUnit::Radian), value_of(G, 90), kDecimal, "1.571", "1.571 rad", "1.571"},
        FormatCase{"angle template ignored",
                   [](DimensionFormat& f) { f.AngleTemplate = DimensionTemplate::Undefined; }, value_of(G, 30),
                   kDecimal, "30.0", "30.0\u00b0", "30.0\u00b0"},
        FormatCase{"infinite angle", defaults, value_of(G, -kInf), kDecimal, "---", "---\u00b0", "---\u00b0"}));

INSTANTIATE_TEST_SUITE_P(
    Imperial, SetFromValue,
    ::testing::Values(
        FormatCase{"5.5 in fractional", fractional, value_of(L, 5.5 * kIn), kImperial, "5 1/2i", "5 1/2\"",
                   "5 1/2\""},
        FormatCase{"11.99 in carries", fractional, value_of(L, 11.99 * kIn), kImperial, "12i", "12\"", "12\""},
        FormatCase{"0.01 in", fractional, value_of(L, 0.01 * kIn), kImperial, "0i", "0\"", "0\""},
        FormatCase{"-0.01 in", fractional, value_of(L, -0.01 * kIn), kImperial, "-0i", "-0\"", "-0\""},
        FormatCase{"5.5 in unreduced", fractional_unreduced, value_of(L, 5.5 * kIn), kImperial, "5 8/16i",
                   "5 8/16\"", "5 8/16\""},
        FormatCase{"63.5 in fractional", fractional, value_of(L, 63.5 * kIn), kImperial, "63 1/2i", "63 1/2\"",
                   "63 1/2\""},
        FormatCase{"fraction only", fractional, value_of(L, 0.25 * kIn), kImperial, "1/4i", "1/4\"", "1/4\""},
        FormatCase{"half a sixteenth rounds up", fractional, value_of(L, 5.03125 * kIn), kImperial, "5 1/16i",
                   "5 1/16\"", "5 1/16\""},
        FormatCase{"whole inches", [](DimensionFormat& f) {
                     fractional(f);
                     f.MinImperialFraction = 1;
                   },
                   value_of(L, 5.5 * kIn), kImperial, "6i", "6\"", "6\""},
        FormatCase{"63.5 in interleaved", interleaved, value_of(L, 63.5 * kIn), kImperial, "5f3 1/2i",
                   "5' 3 1/2\"", "5' 3 1/2\""},
        FormatCase{"63.5 in with words", interleaved_words, value_of(L, 63.5 * kIn), kImperial, "5f3 1/2i",
                   "5 ft 3 1/2 in", "5 ft 3 1/2 in"},
        FormatCase{"60 in", interleaved, value_of(L, 60 * kIn), kImperial, "5f", "5'", "5'"},
        FormatCase{"0 in", interleaved, value_of(L, 0), kImperial, "0i", "0\"", "0\""},
        FormatCase{"-14 in", interleaved, value_of(L, -14 * kIn), kImperial, "-1f2i", "-1' 2\"", "-1' 2\""},
        FormatCase{"undefined interleaved", interleaved, value_of(L, 1, true), kNone, "", "?", "?"},
        FormatCase{"separator and dot never touch imperial texts",
                   [](DimensionFormat& f) {
                     interleaved(f);
                     f.DecimalSeparatorCharacter = ",";
                     f.AddDisambiguationDotIfNeeded = true;
                   },
                   value_of(L, 6 * kIn), kImperial, "6i", "6\"", "6\""}));

// Values that cannot be split into feet and inches, and denominators read from files.
INSTANTIATE_TEST_SUITE_P(
    ImperialLimits, SetFromValue,
    ::testing::Values(
        FormatCase{"NaN fractional", fractional, value_of(L, kNaN), kDecimal, "---", "--- in", "---"},
        FormatCase{"infinite interleaved", interleaved, value_of(L, -kInf), kDecimal, "---", "--- in", "---"},
        FormatCase{"huge interleaved", interleaved, value_of(L, 1e300), kDecimal, "---", "--- in", "---"},
        FormatCase{"just beyond 32 bits", fractional, value_of(L, 2147483648.0 * kIn), kDecimal, "---", "--- in",
                   "---"},
        FormatCase{"largest fractional", fractional, value_of(L, 2147483646.0 * kIn), kImperial, "2147483646i",
                   "2147483646\"", "2147483646\""},
        FormatCase{"denominator 0 counts as whole inches",
                   [](DimensionFormat& f) {
                     fractional(f);
                     f.MinImperialFraction = 0;
                   },
                   value_of(L, 5.5 * kIn), kImperial, "6i", "6\"", "6\""},
        FormatCase{"denominator not a power of two",
                   [](DimensionFormat& f) {
                     interleaved(f);
                     f.MinImperialFraction = 6;
                   },
                   value_of(L, (2 + 4.0 / 6) * kIn), kImperial, "2 2/3i", "2 2/3\"", "2 2/3\""},
        FormatCase{"largest stored denominator",
                   [](DimensionFormat& f) {
                     fractional(f);
                     f.MinImperialFraction = 65535;
                   },
                   value_of(L, 1e6 * kIn), kImperial, "1000000i", "1000000\"", "1000000\""}));

// The disambiguation dot, applied to label texts only.
TEST(DisambiguationDot, AppendedWhereTheNumberReadsDifferentlyUpsideDown) {
  struct {
    const char* text;
    const char* expected;
  } cases[] = {{"6", "6."},   {"9", "9."},   {"66", "66."}, {"86", "86."}, {"98", "98."}, {"-6", "-6."},
               {"69", "69"},  {"96", "96"},  {"8", "8"},    {"88", "88"},  {"0", "0"},    {"60", "60"},
               {"16", "16"},  {"6.5", "6.5"}, {"", ""},     {"696", "696."}, {"989", "989."}, {"6,0", "6,0"}};
  DimensionFormat f;
  f.AddDisambiguationDotIfNeeded = true;
  for (const auto& c : cases) {
    DisplayedValue d;
    d.string_format = DisplayedValueStyle::Decimal;
    d.text = c.text;
    EXPECT_EQ(d.number_to_string(f, true, true), c.expected) << c.text;
    EXPECT_EQ(d.number_to_string(f, true, false), c.text) << c.text;
  }
  DimensionFormat off;
  DisplayedValue d;
  d.set_decimal_text("6", kCm);
  EXPECT_EQ(d.number_to_string(off, true, true), "6");
}

TEST(DisambiguationDot, OnlyInLabelTexts) {
  DimensionFormat f;
  f.AddDisambiguationDotIfNeeded = true;
  f.NMetricLengthDecimals = 0;
  DisplayedValue d;
  d.set_from_value(value_of(L, 60), f);
  EXPECT_EQ(d.to_label_string(f, true), "6.");
  EXPECT_EQ(d.to_string(f), "6 cm");
  EXPECT_EQ(d.number_string_or_empty(f), "6");
  // Degrees carry their sign in labels and get no dot.
  f.NAngleDegreeDecimals = 0;
  d.set_from_value(value_of(G, 9), f);
  EXPECT_EQ(d.to_label_string(f, true), "9\u00b0");
}

TEST(DisplayedValueText, SeparatorOnlyWhenAsked) {
  DimensionFormat f;
  f.DecimalSeparatorCharacter = ",";
  DisplayedValue d;
  d.set_decimal_text("12.50", kCm);
  EXPECT_EQ(d.to_label_string(f, false), "12.50");
  EXPECT_EQ(d.to_label_string(f, true), "12,50");
  DisplayedValue empty;
  EXPECT_EQ(empty.number_string_or_empty(f), "");
  EXPECT_EQ(empty.number_to_string(f, true, true), "?");
}

struct RoundCase {
  double inches;
  int denominator;
  bool reduce;
  ImperialParts expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.inches << " /" << c.denominator; }

class RoundToImperialFraction : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToImperialFraction, SplitsAndCarries) {
  const RoundCase& c = GetParam();
  ImperialParts p = round_to_imperial_fraction(c.inches, c.denominator, c.reduce);
  EXPECT_TRUE(p == c.expected) << c.inches << " /" << c.denominator << ": " << p.feet << "f " << p.inches << " "
                               << p.numerator << "/" << p.denominator << (p.negative ? " neg" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToImperialFraction,
    ::testing::Values(RoundCase{11.99, 16, true, {1, 0, 0, 1, false}},
                      RoundCase{5.5, 16, false, {0, 5, 8, 16, false}},
                      RoundCase{5.5, 16, true, {0, 5, 1, 2, false}},
                      RoundCase{5.03125, 16, true, {0, 5, 1, 16, false}},
                      RoundCase{63.5, 16, true, {5, 3, 1, 2, false}},
                      RoundCase{-14, 16, true, {1, 2, 0, 1, true}},
                      RoundCase{-0.0, 16, true, {0, 0, 0, 1, false}},  // -0 is not negative
                      RoundCase{0.75, 4, true, {0, 0, 3, 4, false}},
                      RoundCase{0.5, 1, true, {0, 1, 0, 1, false}},
                      RoundCase{0.5, 0, true, {0, 1, 0, 1, false}},   // no division by zero
                      RoundCase{0.5, -8, true, {0, 1, 0, 1, false}},
                      RoundCase{4.0 / 6, 6, true, {0, 0, 2, 3, false}},  // not 1/1
                      RoundCase{0.5, 6, true, {0, 0, 3, 6, false}},
                      RoundCase{kNaN, 16, true, {0, 0, 0, 1, false}},
                      RoundCase{1e12, 16, true, {0, 0, 0, 1, false}}));

TEST(InterleavedImperialText, WrittenFromParts) {
  struct {
    ImperialParts p;
    const char* text;
  } cases[] = {{{5, 3, 1, 2, false}, "5f3 1/2i"}, {{5, 0, 0, 1, false}, "5f"}, {{0, 0, 0, 1, false}, "0i"},
               {{0, 0, 1, 2, false}, "1/2i"},     {{0, 7, 0, 1, false}, "7i"}, {{1, 2, 0, 1, true}, "-1f2i"},
               {{2, 0, 3, 8, false}, "2f3/8i"}};
  for (const auto& c : cases) {
    DisplayedValue d;
    d.set_interleaved_imperial(c.p);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.string_format, DisplayedValueStyle::ImperialInterleaved);
  }
}

TEST(InterleavedImperialText, DisplayForm) {
  struct {
    const char* text;
    const char* signs;
    const char* words;
  } cases[] = {{"5f3 1/2i", "5' 3 1/2\"", "5 ft 3 1/2 in"}, {"5f", "5'", "5 ft"}, {"-1f2i", "-1' 2\"", "-1 ft 2 in"},
               {"0i", "0\"", "0 in"}, {"5xf?i", "5' \"", "5 ft  in"}};
  DimensionFormat signs;
  DimensionFormat words;
  words.ImperialInterleavedUsesTextUnits = true;
  for (const auto& c : cases) {
    DisplayedValue d;
    d.set_imperial_text(c.text);
    EXPECT_EQ(d.imperial_text(signs), c.signs) << c.text;
    EXPECT_EQ(d.imperial_text(words), c.words) << c.text;
  }
}

TEST(InterleavedImperialText, SplitAndDisplayParts) {
  struct {
    const char* text;
    const char* display;
    ImperialParts parsed;
  } cases[] = {{"5f3 1/2i", "5' 3 1/2\"", {5, 3, 1, 2, false}},
               {"5f", "5'", {5, 0, 0, 1, false}},
               {"63 1/2i", "63 1/2\"", {0, 63, 1, 2, false}},
               {"1/2i", "1/2\"", {0, 0, 1, 2, false}},
               {"-1/2i", "-1/2\"", {0, 0, 1, 2, true}},
               {"-0 1/2i", "-0 1/2\"", {0, 0, 1, 2, true}},  // the sign is not lost with the zero
               {"5 -1/2i", "5 -1/2\"", {0, 5, -1, 2, false}},  // a later numerator keeps its own sign
               {"-1f2i", "-1' 2\"", {1, 2, 0, 1, true}},
               {"3/0i", "3/0\"", {0, 0, 3, 1, false}},     // denominator 0 becomes 1
               {"", "", {0, 0, 0, 1, false}},
               {"12", "", {0, 0, 0, 1, false}}};
  for (const auto& c : cases) {
    DisplayedValue d;
    d.set_imperial_text(c.text);
    EXPECT_EQ(imperial_parts_display_text(d.split_imperial_text()), c.display) << c.text;
    ImperialParts p = d.parse_imperial();
    EXPECT_TRUE(p == c.parsed) << c.text << ": " << p.feet << "f " << p.inches << " " << p.numerator << "/"
                               << p.denominator;
  }
}

struct ToValueCase {
  const char* label;
  DisplayedValueStyle style;
  const char* text;
  Unit unit;
  bool undefined;
  bool illegal;
  double expected;  // compared exactly when defined
};

void PrintTo(const ToValueCase& c, std::ostream* os) { *os << c.label; }

class DisplayedToValue : public ::testing::TestWithParam<ToValueCase> {};

TEST_P(DisplayedToValue, ConvertsBitExactly) {
  const ToValueCase& c = GetParam();
  DisplayedValue d;
  d.unit_class = UnitClass::Length;
  d.string_format = c.style;
  d.text = c.text;
  d.unit = c.unit;
  DimensionValue v;
  EXPECT_NO_THROW(v = d.to_value()) << c.label;
  EXPECT_EQ(v.unit_class, UnitClass::Length) << c.label;
  EXPECT_EQ(v.undefined, c.undefined) << c.label;
  EXPECT_EQ(v.illegal, c.illegal) << c.label;
  if (!c.undefined) {
    EXPECT_EQ(v.value, c.expected) << c.label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayedToValue,
    ::testing::Values(
        ToValueCase{"feet and inches", kImperial, "5f3 1/2i", Unit(), false, false, 1612.8999999999999},
        ToValueCase{"negative", kImperial, "-1f2i", Unit(), false, false, -355.59999999999997},
        ToValueCase{"half inch", kImperial, "1/2i", Unit(), false, false, 12.7},
        ToValueCase{"minus half inch", kImperial, "-1/2i", Unit(), false, false, -12.7},
        ToValueCase{"minus zero and a half inch", kImperial, "-0 1/2i", Unit(), false, false, -12.7},
        ToValueCase{"minus zero feet and a half inch", kImperial, "-0f0 1/2i", Unit(), false, false, -12.7},
        ToValueCase{"fractional inches", kImperial, "63 1/2i", Unit(), false, false, 1612.8999999999999},
        ToValueCase{"comma decimal cm", kDecimal, "12,5", kCm, false, false, 125},
        ToValueCase{"12.3 cm", kDecimal, "12.3", kCm, false, false, 123.00000011920929},
        ToValueCase{"unit text ignored", kDecimal, "12.5 cm", kCm, false, false, 125},
        ToValueCase{"undefined unit", kDecimal, "12", Unit(), true, true, 0},
        ToValueCase{"undefined format", kNone, "12", kCm, true, false, 0},
        ToValueCase{"feet too long for 32 bits", kImperial, "99999999999f", Unit(), true, true, 0},
        ToValueCase{"inches too long", kImperial, "123456789012345678901234567890i", Unit(), true, true, 0},
        ToValueCase{"denominator too long", kImperial, "1/99999999999999i", Unit(), true, true, 0},
        ToValueCase{"signs on feet and inches", kImperial, " -5f-3i", Unit(), false, false, -1600.1999999999998},
        ToValueCase{"extra blanks and slashes", kImperial, "1 2 3/4/5i", Unit(), false, false, 38.099999999999994},
        ToValueCase{"i before f", kImperial, "if", Unit(), false, false, 0},
        ToValueCase{"letters only", kImperial, "abc", Unit(), false, false, 0},
        ToValueCase{"largest feet", kImperial, "2147483647f", Unit(), false, false, 2147483647.0 * 12 * 25.4},
        ToValueCase{"decimal digits beyond double range", kDecimal, kFourHundredNines.c_str(), kCm, true, true,
                    0}));

TEST(DisplayedValueDecimalText, SetDecimalText) {
  DisplayedValue d;
  EXPECT_EQ(d.set_decimal_text("12.5", kCm), 0);
  EXPECT_EQ(d.string_format, DisplayedValueStyle::Decimal);
  EXPECT_EQ(d.set_decimal_text("12.5x", Unit(BaseUnit::Inch)), 2);
  EXPECT_EQ(d.text, "12.5");
  EXPECT_EQ(d.unit, kCm);
  EXPECT_EQ(d.set_decimal_text("1.2.3", Unit(BaseUnit::Inch)), 0);
  EXPECT_EQ(d.text, "1.2.3");
  EXPECT_EQ(d.unit, Unit(BaseUnit::Inch));
  EXPECT_EQ(d.set_decimal_text("", kCm), 0);
  EXPECT_EQ(d.string_format, DisplayedValueStyle::Undefined);
  EXPECT_EQ(d.text, "1.2.3");
  EXPECT_EQ(d.text_if_set(), "");

  d.set_number_text(kCm, 12.5);
  EXPECT_EQ(d.text, "12.500000");
  EXPECT_EQ(d.number_value(), 12.5);
  d.clear();
  EXPECT_EQ(d.unit, Unit());
  EXPECT_EQ(d.text, "");
}

TEST(DisplayedValueRoad, TypedValueShowsTheSameAfterReload) {
  // "12.3 cm" typed, converted, stored, read back and shown.
  DisplayedValue typed;
  typed.unit_class = UnitClass::Length;
  ASSERT_EQ(typed.set_decimal_text("12.3", kCm), 0);
  DimensionValue v = typed.to_value();
  ASSERT_EQ(v.value, 123.00000011920929);
  JsonParser parser(v.writeJson().dump());
  DimensionValue back;
  back.readJson(parser, 11);
  EXPECT_EQ(back.value, v.value);
  DisplayedValue shown;
  shown.set_from_value(back, DimensionFormat());
  EXPECT_EQ(shown.to_string(DimensionFormat()), "12.30 cm");
}

// JSON of both value types.
TEST(DimensionValueJson, WriteForms) {
  DimensionValue v = value_of(L, 12.5);
  EXPECT_EQ(v.writeJson().dump(), R"({"unit-class":"length","value":12.5})");
  v.undefined = v.illegal = true;
  v.error_radius = 0.5;
  EXPECT_EQ(v.writeJson().dump(),
            R"({"error-radius":0.5,"illegal":true,"undefined":true,"unit-class":"length","value":12.5})");
  EXPECT_EQ(value_of(UnitClass::Number, -kInf).writeJson().dump(), R"({"special-value":"inf","unit-class":""})");
  EXPECT_EQ(value_of(A, kNaN).writeJson().dump(), R"({"special-value":"nan","unit-class":"area"})");
}

struct ValueReadCase {
  const char* label;
  const char* json;
  int version;
  UnitClass unit_class;
  double value;  // exact; NaN matched as NaN
  bool undefined;
  bool illegal;
  double error_radius;
  bool problem;
};

void PrintTo(const ValueReadCase& c, std::ostream* os) { *os << c.label; }

class DimensionValueRead : public ::testing::TestWithParam<ValueReadCase> {};

TEST_P(DimensionValueRead, Reads) {
  const ValueReadCase& c = GetParam();
  JsonParser parser(c.json);
  DimensionValue v;
  v.error_radius = 9;
  v.readJson(parser, c.version);
  EXPECT_EQ(v.unit_class, c.unit_class) << c.label;
  if (std::isnan(c.value))
    EXPECT_TRUE(std::isnan(v.value)) << c.label;
  else
    EXPECT_EQ(v.value, c.value) << c.label;
  EXPECT_EQ(v.undefined, c.undefined) << c.label;
  EXPECT_EQ(v.illegal, c.illegal) << c.label;
  EXPECT_EQ(v.error_radius, c.error_radius) << c.label;
  EXPECT_EQ(parser.get_error() != nullptr, c.problem) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DimensionValueRead,
    ::testing::Values(
        ValueReadCase{"plain", R"({"unit-class":"length","value":12.5})", 11, L, 12.5, false, false, 0, false},
        ValueReadCase{"all members", R"({"unit-class":"area","value":2,"undefined":true,"illegal":true,
                      "error-radius":0.25})", 11, A, 2, true, true, 0.25, false},
        ValueReadCase{"inf", R"({"unit-class":"length","special-value":"inf"})", 11, L, kInf, false, false, 0, false},
        ValueReadCase{"nan", R"({"unit-class":"angle","special-value":"nan"})", 11, G, kNaN, false, false, 0, false},
        ValueReadCase{"Inf is not known", R"({"unit-class":"length","special-value":"Inf","value":3})", 11, L, 0,
                      false, false, 0, false},
        ValueReadCase{"empty class name", R"({"unit-class":"","value":3})", 11, UnitClass::Undefined, 3, false,
                      false, 0, false},
        ValueReadCase{"no class", R"({"value":3})", 11, UnitClass::Undefined, 3, false, false, 0, false},
        ValueReadCase{"null value", R"({"unit-class":"length","value":null})", 11, L, 0, false, false, 0, false},
        ValueReadCase{"version 1 key", R"({"unitClass":"angle","value":30})", 1, G, 30, false, false, 0, false},
        ValueReadCase{"version 1 key ignored later", R"({"unitClass":"angle","value":30})", 11,
                      UnitClass::Undefined, 30, false, false, 0, false},
        ValueReadCase{"version 1 with the newer key", R"({"unit-class":"area","value":1})", 1, A, 1, false, false,
                      0, false},
        ValueReadCase{"wrong type of value", R"({"unit-class":"length","value":"12"})", 11, L, 0, false, false, 0,
                      true},
        ValueReadCase{"wrong type of class", R"({"unit-class":2,"value":1})", 11, UnitClass::Undefined, 1, false,
                      false, 0, true}));

// Keeps the tags of the crash-log messages sent while it is installed.
class MessageTags : public CrashLogUploader {
 public:
  MessageTags() { set_crash_log_uploader(this); }
  ~MessageTags() override { remove_crash_log_uploader(this); }
  void upload_message(const std::string& tag, const std::string&, const std::string&) override {
    tags.push_back(tag);
  }
  void upload_data(const std::string&, const std::string&, const std::string&) override {}
  void upload_exception(const std::string&, const std::string&, const std::string&,
                        const std::vector<std::string>&) override {}
  int begin_trace(const std::string&, const std::string&) override { return -1; }
  void trace_step(int, const std::string&, const std::string&) override {}
  void end_trace(int) override {}
  std::vector<std::string> tags;
};

TEST(DimensionValueJson, UnknownSpecialValueIsReported) {
  struct {
    const char* special;
    bool reported;
  } cases[] = {{"Inf", true}, {"", true}, {"inf", false}, {"nan", false}};
  for (const auto& c : cases) {
    MessageTags log;
    JsonParser parser(std::string(R"({"unit-class":"length","special-value":")") + c.special + "\"}");
    DimensionValue v;
    v.readJson(parser, 11);
    const std::string tag = std::string("unknown Dimension special-value: ") + c.special;
    EXPECT_EQ(std::count(log.tags.begin(), log.tags.end(), tag), c.reported ? 1 : 0) << c.special;
  }
}

TEST(DimensionValueJson, NegativeInfinityReadsBackPositive) {
  JsonParser parser(value_of(L, -kInf).writeJson().dump());
  DimensionValue v;
  v.readJson(parser, 11);
  EXPECT_EQ(v.value, kInf);
}

TEST(DisplayedValueJson, RoundTripsAndReadsVersion1Keys) {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  DisplayedValue d;
  d.set_from_value(value_of(L, 63.5 * 25.4), f);
  nlohmann::json j = d.writeJson();
  EXPECT_EQ(j.dump(),
            R"({"string":"5f3 1/2i","string-format":"imperial-interleaved","unit":{"base-unit":"inch"},)"
            R"("unit-class":"length"})");
  JsonParser parser(j.dump());
  DisplayedValue back;
  back.readJson(parser, 11);
  EXPECT_EQ(parser.get_error(), nullptr);
  EXPECT_EQ(back.debug_string(), d.debug_string());
  EXPECT_EQ(d.debug_string(), "unitClass: 2 stringFormat: 2 mString: 5f3 1/2i mUnitBox:(baseunit:2 metricprefix:0)");

  struct {
    const char* label;
    const char* json;
    int version;
    UnitClass unit_class;
    DisplayedValueStyle style;
    const char* text;
    Unit unit;
  } cases[] = {
      {"version 1", R"({"unitClass":"angle","type":"decimal","string":"45.0","unit":{"base-unit":"degrees"}})", 1, G,
       DisplayedValueStyle::Decimal, "45.0", Unit(BaseUnit::Degrees)},
      {"version 1 with newer keys", R"({"unit-class":"length","string-format":"decimal","string":"1"})", 1, L,
       DisplayedValueStyle::Decimal, "1", kCm},
      {"older keys in a newer file", R"({"unitClass":"angle","type":"decimal","string":"45.0"})", 11,
       UnitClass::Undefined, DisplayedValueStyle::ImperialInterleaved, "45.0", kCm},
      {"unknown format name", R"({"unit-class":"length","string-format":"roman","string":"X"})", 11, L,
       DisplayedValueStyle::Undefined, "X", kCm},
      {"no string", R"({"unit-class":"length","string-format":"decimal"})", 11, L,
       DisplayedValueStyle::Undefined, "old", kCm},
      {"no string format keeps it", R"({"unit-class":"length","string":"7i"})", 11, L,
       DisplayedValueStyle::ImperialInterleaved, "7i", kCm},
      {"version 1 type in a newer file", R"({"unit-class":"length","type":"decimal","string":"2"})", 11, L,
       DisplayedValueStyle::ImperialInterleaved, "2", kCm},
  };
  for (const auto& c : cases) {
    JsonParser p(c.json);
    DisplayedValue v;
    v.string_format = DisplayedValueStyle::ImperialInterleaved;
    v.text = "old";
    v.unit = kCm;
    v.readJson(p, c.version);
    EXPECT_EQ(v.unit_class, c.unit_class) << c.label;
    EXPECT_EQ(v.string_format, c.style) << c.label;
    EXPECT_EQ(v.text, c.text) << c.label;
    EXPECT_EQ(v.unit, c.unit) << c.label;
  }
}

TEST(DimensionValueOps, ComparisonsAndScaling) {
  DimensionValue a = value_of(L, 5), b = value_of(L, 3);
  EXPECT_TRUE(DimensionValue::not_less_than(a, b));
  EXPECT_FALSE(DimensionValue::not_less_than(b, a));
  EXPECT_TRUE(DimensionValue::not_less_than(a, a));
  EXPECT_FALSE(DimensionValue::not_less_than(a, value_of(A, 3)));
  DimensionValue u1 = value_of(L, 0, true), u2 = value_of(L, 9, true);
  EXPECT_TRUE(DimensionValue::not_less_than(u1, u2));
  EXPECT_TRUE(DimensionValue::both_undefined(u1, u2));
  EXPECT_FALSE(DimensionValue::both_undefined(u1, value_of(A, 0, true)));
  EXPECT_FALSE(DimensionValue::not_less_than(u1, a));  // one side undefined: stored values compared
  DimensionValue bad = a;
  bad.illegal = true;
  EXPECT_FALSE(DimensionValue::not_less_than(bad, b));
  EXPECT_FALSE(DimensionValue::not_less_than(value_of(L, kNaN), b));

  a.error_radius = 0.5;
  DimensionValue s = DimensionValue::scaled(a, 2);
  EXPECT_EQ(s.value, 10);
  EXPECT_EQ(s.error_radius, 1);
  a.multiply_by(3);
  EXPECT_EQ(a.value, 15);
  EXPECT_EQ(a.error_radius, 0.5);
  a.divide_by(5);
  EXPECT_EQ(a.value, 3);
  EXPECT_EQ(value_of(L, 12.5).debug_string(), "unitClass:2 value:12.5 undefined:0");
}

}  // namespace displayed_value_test
