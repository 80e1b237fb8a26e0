/*
 * Feeds typed texts to DimensionInputParser and checks what it makes of them. A table row names a
 * field, a text and the expected outcome; make_parser builds the parser for that field, and one
 * parameterized test resets it, adds the text and compares state, text, unit and flags. State 0
 * means refused, 1 means the text could still become valid, and 2 means it can be taken as it
 * stands. Three separate tests cover what a single row cannot: that a refusal lasts until reset,
 * that the state moves back and forth while typing, and that results convert to millimetres.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "editcore/units/DimensionInputParser.h"

namespace dimension_input_parser_test {

// The unit expected wherever a reading has no single unit of its own: plain numbers, and imperial
// texts whose feet and inches are marked inside the text.
const Unit kNoUnit;
const Unit kMm(BaseUnit::Meter, MetricPrefix::Milli);
const Unit kCm(BaseUnit::Meter, MetricPrefix::Centi);
const Unit kM(BaseUnit::Meter);
const Unit kMicro(BaseUnit::Meter, MetricPrefix::Micro);

// The parsers the fields of the program build.
enum class Field {
  Length,          // length, imperial forms, unit required, lone zero, no sign
  LengthSigned,    // the same with signs
  ScaleEntry,      // the scale entry of a background image
  Area,            // area, unit required
  Angle,           // angle, unit required
  Volume,          // no templates
  Undefined,       // no templates
  Fractional16,    // fractional inches, largest denominator 16
  Fractional1,     // fractional inches, largest denominator 1
  MetricNoUnit,    // decimal metric lengths, unit not required
};

// Gives a new parser per call, so no state passes from one row to another. A parser is built
// either from a unit class, which may bring several templates, or from a single template, which
// narrows what is accepted: the fractional inches parser refuses 5' because no feet template is
// present.
DimensionInputParser make_parser(Field f) {
  // The options go by position: unit required, lone zero accepted, signs accepted, largest
  // denominator. Swapping two of the flags would still compile, so check the order when changing
  // them.
  const DimensionInputOptions required{true, true, false, 128};
  switch (f) {
    case Field::Length: return DimensionInputParser(UnitClass::Length, true, required);
    case Field::LengthSigned: return DimensionInputParser(UnitClass::Length, true, {true, true, true, 128});
    case Field::ScaleEntry: return DimensionInputParser(UnitClass::Length, true, kScaleEntryOptions);
    case Field::Area: return DimensionInputParser(UnitClass::Area, false, required);
    case Field::Angle: return DimensionInputParser(UnitClass::Angle, false, required);
    case Field::Volume: return DimensionInputParser(UnitClass::Volume, true, required);
    case Field::Undefined: return DimensionInputParser(UnitClass::Undefined, true, required);
    case Field::Fractional16:
      return DimensionInputParser(DimensionTemplate::LengthImperialFractionalInches, {true, true, false, 16});
    case Field::Fractional1:
      return DimensionInputParser(DimensionTemplate::LengthImperialFractionalInches, {true, true, false, 1});
    case Field::MetricNoUnit: return DimensionInputParser(DimensionTemplate::LengthDecimalMetric, {});
  }
  // Every enumerator returns inside the switch; this line only gives the function a result for a
  // value outside the enumeration.
  return DimensionInputParser(UnitClass::Undefined, false, required);
}

// The kind of complete reading, from which the test derives the flags it expects. Decimal and
// Plain both expect candidate_flag, Plain also expects is_plain_number, and Imperial expects
// neither. None goes with states 0 and 1.
enum class Reading { None, Decimal, Plain, Imperial };

// One row of the tables. The input is a std::string because a row may contain a NUL byte, while
// text is a bare pointer, so whatever it points to must live as long as the tests run.
struct ParseCase {
  const char* label;
  Field field;
  std::string input;
  // 0 is refused, 1 is incomplete and 2 is complete; the remaining expectations depend on it.
  int state;
  const char* text;  // checked in state 2
  Reading reading;
  Unit unit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. A failure then shows the label and the typed text instead of the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label << " [" << c.input << "]"; }

// The empty text, the missing reading and the missing unit only fill the row, since the test does
// not look at them for state 0.
ParseCase rejected(const char* label, Field f, std::string input) {
  return {label, f, std::move(input), 0, "", Reading::None, kNoUnit};
}
// For state 1 the test checks that no unit is handed out and that both flags are false; it makes
// no demand on the text.
ParseCase incomplete(const char* label, Field f, std::string input) {
  return {label, f, std::move(input), 1, "", Reading::None, kNoUnit};
}
// The expected text is the normalized number and not the input: "12,5 cm" gives "12.5", and "+5
// mm" gives "5".
ParseCase decimal(const char* label, Field f, std::string input, const char* text, Unit unit) {
  return {label, f, std::move(input), 2, text, Reading::Decimal, unit};
}
ParseCase plain(const char* label, Field f, std::string input, const char* text) {
  return {label, f, std::move(input), 2, text, Reading::Plain, kNoUnit};
}
// The expected text marks feet with f and inches with i, whichever way they were typed. Both 5' 3"
// and 5 ft 3 in give "5f3i", and 5' 3 1/2" gives "5f3 1/2i".
ParseCase imperial(const char* label, Field f, std::string input, const char* text) {
  return {label, f, std::move(input), 2, text, Reading::Imperial, kNoUnit};
}

class DimensionInputParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DimensionInputParserCases, StateTextAndUnit) {
  const ParseCase& c = GetParam();
  DimensionInputParser p = make_parser(c.field);
  // Fields feed the parser like this: reset, then the whole current text.
  p.add_text("garbage");
  // A refusal outlasts further text, so without a working reset the garbage could spoil every row
  // that expects state 1 or 2.
  p.reset();
  p.add_text(c.input);
  // An assertion and not an expectation, because the checks below choose their branch by the
  // expected state and would only add noise if the real one differed.
  ASSERT_EQ(p.get_state(), c.state);
  // A marker value, so that the check for states 0 and 1 can tell an untouched output from one
  // overwritten with an empty unit.
  Unit unit(BaseUnit::Acre);
  EXPECT_EQ(p.find_complete_candidate(&unit), c.state == 2);
  if (c.state == 0) {
    EXPECT_EQ(p.get_text(), "");
  }
  if (c.state != 2) {
    EXPECT_EQ(unit, Unit(BaseUnit::Acre)) << "out is left alone without a complete reading";
    EXPECT_FALSE(p.candidate_flag());
    EXPECT_FALSE(p.is_plain_number());
    return;
  }
  EXPECT_EQ(p.get_text(), c.text);
  EXPECT_EQ(unit, c.unit);
  // An imperial reading is complete without being a candidate in this sense:
  // find_complete_candidate returns true for it while this flag stays false.
  EXPECT_EQ(p.candidate_flag(), c.reading != Reading::Imperial);
  EXPECT_EQ(p.is_plain_number(), c.reading == Reading::Plain);
  // The result has to repeat the text and unit already checked and add the parser's unit class and
  // a format. The format tells later conversion whether to read "5" as a decimal number or "5f3i"
  // as feet and inches.
  const DisplayedValue d = p.get_result();
  EXPECT_EQ(d.unit_class, p.unit_class());
  EXPECT_EQ(d.text, c.text);
  EXPECT_EQ(d.unit, c.unit);
  EXPECT_EQ(d.string_format,
            c.reading == Reading::Imperial ? DisplayedValueStyle::ImperialInterleaved : DisplayedValueStyle::Decimal);
}

// A std::string and not a literal, so that "5" + kInch joins texts; two plain literals cannot be
// added.
const std::string kInch = "\"";
// In UTF-8 this is the two bytes C2 B5. The rows with a lone C2 byte stop in the middle of such a
// character.
const std::string kMicroSign = "\u00b5";
// Far above the largest double, about 1.8e308, so a parser that turned the digits into a number
// while reading could not return them unchanged.
const std::string kNines(400, '9');

// The spelling decides the reading: "12 in" is decimal, while 12 followed by the inch sign is
// imperial, and "12 ft" is decimal while "0 ft" is imperial. A lone C2 byte is only incomplete,
// since it may begin the micro sign, but C2 followed by m is refused. The NUL row gives its length
// of 4 explicitly, because a string made from the bare literal would end after the 5.
INSTANTIATE_TEST_SUITE_P(
    Length, DimensionInputParserCases,
    ::testing::Values(
        incomplete("empty text", Field::Length, ""), incomplete("number without unit", Field::Length, "12"),
        decimal("blank before unit", Field::Length, "12 mm", "12", kMm),
        decimal("no blank", Field::Length, "12mm", "12", kMm),
        decimal("two blanks", Field::Length, "12  mm", "12", kMm),
        decimal("comma", Field::Length, "12,5 cm", "12.5", kCm),
        decimal("point", Field::Length, "12.5cm", "12.5", kCm),
        rejected("leading blank", Field::Length, " 12 mm"), rejected("trailing blank", Field::Length, "12 mm "),
        decimal("zero", Field::Length, "0 m", "0", kM), rejected("double zero", Field::Length, "00 m"),
        rejected("leading zero", Field::Length, "05 m"), rejected("no integer digit", Field::Length, ".5 m"),
        rejected("no fraction digit", Field::Length, "5. m"), rejected("no fraction digit, no blank", Field::Length, "5.m"),
        rejected("exponent", Field::Length, "1e3 m"), decimal("zero point five", Field::Length, "0.5 m", "0.5", kM),
        rejected("second separator", Field::Length, "1.2.3 m"),
        rejected("capital M", Field::Length, "5 M"), rejected("capital MM", Field::Length, "5 MM"),
        decimal("micro sign", Field::Length, "5 " + kMicroSign + "m", "5", kMicro),
        decimal("u for micro", Field::Length, "5 um", "5", kMicro),
        incomplete("half of the micro sign", Field::Length, "5 \xc2"),
        rejected("half of the micro sign, then m", Field::Length, "5 \xc2m"),
        decimal("kilometre", Field::Length, "3 km", "3", Unit(BaseUnit::Meter, MetricPrefix::Kilo)),
        decimal("nanometre", Field::Length, "3 nm", "3", Unit(BaseUnit::Meter, MetricPrefix::Nano)),
        decimal("inch symbol", Field::Length, "5 in", "5", Unit(BaseUnit::Inch)),
        decimal("yard", Field::Length, "5 yd", "5", Unit(BaseUnit::Yard)),
        decimal("mile", Field::Length, "5 mi", "5", Unit(BaseUnit::Mile)),
        decimal("mil", Field::Length, "5 mil", "5", Unit(BaseUnit::Mil)),
        decimal("12 in is decimal", Field::Length, "12 in", "12", Unit(BaseUnit::Inch)),
        decimal("12 ft is decimal", Field::Length, "12 ft", "12", Unit(BaseUnit::Foot)),
        decimal("two blanks before ft", Field::Length, "5  ft", "5", Unit(BaseUnit::Foot)),
        imperial("0 ft is imperial", Field::Length, "0 ft", "0f"),
        imperial("inch sign", Field::Length, "5" + kInch, "5i"),
        imperial("12 with inch sign", Field::Length, "12" + kInch, "12i"),
        imperial("foot sign", Field::Length, "5'", "5f"),
        imperial("feet, blank, inches", Field::Length, "5' 3" + kInch, "5f3i"),
        imperial("feet and inches", Field::Length, "5'3" + kInch, "5f3i"),
        imperial("ft and in", Field::Length, "5 ft 3 in", "5f3i"), imperial("ftin", Field::Length, "5ft3in", "5f3i"),
        rejected("two blanks after ft", Field::Length, "5 ft  3 in"),
        incomplete("inches without sign", Field::Length, "5' 3"),
        imperial("whole and fraction", Field::Length, "5 1/2 in", "5 1/2i"),
        imperial("feet, inches and fraction", Field::Length, "5' 3 1/2" + kInch, "5f3 1/2i"),
        imperial("ft, in and fraction", Field::Length, "5 ft 3 1/2 in", "5f3 1/2i"),
        imperial("fraction alone", Field::Length, "1/2" + kInch, "1/2i"),
        imperial("128ths", Field::Length, "3/128" + kInch, "3/128i"),
        imperial("numerator above denominator", Field::Length, "17/16" + kInch, "17/16i"),
        imperial("64ths", Field::Length, "5 7/64" + kInch, "5 7/64i"),
        rejected("denominator 3", Field::Length, "3/3" + kInch),
        rejected("numerator 0", Field::Length, "5 0/2" + kInch),
        imperial("zero and a fraction", Field::Length, "0 1/2" + kInch, "0 1/2i"),
        rejected("number after in", Field::Length, "5 in 3"), rejected("blank before inch sign", Field::Length, "5 " + kInch),
        rejected("blank after inch sign", Field::Length, "5" + kInch + " "),
        rejected("minus without signs", Field::Length, "-5 mm"), rejected("plus without signs", Field::Length, "+5 mm"),
        rejected("control character", Field::Length, "5\t mm"), rejected("NUL byte", Field::Length, std::string("5\0mm", 4)),
        rejected("invalid UTF-8", Field::Length, "5 \xff"),
        decimal("hundreds of digits", Field::Length, kNines + " mm", kNines.c_str(), kMm)));

// A minus is kept in the text and a plus is dropped. The minus must survive before a zero as well,
// as in "-0 1/2i", because the whole number alone could not carry the sign.
INSTANTIATE_TEST_SUITE_P(
    Signs, DimensionInputParserCases,
    ::testing::Values(decimal("minus", Field::LengthSigned, "-5 mm", "-5", kMm),
                      decimal("plus", Field::LengthSigned, "+5 mm", "5", kMm),
                      imperial("minus inches", Field::LengthSigned, "-5" + kInch, "-5i"),
                      imperial("minus feet and inches", Field::LengthSigned, "-5' 3" + kInch, "-5f3i"),
                      imperial("minus zero and a half", Field::LengthSigned, "-0 1/2" + kInch, "-0 1/2i"),
                      imperial("minus half", Field::LengthSigned, "-1/2" + kInch, "-1/2i"),
                      rejected("blank after sign", Field::LengthSigned, "- 5 mm"),
                      rejected("two signs", Field::LengthSigned, "--5 mm"),
                      incomplete("sign alone", Field::LengthSigned, "-")));

// A lone 0 in the scale entry is incomplete, since it may grow into 0.5. Without templates even
// the empty text is refused, whereas a length field calls it incomplete. The largest denominator
// is no plain cap on typed fractions: with 16, 1/64 is still accepted and 1/128 is refused, while
// with 1 no half is accepted either.
INSTANTIATE_TEST_SUITE_P(
    OtherParsers, DimensionInputParserCases,
    ::testing::Values(
        plain("scale: integer", Field::ScaleEntry, "12", "12"), plain("scale: decimal", Field::ScaleEntry, "2.5", "2.5"),
        incomplete("scale: lone zero", Field::ScaleEntry, "0"), plain("scale: 0.5", Field::ScaleEntry, "0.5", "0.5"),
        decimal("scale: length", Field::ScaleEntry, "2 m", "2", kM),
        decimal("area: m2", Field::Area, "5 m\u00b2", "5", Unit(BaseUnit::Meter2)),
        decimal("area: are", Field::Area, "5 a", "5", Unit(BaseUnit::Are)),
        decimal("area: hectare", Field::Area, "5 ha", "5", Unit(BaseUnit::Ha)),
        decimal("area: sq ft", Field::Area, "5 sq ft", "5", Unit(BaseUnit::Foot2)),
        decimal("area: acre", Field::Area, "5 acre", "5", Unit(BaseUnit::Acre)),
        decimal("area: cmil", Field::Area, "5 cmil", "5", Unit(BaseUnit::Cmil)),
        decimal("area: mil2", Field::Area, "5 mil\u00b2", "5", Unit(BaseUnit::Mil2)),
        decimal("area: micro m2", Field::Area, "5 \u00b5m\u00b2", "5", Unit(BaseUnit::Meter2, MetricPrefix::Micro)),
        decimal("area: um2", Field::Area, "5 um\u00b2", "5", Unit(BaseUnit::Meter2, MetricPrefix::Micro)),
        incomplete("area: half of the square sign", Field::Area, "5 m\xc2"),
        rejected("area: m2 with a digit", Field::Area, "5 m2"), rejected("area: sqft", Field::Area, "5 sqft"),
        decimal("angle: degree sign", Field::Angle, "45\u00b0", "45", Unit(BaseUnit::Degrees)),
        decimal("angle: blank and degree sign", Field::Angle, "45 \u00b0", "45", Unit(BaseUnit::Degrees)),
        decimal("angle: g", Field::Angle, "45 g", "45", Unit(BaseUnit::Gradians)),
        incomplete("angle: gr", Field::Angle, "45 gr"), incomplete("angle: gra", Field::Angle, "45 gra"),
        decimal("angle: grad", Field::Angle, "45 grad", "45", Unit(BaseUnit::Gradians)),
        rejected("angle: blank after grad", Field::Angle, "45 grad "),
        decimal("angle: percent", Field::Angle, "5 %", "5", Unit(BaseUnit::SlopePercent)),
        decimal("angle: radian", Field::Angle, "1.5 rad", "1.5", Unit(BaseUnit::Radian)),
        incomplete("angle: unit required", Field::Angle, "45"),
        incomplete("angle: half of the degree sign", Field::Angle, "45\xc2"),
        rejected("volume: empty text", Field::Volume, ""), rejected("undefined class: empty text", Field::Undefined, ""),
        imperial("1/64 with largest 16", Field::Fractional16, "5 1/64" + kInch, "5 1/64i"),
        rejected("1/128 with largest 16", Field::Fractional16, "5 1/128" + kInch),
        rejected("feet without feet template", Field::Fractional16, "5'"),
        imperial("whole inches with largest 1", Field::Fractional1, "5" + kInch, "5i"),
        rejected("fraction with largest 1", Field::Fractional1, "1/2" + kInch),
        plain("metric without unit requirement", Field::MetricNoUnit, "5", "5"),
        decimal("metric mm", Field::MetricNoUnit, "5 mm", "5", kMm),
        rejected("metric refuses in", Field::MetricNoUnit, "5 in")));

// "5x" cannot begin any length, and adding a valid text after it must not revive the parser. Only
// reset does, and it leads back to state 1, the state of an empty text.
TEST(DimensionInputParser, RejectedStaysRejectedUntilReset) {
  DimensionInputParser p(UnitClass::Length, true, {true, true, false, 128});
  p.add_text("5x");
  ASSERT_EQ(p.get_state(), 0);
  p.add_text("5 mm");
  EXPECT_EQ(p.get_state(), 0);
  EXPECT_EQ(p.get_text(), "");
  p.reset();
  EXPECT_EQ(p.get_state(), 1);
  p.add_text("5 mm");
  EXPECT_EQ(p.get_state(), 2);
}

// Traces "45 grad " one character at a time. "45 g" is complete as gradians, "45 gr" and "45 gra"
// fall back to incomplete, "45 grad" is complete again, and the trailing blank is refused. A
// caller therefore must not treat the first complete state as final.
TEST(DimensionInputParser, StateMovesBothWaysWhileTyping) {
  DimensionInputParser p(UnitClass::Angle, false, {true, true, false, 128});
  const std::string text = "45 grad ";
  const int expected[] = {1, 1, 1, 2, 1, 1, 2, 0};
  for (std::size_t n = 0; n < text.size(); ++n) {
    // Each pass hands over the whole prefix, so the parser must start empty; otherwise the
    // prefixes would pile up as "445" and so on.
    p.reset();
    p.add_text(text.substr(0, n + 1));
    EXPECT_EQ(p.get_state(), expected[n]) << "after [" << text.substr(0, n + 1) << "]";
  }
}

// The result goes on through the value formatting to a value in millimetres.
TEST(DimensionInputParser, ResultsConvertToValues) {
  // The sign covers the fraction even when the whole number is 0: -0 1/2" is -0.5 * 25.4 = -12.7.
  // 5' 3 1/2" is 63.5 inches, or 1612.9 mm up to rounding. 2147483647, the largest signed 32-bit
  // number, still converts as feet, while 99999999999 inches does not.
  struct {
    std::string input;
    bool undefined;
    double mm;
  } cases[] = {{"12,5 cm", false, 125},
               {"5' 3 1/2\"", false, 1612.8999999999999},
               {"-0 1/2\"", false, -12.7},
               {"-1/2\"", false, -12.7},
               {"+5 mm", false, 5},
               {std::string(400, '9') + " mm", true, 0},
               {"99999999999\"", true, 0},
               {"2147483647'", false, 2147483647.0 * 12 * 25.4}};
  DimensionInputParser p(UnitClass::Length, true, {true, true, true, 128});
  for (const auto& c : cases) {
    p.reset();
    p.add_text(c.input);
    // All rows parse as complete, also those that do not convert: the state speaks of the form of
    // the text, and its size is judged only in to_value.
    ASSERT_EQ(p.get_state(), 2) << c.input;
    const DimensionValue v = p.get_result().to_value();
    EXPECT_EQ(v.unit_class, UnitClass::Length) << c.input;
    EXPECT_EQ(v.undefined, c.undefined) << c.input;
    // A number that is too large comes back both undefined and illegal, which sets it apart from a
    // value that was simply never given.
    EXPECT_EQ(v.illegal, c.undefined) << c.input;
    if (!c.undefined) {
      EXPECT_DOUBLE_EQ(v.value, c.mm) << c.input;
    }
  }
}

}  // namespace dimension_input_parser_test
