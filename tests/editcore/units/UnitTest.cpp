/*
 * Pins the conversions, names, table rows and JSON form of Unit by running tables of cases through
 * GoogleTest suites. Expected doubles are compared exactly, so reordering a multiplication or
 * rounding a stored factor fails here even when the difference is far below anything visible. The
 * expected values show what conversions go through: lengths become millimetres, areas square
 * millimetres and angles degrees. The table is checked twice, once directly through
 * unit_descriptor and once through the functions of Unit that read it. The JSON tests also fix
 * what a unit holds after a failed read, since reading changes an existing Unit in place.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/units/Unit.h"
#include "support/TestTranslations.h"

namespace unit_test {

// The prefix is held as a power of ten: Centi is -2, as the debug string and the JSON tests below
// show.
const Unit kCm(BaseUnit::Meter, MetricPrefix::Centi);
const Unit kKm(BaseUnit::Meter, MetricPrefix::Kilo);
const Unit kMm(BaseUnit::Meter, MetricPrefix::Milli);
// For areas the prefix belongs to the length before it is squared: 1 cm2 is (10 mm) squared, 100
// mm2, and not a hundredth of a square metre, which would be 10000 mm2.
const Unit kCm2(BaseUnit::Meter2, MetricPrefix::Centi);

// Serves both directions: x is in the unit itself for UnitToBase, and in base units for
// UnitFromBase.
struct ConversionCase {
  const char* label;
  Unit unit;
  double x;
  double expected;  // compared exactly
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it the parameter would be printed as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.label; }

class UnitToBase : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(UnitToBase, ConvertsBitExactly) {
  const ConversionCase& c = GetParam();
  // No case expects -1, so a conversion that reports success without writing its result is caught.
  double out = -1;
  // Stops the case here on failure, since out then holds no converted value worth comparing.
  ASSERT_TRUE(c.unit.to_base_unit(c.x, out)) << c.label;
  EXPECT_EQ(out, c.expected) << c.label;
}

// The foot is 12 * 25.4, which as a double is 304.79999999999995 and not 304.8. A slope of 100 %
// rises as much as it runs, so its angle is atan(1) = 45 degrees, and the sign carries through.
// 200 gradians times 0.9 give 180 degrees. A hectare is 10000 m2 of 1000000 mm2 each. A prefix on
// a unit that takes none must have no effect: the inch with prefix 3 stays 25.4 and does not
// become 25400.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitToBase,
    ::testing::Values(ConversionCase{"1 in", Unit(BaseUnit::Inch), 1, 25.4},
                      ConversionCase{"12 in is the foot factor", Unit(BaseUnit::Inch), 12, 304.79999999999995},
                      ConversionCase{"1 ft", Unit(BaseUnit::Foot), 1, 304.79999999999995},
                      ConversionCase{"1 cm", kCm, 1, 10},
                      ConversionCase{"12.3 cm typed", kCm, 12.300000011920929, 123.00000011920929},
                      ConversionCase{"1 km", kKm, 1, 1000000},
                      ConversionCase{"1 cm2", kCm2, 1, 100},
                      ConversionCase{"1 m2", Unit(BaseUnit::Meter2), 1, 1000000},
                      ConversionCase{"1 ha", Unit(BaseUnit::Ha), 1, 10000000000},
                      ConversionCase{"100 % slope", Unit(BaseUnit::SlopePercent), 100, 45},
                      ConversionCase{"-100 % slope", Unit(BaseUnit::SlopePercent), -100, -45},
                      ConversionCase{"200 gradians", Unit(BaseUnit::Gradians), 200, 180},
                      ConversionCase{"1 rad", Unit(BaseUnit::Radian), 1, 57.29577951308232},
                      ConversionCase{"1 acre", Unit(BaseUnit::Acre), 1, 4046856422.3999996},
                      ConversionCase{"prefix ignored by the inch", Unit(BaseUnit::Inch, 3), 1, 25.4}));

class UnitFromBase : public ::testing::TestWithParam<ConversionCase> {};

// The reverse direction has its own expected values because a round trip is not exact for every
// unit.
TEST_P(UnitFromBase, ConvertsBitExactly) {
  const ConversionCase& c = GetParam();
  double out = -1;
  ASSERT_TRUE(c.unit.from_base_unit(c.x, out)) << c.label;
  EXPECT_EQ(out, c.expected) << c.label;
}

// 100 % goes to exactly 45 degrees, but 45 degrees comes back as 99.99999999999999, because the
// tangent of the double nearest to a quarter of pi falls just below 1. At 89.9 degrees the slope
// is already about 57296 %, still a valid result: steepness alone is no reason to fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitFromBase,
    ::testing::Values(ConversionCase{"45 deg as slope", Unit(BaseUnit::SlopePercent), 45, 99.99999999999999},
                      ConversionCase{"89.9 deg as slope", Unit(BaseUnit::SlopePercent), 89.9, 57295.721335430324},
                      ConversionCase{"10 mm in cm", kCm, 10, 1},
                      ConversionCase{"1000 mm in m", Unit(BaseUnit::Meter), 1000, 1},
                      ConversionCase{"304.79999999999995 mm in ft", Unit(BaseUnit::Foot), 304.79999999999995, 1},
                      ConversionCase{"180 deg in gradians", Unit(BaseUnit::Gradians), 180, 200},
                      ConversionCase{"100 mm2 in cm2", kCm2, 100, 1}));

// A slope exists only strictly between -90 and 90 degrees. 120 has to be refused by a range check,
// because its tangent is finite and would give a plausible but meaningless -173 %. The undefined
// unit fails in both directions.
TEST(UnitConversion, FailsAndLeavesOutputForUndefinedUnitAndVerticalSlopes) {
  struct {
    Unit unit;
    double x;
    bool from_base;
  } cases[] = {{Unit(), 1, false},
               {Unit(), 1, true},
               {Unit(BaseUnit::SlopePercent), 90, true},
               {Unit(BaseUnit::SlopePercent), -90, true},
               {Unit(BaseUnit::SlopePercent), 120, true}};
  for (const auto& c : cases) {
    // A failed conversion must leave the caller's variable alone, so it starts with a value that
    // can be recognised afterwards.
    double out = 7;
    bool ok = c.from_base ? c.unit.from_base_unit(c.x, out) : c.unit.to_base_unit(c.x, out);
    EXPECT_FALSE(ok) << c.unit.debug_string() << " " << c.x;
    EXPECT_EQ(out, 7);
  }
}

// The expected name and separator depend on the style as well as on the unit, so one unit appears
// in several cases.
struct NameCase {
  Unit unit;
  UnitNameStyle style;
  const char* name;
  const char* separator;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.unit.debug_string() << " style " << c.style; }

class UnitNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UnitNames, NameAndSeparator) {
  // Translated names come from this pool, which must live until the calls below are done. It holds
  // only metre and inch, so a TranslatedName case for another unit needs its entry added here.
  ScopedTranslationPool pool({{"unit:translated-name:meter", "m"}, {"unit:translated-name:inch", "inch"}});
  const NameCase& c = GetParam();
  EXPECT_EQ(c.unit.get_name(c.style), c.name) << c.unit.debug_string() << " style " << c.style;
  EXPECT_EQ(unit_symbol_separator(c.unit, c.style), c.separator) << c.unit.debug_string() << " style " << c.style;
}

// A prefix symbol is put in front of whatever the style yields, hence "cmeter" for the name and
// "c" plus the translation "m" for the translated name. The separator follows the text shown: the
// inch has none before '' but a blank before in, while the degree sign has none in both symbol
// styles. A power without a symbol stays visible as ERR_UNKNOWN instead of being dropped, which
// would show a wrong size. The micro sign is U+00B5, not the Greek letter mu.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitNames,
    ::testing::Values(NameCase{kCm, UnitNameStyle_Symbol, "cm", " "}, NameCase{kCm, UnitNameStyle_TextSymbol, "cm", " "},
                      NameCase{kCm, UnitNameStyle_Name, "cmeter", " "},
                      NameCase{kCm, UnitNameStyle_TranslatedName, "cm", " "},
                      NameCase{Unit(BaseUnit::Inch), UnitNameStyle_Symbol, "''", ""},
                      NameCase{Unit(BaseUnit::Inch), UnitNameStyle_TextSymbol, "in", " "},
                      NameCase{Unit(BaseUnit::Inch), UnitNameStyle_TranslatedName, "inch", " "},
                      NameCase{Unit(BaseUnit::Foot), UnitNameStyle_Symbol, "'", ""},
                      NameCase{Unit(BaseUnit::Meter, 4), UnitNameStyle_Symbol, "ERR_UNKNOWNm", " "},
                      NameCase{Unit(), UnitNameStyle_Symbol, "undefined", ""},
                      NameCase{Unit(), UnitNameStyle_Name, "undefined", " "},
                      NameCase{Unit(BaseUnit::Degrees), UnitNameStyle_Symbol, "\u00b0", ""},
                      NameCase{Unit(BaseUnit::Degrees), UnitNameStyle_TextSymbol, "\u00b0", ""},
                      NameCase{Unit(BaseUnit::Degrees), UnitNameStyle_Name, "degrees", " "},
                      NameCase{Unit(BaseUnit::Gradians), UnitNameStyle_Symbol, "\u1d4d", ""},
                      NameCase{Unit(BaseUnit::Radian), UnitNameStyle_Symbol, "rad", " "},
                      NameCase{Unit(BaseUnit::Meter2), UnitNameStyle_TextSymbol, "m\u00b2", " "},
                      NameCase{Unit(BaseUnit::Foot2), UnitNameStyle_Symbol, "sq ft", " "},
                      NameCase{Unit(BaseUnit::Are), UnitNameStyle_Name, "Ar", " "},
                      NameCase{Unit(BaseUnit::Meter, MetricPrefix::Micro), UnitNameStyle_Symbol, "\u00b5m", " "}));

// Some rows go against expectation and must stay so: mil is imperial, but mil2 and cmil are not,
// and the hectare takes no metric prefix although it is a multiple of the square metre.
TEST(UnitTable, ClassesFlagsAndIdentifiers) {
  struct {
    int32_t id;
    const char* identifier;
    UnitClass unit_class;
    bool imperial;
    bool prefix;
  } rows[] = {{BaseUnit::Meter, "meter", UnitClass::Length, false, true},
              {BaseUnit::Inch, "inch", UnitClass::Length, true, false},
              {BaseUnit::Mil, "mil", UnitClass::Length, true, false},
              {BaseUnit::Meter2, "meter2", UnitClass::Area, false, true},
              {BaseUnit::Mil2, "mil2", UnitClass::Area, false, false},
              {BaseUnit::Cmil, "cmil", UnitClass::Area, false, false},
              {BaseUnit::Acre, "acre", UnitClass::Area, true, false},
              {BaseUnit::Ha, "ha", UnitClass::Area, false, false},
              {BaseUnit::SlopePercent, "slope-percent", UnitClass::Angle, false, false},
              {BaseUnit::Radian, "radian", UnitClass::Angle, false, false}};
  for (const auto& r : rows) {
    Unit u(r.id);
    EXPECT_EQ(unit_class_of_unit(u), r.unit_class) << r.identifier;
    EXPECT_EQ(u.is_imperial(), r.imperial) << r.identifier;
    EXPECT_EQ(u.takes_metric_prefix(), r.prefix) << r.identifier;
    EXPECT_EQ(unit_id_from_identifier(r.identifier), r.id) << r.identifier;
  }
  // The lookup is case-sensitive and answers 0 for an identifier it does not know. That is also
  // the id of the undefined unit, so a caller cannot tell the two apart.
  EXPECT_EQ(unit_id_from_identifier("Meter"), 0);
  EXPECT_EQ(unit_id_from_identifier("undefined"), 0);
  EXPECT_EQ(unit_id_from_identifier(""), 0);
  // Ids outside the table behave as the undefined unit instead of reading past it.
  EXPECT_EQ(Unit(99).get_name(UnitNameStyle_Symbol), "undefined");
}

// Every row of the unit table as stored files and labels rely on it.
struct RowCase {
  // Written as plain numbers in the rows below, so renumbering BaseUnit fails the test instead of
  // moving along with it.
  int32_t id;
  // The text that JSON holds under base-unit, and the key that unit_id_from_identifier looks up.
  const char* identifier;
  UnitClass unit_class;
  // Compared as a whole, so a flag too many fails just as a missing one does.
  uint8_t flags;
  double factor;  // base units per unit; 0 for formula units
  const char* symbol;
  // Whether a blank is expected as separator in Symbol style. Text symbols have their own flag
  // because the two differ for inch and foot.
  bool blank;
  const char* text_symbol;
  bool text_blank;
  const char* name;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.identifier; }

class UnitTableRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(UnitTableRow, HoldsItsExactFields) {
  const RowCase& c = GetParam();
  const UnitDescriptor& d = unit_descriptor(c.id);
  EXPECT_EQ(d.id, c.id);
  // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
  EXPECT_STREQ(d.identifier, c.identifier);
  EXPECT_EQ(d.unit_class, c.unit_class);
  EXPECT_EQ(d.flags, c.flags);
  EXPECT_EQ(d.factor, c.factor);
  Unit u(c.id);
  // The undefined unit answers "undefined" as its name, which UnitNames checks, so only its
  // descriptor and separators are compared here.
  if (c.id != BaseUnit::Undefined) {
    EXPECT_EQ(u.get_name(UnitNameStyle_Symbol), c.symbol);
    EXPECT_EQ(u.get_name(UnitNameStyle_TextSymbol), c.text_symbol);
    EXPECT_EQ(u.get_name(UnitNameStyle_Name), c.name);
    EXPECT_EQ(unit_id_from_identifier(c.identifier), c.id);
  }
  EXPECT_EQ(unit_symbol_separator(u, UnitNameStyle_Symbol), c.blank ? " " : "");
  EXPECT_EQ(unit_symbol_separator(u, UnitNameStyle_TextSymbol), c.text_blank ? " " : "");
  EXPECT_EQ(unit_symbol_separator(u, UnitNameStyle_Name), " ");
  // Rows with factor 0 have no single multiplier: the metre units depend on their prefix and the
  // slope needs a tangent. For the others one unit must give the factor itself, and the factor
  // must give exactly 1. Dividing a number by itself guarantees that, while multiplying by a
  // rounded reciprocal does not.
  if (c.factor != 0) {
    double out = 0;
    ASSERT_TRUE(u.to_base_unit(1, out));
    EXPECT_EQ(out, c.factor);
    ASSERT_TRUE(u.from_base_unit(c.factor, out));
    EXPECT_EQ(out, 1);
  }
}

// These have to be constants: kMet | kPre is an int after promotion, and the braces of RowCase
// accept it for a uint8_t field only when its value is known at compile time.
constexpr uint8_t kMet = kUnitFlagMetric;
constexpr uint8_t kImp = kUnitFlagImperial;
constexpr uint8_t kPre = kUnitFlagMetricPrefix;
constexpr auto kLen = UnitClass::Length;
constexpr auto kArea = UnitClass::Area;
constexpr auto kAng = UnitClass::Angle;

// One row for each id from 0 to 20. The number of rows is not compared with BaseUnit::Count, so a
// new unit needs its row added by hand. A circular mil is the area of a circle one mil across, pi
// / 4 of a square mil: about 0.785 * 0.000645 = 0.000507 mm2. Hectare and are count as metric but
// carry no prefix flag.
INSTANTIATE_TEST_SUITE_P(
    AllRows, UnitTableRow,
    ::testing::Values(
        RowCase{0, "undefined", UnitClass::Undefined, 0, 0, "", false, "", false, ""},
        RowCase{1, "meter", kLen, kMet | kPre, 0, "m", true, "m", true, "meter"},
        RowCase{2, "inch", kLen, kImp, 25.4, "''", false, "in", true, "inch"},
        RowCase{3, "foot", kLen, kImp, 304.79999999999995, "'", false, "ft", true, "foot"},
        RowCase{4, "yard", kLen, kImp, 914.4, "yd", true, "yd", true, "yard"},
        RowCase{5, "mile", kLen, kImp, 1609344, "mi", true, "mi", true, "mile"},
        RowCase{6, "mil", kLen, kImp, 0.0254, "mil", true, "mil", true, "mil"},
        RowCase{7, "meter2", kArea, kMet | kPre, 0, "m\u00b2", true, "m\u00b2", true, "meter\u00b2"},
        RowCase{8, "mil2", kArea, 0, 0.0006451599999999999, "mil\u00b2", true, "mil\u00b2", true, "square mil"},
        RowCase{9, "cmil", kArea, 0, 0.0005067074790974977, "cmil", true, "cmil", true, "circular mil"},
        RowCase{10, "inch2", kArea, kImp, 645.16, "sq in", true, "sq in", true, "square inch"},
        RowCase{11, "foot2", kArea, kImp, 92903.04, "sq ft", true, "sq ft", true, "square foot"},
        RowCase{12, "yard2", kArea, kImp, 836127.3599999999, "sq yd", true, "sq yd", true, "square yard"},
        RowCase{13, "mile2", kArea, kImp, 2589988110335.9995, "sq mi", true, "sq mi", true, "square mile"},
        RowCase{14, "acre", kArea, kImp, 4046856422.3999996, "acre", true, "acre", true, "acre"},
        RowCase{15, "ha", kArea, kMet, 10000000000, "ha", true, "ha", true, "hectare"},
        RowCase{16, "are", kArea, kMet, 100000000, "a", true, "a", true, "Ar"},
        RowCase{17, "degrees", kAng, 0, 1, "\u00b0", false, "\u00b0", false, "degrees"},
        RowCase{18, "gradians", kAng, 0, 0.9, "\u1d4d", false, "\u1d4d", false, "gradians"},
        RowCase{19, "slope-percent", kAng, 0, 0, "%", false, "%", false, "slope %"},
        RowCase{20, "radian", kAng, 0, 57.29577951308232, "rad", true, "rad", true, "radian"}));

TEST(UnitTable, FactorsAreTheComputedDoubles) {
  // The stored factors are these products, not the nearest doubles of the decimal values.
  EXPECT_EQ(unit_descriptor(BaseUnit::Foot).factor, 12 * 25.4);
  // The inequalities keep the table from being tidied up: each right-hand side is the round
  // decimal one would be tempted to store. Doing so would change the last digits of converted
  // values and break the exact cases above.
  EXPECT_NE(unit_descriptor(BaseUnit::Foot).factor, 304.8);
  EXPECT_NE(unit_descriptor(BaseUnit::Yard2).factor, 836127.36);
  EXPECT_NE(unit_descriptor(BaseUnit::Mile2).factor, 2589988110336.0);
  EXPECT_NE(unit_descriptor(BaseUnit::Mil2).factor, 0.00064516);
  EXPECT_NE(unit_descriptor(BaseUnit::Acre).factor, 4046856422.4);
  EXPECT_EQ(unit_descriptor(BaseUnit::Radian).factor, 180 / 3.141592653589793);
}

TEST(MetricPrefixSymbol, EveryPowerOfTheTable) {
  // Between -3 and 3 every power has a symbol, beyond that only multiples of three up to 24 either
  // way. -4 and 5 fall into gaps and -27 lies past the end. -128 and 127 are the limits of int8_t,
  // where negating or offsetting the power in that type would overflow.
  struct {
    int8_t power;
    const char* symbol;
  } cases[] = {{24, "Y"},  {21, "Z"},  {18, "E"},  {15, "P"},        {12, "T"},  {9, "G"},   {6, "M"},
               {3, "k"},   {2, "h"},   {1, "da"},  {0, ""},          {-1, "d"},  {-2, "c"},  {-3, "m"},
               {-6, "\u00b5"}, {-9, "n"}, {-12, "p"}, {-15, "f"},     {-18, "a"}, {-21, "z"}, {-24, "y"},
               {-4, "ERR_UNKNOWN"}, {5, "ERR_UNKNOWN"}, {-27, "ERR_UNKNOWN"}, {-128, "ERR_UNKNOWN"},
               {127, "ERR_UNKNOWN"}};
  // The cast makes the message show a number; an int8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(metric_prefix_symbol(c.power), c.symbol) << int(c.power);
}

TEST(MetricPrefixSymbol, KnownAndUnknownPowers) {
  EXPECT_EQ(metric_prefix_symbol(0), "");
  EXPECT_EQ(metric_prefix_symbol(-2), "c");
  EXPECT_EQ(metric_prefix_symbol(1), "da");
  EXPECT_EQ(metric_prefix_symbol(24), "Y");
  EXPECT_EQ(metric_prefix_symbol(-24), "y");
  EXPECT_EQ(metric_prefix_symbol(4), "ERR_UNKNOWN");
  EXPECT_EQ(metric_prefix_symbol(27), "ERR_UNKNOWN");
}

// The whole text is compared, so member order and the absence of blanks count too. The inch loses
// its prefix 3 when written, which makes no difference to its conversions.
TEST(UnitJson, WritesIdentifierAndPrefixOnlyWhereItCounts) {
  EXPECT_EQ(kCm.to_json_string(), R"({"base-unit":"meter","metric-prefix":-2})");
  EXPECT_EQ(Unit(BaseUnit::Inch, 3).to_json_string(), R"({"base-unit":"inch"})");
  EXPECT_EQ(Unit().to_json_string(), R"({"base-unit":"undefined"})");
  EXPECT_EQ(kCm.debug_string(), "baseunit:1 metricprefix:-2");
}

struct ReadCase {
  const char* label;
  const char* json;
  // Reading works on an existing unit, so the result can depend on what it held before.
  Unit before;
  // Compared on failure as well: some errors leave the unit as it was, others come after part of
  // it has changed.
  Unit expected;
  bool error;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class UnitFromJsonString : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UnitFromJsonString, Reads) {
  const ReadCase& c = GetParam();
  Unit u = c.before;
  VNErrorPtr err = u.from_json_string(c.json);
  // Checked whether or not an error came back, because a partly applied read is part of the
  // expected behaviour.
  EXPECT_EQ(u, c.expected) << c.label << ": " << u.debug_string();
  EXPECT_EQ(err != nullptr, c.error) << c.label;
}

// The two members are treated differently when absent: a missing base-unit keeps the id, while a
// missing prefix resets it to 0, so "{}" turns a centimetre into a metre. An unknown identifier is
// no error and gives the undefined unit. Text that does not parse, or is not an object, is an
// error and changes nothing. A member of the wrong type is an error too, but the prefix has been
// reset by then. Unlike writing, reading keeps a prefix on the inch.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitFromJsonString,
    ::testing::Values(
        ReadCase{"centimetre", R"({"base-unit":"meter","metric-prefix":-2})", Unit(), kCm, false},
        ReadCase{"prefix kept for the inch", R"({"base-unit":"inch","metric-prefix":3})", Unit(), Unit(2, 3), false},
        ReadCase{"empty object keeps id, prefix 0", "{}", kCm, Unit(BaseUnit::Meter, 0), false},
        ReadCase{"unknown identifier", R"({"base-unit":"parsec"})", kCm, Unit(0, 0), false},
        ReadCase{"wrong type of base-unit", R"({"base-unit":3})", kCm, Unit(BaseUnit::Meter, 0), true},
        ReadCase{"wrong type of prefix", R"({"base-unit":"meter","metric-prefix":"c"})", kKm,
                 Unit(BaseUnit::Meter, 0), true},
        ReadCase{"not JSON", "{", kCm, kCm, true},
        ReadCase{"a number", "5", kCm, kCm, true},
        ReadCase{"an array", R"([{"base-unit":"inch"}])", kCm, kCm, true},
        ReadCase{"null", "null", kCm, kCm, true}));

class UnitFromJsonValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UnitFromJsonValue, ReadsWithoutThrowing) {
  const ReadCase& c = GetParam();
  Unit u = c.before;
  // Parsed outside the no-throw check, so each case of this suite has to be valid JSON; broken
  // text belongs in the string suite.
  nlohmann::json j = nlohmann::json::parse(c.json);
  VNErrorPtr err;
  // The typed getters of nlohmann::json throw on a mismatch, and that has to reach the caller as a
  // returned error.
  EXPECT_NO_THROW(err = u.from_json_value(j)) << c.label;
  EXPECT_EQ(u, c.expected) << c.label << ": " << u.debug_string();
  EXPECT_EQ(err != nullptr, c.error) << c.label;
}

// An error in one member does not stop the other: base-unit true is refused, yet the prefix -3
// beside it is applied, which turns kCm into kMm. A prefix of 1.5 is refused and not cut down to
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitFromJsonValue,
    ::testing::Values(
        ReadCase{"centimetre", R"({"base-unit":"meter","metric-prefix":-2})", Unit(), kCm, false},
        ReadCase{"empty base-unit keeps id", R"({"base-unit":""})", kCm, Unit(BaseUnit::Meter, 0), false},
        ReadCase{"absent members", "{}", kMm, Unit(BaseUnit::Meter, 0), false},
        ReadCase{"not an object", "[1, 2]", kCm, kCm, true},
        ReadCase{"a number", "5", kCm, kCm, true},
        ReadCase{"wrong type of base-unit", R"({"base-unit":true,"metric-prefix":-3})", kCm, kMm, true},
        ReadCase{"wrong type of prefix", R"({"base-unit":"inch","metric-prefix":1.5})", kCm,
                 Unit(BaseUnit::Inch, 0), true}));

TEST(UnitJson, ReadJsonThroughParserRoundTripsEveryUnit) {
  for (int32_t id = 0; id < BaseUnit::Count; ++id) {
    for (int8_t prefix : {int8_t(0), int8_t(-3), int8_t(3)}) {
      // A prefix goes only to units that take one. Others drop it when written, so Unit(Inch, 3)
      // would come back with prefix 0 and compare unequal.
      Unit u(id, Unit(id).takes_metric_prefix() ? prefix : 0);
      // Starts from a prefix that is never written here and, except for the radian itself, from a
      // different id, so a member left unread shows up.
      Unit back(BaseUnit::Radian, 5);
      EXPECT_EQ(back.from_json_string(u.to_json_string()), nullptr);
      EXPECT_EQ(back, u) << u.debug_string();
    }
  }
}

}  // namespace unit_test
