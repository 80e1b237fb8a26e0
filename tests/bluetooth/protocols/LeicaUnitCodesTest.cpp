/*
 * Checks the two functions that turn a unit code and a number into a response, for all 256 values
 * of the code byte. The expected results are written out a second time here as tables, independent
 * of the functions under test. A known code must give a value in base units with the right display
 * format and leave no trace in the logs. An unknown one must give the wrong-unit error, one log
 * line and one crash-log message. The last test shows that the number itself is passed on without
 * a range check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError_BluetoothError.h"
#include "bluetooth/protocols/LeicaUnitCodes.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/Unit.h"
#include "library/support/LogCapture.h"
#include "support/CrashLogRecorder.h"

namespace LeicaUnitCodesTest {

using namespace ProtocolTestSupport;

// What a code must give: a value of unit class c shown with format, or
// (unit class undefined) the wrong-unit error.
struct Expected {
  UnitClass unit_class;
  DimensionFormat format;
};

// Length in millimetres; shown_in_metric puts the prefix on the metre.
DimensionFormat millimetres(int decimals) { return shown_in_metric(MetricPrefix::Milli, decimals); }

// The distance table, code by code.
Expected distance_expected(int code) {
  const auto length = [](DimensionFormat f) { return Expected{UnitClass::Length, f}; };
  const auto area = [](DimensionFormat f) { return Expected{UnitClass::Area, f}; };
  switch (code) {
    // Codes 0, 1 and 2 are all metres and differ in the decimals, 3, 4 and 2, which do not rise
    // with the code.
    case 0: return length(shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 3));
    case 1: return length(shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 4));
    case 2: return length(shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 2));
    case 3: return length(millimetres(1));
    case 4: return length(shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 2));
    // Undefined and -1 leave the unit and the decimals at their defaults; the last argument is the
    // smallest fraction shown, 1/32.
    case 5: return length(shown_as(DimensionTemplate::LengthImperialInterleaved, BaseUnit::Undefined, -1, 32));
    // Still valid lengths, but without a display format of their own, so they must not be mistaken
    // for unknown codes.
    case 6: case 7: case 8: return length(DimensionFormat());
    case 9: return length(shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, 2));
    case 10: return length(shown_as(DimensionTemplate::LengthImperialFractionalInches, BaseUnit::Inch, -1, 32));
    case 100: case 103: return area(shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3));
    case 101: return area(shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 4));
    case 102: return area(shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 2));
    case 104: case 105: case 109: case 110:
      return area(shown_as(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2, 3));
    case 106: case 107: case 108: return area(DimensionFormat());
    // Reached by 11 to 99 and 111 to 255, which makes 234 codes that must give the error.
    default: return {UnitClass::Undefined, DimensionFormat()};
  }
}

// Codes 0 to 2 are degrees with two decimals, 3 to 5 slope in percent with one, and 6 onwards are
// unknown. The tests rely on their order: the second comparison sees only codes above 2.
Expected angle_expected(int code) {
  if (code <= 2) return {UnitClass::Angle, shown_as(DimensionTemplate::AngleDecimalAny, BaseUnit::Degrees, 2)};
  if (code <= 5) {
    // The fields are set by hand because shown_as takes its decimals by unit class, while the
    // slope has a decimals field of its own.
    DimensionFormat f;
    f.AngleTemplate = DimensionTemplate::AngleDecimalAny;
    f.AngleUnit = Unit(BaseUnit::SlopePercent);
    f.NAngleSlopeDecimals = 1;
    return {UnitClass::Angle, f};
  }
  return {UnitClass::Undefined, DimensionFormat()};
}

// Checks response against expected for number (base units when a value).
void expect_response(const BluetoothResponseCPP& response, const Expected& expected, double base_value,
                     const std::string& name) {
  EXPECT_EQ(response.flags, 0u) << name;
  EXPECT_EQ(response.device_error_code, 0) << name;
  EXPECT_EQ(response.origin_position, 0) << name;
  EXPECT_FALSE(response.second_value) << name;
  if (expected.unit_class == UnitClass::Undefined) {
    EXPECT_FALSE(response.value) << name;
    // The cast checks the type of the error, and the fatal check after it guards the dereference
    // of bt.
    auto bt = std::dynamic_pointer_cast<const VNError_BluetoothError>(response.error);
    ASSERT_TRUE(bt) << name;
    EXPECT_EQ(VNError_BluetoothError::message_id(bt->get_code()), "error:BluetoothError:wrong_dimension_unit") << name;
    // An error response has no value, so the checks below, which dereference it, must not run.
    return;
  }
  EXPECT_FALSE(response.error) << name;
  // Fatal, but it leaves just this helper: the loop over the codes in the caller goes on with the
  // next code.
  ASSERT_TRUE(response.value) << name;
  EXPECT_EQ(response.value->get_unit_class(), expected.unit_class) << name;
  EXPECT_EQ(response.value->value().unit_class, expected.unit_class) << name;
  EXPECT_FALSE(response.value->value().undefined) << name;
  EXPECT_FALSE(response.value->value().illegal) << name;
  EXPECT_EQ(response.value->value().error_radius, 0) << name;
  // The tolerance is 1e-9 of the value, and never less than 1e-9 itself, so that a value near 0 is
  // not held to an exact match. For 1234.5 mm it is about 0.0000012 mm.
  EXPECT_NEAR(response.value->value().value, base_value, 1e-9 * std::max(1.0, std::abs(base_value))) << name;
  EXPECT_EQ(response.value->format(), expected.format) << name;
}

// The log line and the crash-log message of an unknown code, or none.
void expect_reports(const LogCapture& log, const CrashLogRecorder& crash, const std::string& message,
                    const std::string& name) {
  const auto lines = log.lines();
  const auto reports = crash.reports();
  // An empty message stands for a known code, which must be silent in both places.
  if (message.empty()) {
    EXPECT_TRUE(lines.empty()) << name;
    EXPECT_TRUE(reports.empty()) << name;
    return;
  }
  ASSERT_EQ(lines.size(), 1u) << name;
  // The log line has the tag in front of the text, as in "DistoLE unknown unit: 11", while the
  // crash report keeps tag and payload apart.
  EXPECT_EQ(lines[0], "DistoLE " + message) << name;
  ASSERT_EQ(reports.size(), 1u) << name;
  EXPECT_EQ(reports[0].kind, CrashLogRecorder::Kind::message) << name;
  EXPECT_EQ(reports[0].tag, "DistoLE") << name;
  EXPECT_EQ(reports[0].payload, message) << name;
}

TEST(LeicaUnitCodesTest, EveryDistanceCodeGivesItsTablesValueOrTheWrongUnitError) {
  const double number = 1.2345;
  // An int and not a uint8_t, which would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code <= 255; ++code) {
    const std::string name = "distance code " + std::to_string(code);
    const Expected expected = distance_expected(code);
    // Both recorders must exist before the call they watch, and are made anew for each code so
    // that reports do not add up.
    LogCapture log;
    CrashLogRecorder crash;
    const BluetoothResponseCPP r = make_leica_distance_response(uint8_t(code), number);
    // Metres become millimetres and square metres square millimetres: 1.2345 gives 1234.5 or
    // 1234500. For an unknown code the result is not used.
    const double base = expected.unit_class == UnitClass::Area ? number * 1e6 : number * 1e3;
    expect_response(r, expected, base, name);
    expect_reports(log, crash,
                   expected.unit_class == UnitClass::Undefined ? "unknown unit: " + std::to_string(code) : "", name);
  }
}

TEST(LeicaUnitCodesTest, EveryAngleCodeGivesItsTablesValueOrTheWrongUnitError) {
  const double degrees = 12.34;
  for (int code = 0; code <= 255; ++code) {
    const std::string name = "angle code " + std::to_string(code);
    const Expected expected = angle_expected(code);
    LogCapture log;
    CrashLogRecorder crash;
    const BluetoothResponseCPP r = make_leica_angle_response(uint8_t(code), degrees);
    // The same number is expected for degrees and slope codes: the code changes the format and not
    // the value.
    expect_response(r, expected, degrees, name);
    expect_reports(log, crash,
                   expected.unit_class == UnitClass::Undefined ? "unknown angle unit: " + std::to_string(code) : "",
                   name);
  }
}

// A slope code given 45 keeps 45, although a slope of 45 degrees is 100 percent; conversion is
// left to the display.
TEST(LeicaUnitCodesTest, NumbersArePassedOnUncheckedAndCallsDoNotDependOnEachOther) {
  const struct {
    const char* name;
    uint8_t code;
    double number;
    double base;
    bool angle;
  } cases[] = {
      {"negative length", 0, -1.5, -1500, false},
      {"zero length", 0, 0, 0, false},
      {"infinite area", 100, INFINITY, INFINITY, false},
      {"slope code keeps degrees", 5, 45, 45, true},
      {"negative angle", 0, -3, -3, true},
  };
  for (const auto& c : cases) {
    // The second call must give the same result as the first, so nothing may be carried over
    // between calls.
    for (int call = 0; call < 2; ++call) {
      const BluetoothResponseCPP r =
          c.angle ? make_leica_angle_response(c.code, c.number) : make_leica_distance_response(c.code, c.number);
      ASSERT_TRUE(r.value) << c.name;
      // Infinity is compared exactly because EXPECT_DOUBLE_EQ accepts neighbouring doubles, and
      // the largest finite double is a neighbour of infinity.
      if (std::isinf(c.base))
        EXPECT_EQ(r.value->value().value, c.base) << c.name;
      else
        EXPECT_DOUBLE_EQ(r.value->value().value, c.base) << c.name;
    }
  }
  const BluetoothResponseCPP nan = make_leica_angle_response(1, NAN);
  // Not a number still counts as a value here and does not turn into an error. It is tested with
  // isnan because it never compares equal, even to itself.
  ASSERT_TRUE(nan.value);
  EXPECT_TRUE(std::isnan(nan.value->value().value));
}

}  // namespace LeicaUnitCodesTest
