/*
 * Checks Dimension, which holds a value and a displayed text, one of them the master from which
 * the other is derived. Tables drive the setters and the JSON reader and compare both sides, the
 * unit class and the number of notifications. Further tests compare set_value_if_shown_changes,
 * which stays silent while the text stays the same, with plain set_value. The last group changes
 * the set of listeners while a notification is running. A listener stays subscribed only as long
 * as its shared pointer is held, so the tests keep these in variables and drop them on purpose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/units/Dimension.h"
#include "support/NonFinite.h"

namespace dimension_test {

const Unit kMm(BaseUnit::Meter, MetricPrefix::Milli);
// Also the unit in which the default format shows lengths here, with two decimals: 1000 mm reads
// "100.00".
const Unit kCm(BaseUnit::Meter, MetricPrefix::Centi);

// A new DimensionValue starts out undefined, so the flag has to be cleared for the number to
// count.
DimensionValue length_mm(double mm) {
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = mm;
  v.undefined = false;
  return v;
}

// Leaves the number and the flags at their defaults, which gives a value that is undefined but not
// illegal.
DimensionValue undefined_of(UnitClass c) {
  DimensionValue v;
  v.unit_class = c;
  return v;
}

// Stands for a text entered by a user. With an empty Unit the text "12" cannot be converted, which
// the tables use to get a value that is undefined and illegal at once.
DisplayedValue typed(const char* text, Unit unit, UnitClass c = UnitClass::Length) {
  DisplayedValue d;
  d.unit_class = c;
  d.set_decimal_text(text, unit);
  return d;
}

DimensionFormat millimetres() {
  DimensionFormat f;
  f.MetricLengthUnit = kMm;
  f.NMetricLengthDecimals = 1;
  return f;
}

// Ten times finer than the default format: 1000.01 and 1000.04 mm both read "100.00" in
// centimetres but differ here as "1000.01" and "1000.04".
DimensionFormat hundredths_of_millimetres() {
  DimensionFormat f;
  f.MetricLengthUnit = kMm;
  f.NMetricLengthDecimals = 2;
  return f;
}

// A step before: the value 1000 mm, then v taken quietly.
std::function<void(Dimension&)> quiet_after(double v) {
  // The number is captured by value because the returned function runs long after this call has
  // ended.
  return [v](Dimension& d) {
    // The loud call comes first, so that a formatted text exists for the quiet value to be
    // compared with; a first value is always told.
    d.set_value(length_mm(1000));
    d.set_value_if_shown_changes(length_mm(v));
  };
}

// A Dimension with a counter of its notifications.
struct Counted {
  // Must stay the first member: listener is initialized from d and captures this object, and
  // members are initialized in the order of their declaration.
  std::shared_ptr<Dimension> d = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
  int calls = 0;
  // Holding this pointer is what keeps the subscription alive. The lambda stores the address of
  // this very object, so a copied or moved Counted would go on counting in the old one.
  std::shared_ptr<std::function<void()>> listener = d->listeners().subscribe([this] { ++calls; });
};

// One row: an optional preparation, the step under test and the complete state expected
// afterwards. Both sides of the Dimension are listed, because a setter that updated only one would
// leave value and text contradicting each other.
struct StepCase {
  const char* label;
  std::function<void(Dimension&)> before;  // not counted
  std::function<void(Dimension&)> step;    // counted
  int calls;
  // True when the text is derived from the value, false when the value is derived from the text.
  bool value_master;
  UnitClass unit_class;
  bool undefined;
  bool illegal;
  // Compared only when undefined is false.
  double value;
  DisplayedValueStyle style;
  const char* text;
  Unit unit;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.label; }

class DimensionSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(DimensionSteps, MasterAndSlaveSides) {
  const StepCase& c = GetParam();
  Counted t;
  if (c.before) c.before(*t.d);
  // Subscribing happens before the preparation, so its notifications have been counted too and
  // must be cleared to leave those of the step.
  t.calls = 0;
  c.step(*t.d);
  EXPECT_EQ(t.calls, c.calls);
  EXPECT_EQ(t.d->value_is_master(), c.value_master);
  EXPECT_EQ(t.d->get_unit_class(), c.unit_class);
  const DimensionValue v = t.d->get_value();
  EXPECT_EQ(v.undefined, c.undefined);
  EXPECT_EQ(v.illegal, c.illegal);
  if (!c.undefined) {
    // Also holds for the row with an infinite value, since two equal infinities pass this
    // comparison.
    EXPECT_DOUBLE_EQ(v.value, c.value);
  }
  const DisplayedValue d = t.d->get_displayed_value();
  EXPECT_EQ(d.string_format, c.style);
  EXPECT_EQ(d.text, c.text);
  EXPECT_EQ(d.unit, c.unit);
}

const auto kDecimal = DisplayedValueStyle::Decimal;
const auto kNone = DisplayedValueStyle::Undefined;
const UnitClass L = UnitClass::Length;

// Points the rows pin down: an undefined value set over an undefined one of the same class makes
// the value master but keeps the old text and the illegal flag. A new format leaves a typed text
// alone unless set_format_from_value is used. A new unit class changes neither number nor text. A
// quiet value is stored even when nobody is told: 1000.01 replaces 1000 under the text "100.00".
INSTANTIATE_TEST_SUITE_P(
    Cases, DimensionSteps,
    ::testing::Values(
        StepCase{"new Dimension", nullptr, [](Dimension&) {}, 0, true, L, true, false, 0, kNone, "", kCm},
        StepCase{"value formats the text", nullptr, [](Dimension& d) { d.set_value(length_mm(1000)); }, 1, true, L,
                 false, false, 1000, kDecimal, "100.00", kCm},
        StepCase{"undefined onto undefined keeps value and text",
                 [](Dimension& d) { d.set_displayed_value(typed("12", Unit())); },
                 [](Dimension& d) { d.set_value(undefined_of(L)); }, 1, true, L, true, true, 0, kDecimal, "12",
                 Unit()},
        StepCase{"undefined of another class replaces", [](Dimension& d) { d.set_value(length_mm(5)); },
                 [](Dimension& d) { d.set_value(undefined_of(UnitClass::Area)); }, 1, true, UnitClass::Area, true,
                 false, 0, kNone, "", Unit(BaseUnit::Meter2)},
        StepCase{"equal value formats the text again",
                 [](Dimension& d) { d.set_displayed_value(typed("100", kCm)); },
                 [](Dimension& d) { d.set_value(length_mm(1000)); }, 1, true, L, false, false, 1000, kDecimal,
                 "100.00", kCm},
        StepCase{"typed text gives the value", nullptr, [](Dimension& d) { d.set_displayed_value(typed("12.5", kCm)); },
                 1, false, L, false, false, 125, kDecimal, "12.5", kCm},
        StepCase{"typed text that does not convert", nullptr,
                 [](Dimension& d) { d.set_displayed_value(typed("12", Unit())); }, 1, false, L, true, true, 0,
                 kDecimal, "12", Unit()},
        StepCase{"typed text of another class", nullptr,
                 [](Dimension& d) { d.set_displayed_value(typed("3", Unit(BaseUnit::Meter2), UnitClass::Area)); }, 1,
                 false, UnitClass::Area, false, false, 3e6, kDecimal, "3", Unit(BaseUnit::Meter2)},
        StepCase{"format while text is master keeps both",
                 [](Dimension& d) { d.set_displayed_value(typed("12.5", kCm)); },
                 [](Dimension& d) { d.set_format(millimetres()); }, 1, false, L, false, false, 125, kDecimal, "12.5",
                 kCm},
        StepCase{"format while value is master reformats", [](Dimension& d) { d.set_value(length_mm(1000)); },
                 [](Dimension& d) { d.set_format(millimetres()); }, 1, true, L, false, false, 1000, kDecimal, "1000.0",
                 kMm},
        StepCase{"format from value takes the master side",
                 [](Dimension& d) { d.set_displayed_value(typed("12.5", kCm)); },
                 [](Dimension& d) { d.set_format_from_value(millimetres()); }, 1, true, L, false, false, 125, kDecimal,
                 "125.0", kMm},
        StepCase{"format from value while value is master", [](Dimension& d) { d.set_value(length_mm(1000)); },
                 [](Dimension& d) { d.set_format_from_value(millimetres()); }, 1, true, L, false, false, 1000,
                 kDecimal, "1000.0", kMm},
        StepCase{"unit class alone", [](Dimension& d) { d.set_value(length_mm(1000)); },
                 [](Dimension& d) { d.set_unit_class(UnitClass::Angle); }, 1, true, UnitClass::Angle, false, false,
                 1000, kDecimal, "100.00", kCm},
        StepCase{"infinite value shows the invalid text", nullptr,
                 [](Dimension& d) { d.set_value(length_mm(kInf)); }, 1, true, L, false, false, kInf,
                 kDecimal, "---", kCm},
        StepCase{"a value that shows as before is taken quietly", [](Dimension& d) { d.set_value(length_mm(1000)); },
                 [](Dimension& d) { EXPECT_FALSE(d.set_value_if_shown_changes(length_mm(1000.01))); }, 0, true, L,
                 false, false, 1000.01, kDecimal, "100.00", kCm},
        StepCase{"a value that shows otherwise is told", [](Dimension& d) { d.set_value(length_mm(1000)); },
                 [](Dimension& d) { EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1001))); }, 1, true, L, false,
                 false, 1001, kDecimal, "100.10", kCm},
        StepCase{"the first value is told", nullptr,
                 [](Dimension& d) { EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000))); }, 1, true, L,
                 false, false, 1000, kDecimal, "100.00", kCm},
        StepCase{"a value after a typed text is told", [](Dimension& d) { d.set_displayed_value(typed("100", kCm)); },
                 [](Dimension& d) { EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000))); }, 1, true, L,
                 false, false, 1000, kDecimal, "100.00", kCm},
        StepCase{"a value of another class is told", [](Dimension& d) { d.set_value(length_mm(1000)); },
                 [](Dimension& d) {
                   // The same number in another class must not count as unchanged: as a length it
                   // reads "100.00", as a number "1000".
                   DimensionValue v = length_mm(1000);
                   v.unit_class = UnitClass::Number;
                   EXPECT_TRUE(d.set_value_if_shown_changes(v));
                 },
                 1, true, UnitClass::Number, false, false, 1000, kDecimal, "1000", kCm},
        StepCase{"an undefined value after a defined one is told", [](Dimension& d) { d.set_value(length_mm(1000)); },
                 [](Dimension& d) { EXPECT_TRUE(d.set_value_if_shown_changes(undefined_of(L))); }, 1, true, L, true,
                 false, 0, kNone, "", kCm},
        // A quiet value first learns which values keep the text "100.00"
        // (999.95 to 1000.05 mm); every other change must forget them.
        StepCase{"a quiet value after another value is formatted anew", quiet_after(1000.01),
                 [](Dimension& d) {
                   // The text is now "200.00". If the range learned around 1000 still applied,
                   // 1000.02 would be taken silently and the wrong text would remain.
                   d.set_value(length_mm(2000));
                   EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000.02)));
                 },
                 2, true, L, false, false, 1000.02, kDecimal, "100.00", kCm},
        StepCase{"a quiet value after a format change is formatted anew", quiet_after(1000.01),
                 [](Dimension& d) {
                   // 1000.04 lies inside the range learned for centimetres, but in the new format
                   // it turns "1000.01" into "1000.04", so it has to be told. The format change
                   // itself accounts for the other of the two calls.
                   d.set_format(hundredths_of_millimetres());
                   EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000.04)));
                 },
                 2, true, L, false, false, 1000.04, kDecimal, "1000.04", kMm},
        StepCase{"a quiet value after a format from the value is formatted anew", quiet_after(1000.01),
                 [](Dimension& d) {
                   // The same trap through the second way of setting a format, which has to forget
                   // the range as well.
                   d.set_format_from_value(hundredths_of_millimetres());
                   EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000.04)));
                 },
                 2, true, L, false, false, 1000.04, kDecimal, "1000.04", kMm},
        StepCase{"a quiet value after reading another Dimension is formatted anew", quiet_after(1000.01),
                 [](Dimension& d) {
                   // Reading replaces value and format together and notifies once, hence two calls
                   // in all. A null return means the text was read without error.
                   Dimension other(L, hundredths_of_millimetres());
                   other.set_value(length_mm(1000.01));
                   EXPECT_EQ(d.from_json_string(other.to_json_string()), nullptr);
                   EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000.04)));
                 },
                 2, true, L, false, false, 1000.04, kDecimal, "1000.04", kMm},
        StepCase{"a quiet value after an assignment is formatted anew", quiet_after(1000.01),
                 [](Dimension& d) {
                   // Assignment notifies nobody, so here only the quiet value is counted. It must
                   // still drop the learned range, as the format comes from the other Dimension.
                   Dimension other(L, hundredths_of_millimetres());
                   other.set_value(length_mm(1000.01));
                   d = other;
                   EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000.04)));
                 },
                 1, true, L, false, false, 1000.04, kDecimal, "1000.04", kMm},
        StepCase{"a quiet value next to the last digit's half is told", quiet_after(1000.01),
                 [](Dimension& d) { EXPECT_TRUE(d.set_value_if_shown_changes(length_mm(1000.0500001))); }, 1, true,
                 L, false, false, 1000.0500001, kDecimal, "100.01", kCm}));

// Every value a quiet value may take without formatting shows as set_value
// would show it, near the halves of the last digit and far from them.
TEST(Dimension, QuietValuesNearTheLastDigitShowAsFormatted) {
  // Default centimetres, tenths and hundredths of a millimetre put the rounding halves in
  // different places.
  for (const DimensionFormat& format : {DimensionFormat(), millimetres(), hundredths_of_millimetres()})
    for (const double start : {1000.0, 1000.049999, 0.004, 12.345, 999.95, 1e6 + 0.05}) {
      // Kept through the whole inner loop, so that ranges learned from earlier values are put to
      // use and must be renewed whenever the text changes.
      Dimension quiet(L, format);
      quiet.set_value(length_mm(start));
      // 801 steps of 0.00025 mm cover 0.1 mm to either side of the start. That is one full unit of
      // the last digit in the coarser formats, so the walk crosses at least one half, and from
      // 0.004 it also passes through zero.
      for (int k = -400; k <= 400; ++k) {
        const double next = start + k * 0.00025;
        quiet.set_value_if_shown_changes(length_mm(next));
        // A new Dimension for each value has nothing learned, so its text is a plain formatting to
        // compare with.
        Dimension told(L, format);
        told.set_value(length_mm(next));
        ASSERT_EQ(quiet.get_displayed_value().text, told.get_displayed_value().text) << start << " " << next;
      }
    }
}

// Told or not, the Dimension ends as set_value leaves it.
TEST(Dimension, QuietValueLeavesWhatSetValueLeaves) {
  // 1000.0, 1000.004 and 1000.01 keep the text "100.00"; the others change it, down to zero and a
  // negative length.
  for (const double next : {1000.0, 1000.004, 1000.01, 1004.9, 1005.0, 999.0, 0.0, -3.0}) {
    Dimension quiet(L, DimensionFormat());
    Dimension told(L, DimensionFormat());
    quiet.set_value(length_mm(1000));
    told.set_value(length_mm(1000));
    quiet.set_value_if_shown_changes(length_mm(next));
    told.set_value(length_mm(next));
    // The written JSON covers the master side and the value, which would show a quiet value that
    // was compared but never stored.
    EXPECT_EQ(quiet.writeJson(), told.writeJson()) << next;
    EXPECT_TRUE(quiet.get_displayed_value() == told.get_displayed_value()) << next;
  }
}

// Copying and assigning differ in their target: a copy starts without listeners, while an assigned
// Dimension keeps those it had.
TEST(Dimension, CopyTakesEverythingButTheListeners) {
  Counted a;
  a.d->set_format(millimetres());
  a.d->set_displayed_value(typed("7", kCm));
  Dimension copy(*a.d);
  EXPECT_FALSE(copy.value_is_master());
  EXPECT_EQ(copy.get_displayed_value().text, "7");
  EXPECT_EQ(copy.get_value().value, 70);
  EXPECT_TRUE(copy.format() == millimetres());
  EXPECT_EQ(copy.listeners().size(), 0u);
  // The copy is changed next, and a listener carried over from the original would show up in this
  // counter.
  a.calls = 0;
  copy.set_value(length_mm(1));
  EXPECT_EQ(a.calls, 0);

  Counted b;
  b.calls = 0;
  *b.d = copy;  // assignment keeps b's own listeners and tells nobody
  EXPECT_EQ(b.calls, 0);
  // The value 1 mm reads "1.0" only with the format in tenths of a millimetre, so the format came
  // over with the value.
  EXPECT_EQ(b.d->get_displayed_value().text, "1.0");
  // Setting the class it already has still notifies, which makes this a cheap probe that the old
  // listener survived the assignment.
  b.d->set_unit_class(L);
  EXPECT_EQ(b.calls, 1);
}

// One stored text with what remains after reading it. The version decides which key names are
// looked up.
struct JsonCase {
  const char* label;
  const char* json;
  CoreVersion version;
  // Whether the parser ends with an error recorded. Reading carries on regardless, so the
  // remaining expectations hold in either case.
  bool problems;
  bool value_master;
  UnitClass unit_class;
  bool undefined;
  double value;
  const char* text;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.label; }

class DimensionJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(DimensionJson, Reads) {
  const JsonCase& c = GetParam();
  Counted t;
  // Differs from the default on purpose. Where the JSON brings no usable format, 1000 mm must read
  // "100.00" and not "1000.0", which shows that the earlier format was dropped.
  t.d->set_format(millimetres());
  t.calls = 0;
  JsonParser parser{std::string(c.json)};
  t.d->readJson(parser, c.version);
  // Exactly one notification however many fields were read, and also when some of them were
  // faulty.
  EXPECT_EQ(t.calls, 1);
  EXPECT_EQ(parser.get_error() != nullptr, c.problems);
  EXPECT_EQ(t.d->value_is_master(), c.value_master);
  EXPECT_EQ(t.d->get_unit_class(), c.unit_class);
  EXPECT_EQ(t.d->get_value().undefined, c.undefined);
  if (!c.undefined) {
    EXPECT_DOUBLE_EQ(t.d->get_value().value, c.value);
  }
  EXPECT_EQ(t.d->get_displayed_value().text, c.text);
}

// Macros and not constants, because the rows build their JSON by joining adjacent string literals.
#define TYPED_5MM R"({"unit-class":"length","string-format":"decimal","string":"5","unit":{"base-unit":"meter","metric-prefix":-3}})"
// The same 5 mm under the older key names: unitClass for unit-class and type for string-format.
#define OLD_TYPED_5MM R"({"unitClass":"length","type":"decimal","string":"5","unit":{"base-unit":"meter","metric-prefix":-3}})"

// The master flag decides which side is read. With no usable flag the text side is taken and an
// error recorded, so a stored value of 1000 is ignored if the flag is "yes". Older keys in a
// version 11 file are skipped without an error, leaving an undefined value and an empty text. A
// value of the wrong type likewise ends undefined, though the value stays master.
INSTANTIATE_TEST_SUITE_P(
    Cases, DimensionJson,
    ::testing::Values(
        // The stored text is replaced by the value formatted with the default format.
        JsonCase{"value master without format",
                 R"({"value-is-master":true,"value":{"unit-class":"length","value":1000},"displayed-value":)" TYPED_5MM
                 "}",
                 11, false, true, L, false, 1000, "100.00"},
        JsonCase{"text master", R"({"value-is-master":false,"displayed-value":)" TYPED_5MM "}", 11, false, false, L,
                 false, 5, "5"},
        JsonCase{"text master with a format",
                 R"({"value-is-master":false,"displayed-value":)" TYPED_5MM R"(,"format":{"NMetricLengthDecimals":4}})",
                 11, false, false, L, false, 5, "5"},
        JsonCase{"version 1 keys", R"({"valueIsMaster":false,"userInput":)" OLD_TYPED_5MM "}", 1, false, false, L,
                 false, 5, "5"},
        JsonCase{"version 1 value master",
                 R"({"valueIsMaster":true,"value":{"unitClass":"length","value":20}})", 1, false, true, L, false, 20,
                 "2.00"},
        JsonCase{"older text key in a current file is not read",
                 R"({"value-is-master":false,"userInput":)" OLD_TYPED_5MM "}", 11, false, false, L, true, 0, ""},
        JsonCase{"no master flag at all", R"({"displayed-value":)" TYPED_5MM "}", 11, true, false, L, false, 5, "5"},
        JsonCase{"master flag of the wrong type",
                 R"({"value-is-master":"yes","value":{"unit-class":"length","value":1000}})", 11, true, false, L,
                 true, 0, ""},
        // The parser reads a null flag as false, so the older key is not consulted.
        JsonCase{"null master flag",
                 R"({"value-is-master":null,"valueIsMaster":true,"displayed-value":)" TYPED_5MM "}", 11, false, false,
                 L, false, 5, "5"},
        JsonCase{"format of the wrong type",
                 R"({"value-is-master":true,"value":{"unit-class":"length","value":1000},"format":7})", 11, true,
                 true, L, false, 1000, "100.00"},
        JsonCase{"value of the wrong type", R"({"value-is-master":true,"value":"1000"})", 11, true, true, L, true,
                 0, ""}));

// A Dimension never changed since it was made wrote a text of no unit,
// which read back as the format's unit.
enum class RoundTripStart { Untouched, ValueSet, TextSet };

// Covers both master sides and a Dimension nobody has touched, which counts as having its value as
// master.
TEST(Dimension, JsonRoundTrip) {
  for (RoundTripStart start : {RoundTripStart::Untouched, RoundTripStart::ValueSet, RoundTripStart::TextSet}) {
    // Adds the number of the start to each failure message, as the loop would otherwise not tell
    // which one failed.
    SCOPED_TRACE(static_cast<int>(start));
    Dimension a(L, millimetres());
    if (start == RoundTripStart::ValueSet) a.set_value(length_mm(12.34));
    if (start == RoundTripStart::TextSet) a.set_displayed_value(typed("5.5", kCm));
    const bool value_master = start != RoundTripStart::TextSet;
    const nlohmann::json j = a.writeJson();
    // With a typed text as master the value is left out of the JSON and derived again when
    // reading.
    EXPECT_EQ(j.contains("value"), value_master);
    EXPECT_EQ(j["value-is-master"], value_master);
    // Starts with another class and another format, so whatever matches afterwards must have come
    // from the JSON.
    Dimension b(UnitClass::Angle, DimensionFormat());
    EXPECT_EQ(b.from_json_string(a.to_json_string()), nullptr);
    EXPECT_EQ(b.value_is_master(), value_master);
    EXPECT_EQ(b.get_unit_class(), L);
    // Exact comparison on purpose: a number such as 12.34 must come back from the text without
    // losing a digit.
    EXPECT_EQ(b.get_value().value, a.get_value().value);
    EXPECT_TRUE(b.get_displayed_value() == a.get_displayed_value());
    EXPECT_TRUE(b.format() == a.format());
    EXPECT_EQ(b.writeJson(), j);
  }
}

// Unlike a faulty field inside an object, a text that is broken or has no object at the top must
// leave everything as it was, without a notification. The last input breaks off after a key, so
// the object has to be complete before anything is applied.
TEST(Dimension, FromJsonStringOfNoObjectChangesNothing) {
  for (const char* text : {"not json", "", "[1,2]", "12", "null", "{\"value-is-master\":"}) {
    Counted t;
    t.d->set_value(length_mm(10));
    t.calls = 0;
    const VNErrorPtr error = t.d->from_json_string(text);
    EXPECT_NE(error, nullptr) << text;
    EXPECT_EQ(t.calls, 0) << text;
    EXPECT_EQ(t.d->get_value().value, 10) << text;
    // 10 mm in the default format, so neither side has moved.
    EXPECT_EQ(t.d->get_displayed_value().text, "1.00") << text;
  }
}

// The listener cases of the listener lists, run through a Dimension.
TEST(DimensionListeners, DroppingItselfCallsItOnceAndRemovesItAtTheEnd) {
  Dimension d(L, DimensionFormat());
  int calls = 0;
  // Declared apart from the subscription, because the lambda refers to the variable that its own
  // subscription fills.
  std::shared_ptr<std::function<void()>> self;
  self = d.listeners().subscribe([&] {
    ++calls;
    // Gives up the test's hold on the function while that function is running, so something else
    // has to keep it alive until the call returns.
    self.reset();
  });
  d.set_value(length_mm(1));
  EXPECT_EQ(calls, 1);
  // The dropped entry is gone once the notification has ended; it does not wait for the next one.
  EXPECT_EQ(d.listeners().size(), 0u);
  d.set_value(length_mm(2));
  EXPECT_EQ(calls, 1);
}

TEST(DimensionListeners, DroppingALaterOnePreventsItsCall) {
  Dimension d(L, DimensionFormat());
  std::vector<int> order;
  std::shared_ptr<std::function<void()>> later;
  auto first = d.listeners().subscribe([&] {
    order.push_back(1);
    // The second listener has not had its turn yet. Whether a listener still exists must be looked
    // up right before its call and not once at the start.
    later.reset();
  });
  later = d.listeners().subscribe([&] { order.push_back(2); });
  auto third = d.listeners().subscribe([&] { order.push_back(3); });
  d.set_value(length_mm(1));
  // The third is still reached, so the entry dropped in the middle neither ends the walk nor
  // shifts it.
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_EQ(d.listeners().size(), 2u);
}

TEST(DimensionListeners, ListenerAddedDuringANotificationWaitsForTheNext) {
  Dimension d(L, DimensionFormat());
  int added_calls = 0;
  std::shared_ptr<std::function<void()>> added;
  auto adder = d.listeners().subscribe([&] {
    // The condition keeps it to a single addition; without it the second notification would
    // replace the added listener.
    if (!added) added = d.listeners().subscribe([&] { ++added_calls; });
  });
  d.set_value(length_mm(1));
  // Adding grows the list during the walk, yet the newcomer must not be called for a change made
  // before it subscribed.
  EXPECT_EQ(added_calls, 0);
  d.set_value(length_mm(2));
  EXPECT_EQ(added_calls, 1);
}

TEST(DimensionListeners, NestedNotificationRemovesNothingTheOuterOneDoes) {
  Dimension d(L, DimensionFormat());
  std::size_t size_after_nested = 0;
  int depth = 0;
  std::shared_ptr<std::function<void()>> dropped = d.listeners().subscribe([] {});
  auto outer = d.listeners().subscribe([&] {
    // The setter below notifies this listener again. The inner call sees depth 1 and returns,
    // which stops an endless recursion and leaves depth at 2.
    if (depth++ > 0) return;
    dropped.reset();
    d.set_displayed_value(typed("3", kCm));  // a setter of the same Dimension, notifying again inside
    size_after_nested = d.listeners().size();
  });
  d.set_value(length_mm(1));
  EXPECT_EQ(depth, 2);
  // The dropped entry still counts here: the nested notification must not remove it, since the
  // outer one is still walking the same list.
  EXPECT_EQ(size_after_nested, 2u);
  // Only the end of the outermost notification clears the entry away.
  EXPECT_EQ(d.listeners().size(), 1u);
  EXPECT_FALSE(d.value_is_master()) << "the nested setter ran last";
  // The nested text of 3 cm replaced the outer 1 mm and was not overwritten when the outer setter
  // finished.
  EXPECT_EQ(d.get_value().value, 30);
}

TEST(DimensionListeners, ThrowingListenerReachesTheCallerAndTheNextNotificationWorks) {
  Dimension d(L, DimensionFormat());
  // Captured by reference, so the same listener can be made to behave for the second notification.
  bool fail = true;
  int later_calls = 0;
  auto thrower = d.listeners().subscribe([&] {
    if (fail) throw std::runtime_error("listener failed");
  });
  auto later = d.listeners().subscribe([&] { ++later_calls; });
  EXPECT_THROW(d.set_value(length_mm(1)), std::runtime_error);
  EXPECT_EQ(later_calls, 0);
  // The depth has to go down on the way out of an exception as well. Left at 1, the next
  // notification would look nested and dropped entries would never be removed.
  EXPECT_EQ(d.listeners().get_emit_depth(), 0);
  EXPECT_EQ(d.get_value().value, 1) << "the change is made before the listeners hear of it";
  fail = false;
  d.set_value(length_mm(2));
  EXPECT_EQ(later_calls, 1);
}

// An existing but empty function differs from a dropped one: it is called and throws, and it is
// passed over only when its owner lets go.
TEST(DimensionListeners, EmptyFunctionRaisesBadFunctionCall) {
  Dimension d(L, DimensionFormat());
  auto empty = std::make_shared<std::function<void()>>();
  d.listeners().add_listener(empty);
  EXPECT_THROW(d.set_unit_class(L), std::bad_function_call);
  EXPECT_EQ(d.listeners().get_emit_depth(), 0);
  // This was the only owner, as the list does not keep its listeners alive. The next notification
  // therefore finds nothing to call and removes the entry.
  empty.reset();
  EXPECT_NO_THROW(d.set_unit_class(L));
  EXPECT_EQ(d.listeners().size(), 0u);
}

}  // namespace dimension_test
