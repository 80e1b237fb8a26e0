/*
 * Checks a scale ratio between a real side and an image side, each either a plain number, a length
 * or invalid. Typed text reaches the ratio through ScaleRatioInput, stored ratios through the JSON
 * reader, and other tests set the sides directly. A ratio is usable only when both sides are of
 * the same valid kind; otherwise it is 0. A side's number is kept apart from its kind, so many
 * cases check both, and lengths are counted in millimetres.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/json/JsonParser.h"
#include "editcore/units/ScaleRatio.h"
#include "editcore/units/ScaleRatioInput.h"

namespace scale_ratio_test {

using K = ScaleRatioKind;

// 400 digits are more than a double can hold (about 1.8e308). The test case stores only a pointer
// to these characters, so the string has to live as long as the cases do, which namespace scope
// ensures.
const std::string kNines(400, '9');

// One pair of typed texts with everything expected from it. The numbers are checked even for an
// invalid side, because they show whether the failed text overwrote the earlier value.
struct TypedCase {
  const char* label;
  const char* real;
  const char* image;
  K real_kind;
  K image_kind;
  double ratio;  // 0 when invalid
  double real_number;
  double image_number;
  const char* real_text;
  const char* image_text;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as TypedCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.label; }

class ScaleRatioTyped : public ::testing::TestWithParam<TypedCase> {};

// Each side starts from a valid 4 : 8 so that the numbers a failed side keeps are visible.
TEST_P(ScaleRatioTyped, SidesKindsRatioAndTexts) {
  const TypedCase& c = GetParam();
  ScaleRatioInput in;
  in.parse_real_text("4");
  in.parse_image_text("8");
  in.parse_real_text(c.real);
  in.parse_image_text(c.image);
  const ScaleRatio& r = in.ratio();
  EXPECT_EQ(r.get_kind(true), c.real_kind);
  EXPECT_EQ(r.get_kind(false), c.image_kind);
  EXPECT_EQ(r.is_valid(), c.ratio != 0);
  EXPECT_DOUBLE_EQ(r.get_ratio(), c.ratio);
  EXPECT_DOUBLE_EQ(r.get_unitless(true), c.real_number);
  EXPECT_DOUBLE_EQ(r.get_unitless(false), c.image_number);
  EXPECT_EQ(r.real_side_text(), c.real_text);
  EXPECT_EQ(r.image_side_text(), c.image_text);
}

// A failed side drops its kind and text but mostly keeps the number set before, 4 or 8. "0" and "0
// mm" leave the 8 in place, whereas "0.0" stores 0, so the two spellings of zero differ in the
// number and agree in the kind. For "1 ft 6 in" against 3/4 inch, 18 x 25.4 = 457.2 and 0.75 x
// 25.4 = 19.05 give 24. A length against a number has two valid sides but still the ratio 0. Side
// texts are written anew, not echoed: "0.333333" comes back as "0.33333".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleRatioTyped,
    ::testing::Values(
        TypedCase{"plain numbers", "100", "1", K::Unitless, K::Unitless, 100, 100, 1, "100", "1"},
        TypedCase{"lengths", "2 m", "1 cm", K::LengthRatio, K::LengthRatio, 200, 2000, 10, "2 m", "1 cm"},
        TypedCase{"feet and inches against inches", "1 ft 6 in", "3/4\"", K::LengthRatio, K::LengthRatio, 24,
                  457.2, 19.05, "1' 6\"", "3/4\""},
        TypedCase{"length against number", "2 m", "1", K::LengthRatio, K::Unitless, 0, 2000, 1, "2 m", "1"},
        TypedCase{"zero image side", "2", "0", K::Unitless, K::Invalid, 0, 2, 8, "2", ""},
        TypedCase{"zero length", "2 m", "0 mm", K::LengthRatio, K::Invalid, 0, 2000, 8, "2 m", ""},
        TypedCase{"zero with decimals", "2", "0.0", K::Unitless, K::Invalid, 0, 2, 0, "2", ""},
        // A decimal side keeps its fraction: 2.5 is not cut to 2.
        TypedCase{"decimal side", "5", "2.5", K::Unitless, K::Unitless, 2, 5, 2.5, "5", "2.5"},
        TypedCase{"half", "1", "0.5", K::Unitless, K::Unitless, 2, 1, 0.5, "1", "0.5"},
        TypedCase{"a third", "1", "0.333333", K::Unitless, K::Unitless, 1 / parse_decimal("0.333333"), 1,
                  parse_decimal("0.333333"), "1", "0.33333"},
        TypedCase{"trailing blank trimmed", "12 mm ", "1 mm", K::LengthRatio, K::LengthRatio, 12, 12, 1, "12 mm",
                  "1 mm"},
        TypedCase{"white space both ends", "\t 3\n", "1", K::Unitless, K::Unitless, 3, 3, 1, "3", "1"},
        TypedCase{"letters", "abc", "1", K::Invalid, K::Unitless, 0, 4, 1, "", "1"},
        TypedCase{"empty", "", "1", K::Invalid, K::Unitless, 0, 4, 1, "", "1"},
        TypedCase{"incomplete fraction", "3/4", "1", K::Invalid, K::Unitless, 0, 4, 1, "", "1"},
        TypedCase{"digits beyond double range", kNines.c_str(), "1", K::Invalid, K::Unitless, 0, 4, 1,
                  "", "1"},
        TypedCase{"integer beyond 32 bits", "3000000000", "1", K::Unitless, K::Unitless, 3e9, 3e9, 1,
                  "3000000000", "1"}));

// Both sides start as the number 1, while their length values are already of class Length but have
// no display style yet. The JSON library compares numbers by value, so the check does not depend
// on how 1.0 is printed.
TEST(ScaleRatio, NewRatioIsOneToOne) {
  ScaleRatio r;
  EXPECT_TRUE(r.is_valid());
  EXPECT_EQ(r.get_ratio(), 1);
  EXPECT_EQ(r.get_length(true).unit_class, UnitClass::Length);
  EXPECT_EQ(r.get_length(false).string_format, DisplayedValueStyle::Undefined);
  EXPECT_EQ(r.writeJson(), nlohmann::json::parse(R"({"real-unitless":1.0,"image-unitless":1.0})"));
}

// The return value tells whether the side changed. Zero is stored and makes the side invalid, and
// a later nonzero number makes it valid again.
TEST(ScaleRatio, SetUnitlessReportsChanges) {
  ScaleRatio r;
  EXPECT_TRUE(r.set_unitless(true, 0));
  EXPECT_EQ(r.get_kind(true), K::Invalid);
  EXPECT_FALSE(r.is_valid());
  EXPECT_EQ(r.get_ratio(), 0);
  EXPECT_TRUE(r.set_unitless(true, 50));
  EXPECT_FALSE(r.set_unitless(true, 50));
  EXPECT_EQ(r.get_ratio(), 50);
  // NaN compares unequal to itself, so setting it twice reports a change both times. A caller that
  // repeats an action until nothing changes would not come to an end with it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(r.set_unitless(false, nan));
  EXPECT_TRUE(r.set_unitless(false, nan)) << "a NaN always differs";
}

// Setting the same length again reports no change, but a new unit alone does, although the text
// "2" stays the same. The image side is still the number 1, so the ratio stays invalid throughout.
TEST(ScaleRatio, SetLengthComparesAsDisplayedValues) {
  DisplayedValue two_m;
  two_m.unit_class = UnitClass::Length;
  two_m.set_decimal_text("2", Unit(BaseUnit::Meter));
  ScaleRatio r;
  EXPECT_TRUE(r.set_length(true, two_m));
  EXPECT_FALSE(r.set_length(true, two_m));
  EXPECT_EQ(r.get_unitless(true), 2000);
  EXPECT_FALSE(r.is_valid()) << "length against a plain number";
  DisplayedValue two_ft = two_m;
  two_ft.unit = Unit(BaseUnit::Foot);
  EXPECT_TRUE(r.set_length(true, two_ft));
  // EXPECT_EQ compares doubles exactly, and this literal is a different double from 304.8.
  // Rounding it to the tidy value would make the test fail.
  EXPECT_EQ(r.get_unitless(true), 2 * 304.79999999999995);
}

// Clearing changes only the kind of the one side: its number stays 1 and the other side is
// untouched.
TEST(ScaleRatio, ClearSideKeepsNumbers) {
  ScaleRatio r;
  r.set_unitless(true, 7);
  r.clear_side(false);
  EXPECT_FALSE(r.is_valid());
  EXPECT_EQ(r.get_unitless(true), 7);
  EXPECT_EQ(r.get_unitless(false), 1);
  EXPECT_EQ(r.get_kind(true), K::Unitless);
}

// Builds a length as if typed in decimal form. The class is set separately from the text and unit,
// so a caller can change one of them and compare.
DisplayedValue length(const char* text, Unit unit) {
  DisplayedValue d;
  d.unit_class = UnitClass::Length;
  d.set_decimal_text(text, unit);
  return d;
}

// Equality looks at the sides and not at the quotient: 1 against 1 and 1 m against 1 m both give 1
// but are unequal. An invalid ratio is unequal even to one built the same way, so == cannot be
// used to detect that an invalid ratio is unchanged. The lambdas are called on the spot to build
// each ratio inside the table.
TEST(ScaleRatio, Equality) {
  const Unit cm(BaseUnit::Meter, MetricPrefix::Centi);
  const Unit m(BaseUnit::Meter);
  struct {
    const char* label;
    ScaleRatio a;
    ScaleRatio b;
    bool equal;
  } cases[] = {
      {"two new ratios", ScaleRatio(), ScaleRatio(), true},
      {"different numbers", [] { ScaleRatio r; r.set_unitless(true, 2); return r; }(), ScaleRatio(), false},
      {"equal lengths",
       [&] { ScaleRatio r; r.set_length(true, length("2", m)); r.set_length(false, length("1", cm)); return r; }(),
       [&] { ScaleRatio r; r.set_length(true, length("2", m)); r.set_length(false, length("1", cm)); return r; }(),
       true},
      {"lengths with other prefixes",
       [&] { ScaleRatio r; r.set_length(true, length("2", m)); r.set_length(false, length("1", cm)); return r; }(),
       [&] { ScaleRatio r; r.set_length(true, length("2", m)); r.set_length(false, length("1", m)); return r; }(),
       false},
      {"two invalid ratios", [] { ScaleRatio r; r.clear_side(true); return r; }(),
       [] { ScaleRatio r; r.clear_side(true); return r; }(), false},
      {"unitless against length", ScaleRatio(),
       [&] { ScaleRatio r; r.set_length(true, length("1", m)); r.set_length(false, length("1", m)); return r; }(),
       false},
  };
  // Both operators are checked on each pair, so that != remains the exact opposite of ==, also for
  // invalid ratios.
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.label;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.label;
  }
}

TEST(DisplayedValueEquality, PrefixCountsOnlyForUnitsThatTakeOne) {
  DisplayedValue a = length("2", Unit(BaseUnit::Inch));
  DisplayedValue b = a;
  b.unit.metric_prefix = 3;  // ignored: the inch takes no prefix
  EXPECT_TRUE(a == b);
  DisplayedValue imperial_a;
  imperial_a.set_imperial_text("5f");
  DisplayedValue imperial_b = imperial_a;
  imperial_b.unit = Unit(BaseUnit::Meter);  // imperial texts compare by text alone
  EXPECT_TRUE(imperial_a == imperial_b);
  imperial_b.text = "5i";
  EXPECT_FALSE(imperial_a == imperial_b);
  DisplayedValue c = length("2", Unit(BaseUnit::Meter, MetricPrefix::Milli));
  DisplayedValue d = length("2", Unit(BaseUnit::Meter, MetricPrefix::Centi));
  EXPECT_FALSE(c == d);
  // The unit is made equal to that of c, which leaves the class as the only difference between the
  // two values.
  d.unit_class = UnitClass::Area;
  d.unit = c.unit;
  EXPECT_FALSE(c == d);
}

// The flag problems tells whether the parser must report an error. It is independent of the ratio:
// a stored 0 gives an invalid side without an error, while a string in place of a number gives an
// error and a valid ratio.
struct JsonCase {
  const char* label;
  const char* json;
  K real_kind;
  K image_kind;
  double ratio;
  bool problems;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.label; }

class ScaleRatioJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(ScaleRatioJson, ReadsIntoANewRatio) {
  const JsonCase& c = GetParam();
  ScaleRatio r;
  JsonParser parser{std::string(c.json)};
  r.readJson(parser);
  EXPECT_EQ(r.get_kind(true), c.real_kind);
  EXPECT_EQ(r.get_kind(false), c.image_kind);
  EXPECT_DOUBLE_EQ(r.get_ratio(), c.ratio);
  // A zero or unconvertible side must not leak out as infinity or NaN through the division.
  EXPECT_TRUE(std::isfinite(r.get_ratio()));
  EXPECT_EQ(parser.get_error() != nullptr, c.problems);
}

// Pastes adjacent string literals together at compile time, so both arguments have to be literals
// themselves. LEN("2", "meter") yields an object with the string "2" and the base unit "meter",
// ready to be placed after a member name.
#define LEN(text, unit) \
  R"({"unit-class":"length","string-format":"decimal","string":")" text R"(","unit":{"base-unit":")" unit R"("}})"

// A null or mistyped number falls back to 1 and keeps the side valid: "5" against 2 gives 1 / 2 =
// 0.5, with an error for the wrong type only. A mistyped length makes its side invalid instead.
// With 1e999 the whole text fails to parse, so the new ratio stays 1 to 1. For the two lengths, 2
// m is 2000 and 4 inches are 101.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleRatioJson,
    ::testing::Values(
        JsonCase{"empty object", "{}", K::Unitless, K::Unitless, 1, false},
        JsonCase{"numbers", R"({"real-unitless":50,"image-unitless":2})", K::Unitless, K::Unitless, 25, false},
        JsonCase{"null takes 1", R"({"real-unitless":null,"image-unitless":4})", K::Unitless, K::Unitless, 0.25,
                 false},
        JsonCase{"lengths", R"({"real-length":)" LEN("2", "meter") R"(,"image-length":)" LEN("4", "inch") "}",
                 K::LengthRatio, K::LengthRatio, 2000 / 101.6, false},
        JsonCase{"length against number", R"({"real-length":)" LEN("2", "meter") R"(,"image-unitless":2})",
                 K::LengthRatio, K::Unitless, 0, false},
        // A stored 0 side gives no usable ratio: it reads as invalid.
        JsonCase{"zero number", R"({"real-unitless":0,"image-unitless":2})", K::Invalid, K::Unitless, 0, false},
        JsonCase{"zero length", R"({"real-length":)" LEN("0", "meter") R"(,"image-length":)" LEN("1", "meter") "}",
                 K::Invalid, K::LengthRatio, 0, false},
        JsonCase{"length that does not convert",
                 R"({"real-length":)" LEN("2", "undefined") R"(,"image-length":)" LEN("1", "meter") "}", K::Invalid,
                 K::LengthRatio, 0, false},
        JsonCase{"number beyond double range does not parse", R"({"real-unitless":1e999,"image-unitless":1})",
                 K::Unitless, K::Unitless, 1, true},
        JsonCase{"number of the wrong type", R"({"real-unitless":"5","image-unitless":2})", K::Unitless,
                 K::Unitless, 0.5, true},
        JsonCase{"length of the wrong type", R"({"real-length":5,"image-unitless":2})", K::Invalid, K::Unitless, 0,
                 true}));

// JSON text has no way to write infinity or NaN, so the value is built in memory to reach the
// reader. Only the image side turns invalid, and the ratio is 0, not 2 / infinity or NaN.
TEST(ScaleRatio, NonFiniteNumbersInMemoryReadAsInvalid) {
  for (double x : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    nlohmann::json j = {{"real-unitless", 2.0}, {"image-unitless", x}};
    ScaleRatio r;
    JsonParser parser(j, "[root]");
    r.readJson(parser);
    EXPECT_EQ(r.get_kind(true), K::Unitless) << x;
    EXPECT_EQ(r.get_kind(false), K::Invalid) << x;
    EXPECT_EQ(r.get_ratio(), 0) << x;
  }
}

// The real side is invalid before reading and has no member in the JSON. Its number is reset to 1,
// but the kind stays invalid, so reading into a used ratio can differ from reading into a new one.
TEST(ScaleRatio, AbsentMemberKeepsTheSideKind) {
  ScaleRatio r;
  r.set_unitless(true, 0);
  r.set_unitless(false, 5);
  JsonParser parser{std::string(R"({"image-unitless":3})")};
  r.readJson(parser);
  EXPECT_EQ(r.get_kind(true), K::Invalid);
  EXPECT_EQ(r.get_unitless(true), 1);
  EXPECT_EQ(r.get_unitless(false), 3);
}

// The member name carries the kind: lengths are written as "real-length" and "image-length",
// numbers under the unitless names. The comparison by == works here because the ratio is valid.
TEST(ScaleRatio, JsonRoundTrip) {
  ScaleRatioInput in;
  in.parse_real_text("2 m");
  in.parse_image_text("1 cm");
  const nlohmann::json j = in.ratio().writeJson();
  EXPECT_TRUE(j.contains("real-length"));
  EXPECT_TRUE(j.contains("image-length"));
  ScaleRatio back;
  JsonParser parser(j, "[root]");
  back.readJson(parser);
  EXPECT_EQ(parser.get_error(), nullptr);
  EXPECT_TRUE(back == in.ratio());
  EXPECT_EQ(back.get_ratio(), 200);

  // An invalid side is still written, with its 0. Reading that 0 makes the side invalid again, so
  // the state survives without a member of its own.
  ScaleRatio invalid;
  invalid.set_unitless(false, 0);
  EXPECT_EQ(invalid.writeJson(), nlohmann::json::parse(R"({"real-unitless":1.0,"image-unitless":0.0})"));
}

}  // namespace scale_ratio_test
