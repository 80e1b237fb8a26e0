/*
 * Feeds binary messages to the Fnirsi protocol through a fake Bluetooth LE backend and checks the
 * values, crash log reports and command frames that result. A message is two length bytes followed
 * by seven-byte records, and the builders below put it together from mode, unit and value records.
 * Mode and unit are state inside the protocol: they decide how the last value of a message is
 * reported and they outlive that message. Received bytes are state too, because a message may
 * arrive over several notifications, so tests about gathering keep one fixture for the whole
 * sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Fnirsi_IR40.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"
#include "support/CrashLogRecorder.h"

namespace BluetoothProtocol_Fnirsi_IR40Test {

using namespace ProtocolTestSupport;

// The first group tells the three apart: ee01 is the service, ee02 carries notifications and ee03
// takes the command frames.
const std::string kFnirsiData = "0000ee02-0000-1000-8000-00805f9b34fb";
const std::string kFnirsiCommand = "0000ee03-0000-1000-8000-00805f9b34fb";
const std::string kFnirsiService = "0000ee01-0000-1000-8000-00805f9b34fb";

// The command characteristic is handed to the base as well, although the protocol's own list names
// just the data one.
struct FnirsiFixture : LeFixture<BluetoothProtocol_Fnirsi_IR40> {
  FnirsiFixture()
      : LeFixture(std::make_shared<BluetoothProtocol_Fnirsi_IR40>(), {kFnirsiData, kFnirsiCommand}) {}
};

// A record of type with a 32-bit parameter, most significant byte first.
std::vector<uint8_t> value_record(uint8_t type, int32_t value) {
  // The four zero bytes are placeholders that put() overwrites from index 3. 1234 becomes 00 00 04
  // d2, and the cast to uint32_t keeps a negative value's two's complement bits, so -200 becomes
  // ff ff ff 38.
  std::vector<uint8_t> r{0x02, type, 0x14, 0, 0, 0, 0};
  put(r, 3, uint32_be(uint32_t(value)));
  return r;
}
// A record of type with its code in the last byte.
std::vector<uint8_t> code_record(uint8_t type, uint8_t code) { return {0x02, type, 0x14, 0, 0, 0, code}; }
// Mode and unit records have the same shape and differ in the type byte, 1 against 6. A message
// without them leaves the protocol's current mode and unit in force.
std::vector<uint8_t> mode(uint8_t m) { return code_record(1, m); }
std::vector<uint8_t> unit(uint8_t u) { return code_record(6, u); }
// Values are whole millimetres for lengths, whatever unit record is in force. For areas one step
// is 1000 square millimetres.
std::vector<uint8_t> value(int32_t v) { return value_record(2, v); }
// The records behind their two length bytes.
std::vector<uint8_t> message(const std::vector<std::vector<uint8_t>>& records) {
  // The length counts the records alone and not its own two bytes: two records give 14, so the
  // message opens with 00 0e and is 16 bytes long. With no records the result is 00 00.
  const std::vector<uint8_t> body = concat(records);
  std::vector<uint8_t> m{uint8_t(body.size() >> 8), uint8_t(body.size())};
  m.insert(m.end(), body.begin(), body.end());
  return m;
}

// One format per unit code: 0 or no unit record yet gives metres, 1 feet and 2 inches. Areas have
// no inch format of their own, so unit 2 falls to square_feet2.
DimensionFormat metres3() { return shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 3); }
DimensionFormat feet2() { return shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 2); }
DimensionFormat inches1() { return shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, 1); }
DimensionFormat square_metres3() { return shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3); }
DimensionFormat square_feet2() { return shown_as(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2, 2); }

TEST(BluetoothProtocol_Fnirsi_IR40Test, SubscribesListsItsPairAndWritesTheCommandFrames) {
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_Fnirsi_IR40>(); }, {kFnirsiData});
  const auto lists = BluetoothProtocol_Fnirsi_IR40::get_gatt_characteristics();
  // Unlike the fixture's pair, this list holds the data characteristic alone, though the frames
  // below go to the command one.
  EXPECT_EQ(lists.characteristics, (std::vector<GattCharacteristicId>{{kFnirsiService, kFnirsiData}}));
  EXPECT_TRUE(lists.extra_characteristics.empty());
  FnirsiFixture fx;
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  EXPECT_EQ(supported_commands(*fx.protocol), (std::vector<int>{1, 2, 3, 5, 18, 19, 20}));
  // A frame has the outline of a message with one record: 00 07 for the length, then seven bytes
  // that begin with 02 and a type. The third byte is not the 14 of received records, and commands
  // that share a type differ in the last byte. Commands 0 and 4 must be refused without a write.
  const struct {
    int command;
    bool sent;
    std::string frame;
  } cases[] = {
      {1, true, "000702080e00000001"},  {2, true, "000702080e00000000"},  {3, true, "0007020a2400000000"},
      {5, true, "0007020a2400000001"},  {18, true, "000702062400000000"}, {19, true, "000702062400000001"},
      {20, true, "000702062400000002"}, {0, false, ""},                    {4, false, ""},
  };
  for (const auto& c : cases) {
    FnirsiFixture f;
    const size_t before = f.backend.get_written().size();
    EXPECT_EQ(f.protocol->send_remote_command(BluetoothRemoteCommand(c.command)), c.sent) << c.command;
    if (!c.sent) {
      EXPECT_EQ(f.backend.get_written().size(), before) << c.command;
      continue;
    }
    ASSERT_EQ(f.backend.get_written().size(), before + 1) << c.command;
    EXPECT_EQ(f.backend.get_written().back(), hex(c.frame)) << c.command;
    // rfind with position 0 can match at the very start only, so this tests the prefix and leaves
    // the payload to the line above.
    EXPECT_EQ(f.backend.get_calls().back().rfind("write " + kFnirsiCommand, 0), 0u) << c.command;
  }
}

TEST(BluetoothProtocol_Fnirsi_IR40Test, ACompleteMessageGivesItsLastValueByModeAndUnit) {
  // The last value is what counts. In mode 3 the values 2, 3 and 6 give 6 * 1000 = 6000, not the
  // product 2 * 3; with 2000, 1500 and 3000 both ways would give 3000000, so the smaller case is
  // the one that tells them apart. The unit changes the format and never the number. Modes 0, 3,
  // 5, 6 and 7 expect 1, 3, 3, 4 and 4 values; a surplus is reported, yet the last value is still
  // emitted.
  const struct {
    const char* name;
    std::vector<std::vector<uint8_t>> notifications;
    std::vector<ExpectedValue> expected;
    std::vector<std::string> reports;
  } cases[] = {
      {"mode 0 in metres", {message({mode(0), value(1234)})}, {{UnitClass::Length, 1234, metres3()}}, {}},
      {"mode 3 area in square feet", {message({unit(1), mode(3), value(2000), value(1500), value(3000)})},
       {{UnitClass::Area, 3000000, square_feet2()}}, {}},
      {"mode 3 area in square metres", {message({mode(3), value(2), value(3), value(6)})},
       {{UnitClass::Area, 6000, square_metres3()}}, {}},
      {"mode 3 area, inches shown as square feet", {message({unit(2), mode(3), value(2), value(3), value(6)})},
       {{UnitClass::Area, 6000, square_feet2()}}, {}},
      {"mode 5 in feet", {message({unit(1), mode(5), value(1), value(2), value(300)})},
       {{UnitClass::Length, 300, feet2()}}, {}},
      {"mode 6 in inches", {message({unit(2), mode(6), value(1), value(2), value(3), value(400)})},
       {{UnitClass::Length, 400, inches1()}}, {}},
      {"mode 7", {message({mode(7), value(1), value(2), value(3), value(700)})}, {{UnitClass::Length, 700, metres3()}}, {}},
      {"mode 4 gives nothing", {message({mode(4), value(1), value(2), value(3), value(4)})}, {}, {}},
      {"too many values: reported, last emitted", {message({mode(0), value(100), value(200)})},
       {{UnitClass::Length, 200, metres3()}}, {"wrong number of measurements for mode 0: 2"}},
      {"a negative value", {message({mode(0), value(-200)})}, {{UnitClass::Length, -200, metres3()}}, {}},
      {"value types 3, 4 and 5 count too", {message({mode(0), value_record(5, 42)})}, {{UnitClass::Length, 42, metres3()}}, {}},
      {"unknown mode: reported, old mode kept", {message({mode(9), value(5)})}, {{UnitClass::Length, 5, metres3()}}, {"mode:9"}},
      {"unknown unit: reported, old unit kept", {message({unit(3), mode(0), value(5)})},
       {{UnitClass::Length, 5, metres3()}}, {"unit:3"}},
      {"unknown origin: reported", {message({code_record(10, 2), mode(0), value(5)})},
       {{UnitClass::Length, 5, metres3()}}, {"origin:2"}},
      {"known origin, event and other types pass silently",
       {message({code_record(10, 1), code_record(8, 0), code_record(11, 3), mode(0), value(5)})},
       {{UnitClass::Length, 5, metres3()}}, {}},
      {"no value: nothing", {message({mode(0)})}, {}, {}},
      {"length 0: nothing", {message({})}, {}, {}},
      {"mode 4 without values: nothing", {message({mode(4)})}, {}, {}},
  };
  for (const auto& c : cases) {
    // Created ahead of the fixture so that it records from the protocol's construction onwards.
    // Cases with an empty report list therefore also prove that nothing was reported.
    CrashLogRecorder crash;
    FnirsiFixture fx;
    for (const auto& n : c.notifications) fx.backend.notify(kFnirsiData, n);
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.expected.size()) << c.name << "\n" << fx.recorder.describe();
    for (size_t i = 0; i < got.size(); ++i) expect_value(got[i], c.expected[i], c.name);
    const auto reports = crash.reports();
    // The size is asserted first because the loop indexes both lists side by side, which also
    // fixes the order of the reports.
    ASSERT_EQ(reports.size(), c.reports.size()) << c.name;
    for (size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].tag, "Fnirsi") << c.name;
      EXPECT_EQ(reports[i].payload, c.reports[i]) << c.name;
    }
  }
}

TEST(BluetoothProtocol_Fnirsi_IR40Test, MessagesGatherOverNotificationsAndBadOnesCloseAtOnce) {
  const std::vector<uint8_t> good = message({mode(0), value(1234)});
  // The end is clamped to the message's 16 bytes, so 99 simply means "to the end". The start is
  // not clamped and must stay within the message.
  const auto cut = [&good](size_t from, size_t to) {
    return std::vector<uint8_t>(good.begin() + long(from), good.begin() + long(std::min(to, good.size())));
  };
  std::vector<uint8_t> wrong_marker = message({mode(0), value(1)});
  // Skips the two length bytes and the seven of the mode record, then goes to the third byte of
  // the value record: index 11, where 14 belongs. The intact mode record in front doesn't save the
  // message.
  wrong_marker[2 + 7 + 2] = 0x15;
  // Counts are running totals. Length 13 is no whole number of seven-byte records and is dropped
  // on arrival, so the next message is read from its own start. In the swallowing case 9 of 16
  // bytes are held, and the following message's 00 0e then stands where the 02 of a record should
  // be, so neither message gives a value.
  const struct {
    const char* name;
    std::vector<std::vector<uint8_t>> notifications;
    std::vector<size_t> responses_after;  // responses after each notification
  } cases[] = {
      {"split after 5 bytes", {cut(0, 5), cut(5, 99)}, {0, 1}},
      {"split byte by byte after the length", {cut(0, 2), cut(2, 9), cut(9, 12), cut(12, 99)}, {0, 0, 0, 1}},
      {"length 13 is discarded, the next message opens", {{0x00, 0x0d, 0x02, 0x01}, good}, {0, 1}},
      {"a wrong marker discards, the next opens", {wrong_marker, good}, {0, 1}},
      {"a marker that goes wrong in a later notification", {cut(0, 9), {0x03, 0x02, 0x14, 0, 0, 0, 1}, good}, {0, 0, 1}},
      // A shorter opening notification holds no length: ignored, opens nothing.
      {"one byte opens nothing", {{0x07}, good}, {0, 1}},
      {"no byte opens nothing", {{}, good}, {0, 1}},
      // A message that never completes takes the next one's bytes as its own.
      {"an incomplete message swallows the next", {cut(0, 9), good}, {0, 0}},
      {"two messages in turn", {good, good}, {1, 2}},
  };
  for (const auto& c : cases) {
    // One fixture serves the whole sequence, since the half-gathered message lives in the protocol
    // between deliveries.
    FnirsiFixture fx;
    for (size_t i = 0; i < c.notifications.size(); ++i) {
      fx.deliver(kFnirsiData, c.notifications[i]);
      EXPECT_EQ(fx.recorder.responses().size(), c.responses_after[i]) << c.name << " after " << i;
    }
    if (!fx.recorder.responses().empty())
      expect_value(fx.recorder.responses().back(), {UnitClass::Length, 1234, metres3()}, c.name);
  }
}

TEST(BluetoothProtocol_Fnirsi_IR40Test, ModeAndUnitLastAcrossMessages) {
  FnirsiFixture fx;
  fx.deliver(kFnirsiData, message({unit(1), mode(5), value(1), value(2), value(3)}));
  // Carries neither a mode nor a unit record. Three values suit mode 5 from the message before,
  // and the last one, 30, must come out as a length in feet.
  fx.deliver(kFnirsiData, message({value(1), value(2), value(30)}));
  ASSERT_EQ(fx.recorder.responses().size(), 2u);
  expect_value(fx.recorder.responses()[1], {UnitClass::Length, 30, feet2()}, "kept");
  // A completed message must leave no bytes behind, or they would be taken as the start of the
  // next one.
  EXPECT_TRUE(fx.protocol->get_message_buffer().empty());
}

TEST(BluetoothProtocol_Fnirsi_IR40Test, FuzzSeedsAreTheBuildersMessages) {
  // Five records make 2 + 5 * 7 = 37 bytes. The cut after 5 falls inside the first record, so the
  // seed covers gathering over two notifications, and the message after it adds a negative value.
  const std::vector<uint8_t> m = message({unit(1), mode(3), value(2000), value(1500), value(3000)});
  expect_fuzz_seed_file("fnirsi-messages",
                        fuzz_seed(89, 0, {std::vector<uint8_t>(m.begin(), m.begin() + 5),
                                          std::vector<uint8_t>(m.begin() + 5, m.end()), message({mode(0), value(-200)})}));
}

}  // namespace BluetoothProtocol_Fnirsi_IR40Test
