/*
 * Checks that a Mileseey protocol sends the trigger request its device id calls for and turns
 * notifications into lengths. A notification holds either a text with its unit or a binary reading
 * that starts with "ATD", and the binary form has to be recognised first. Texts carry a display
 * format matching their unit, while binary readings carry the default one. The fixture takes the
 * device id, so one set of helpers serves the various models, and most tests build a new fixture
 * for each row to keep recorded calls and responses apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Mileseey.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_MileseeyTest {

using namespace ProtocolTestSupport;

const std::string kMileseeyUuid = "0000ffb2-0000-1000-8000-00805f9b34fb";
const std::string kMileseeyService = "0000ffb0-0000-1000-8000-00805f9b34fb";

// Joins the protocol, built for one device id, to the single characteristic it subscribes to.
// Tests that don't depend on the model use the default 68, one of the ids that get the dt request.
struct MileseeyFixture : LeFixture<BluetoothProtocol_Mileseey> {
  explicit MileseeyFixture(int32_t id = 68)
      : LeFixture(std::make_shared<BluetoothProtocol_Mileseey>(BluetoothDeviceID(id)), {kMileseeyUuid}) {}
};

// The binary reading: "ATD" and the signed tenths of millimetres, most
// significant byte first.
std::vector<uint8_t> atd_reading(uint32_t word) { return concat({text_bytes("ATD"), uint32_be(word)}); }

TEST(BluetoothProtocol_MileseeyTest, SubscribesToItsCharacteristic) {
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_Mileseey>(BluetoothDeviceID(68)); },
                               {kMileseeyUuid});
  MileseeyFixture fx;
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  const auto lists = BluetoothProtocol_Mileseey::get_gatt_characteristics();
  EXPECT_EQ(lists.characteristics, (std::vector<GattCharacteristicId>{{kMileseeyService, kMileseeyUuid}}));
  EXPECT_TRUE(lists.extra_characteristics.empty());
}

TEST(BluetoothProtocol_MileseeyTest, TheModelChoosesTheTriggerRequest) {
  // The fake backend records a write as text: the word, the characteristic and the bytes in
  // hexadecimal. The requests are compared in that form.
  const std::string atk = "write " + kMileseeyUuid + " 41544b30303123";
  const std::string dt = "write " + kMileseeyUuid + " 64740d0a00";
  const struct {
    const char* name;
    int32_t id;
    std::string request;
  } cases[] = {
      {"Condtrol XP3", 75, atk},         {"Condtrol XP4", 76, atk},     {"Condtrol XP3 Green", 77, atk},
      {"Stier SLE-120", 87, atk},        {"Mileseey T7", 68, dt},       {"Mileseey P7", 69, dt},
      {"Condtrol Vector 60", 78, dt},    {"Sola Metron 30 BT", 84, dt}, {"geo-FENNEL GeoDist 80", 88, dt},
      {"no model", 0, dt},
  };
  for (const auto& c : cases) {
    MileseeyFixture fx(c.id);
    // Counted after the fixture is built, so calls made while connecting don't enter the
    // comparison.
    const size_t before = fx.backend.get_calls().size();
    EXPECT_EQ(supported_commands(*fx.protocol), std::vector<int>{0}) << c.name;
    // Refused commands must return false and also leave the call count as it was, so nothing is
    // written for them.
    for (int command = 1; command <= 21; ++command)
      EXPECT_FALSE(fx.protocol->send_remote_command(BluetoothRemoteCommand(command))) << c.name << " " << command;
    EXPECT_EQ(fx.backend.get_calls().size(), before) << c.name;
    // The write's outcome is not looked at.
    fx.backend.set_completion(FakeBackend_LE::Operation::Write, FakeBackend_LE::Completion::WithError);
    // The backend is set to fail the write, yet the command must return true: the result tells
    // that the request was sent and not that it arrived.
    EXPECT_TRUE(fx.protocol->send_remote_command(trigger_measurement)) << c.name;
    ASSERT_EQ(fx.backend.get_calls().size(), before + 1) << c.name;
    EXPECT_EQ(fx.backend.get_calls().back(), c.request) << c.name;
  }
}

TEST(BluetoothProtocol_MileseeyTest, ReadingsAreTextsWithTheirUnitOrBinaryAtdReadings) {
  // The format only says how to show the length, in the unit of the text with three decimals. The
  // value itself is in millimetres: "4.5ft" gives 4.5 * 25.4 * 12 = 1371.6.
  const DimensionFormat m3 = shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 3);
  const DimensionFormat ft3 = shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 3);
  const DimensionFormat in3 = shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, 3);
  // The rows fix an order of tests: ATD first, then ft and in ahead of m. "1.5ft 2m" is therefore
  // 1.5 feet, and the value 0x6D, the letter m, is 109 tenths or 10.9 mm. A number must stand at
  // the very start of a text, so leading blanks or letters give no reading. An ATD reading needs
  // all four value bytes but may be followed by more.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool reported;
    double mm;
    DimensionFormat format;
  } cases[] = {
      {"metres", text_bytes("1.234m"), true, 1.234 * 1000, m3},
      {"feet", text_bytes("4.5ft"), true, 4.5 * 25.4 * 12, ft3},
      {"inches", text_bytes("12.5in"), true, 12.5 * 25.4, in3},
      {"a negative text", text_bytes("-1.5m"), true, -1.5 * 1000, m3},
      {"a comma", text_bytes("2,5m"), true, 2.5 * 1000, m3},
      {"a fraction alone", text_bytes(".5m"), true, 0.5 * 1000, m3},
      {"a real zero", text_bytes("0.000m"), true, 0, m3},
      {"ft before m", text_bytes("1.5ft 2m"), true, 1.5 * 25.4 * 12, ft3},
      {"in before m", text_bytes("3in 2m"), true, 3 * 25.4, in3},
      {"an ATD reading", atd_reading(0x00003039), true, 12345 * 0.1, DimensionFormat()},
      {"a negative ATD reading", atd_reading(0xFFFFFFFF), true, -0.1, DimensionFormat()},
      {"an ATD reading of zero", atd_reading(0), true, 0, DimensionFormat()},
      {"ATD bytes after the reading", concat({atd_reading(0x00003039), {0x6D}}), true, 12345 * 0.1,
       DimensionFormat()},
      // The binary reading is tested first: value bytes that spell a unit
      // used to turn a real distance into 0 in that unit.
      {"ATD value bytes holding m", atd_reading(0x0000006D), true, 0x6D * 0.1, DimensionFormat()},
      {"ATD value bytes holding ft", atd_reading(0x00667400), true, 0x00667400 * 0.1, DimensionFormat()},
      {"ATD value bytes holding in", atd_reading(0x00696E00), true, 0x00696E00 * 0.1, DimensionFormat()},
      // Texts that hold no reading used to give 0: nothing now.
      {"no unit and no ATD", text_bytes("ok"), false, 0, {}},
      {"ATD after the first character", concat({text_bytes("xATD"), uint32_be(0x3039)}), false, 0, {}},
      {"blanks before the number", text_bytes("  1.234m"), false, 0, {}},
      {"a unit without a number", text_bytes("m"), false, 0, {}},
      {"ft without a number", text_bytes("ft"), false, 0, {}},
      {"a sign without digits", text_bytes("-m"), false, 0, {}},
      {"a point without digits", text_bytes(".m"), false, 0, {}},
      {"ft with a text before the number", text_bytes("m 1.5ft"), false, 0, {}},
      {"an ATD reading one byte short", concat({text_bytes("ATD"), {0x00, 0x30, 0x39}}), false, 0, {}},
      {"ATD alone", text_bytes("ATD"), false, 0, {}},
      {"a short ATD reading holding m", text_bytes("ATDm"), false, 0, {}},
      {"empty", {}, false, 0, {}},
  };
  for (const auto& c : cases) {
    MileseeyFixture fx;
    fx.backend.notify(kMileseeyUuid, c.bytes);
    const auto& got = fx.recorder.responses();
    // A text without a reading must give no response at all; the row "a real zero" shows that 0 is
    // a valid length and can't stand for a failure.
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    // The last member is the tolerance, needed because a decimal text and the tenths don't convert
    // to exact binary fractions.
    if (c.reported) expect_value(got[0], {UnitClass::Length, c.mm, c.format, 0, 1e-6}, c.name);
  }
}

TEST(BluetoothProtocol_MileseeyTest, OtherCharacteristicsAreIgnored) {
  // The last element is spelled out as std::string because the braces need one common type for the
  // loop to deduce. The UUIDs are a service, the right characteristic in upper case and a
  // neighbouring characteristic.
  for (const std::string& uuid :
       {kMileseeyService, upper(kMileseeyUuid), std::string("0000ffb1-0000-1000-8000-00805f9b34fb")}) {
    MileseeyFixture fx;
    // Both kinds of reading are tried, as either would be reported under the subscribed UUID.
    fx.deliver(uuid, text_bytes("1.234m"));
    fx.deliver(uuid, atd_reading(0x3039));
    EXPECT_TRUE(fx.recorder.responses().empty()) << uuid;
  }
}

TEST(BluetoothProtocol_MileseeyTest, FuzzSeedsAreTheBuildersReadings) {
  // One list feeds both seed files, which differ only in the first number given to fuzz_seed. It
  // holds two texts, an ATD reading whose value spells a unit letter, and a text that reports
  // nothing.
  const std::vector<std::vector<uint8_t>> readings = {text_bytes("1.234m"), text_bytes("4.5ft"),
                                                      atd_reading(0x0000006D), text_bytes("ok")};
  expect_fuzz_seed_file("mileseey-atk-readings", fuzz_seed(43, 0, readings));
  expect_fuzz_seed_file("mileseey-dt-readings", fuzz_seed(52, 0, readings));
}

}  // namespace BluetoothProtocol_MileseeyTest
