/*
 * Tests two line-based text protocols: GO! smart sends angles, Cito sends lengths. Both collect
 * notification bytes in a buffer until a line end arrives, so a line may come in pieces and one
 * notification may complete several lines. GO! smart also remembers whether the last reading was
 * held, and therefore its cases are sequences of steps on one fixture. The line builders supply
 * the rows, the split tests and the fuzz seeds alike.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Sola.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_SolaTest {

using namespace ProtocolTestSupport;
using GoSmart = BluetoothProtocol_SolaGoSmart;
using Cito = BluetoothProtocol_SolaCito;

const std::string kGoUuid = "0783b03e-8535-b5a0-7140-a304d2495cb8";
const std::string kGoService = "0783b03e-8535-b5a0-7140-a304d2495cb7";
const std::string kCitoUuid = "0000fff1-0000-1000-8000-00805f9b34fb";
const std::string kCitoService = "0000fff0-0000-1000-8000-00805f9b34fb";
// Marks a reading the device was not holding; a held one is expected with flags 0.
const uint32_t kNotHeld = BluetoothResponseCPP::flag_not_held;
// parse_decimal keeps single-precision steps in its fractions.
constexpr double kParsed = 1e-6;

// send() passes any piece of text as one notification, whole line or not, which the split tests
// rely on.
struct GoFixture : LeFixture<GoSmart> {
  GoFixture() : LeFixture(std::make_shared<GoSmart>(), {kGoUuid}) {}
  void send(const std::string& text) { backend.notify(kGoUuid, text_bytes(text)); }
};
struct CitoFixture : LeFixture<Cito> {
  CitoFixture() : LeFixture(std::make_shared<Cito>(), {kCitoUuid}) {}
  void send(const std::string& text) { backend.notify(kCitoUuid, text_bytes(text)); }
};

// An eight-character status: which value, the hold sign, the unit selector.
std::string go_status(char which, char hold, char unit) { return std::string{which, hold, unit} + "00000"; }
// A GO! smart line with its status and two values, ended by a line feed.
std::string go_line(const std::string& status, const std::string& first, const std::string& second = "99.0") {
  // Holds the four semicolons a line needs. The second value defaults to 99.0, unlike the first
  // values used, so reading the wrong field would show.
  return "*A;" + status + ";" + first + ";" + second + ";0\n";
}
// A Cito line of its five fields, ended by CR LF.
std::string cito_line(const std::string& status, const std::string& number, const std::string& unit,
                      const std::string& edge) {
  // Single blanks part the fields, so an empty argument leaves two blanks in a row or a blank
  // before the line end, and with it an empty field.
  return "B " + status + " " + number + " " + unit + " " + edge + "\r\n";
}

DimensionFormat go_degrees() {
  DimensionFormat f;
  f.AngleUnit = Unit(BaseUnit::Degrees);
  f.NAngleDegreeDecimals = 1;
  return f;
}
// Asks for display as a slope in percent, while the value reported beside it stays in degrees.
DimensionFormat go_slope() {
  DimensionFormat f;
  f.AngleUnit = Unit(BaseUnit::SlopePercent);
  f.NAngleSlopeDecimals = 1;
  return f;
}

TEST(BluetoothProtocol_SolaTest, EachModelSubscribesToItsCharacteristicAndTakesNoCommand) {
  expect_notifications_in_turn([] { return std::make_shared<GoSmart>(); }, {kGoUuid});
  expect_notifications_in_turn([] { return std::make_shared<Cito>(); }, {kCitoUuid});
  GoFixture go;
  CitoFixture cito;
  expect_no_remote_commands(*go.protocol, go.backend);
  expect_no_remote_commands(*cito.protocol, cito.backend);
  EXPECT_TRUE(go.protocol->provides_dimension_format());
  EXPECT_TRUE(cito.protocol->provides_dimension_format());
  EXPECT_EQ(GoSmart::get_gatt_characteristics().characteristics,
            (std::vector<GattCharacteristicId>{{kGoService, kGoUuid}}));
  EXPECT_EQ(Cito::get_gatt_characteristics().characteristics,
            (std::vector<GattCharacteristicId>{{kCitoService, kCitoUuid}}));
}

TEST(BluetoothProtocol_SolaTest, GoSmartLinesInTurnWithTheHeldFlag) {
  // What one line is expected to do, given what the lines before it have left in the protocol.
  struct Step {
    std::string text;
    bool reported;
    double degrees;
    DimensionFormat format;
    uint32_t flags;
  };
  // A held line reports once; further held lines stay silent until an unheld line or a status of
  // another length clears the flag. In the first case 12.5 is reported held, its repeat is
  // dropped, the unheld line reports with kNotHeld, and 14.0 is then reported as held again. The
  // flag follows the status even where the value is dashes, so the held 5.0 after a held dash line
  // is lost and the unheld 6.0 is reported.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"held once, again nothing, then unheld",
       {{go_line(go_status('0', '1', '1'), "12.5", "13.0"), true, 12.5, go_degrees(), 0},
        {go_line(go_status('0', '1', '1'), "12.5", "13.0"), false, 0, {}, 0},
        {go_line(go_status('0', '0', '1'), "12.5", "13.0"), true, 12.5, go_degrees(), kNotHeld},
        {go_line(go_status('0', '1', '1'), "14.0"), true, 14, go_degrees(), 0}}},
      {"first character 2: second value, slope percent, still degrees",
       {{go_line(go_status('2', '0', '2'), "1.0", "3.5"), true, 3.5, go_slope(), kNotHeld}}},
      {"a status of another length: first value in degrees",
       {{go_line("S", "7.25", "1"), true, 7.25, go_degrees(), kNotHeld}}},
      {"another length clears the held flag",
       {{go_line(go_status('0', '1', '1'), "1"), true, 1, go_degrees(), 0},
        {go_line("S", "2"), true, 2, go_degrees(), kNotHeld},
        {go_line(go_status('0', '1', '1'), "3"), true, 3, go_degrees(), 0}}},
      {"dashes are no reading", {{go_line(go_status('0', '0', '1'), "--.-"), false, 0, {}, 0}}},
      {"a held dash line sets the flag: the held lines after it give nothing",
       {{go_line(go_status('0', '1', '1'), "--.-"), false, 0, {}, 0},
        {go_line(go_status('0', '1', '1'), "5.0"), false, 0, {}, 0},
        {go_line(go_status('0', '0', '1'), "6.0"), true, 6, go_degrees(), kNotHeld}}},
      {"an empty value reads as 0", {{go_line(go_status('0', '0', '1'), ""), true, 0, go_degrees(), kNotHeld}}},
      {"a negative value", {{go_line(go_status('0', '0', '1'), "-3,5"), true, -3.5, go_degrees(), kNotHeld}}},
      {"three ; only", {{"*A;" + go_status('0', '0', '1') + ";1.0;2.0\n", false, 0, {}, 0}}},
      {"bytes before * are discarded", {{"junk;;;;" + go_line(go_status('0', '0', '1'), "4.5"), true, 4.5, go_degrees(), kNotHeld}}},
      {"a line without * is not parsed", {{"A;1;2;3;4\n", false, 0, {}, 0}}},
  };
  for (const auto& c : cases) {
    // One fixture for the whole case, since the held flag must last from step to step.
    GoFixture fx;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const size_t before = fx.recorder.responses().size();
      fx.send(s.text);
      const auto& got = fx.recorder.responses();
      // Stops at the first wrong count, because the later steps depend on the state this one
      // leaves.
      ASSERT_EQ(got.size(), before + (s.reported ? 1 : 0)) << c.name << " step " << i << "\n" << fx.recorder.describe();
      if (s.reported)
        expect_value(got.back(), {UnitClass::Angle, s.degrees, s.format, s.flags, kParsed},
                     std::string(c.name) + " step " + std::to_string(i));
    }
  }
}

TEST(BluetoothProtocol_SolaTest, GoSmartJoinsNotificationsAndDropsAHundredBytesWithoutALineEnd) {
  const std::string text = go_line(go_status('0', '0', '1'), "12.5") + go_line(go_status('2', '0', '2'), "1", "2.5");
  // Tries every split of the two lines, 24 + 20 = 44 bytes, including an empty first or last
  // piece. Both lines must come out wherever the cut falls.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    GoFixture fx;
    fx.send(text.substr(0, cut));
    fx.send(text.substr(cut));
    ASSERT_EQ(fx.recorder.responses().size(), 2u) << cut;
    // The second line has a first character 2, so its second value is the reading: 2.5 and not 1.
    expect_value(fx.recorder.responses()[1], {UnitClass::Angle, 2.5, go_slope(), kNotHeld, kParsed}, "second");
  }
  GoFixture fx;
  const std::string line = go_line(go_status('0', '0', '1'), "12.5");
  // Together with the "*" this is exactly max_line_size bytes without a line feed, the point at
  // which the buffer is emptied.
  fx.send("*" + std::string(GoSmart::max_line_size - 1, ';'));
  EXPECT_EQ(fx.protocol->get_line_size(), 0u);
  // Had the old "*" and its semicolons been kept, this text would have been joined to them. Its
  // line feed ends the remainder, so the full line after it starts afresh.
  fx.send(line.substr(1));  // no "*": the rest is no line
  EXPECT_TRUE(fx.recorder.responses().empty());
  fx.send(line);
  EXPECT_EQ(fx.recorder.responses().size(), 1u);
  // 99 bytes and the line feed still make a line.
  GoFixture full;
  // The plain line has 24 bytes, so 76 more zeros after 12.5 make 100 with the line feed. The
  // limit applies to bytes still waiting for their line end and must not refuse a line that this
  // one completes.
  full.send(go_line(go_status('0', '0', '1'), "12.5" + std::string(100 - line.size(), '0')));
  EXPECT_EQ(full.recorder.responses().size(), 1u);
}

TEST(BluetoothProtocol_SolaTest, CitoBLines) {
  // Lengths are reported in millimetres, so "1.5" cm becomes 15, and the unit of the line only
  // picks the display format.
  const DimensionFormat cm = shown_in_metric(MetricPrefix::Centi, 1);
  const DimensionFormat mm = shown_in_metric(MetricPrefix::Milli, 0);
  // The accepted statuses consist of the characters 1 and L with at least one 1; L alone or
  // another character refuses the line. The edge F or Front gives origin 1 and B gives 2. The
  // count of fields must be exactly five, and empty ones count, so a doubled blank is not skipped.
  const struct {
    const char* name;
    std::string line;
    bool reported;
    double mm;
    DimensionFormat format;
    int32_t origin;
  } cases[] = {
      {"centimetres from the front", cito_line("1", "1.5", "cm", "F"), true, 15, cm, 1},
      {"millimetres from the back", cito_line("L1", "1234", "mm", "B"), true, 1234, mm, 2},
      {"the digit 1 more than once", cito_line("L11L", "2", "mm", "Front"), true, 2, mm, 1},
      {"status 0", cito_line("0", "2", "mm", "F"), false, 0, {}, 0},
      {"status 12", cito_line("12", "2", "mm", "F"), false, 0, {}, 0},
      {"status L alone", cito_line("L", "2", "mm", "F"), false, 0, {}, 0},
      {"a foreign character in the status", cito_line("1x", "2", "mm", "F"), false, 0, {}, 0},
      {"unit m", cito_line("1", "2", "m", "F"), false, 0, {}, 0},
      {"edge X", cito_line("1", "2", "mm", "X"), false, 0, {}, 0},
      {"an empty edge", "B 1 2 mm \r\n", false, 0, {}, 0},
      {"four fields", "B 1 2 mm\r\n", false, 0, {}, 0},
      {"six fields", "B 1 2 mm F x\r\n", false, 0, {}, 0},
      {"two blanks make an empty field", "B  1 2 mm F\r\n", false, 0, {}, 0},
      {"an M line", "M 1 2 mm F\r\n", false, 0, {}, 0},
  };
  for (const auto& c : cases) {
    CitoFixture fx;
    fx.send(c.line);
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    // Rows without a response end here, before got[0] is read.
    if (!c.reported) continue;
    EXPECT_EQ(got[0].origin_position, c.origin) << c.name;
    // The origin has been checked above and the expected value names none, so it is set to 0 in a
    // copy before the rest is compared.
    ResponseRecorder::Recorded r = got[0];
    r.origin_position = 0;
    expect_value(r, {UnitClass::Length, c.mm, c.format, 0, kParsed}, c.name);
  }
}

TEST(BluetoothProtocol_SolaTest, CitoLinesEndOnlyWithCrLf) {
  const std::string text = cito_line("1", "1.5", "cm", "F") + cito_line("1", "20", "mm", "B");
  // The cuts include the one at 13, between the CR and the LF of the first 14-byte line, so the
  // pair must be recognised across two notifications.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    CitoFixture fx;
    fx.send(text.substr(0, cut));
    fx.send(text.substr(cut));
    ASSERT_EQ(fx.recorder.responses().size(), 2u) << cut;
  }
  CitoFixture fx;
  // A line feed alone ends nothing: no response comes, and the bytes stay in the buffer waiting
  // for CR LF.
  fx.send("B 1 1.5 cm F\n");
  EXPECT_TRUE(fx.recorder.responses().empty());
  EXPECT_GT(fx.protocol->get_line_size(), 0u);
  CitoFixture overlong;
  // Reaching the limit without a line end empties the buffer, so the good line sent next is not
  // spoiled by the x bytes before it.
  overlong.send(std::string(Cito::max_line_size, 'x'));
  EXPECT_EQ(overlong.protocol->get_line_size(), 0u);
  overlong.send(cito_line("1", "3", "mm", "F"));
  EXPECT_EQ(overlong.recorder.responses().size(), 1u);
}

TEST(BluetoothProtocol_SolaTest, OtherCharacteristicsAreIgnored) {
  GoFixture go;
  // The lines are good and would report under the right UUID. "S" is a status of another length,
  // which reports whether or not a reading was held before.
  go.deliver(kCitoUuid, text_bytes(go_line("S", "1")));
  go.deliver(upper(kGoUuid), text_bytes(go_line("S", "1")));
  EXPECT_TRUE(go.recorder.responses().empty());
  CitoFixture cito;
  cito.deliver(kGoUuid, text_bytes(cito_line("1", "3", "mm", "F")));
  cito.deliver(kCitoService, text_bytes(cito_line("1", "3", "mm", "F")));
  EXPECT_TRUE(cito.recorder.responses().empty());
}

TEST(BluetoothProtocol_SolaTest, FuzzSeedsAreTheBuildersLines) {
  const std::string go = go_line(go_status('0', '1', '1'), "12.5") + go_line(go_status('2', '0', '2'), "1", "2.5");
  expect_fuzz_seed_file("sola-go-smart-lines",
                        fuzz_seed(70, 0, {text_bytes(go.substr(0, 11)), text_bytes(go.substr(11))}));
  const std::string cito = cito_line("1", "1.5", "cm", "F") + cito_line("L1", "1234", "mm", "B");
  expect_fuzz_seed_file("sola-cito-lines",
                        fuzz_seed(71, 0, {text_bytes(cito.substr(0, 7)), text_bytes(cito.substr(7))}));
}

}  // namespace BluetoothProtocol_SolaTest
