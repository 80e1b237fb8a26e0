/*
 * Plays text lines into the Leica D3a protocol through a fake RFCOMM backend and checks both
 * directions: the responses a recorder gathers and the bytes written back. The builders make
 * 16-character value words and the display formats expected for them, and the tests join such
 * words into lines. A line may hold several words and runs to its line feed. An accepted line is
 * answered by one cfm, however many words it holds, while a stop or error word ends it without
 * one. Each case builds its own protocol, backend and recorder, so half-gathered lines and earlier
 * replies cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Leica_D3a.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "bluetooth/support/FakeBackend_RFCOMM.h"
#include "bluetooth/support/ResponseRecorder.h"

namespace BluetoothProtocol_Leica_D3aTest {

using namespace ProtocolTestSupport;

// A 16-character value word: index, kind character, unit digit, eight digits.
std::string leica_word(const char* index, char kind, int unit, uint32_t n) {
  // Sixteen characters plus the terminating zero. The unit must be a single digit and n at most
  // 99999999: a ninth digit would make 17 characters, and snprintf would then cut off the closing
  // blank.
  char word[17];
  // Index 31, kind '.', unit 0 and n 1234 give "31.000+00001234 ". The fixed width matters because
  // words are joined without any other separator.
  std::snprintf(word, sizeof word, "%.2s%c00%d+%08u ", index, kind, unit, unsigned(n));
  return word;
}

std::vector<uint8_t> leica_bytes(const std::string& text) { return {text.begin(), text.end()}; }

DimensionFormat leica_length_format(DimensionTemplate t) {
  DimensionFormat f;
  f.LengthTemplate = t;
  return f;
}

DimensionFormat metric(uint8_t decimals) {
  // The format is in metres whatever step the word counts in, so the decimals carry the step: 2
  // for centimetres, 3 for millimetres, 4 for tenths of a millimetre.
  DimensionFormat f = leica_length_format(DimensionTemplate::LengthDecimalMetric);
  f.MetricLengthUnit = Unit(BaseUnit::Meter);
  f.NMetricLengthDecimals = decimals;
  return f;
}

DimensionFormat imperial(int32_t unit, uint8_t decimals) {
  DimensionFormat f = leica_length_format(DimensionTemplate::LengthDecimalImperial);
  f.ImperialLengthUnit = Unit(unit);
  f.NImperialLengthDecimals = decimals;
  return f;
}

DimensionFormat fractions(DimensionTemplate t, uint16_t fraction) {
  DimensionFormat f = leica_length_format(t);
  // This is the denominator that the word's last two digits are counted in, 16 or 32, not a
  // length.
  f.MinImperialFraction = fraction;
  f.ReduceImperialFractions = true;
  return f;
}

DimensionFormat area(DimensionTemplate t, int32_t unit, uint8_t decimals) {
  DimensionFormat f;
  f.AreaTemplate = t;
  // Any template other than AreaDecimalMetric ends up in the imperial fields, so pass only the two
  // decimal area templates.
  if (t == DimensionTemplate::AreaDecimalMetric) {
    f.MetricAreaUnit = Unit(unit);
    f.NMetricAreaDecimals = decimals;
  } else {
    f.ImperialAreaUnit = Unit(unit);
    f.NImperialAreaDecimals = decimals;
  }
  return f;
}

DimensionFormat angle(int32_t unit) {
  DimensionFormat f;
  f.AngleTemplate = DimensionTemplate::AngleDecimalAny;
  f.AngleUnit = Unit(unit);
  // Degrees and slope keep their decimals in separate fields. Both show one decimal although the
  // words count in hundredths: 4550 is 45.50 degrees.
  if (unit == BaseUnit::Degrees)
    f.NAngleDegreeDecimals = 1;
  else
    f.NAngleSlopeDecimals = 1;
  return f;
}

struct Expected {
  UnitClass unit_class;
  double value;
  DimensionFormat format;
};

double feet_inches_mm(uint32_t n, float parts) {
  // The digits are read in pairs from the right: parts of an inch, inches, then feet. 50706 with
  // 16 parts is 5 ft, 7 in and 6/16 in, so 60 + 7 + 0.375 = 67.375 in, or 1711.325 mm. The sum is
  // done in float and widened only for the step to millimetres; sixteenths and thirty-seconds are
  // exact in both types.
  return double(12.0f * float(n / 10000) + float((n / 100) % 100) + float(n % 100) / parts) * 25.4;
}

// The kind character picks length, area or angle together with the index, and the unit digit then
// picks the scale and the format. So 125 with digit 2 is 12.5 in (317.5 mm), and 1216 with digit 3
// is 12 16/32 in, again 317.5 mm. Slopes come out in degrees: 10000 is 100 percent, hence 45.
// Digits without an entry of their own, such as 4 and 7 for lengths, pass the number through
// unscaled with a default format.
TEST(BluetoothProtocol_Leica_D3aTest, ValueWordsByUnitDigit) {
  const DimensionTemplate interleaved = DimensionTemplate::LengthImperialInterleaved;
  struct Case {
    std::string word;
    Expected expected;
  } cases[] = {
      {leica_word("31", '.', 0, 1234), {UnitClass::Length, 1234, metric(3)}},
      {leica_word("31", '.', 1, 1000), {UnitClass::Length, 1000 * 12 * 2.54 * 10 / 100, imperial(BaseUnit::Foot, 2)}},
      {leica_word("31", '.', 2, 125), {UnitClass::Length, 125 * 2.54, imperial(BaseUnit::Inch, 1)}},
      {leica_word("31", '.', 3, 1216),
       {UnitClass::Length, 317.5, fractions(DimensionTemplate::LengthImperialFractionalInches, 32)}},
      {leica_word("31", '.', 4, 77), {UnitClass::Length, 77, DimensionFormat()}},
      {leica_word("31", '.', 5, 250), {UnitClass::Length, 2500, metric(2)}},
      {leica_word("31", '.', 6, 12345), {UnitClass::Length, 1234.5, metric(4)}},
      {leica_word("31", '.', 7, 77), {UnitClass::Length, 77, DimensionFormat()}},
      {leica_word("31", '.', 8, 50706), {UnitClass::Length, feet_inches_mm(50706, 16), fractions(interleaved, 16)}},
      {leica_word("31", '.', 9, 31131), {UnitClass::Length, feet_inches_mm(31131, 32), fractions(interleaved, 32)}},
      {leica_word("31", '4', 0, 99999999),
       {UnitClass::Area, 99999999000.0, area(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3)}},
      {leica_word("31", '4', 5, 1234),
       {UnitClass::Area, 12340000.0, area(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 2)}},
      {leica_word("31", '4', 1, 100),
       {UnitClass::Area, 100 * 25.4 * 25.4 * 144 / 100, area(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2, 2)}},
      {leica_word("31", '4', 2, 42), {UnitClass::Area, 42, DimensionFormat()}},
      {leica_word("22", '.', 1, 4550), {UnitClass::Angle, 45.5, angle(BaseUnit::Degrees)}},
      {leica_word("22", '0', 3, 10000), {UnitClass::Angle, 45, angle(BaseUnit::SlopePercent)}},
      {leica_word("22", '.', 3, 5000),
       {UnitClass::Angle, std::atan2(5000.0, 10000.0) * 180 / 3.141592653589793, angle(BaseUnit::SlopePercent)}},
      {leica_word("22", '.', 0, 12), {UnitClass::Angle, 12, DimensionFormat()}},
  };
  // Pins the helper to a number worked out by hand, since two rows take their expected value from
  // it.
  EXPECT_DOUBLE_EQ(feet_inches_mm(50706, 16), 1711.325);
  for (const auto& c : cases) {
    auto protocol = std::make_shared<BluetoothProtocol_Leica_D3a>();
    FakeBackend_RFCOMM backend;
    backend.set_protocol(protocol);
    ResponseRecorder recorder(*protocol);
    backend.play(leica_bytes(c.word + "\r\n"));
    // ASSERT rather than EXPECT, because the next line indexes the first response. A failure here
    // leaves the whole test, so later rows do not run.
    ASSERT_EQ(recorder.responses().size(), 1u) << c.word;
    const auto& r = recorder.responses()[0];
    EXPECT_EQ(r.unit_class, c.expected.unit_class) << c.word;
    // The tolerance is relative because the values run from 12 to about 1e11: it allows some 100
    // mm² on the largest area but only about 1e-8 on the smallest angle.
    EXPECT_NEAR(r.value, c.expected.value, 1e-9 * std::fabs(c.expected.value)) << c.word;
    EXPECT_EQ(r.format, c.expected.format) << c.word;
    EXPECT_EQ(backend.written_bytes(), leica_bytes("cfm\r\n")) << c.word;
  }
}

// Covers how a line is taken apart. A word with an unknown index, an unknown kind or a non-digit
// where a digit belongs is skipped alone; the words after it still count and the line is still
// confirmed. The ':' in two rows is the character right after '9', so plain subtraction of '0'
// would take it for 10. A last word may lack its closing blank (15 characters), but 14 are too
// few.
TEST(BluetoothProtocol_Leica_D3aTest, LineCases) {
  const std::string distance = leica_word("31", '.', 0, 1234);
  const std::string tilt = leica_word("22", '.', 1, 150);
  struct Case {
    const char* name;
    std::string text;
    std::vector<double> values;
    // An error word without three digits after @E still reports an error, with code 0.
    std::vector<int32_t> error_codes;  // of error responses, in order
    int confirmations;
  } cases[] = {
      {"distance then tilt", distance + tilt + "\n", {1234, 1.5}, {}, 1},
      {"empty line", "\n", {}, {}, 1},
      {"two lines", distance + "\n" + tilt + "\n", {1234, 1.5}, {}, 2},
      {"a CR inside the line is dropped", distance.substr(0, 5) + "\r" + distance.substr(5) + "\r\n", {1234}, {}, 1},
      {"a line starting with ?", "?" + distance.substr(1) + tilt + "\n", {}, {}, 0},
      {"a stop word after a value", distance + "?               " + tilt + "\n", {1234}, {}, 0},
      {"an error word", "@E204\n", {}, {204}, 0},
      {"an error word ends the line", distance + "@E204           " + tilt + "\n", {1234}, {204}, 0},
      {"an error number that is not digits", "@E2x4\n", {}, {0}, 0},
      {"an error word cut short", "@E20\n", {}, {0}, 0},
      {"an unknown index is skipped", leica_word("41", '.', 0, 1) + distance + "\n", {1234}, {}, 1},
      {"another kind character is skipped", leica_word("31", 'x', 0, 1) + distance + "\n", {1234}, {}, 1},
      {"a letter word is skipped", "W" + distance.substr(1) + tilt + "\n", {1.5}, {}, 1},
      {"half a word is skipped", distance + distance.substr(0, 14) + "\n", {1234}, {}, 1},
      {"a word of exactly 15 characters counts", distance.substr(0, 15) + "\n", {1234}, {}, 1},
      {"a non-digit in the number", "31.000+0000x234 " + tilt + "\n", {1.5}, {}, 1},
      {"a non-digit in the unit digit", "31.00:+00001234 \n", {}, {}, 1},
      {"a non-digit in the index", "3:.000+00001234 \n", {}, {}, 1},
  };
  for (const auto& c : cases) {
    auto protocol = std::make_shared<BluetoothProtocol_Leica_D3a>();
    FakeBackend_RFCOMM backend;
    backend.set_protocol(protocol);
    ResponseRecorder recorder(*protocol);
    backend.play(leica_bytes(c.text));
    // Values and errors are gathered apart, so each keeps its own order, but their order relative
    // to each other is not checked.
    std::vector<double> values;
    std::vector<int32_t> errors;
    for (const auto& r : recorder.responses()) {
      if (r.has_value)
        values.push_back(r.value);
      else {
        errors.push_back(r.device_error_code);
        EXPECT_EQ(r.error_id, "error:BluetoothError:generic") << c.name;
      }
    }
    // Exact comparison works here because 1234 and 1.5 (150 hundredths) have exact binary forms.
    EXPECT_EQ(values, c.values) << c.name;
    EXPECT_EQ(errors, c.error_codes) << c.name;
    std::string confirmations;
    for (int i = 0; i < c.confirmations; ++i) confirmations += "cfm\r\n";
    // With zero confirmations this demands that nothing at all was written.
    EXPECT_EQ(backend.written_bytes(), leica_bytes(confirmations)) << c.name;
    EXPECT_TRUE(recorder.all_well_formed()) << c.name;
    // Every text ends in a line feed, so nothing may stay gathered, not even after a stop or error
    // word.
    EXPECT_TRUE(protocol->get_line().empty()) << c.name;
  }
}

TEST(BluetoothProtocol_Leica_D3aTest, ALineSplitAtEveryOffsetIsAssembled) {
  const std::string text = leica_word("31", '.', 0, 1234) + leica_word("22", '.', 1, 150) + "\r\n";
  // The text has 34 bytes, so the cuts run from 1 to 33 and both parts always hold something. Cut
  // 16 falls between the two words and cut 33 between CR and LF.
  for (size_t cut = 1; cut < text.size(); ++cut) {
    auto protocol = std::make_shared<BluetoothProtocol_Leica_D3a>();
    FakeBackend_RFCOMM backend;
    backend.set_protocol(protocol);
    ResponseRecorder recorder(*protocol);
    backend.play_split(leica_bytes(text), {cut});
    EXPECT_EQ(recorder.responses().size(), 2u) << cut;
    EXPECT_EQ(backend.written_bytes(), leica_bytes("cfm\r\n")) << cut;
  }
}

// The flood has no line feed, so the protocol has to stop storing it and still remember that it is
// inside a dropped line.
TEST(BluetoothProtocol_Leica_D3aTest, ALineBeyondTheCapIsDroppedUpToItsLineFeed) {
  auto protocol = std::make_shared<BluetoothProtocol_Leica_D3a>();
  FakeBackend_RFCOMM backend;
  backend.set_protocol(protocol);
  ResponseRecorder recorder(*protocol);
  std::string flood;
  while (flood.size() < 3 * BluetoothProtocol_Leica_D3a::max_line_size) flood += leica_word("31", '.', 0, 7);
  backend.play(leica_bytes(flood));
  EXPECT_LT(protocol->get_line().size(), BluetoothProtocol_Leica_D3a::max_line_size);
  // The leading line feed closes the flooded line; only what follows it is a new line. The flood
  // words carry 7, so a leaked one could not pass for 1234.
  backend.play(leica_bytes("\n" + leica_word("31", '.', 0, 1234) + "\n"));
  ASSERT_EQ(recorder.responses().size(), 1u) << "nothing of the dropped line counts";
  EXPECT_EQ(recorder.responses()[0].value, 1234.0);
  EXPECT_EQ(backend.written_bytes(), leica_bytes("cfm\r\n")) << "the dropped line is not confirmed";
}

TEST(BluetoothProtocol_Leica_D3aTest, GreetingAndNoCommands) {
  auto protocol = std::make_shared<BluetoothProtocol_Leica_D3a>();
  FakeBackend_RFCOMM backend;
  backend.set_protocol(protocol);
  bool done = false;
  // Only this test runs the init step, which is why the others expect no greeting among the
  // written bytes.
  backend.init_use_with_protocol([&](VNErrorPtr) { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(backend.get_writes(), (std::vector<std::vector<uint8_t>>{leica_bytes("N00N\r\n")}));
  EXPECT_TRUE(supported_commands(*protocol).empty());
  // Refusing a command must also write nothing; the write count after the loop is still the one
  // greeting.
  for (int command = 0; command <= 21; ++command)
    EXPECT_FALSE(protocol->send_remote_command(BluetoothRemoteCommand(command)));
  EXPECT_EQ(backend.get_writes().size(), 1u);
  EXPECT_TRUE(protocol->provides_dimension_format());
}

TEST(BluetoothProtocol_Leica_D3aTest, FuzzSeedsAreTheBuildersFrames) {
  // One block with a two-word line, an area, an error, a stop word and a feet-and-inches line that
  // ends in a bare line feed. A change to leica_word changes these bytes too.
  const std::string lines = leica_word("31", '.', 0, 1234) + leica_word("22", '.', 1, 150) + "\r\n" +
                            leica_word("31", '4', 5, 1234) + "\r\n@E204\r\n?\r\n" + leica_word("31", '.', 8, 50706) + "\n";
  expect_fuzz_seed_file("leica-lines", fuzz_seed(27, -1, {leica_bytes(lines)}));
}

}  // namespace BluetoothProtocol_Leica_D3aTest
