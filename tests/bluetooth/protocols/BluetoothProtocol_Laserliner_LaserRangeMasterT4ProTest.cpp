/*
 * Semicolon-separated text lines are fed to the protocol, which joins notifications until CR LF
 * and then reads a line as data or as an error. A valid reading is not reported at once: it stays
 * pending until the message codes of its own or a later line release it. The tests therefore send
 * sequences of lines and count the responses after them. Others cover the cutting of lines into
 * pieces, numbers that do not fit, and the cap on the line buffer, whose contents outlast a single
 * notification.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest {

using namespace ProtocolTestSupport;
using T4 = BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro;

const std::string kT4Uuid = "0000ffb2-0000-1000-8000-00805f9b34fb";
const std::string kT4Service = "0000ffb0-0000-1000-8000-00805f9b34fb";

struct T4Fixture : LeFixture<T4> {
  T4Fixture() : LeFixture(std::make_shared<T4>(), {kT4Uuid}) {}
  // Sends the text as one notification. It need not be a whole line: tests also pass pieces of
  // lines and several lines together.
  void line(const std::string& text) { backend.notify(kT4Uuid, text_bytes(text)); }
};

// A data line: value text and unit code in field 0, the message codes c1
// and c2 in fields 1 and 2, then fields 3 and 4; CR LF at the end.
std::string t4_line(const std::string& value, const std::string& unit, char c1, char c2 = 'x') {
  // The codes are the first characters of their two-character fields. Value 1, unit "m " and code
  // 5 give "MS:1m ;50;x0;33;44" with CR LF, 20 bytes. The default x in field 2 is not the 4 that
  // goes with a release by code 0.
  return "MS:" + value + unit + ";" + c1 + "0;" + c2 + "0;33;44\r\n";
}

// parse_decimal keeps single-precision steps in its fractions.
constexpr double kParsed = 1e-6;

DimensionFormat metres3() { return shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 3); }

TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, SubscribesAndTakesNoCommand) {
  // A function is passed so that the helper can build its own protocol; the fixture below is a
  // separate one.
  expect_notifications_in_turn([] { return std::make_shared<T4>(); }, {kT4Uuid});
  T4Fixture fx;
  expect_no_remote_commands(*fx.protocol, fx.backend);
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  EXPECT_EQ(T4::get_gatt_characteristics().characteristics, (std::vector<GattCharacteristicId>{{kT4Service, kT4Uuid}}));
}

TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, ReleasedReadingsByKindAndUnitCode) {
  const struct {
    const char* name;
    // The number is scaled the same way whatever the length unit: 0.5 with "in" gives 500, as half
    // a metre would. The unit code chooses the display format and nothing else.
    std::string value;
    std::string unit;
    // Code 3 in field 1 makes the reading an area, which is scaled by 100000: 125 becomes
    // 12500000. An unknown unit is tolerated for a length but not for an area.
    char c1;
    bool reported;
    ExpectedValue expected;
  } cases[] = {
      {"metres", "1.234", "m ", '0', true, {UnitClass::Length, 1234, metres3(), 0, kParsed}},
      {"feet: the value is converted as for metres", "1.234", "ft", '0', true,
       {UnitClass::Length, 1234, shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 3), 0, kParsed}},
      {"inches", "0.5", "in", '0', true,
       {UnitClass::Length, 500, shown_as(DimensionTemplate::LengthImperialFractionalInches, BaseUnit::Undefined, -1, 32), 0, kParsed}},
      {"feet and inches", "0.5", "fi", '0', true,
       {UnitClass::Length, 500, shown_as(DimensionTemplate::LengthImperialInterleaved, BaseUnit::Undefined, -1, 32), 0, kParsed}},
      {"an unknown length unit: the default format", "2", "xx", '0', true, {UnitClass::Length, 2000, DimensionFormat(), 0, kParsed}},
      {"a negative length", "-0.5", "m ", '0', true, {UnitClass::Length, -500, metres3(), 0, kParsed}},
      {"an area in square metres", "125", "m ", '3', true,
       {UnitClass::Area, 12500000, shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3), 0, kParsed}},
      {"an area in square feet", "10", "ft", '3', true,
       {UnitClass::Area, 1000000, shown_as(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2, 3), 0, kParsed}},
      {"an area of fi", "10", "fi", '3', true,
       {UnitClass::Area, 1000000, shown_as(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2, 3), 0, kParsed}},
      {"an area with an unknown unit code: nothing", "10", "xx", '3', false, {}},
  };
  for (const auto& c : cases) {
    T4Fixture fx;
    fx.line(t4_line(c.value, c.unit, c.c1));
    // The dashes are no valid number, so the pending value stays. Kind and unit were stored with
    // it too: this line says "m " and code 0, yet feet and areas come out as they were sent.
    fx.line(t4_line("----", "m ", '0', '4'));  // releases
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (c.reported) expect_value(got[0], c.expected, c.name);
  }
}

TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, TheMessageCodesReleaseThePendingValue) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    // Total number of responses after each line, not the number added by it. It needs as many
    // entries as there are lines, since both are read with the same index.
    std::vector<size_t> responses_after;
  } cases[] = {
      {"5 5 1 2 releases at the second line",
       {t4_line("1", "m ", '5'), t4_line("2", "m ", '5'), t4_line("3", "m ", '1'), t4_line("4", "m ", '2')}, {0, 1, 1, 1}},
      {"5 1 2 from state 0 never reaches a release",
       {t4_line("1", "m ", '5'), t4_line("2", "m ", '1'), t4_line("3", "m ", '2')}, {0, 0, 0}},
      {"0 with 4 releases in any state", {t4_line("1", "m ", '7'), t4_line("2", "m ", '0', '4')}, {0, 1}},
      {"0 without 4 does not", {t4_line("1", "m ", '0', '3')}, {0}},
      {"nothing pending: no release", {t4_line("----", "m ", '0', '4')}, {0}},
      {"four invalid readings hold the value back",
       {t4_line("1", "m ", '7'), t4_line("----", "m ", '7'), t4_line("--x-", "m ", '7'), t4_line("1a", "m ", '7'),
        t4_line("----", "m ", '0', '4')},
       {0, 0, 0, 0, 0}},
      {"three invalid readings do not",
       {t4_line("1", "m ", '7'), t4_line("----", "m ", '7'), t4_line("1a", "m ", '7'), t4_line("----", "m ", '0', '4')},
       {0, 0, 0, 1}},
      {"a valid reading resets the count",
       {t4_line("1", "m ", '7'), t4_line("----", "m ", '7'), t4_line("----", "m ", '7'), t4_line("----", "m ", '7'),
        t4_line("----", "m ", '7'), t4_line("2", "m ", '0', '4')},
       {0, 0, 0, 0, 0, 1}},
      {"a release empties the pending value", {t4_line("1", "m ", '0', '4'), t4_line("----", "m ", '0', '4')}, {1, 1}},
      {"a value pending with nothing to release it", {t4_line("1", "m ", '6'), t4_line("2", "m ", '9')}, {0, 0}},
  };
  // The line that releases counts as a reading as well. Three invalid lines and an invalid
  // releasing line make four and hold the value back; two and the releasing line make three and
  // let it go. After four invalid lines a valid value on the releasing line starts the count
  // afresh and is reported.
  for (const auto& c : cases) {
    T4Fixture fx;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      fx.line(c.lines[i]);
      EXPECT_EQ(fx.recorder.responses().size(), c.responses_after[i]) << c.name << " after line " << i;
    }
  }
  // The value released is the newest valid one.
  T4Fixture fx;
  fx.line(t4_line("1", "m ", '5'));
  // This line both brings the value 2.5 and releases it, so a line's value has to be stored before
  // its codes are acted on.
  fx.line(t4_line("2.5", "m ", '5'));
  ASSERT_EQ(fx.recorder.responses().size(), 1u);
  expect_value(fx.recorder.responses()[0], {UnitClass::Length, 2500, metres3(), 0, kParsed}, "newest");
}

TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, LinesSplitAnywhereGiveTheSameReadings) {
  // The first line releases its own value. The second leaves an area pending, and the third
  // releases that, so two responses are due however the text is cut.
  const std::string text =
      t4_line("1.234", "m ", '0', '4') + t4_line("125", "m ", '3') + t4_line("----", "m ", '0', '4');
  // The bounds include 0 and the full length, so empty notifications occur as well and must change
  // nothing.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    // The second cut moves in steps of 7 to keep the number of runs down while the first one still
    // visits every place.
    for (size_t second = cut; second <= text.size(); second += 7) {
      T4Fixture fx;
      fx.line(text.substr(0, cut));
      fx.line(text.substr(cut, second - cut));
      fx.line(text.substr(second));
      const auto& got = fx.recorder.responses();
      ASSERT_EQ(got.size(), 2u) << cut << " " << second;
      expect_value(got[0], {UnitClass::Length, 1234, metres3(), 0, kParsed}, "first");
      EXPECT_EQ(got[1].unit_class, UnitClass::Area);
    }
  }
}

TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, ErrorLinesAndLinesThatAreNoData) {
  const struct {
    const char* name;
    // The number is read as optional blanks, a sign and digits, and it ends at the first other
    // character: " -42x" gives -42.
    std::string line;
    bool error;
    // A number that does not fit must become 0 and not wrap. Cut to 32 bits, -2147483649 would
    // turn into 2147483647; 4294967296 would give 0 either way, so the negative case is the one
    // that tells.
    int32_t code;
  } cases[] = {
      {"an error number", "MS:err123\r\n", true, 123},
      {"blanks and a sign", "MS:err -42x\r\n", true, -42},
      // The number cannot be read: still the tool's failure, without a number.
      {"no number after the prefix", "MS:errabc\r\n", true, 0},
      {"a sign alone", "MS:err-\r\n", true, 0},
      {"beyond 32 bits", "MS:err4294967296\r\n", true, 0},
      {"beyond 32 bits, negative", "MS:err-2147483649\r\n", true, 0},
      {"the largest 32-bit number", "MS:err2147483647\r\n", true, 2147483647},
      {"MS:err alone is a data line and ignored", "MS:err\r\n", false, 0},
      {"four fields", "MS:1m ;00;40;33\r\n", false, 0},
      {"six fields", "MS:1m ;00;40;33;44;55\r\n", false, 0},
      {"no MS: prefix", "XS:1m ;00;40;33;44\r\n", false, 0},
      {"two characters", "MS\r\n", false, 0},
  };
  for (const auto& c : cases) {
    // The lines with a wrong field count have codes 0 and 4, which would release the value at once
    // if the line were accepted. Silence therefore means that the line was refused.
    T4Fixture fx;
    fx.line(c.line);
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.error ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (!c.error) continue;
    EXPECT_EQ(got[0].error_id, "error:BluetoothError:generic") << c.name;
    EXPECT_EQ(got[0].device_error_code, c.code) << c.name;
    EXPECT_FALSE(got[0].has_value) << c.name;
  }
  // A trailing ";" after the fifth field still makes five.
  T4Fixture fx;
  fx.line("MS:1m ;00;40;33;44;\r\n");
  EXPECT_EQ(fx.recorder.responses().size(), 1u);
  // An error line leaves the pending value alone.
  T4Fixture pending;
  // Code 7 leaves the value pending, so the two responses counted at the end are the error and
  // then this value.
  pending.line(t4_line("1", "m ", '7'));
  pending.line("MS:err5\r\n");
  pending.line(t4_line("----", "m ", '0', '4'));
  ASSERT_EQ(pending.recorder.responses().size(), 2u);
  EXPECT_TRUE(pending.recorder.responses()[1].has_value);
}

// The tool's lines are short; without a bound a tool that never sends CR LF
// would grow the buffer without end. At the cap the line is dropped up to
// its end and the next line is read.
TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, AnOverlongLineIsDroppedUpToItsEnd) {
  const struct {
    const char* name;
    // The first size stays below the cap even with the 20-byte line added, so that line is refused
    // for its missing prefix and not for its length. The larger sizes take the dropping path.
    size_t junk;
  } cases[] = {{"just below the cap", T4::max_line_size - 40}, {"at the cap", T4::max_line_size},
               {"three times the cap", 3 * T4::max_line_size + 5}};
  for (const auto& c : cases) {
    T4Fixture fx;
    const std::string junk(c.junk, '7');
    // The overlong line ends in what would be a valid line.
    fx.line(junk);
    EXPECT_LT(fx.protocol->get_line_buffer().size(), T4::max_line_size) << c.name;
    fx.line(t4_line("9", "m ", '0', '4'));
    // Only this line may be reported. While a line is being dropped, the dropping must end at its
    // CR LF and not run on into the next.
    fx.line(t4_line("1.234", "m ", '0', '4'));
    // The line the junk ran into is no data line; the next one is read.
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), 1u) << c.name << "\n" << fx.recorder.describe();
    expect_value(got.back(), {UnitClass::Length, 1234, metres3(), 0, kParsed}, c.name);
  }
  // A CR LF across the cap still ends the line.
  T4Fixture fx;
  // The CR is the byte that brings the line to exactly the cap. It has to be remembered through
  // the drop, or the LF in the next notification would not end the line and the good line behind
  // it would be lost.
  fx.line(std::string(T4::max_line_size - 1, '7') + "\r");
  fx.line("\n" + t4_line("1.234", "m ", '0', '4'));
  ASSERT_EQ(fx.recorder.responses().size(), 1u);
}

TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, OtherCharacteristicsAreIgnored) {
  T4Fixture fx;
  for (const std::string& uuid : {kT4Service, upper(kT4Uuid)}) fx.deliver(uuid, text_bytes(t4_line("1", "m ", '0', '4')));
  EXPECT_TRUE(fx.recorder.responses().empty());
  // The buffer must be empty as well; bytes kept from another characteristic would later be joined
  // to a real line.
  EXPECT_TRUE(fx.protocol->get_line_buffer().empty());
}

TEST(BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest, FuzzSeedsAreTheBuildersLines) {
  const std::string text = t4_line("1", "m ", '5') + t4_line("2", "m ", '5') + t4_line("125", "m ", '3', '4');
  // The cut at 13 falls after the second semicolon of the first line, so the seed contains a line
  // spread over two payloads. The error line comes as a payload of its own.
  expect_fuzz_seed_file("t4pro-lines", fuzz_seed(19, 0, {text_bytes(text.substr(0, 13)), text_bytes(text.substr(13)),
                                                         text_bytes("MS:err123\r\n")}));
}

}  // namespace BluetoothProtocol_Laserliner_LaserRangeMasterT4ProTest
