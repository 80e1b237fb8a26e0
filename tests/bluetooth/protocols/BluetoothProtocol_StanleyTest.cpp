/*
 * Checks how three protocols subscribe to their characteristics and how they turn bracketed text
 * frames into measured values. Small builders at the top make the frames, and the table-driven
 * tests hand them over, both well formed and damaged, and compare what is reported. A damaged
 * frame must report nothing, which the tables keep apart from a real zero. The last test ties
 * stored fuzz seeds to the same builders, so a change to a builder shows up there as well.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Stanley.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"

namespace BluetoothProtocol_StanleyTest {

using namespace ProtocolTestSupport;

// The TLM99s and TLM99si cases both use this characteristic, so the UUID alone does not tell their
// two frame layouts apart; the protocol class does.
const std::string kTlm99Uuid = "fffffff1-0000-0000-0000-004e00570049";
const std::string kTlm99sService = "fffffff0-0000-0000-0000-004e00570049";
const std::string kTlm165Uuid = "0000fff2-0000-1000-8000-00805f9b34fb";
// Subscribed after kTlm165Uuid, yet a well-formed frame arriving on it must give no response.
const std::string kTlm165Second = "0000fff3-0000-1000-8000-00805f9b34fb";
const std::string kTlm165Service = "0000cafe-0000-1000-8000-00805f9b34fb";
// Belongs to none of the three protocols. Good frames are sent under it to show that the
// characteristic is checked as well as the bytes.
const std::string kForeignUuid = "0000ffe1-0000-1000-8000-00805f9b34fb";

// Two hexadecimal digits of byte, high digit first.
std::string hex_pair(uint8_t byte, bool lower_case) {
  // Two digits and the terminating null: a uint8_t never needs more than two hexadecimal digits,
  // so nothing is cut off.
  char text[3];
  std::snprintf(text, sizeof text, lower_case ? "%02x" : "%02X", byte);
  return text;
}

// The TLM99s frame: "[", eight bytes not read, the low and then the high
// byte of the millimetres as hexadecimal pairs, two bytes not read, "]".
std::string tlm99s_frame(uint16_t mm, bool lower_case = false) {
  // The casts keep the low eight bits, so the low byte goes first. For 1234, which is 0x04D2, the
  // pairs are "D2" and "04" and the whole frame is "[01234567D204xy]", 16 bytes long.
  return "[" + std::string("01234567") + hex_pair(uint8_t(mm), lower_case) + hex_pair(uint8_t(mm >> 8), lower_case) +
         "xy]";
}

// A TLM99s frame with the four digit characters given.
std::string tlm99s_digits(const std::string& digits) { return "[01234567" + digits + "xy]"; }

// A bracketed frame of the TLM99si and TLM165si: "<", the body, ">".
std::string bracketed(const std::string& body) { return "<" + body + ">"; }

TEST(BluetoothProtocol_StanleyTest, EachSubscribesInTurnAndTakesNoCommand) {
  const struct {
    const char* name;
    // A factory and not an object, because expect_notifications_in_turn needs a new protocol for
    // each way an enable can complete.
    std::function<std::shared_ptr<BluetoothProtocol_LE>()> make;
    GattCharacteristicLists lists;
    std::vector<GattCharacteristicId> expected;
  } cases[] = {
      {"TLM99s", [] { return std::make_shared<BluetoothProtocol_Stanley_TLM99s>(); },
       BluetoothProtocol_Stanley_TLM99s::get_gatt_characteristics(), {{kTlm99sService, kTlm99Uuid}}},
      {"TLM99si", [] { return std::make_shared<BluetoothProtocol_Stanley_TLM99si>(); },
       BluetoothProtocol_Stanley_TLM99si::get_gatt_characteristics(), {{"", kTlm99Uuid}}},
      {"TLM165si", [] { return std::make_shared<BluetoothProtocol_Stanley_TLM165si>(); },
       BluetoothProtocol_Stanley_TLM165si::get_gatt_characteristics(),
       {{kTlm165Service, kTlm165Uuid}, {kTlm165Service, kTlm165Second}}},
  };
  // The order of the expected entries matters twice: it is the order in which the enables must be
  // issued, and the comparison with the published list is element by element.
  for (const auto& c : cases) {
    std::vector<std::string> uuids;
    for (const auto& id : c.expected) uuids.push_back(id.characteristic_uuid);
    expect_notifications_in_turn(c.make, uuids);
    EXPECT_EQ(c.lists.characteristics, c.expected) << c.name;
    EXPECT_TRUE(c.lists.extra_characteristics.empty()) << c.name;
    // A further new protocol, so the checks below do not depend on the subscription runs above.
    LeFixture<BluetoothProtocol_LE> fx(c.make(), uuids);
    EXPECT_FALSE(fx.protocol->provides_dimension_format()) << c.name;
    // The fixture has already logged its own calls by now; the helper compares the log before and
    // after, so those do not disturb it.
    expect_no_remote_commands(*fx.protocol, fx.backend);
  }
}

// The value is the first pair plus 256 times the second: "D204" gives 210 + 256 * 4 = 1234, the
// same as tlm99s_frame(1234). Digits count in either case, but one bad character in any of the
// four places rejects the frame. The bracket cases keep the length at 16 and the length cases keep
// the digits good, so that a single rule is broken at a time. The UUID comparison is
// case-sensitive, unlike the digits.
TEST(BluetoothProtocol_StanleyTest, Tlm99sFramesCarryHexadecimalMillimetres) {
  expect_default_lengths<BluetoothProtocol_Stanley_TLM99s>({kTlm99Uuid}, {
      {"1234 mm", kTlm99Uuid, text_bytes(tlm99s_frame(1234)), true, 1234},
      {"the digits of the example", kTlm99Uuid, text_bytes(tlm99s_digits("D204")), true, 0xD2 + 256 * 0x04},
      {"the largest", kTlm99Uuid, text_bytes(tlm99s_frame(65535)), true, 65535},
      {"zero", kTlm99Uuid, text_bytes(tlm99s_frame(0)), true, 0},
      // Lower-case digits used to count as 0 and give a shorter length.
      {"a lower-case digit", kTlm99Uuid, text_bytes(tlm99s_digits("d204")), true, 0xD2 + 256 * 0x04},
      {"all in lower case", kTlm99Uuid, text_bytes(tlm99s_frame(0xABCD, true)), true, 0xABCD},
      // Bytes that are no hexadecimal digits used to count as 0 or as 9 to 24.
      {"a G", kTlm99Uuid, text_bytes(tlm99s_digits("G204")), false, 0},
      {"a colon", kTlm99Uuid, text_bytes(tlm99s_digits("D2:4")), false, 0},
      {"a question mark", kTlm99Uuid, text_bytes(tlm99s_digits("D20?")), false, 0},
      {"an at sign", kTlm99Uuid, text_bytes(tlm99s_digits("@204")), false, 0},
      {"a blank", kTlm99Uuid, text_bytes(tlm99s_digits("D2 4")), false, 0},
      {"a g", kTlm99Uuid, text_bytes(tlm99s_digits("D2g4")), false, 0},
      {"15 bytes", kTlm99Uuid, text_bytes(tlm99s_frame(1234).substr(1)), false, 0},
      {"17 bytes", kTlm99Uuid, text_bytes(tlm99s_frame(1234) + "]"), false, 0},
      {"no opening bracket", kTlm99Uuid, text_bytes("(" + tlm99s_frame(1234).substr(1)), false, 0},
      {"no closing bracket", kTlm99Uuid, text_bytes(tlm99s_frame(1234).substr(0, 15) + ")"), false, 0},
      {"empty", kTlm99Uuid, text_bytes(""), false, 0},
      {"a foreign characteristic", kForeignUuid, text_bytes(tlm99s_frame(1234)), false, 0},
      {"the service UUID", kTlm99sService, text_bytes(tlm99s_frame(1234)), false, 0},
      {"the UUID in upper case", upper(kTlm99Uuid), text_bytes(tlm99s_frame(1234)), false, 0},
  });
}

// The limit is on the count of digits, not on the value: nine nines are accepted, while 1234567890
// is refused although it would fit in 32 bits. Leading zeros do not make the number octal, so
// "0042" is 42. The closing bracket must be the last byte, which is why a trailing line feed
// spoils the frame.
TEST(BluetoothProtocol_StanleyTest, Tlm99siFramesCarryDecimalMillimetres) {
  expect_default_lengths<BluetoothProtocol_Stanley_TLM99si>({kTlm99Uuid}, {
      {"1234 mm", kTlm99Uuid, text_bytes(bracketed("1234")), true, 1234},
      {"nine digits", kTlm99Uuid, text_bytes(bracketed("999999999")), true, 999999999},
      {"leading zeros", kTlm99Uuid, text_bytes(bracketed("0042")), true, 42},
      // As the layout states: the empty brackets are 0 mm.
      {"empty brackets", kTlm99Uuid, text_bytes(bracketed("")), true, 0},
      // Long frames used to overflow a 32-bit sum; non-digits added their code.
      {"ten digits", kTlm99Uuid, text_bytes(bracketed("1234567890")), false, 0},
      {"fifty digits", kTlm99Uuid, text_bytes(bracketed(std::string(50, '9'))), false, 0},
      {"a letter", kTlm99Uuid, text_bytes(bracketed("12a4")), false, 0},
      {"a blank", kTlm99Uuid, text_bytes(bracketed(" 1234")), false, 0},
      {"a sign", kTlm99Uuid, text_bytes(bracketed("-1234")), false, 0},
      {"a line feed after the bracket", kTlm99Uuid, text_bytes(bracketed("1234") + "\n"), false, 0},
      {"no opening bracket", kTlm99Uuid, text_bytes("1234>"), false, 0},
      {"no closing bracket", kTlm99Uuid, text_bytes("<1234"), false, 0},
      {"one bracket", kTlm99Uuid, text_bytes("<"), false, 0},
      {"empty", kTlm99Uuid, text_bytes(""), false, 0},
      {"a foreign characteristic", kForeignUuid, text_bytes(bracketed("1234")), false, 0},
      {"the TLM99s service UUID", kTlm99sService, text_bytes(bracketed("1234")), false, 0},
      {"the UUID in upper case", upper(kTlm99Uuid), text_bytes(bracketed("1234")), false, 0},
  });
}

// The two letters after the bracket choose the unit class and the scale. DT is metres and is
// reported in millimetres, so 1.5 becomes 1500; AD is square metres and becomes square
// millimetres, so "2,5" becomes 2500000 with the comma read as a decimal point; AG stays in
// degrees. A known tag without a readable number gives no response, while "DT0" is a valid zero.
TEST(BluetoothProtocol_StanleyTest, Tlm165siFramesAreTypedByTheirTag) {
  // Expected on distances alone; areas and angles must come with no flags.
  const uint32_t kSupplementary = BluetoothResponseCPP::flag_supplementary;
  struct Case {
    const char* name;
    std::string uuid;
    std::string frame;
    UnitClass unit_class;  // Undefined: no response
    double value;
    uint32_t flags;
  } cases[] = {
      {"a distance in metres", kTlm165Uuid, bracketed("DT1.5"), UnitClass::Length, 1.5 * 1000, kSupplementary},
      {"a negative distance", kTlm165Uuid, bracketed("DT-0.25"), UnitClass::Length, -0.25 * 1000, kSupplementary},
      {"an area with a comma", kTlm165Uuid, bracketed("AD2,5"), UnitClass::Area, 2.5 * 1000 * 1000, 0},
      {"an angle", kTlm165Uuid, bracketed("AG45.0"), UnitClass::Angle, 45, 0},
      {"a real zero", kTlm165Uuid, bracketed("DT0"), UnitClass::Length, 0, kSupplementary},
      {"VD is not reported", kTlm165Uuid, bracketed("VD1.0"), UnitClass::Undefined, 0, 0},
      {"an unknown type", kTlm165Uuid, bracketed("XX1.0"), UnitClass::Undefined, 0, 0},
      {"four bytes", kTlm165Uuid, bracketed("DT"), UnitClass::Undefined, 0, 0},
      // A number field without digits used to read as 0.
      {"a letter for a number", kTlm165Uuid, bracketed("DTx"), UnitClass::Undefined, 0, 0},
      {"a sign alone", kTlm165Uuid, bracketed("DT-"), UnitClass::Undefined, 0, 0},
      {"a point alone", kTlm165Uuid, bracketed("AG."), UnitClass::Undefined, 0, 0},
      {"a blank before the number", kTlm165Uuid, bracketed("DT 1.5"), UnitClass::Undefined, 0, 0},
      {"no brackets", kTlm165Uuid, "DT1.5", UnitClass::Undefined, 0, 0},
      {"a line feed after the bracket", kTlm165Uuid, bracketed("DT1.5") + "\n", UnitClass::Undefined, 0, 0},
      {"empty", kTlm165Uuid, "", UnitClass::Undefined, 0, 0},
      {"the second characteristic", kTlm165Second, bracketed("DT1.5"), UnitClass::Undefined, 0, 0},
      {"the service UUID", kTlm165Service, bracketed("DT1.5"), UnitClass::Undefined, 0, 0},
      {"the UUID in upper case", upper(kTlm165Uuid), bracketed("DT1.5"), UnitClass::Undefined, 0, 0},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the recorder free of earlier responses, so the count below
    // belongs to this frame.
    LeFixture<BluetoothProtocol_Stanley_TLM165si> fx(std::make_shared<BluetoothProtocol_Stanley_TLM165si>(),
                                                     {kTlm165Uuid, kTlm165Second});
    fx.deliver(c.uuid, text_bytes(c.frame));
    const auto& got = fx.recorder.responses();
    // Fatal, because a wrong count makes the rest meaningless; it also ends the whole test, so the
    // cases after a failing one are not run.
    ASSERT_EQ(got.size(), c.unit_class == UnitClass::Undefined ? 0u : 1u) << c.name << "\n" << fx.recorder.describe();
    // The tolerance of 1e-6 is relative for values above 1: for 1500 mm it allows 0.0015 mm. The
    // default format is expected for all three tags, as the frame gives no display unit.
    if (!got.empty()) expect_value(got[0], {c.unit_class, c.value, DimensionFormat(), c.flags, 1e-6}, c.name);
  }
}

// The first argument of fuzz_seed becomes the first byte of the file, so a changed row number
// needs renewed files just as a changed builder does.
TEST(BluetoothProtocol_StanleyTest, FuzzSeedsAreTheBuildersFrames) {
  expect_fuzz_seed_file("tlm99s-frames",
                        fuzz_seed(72, 0, {text_bytes(tlm99s_frame(1234)), text_bytes(tlm99s_frame(0xABCD, true))}));
  // The bytes are 73, 0, then 6 and "<1234>", then 2 and "<>", which makes 12 in all.
  expect_fuzz_seed_file("tlm99si-frames", fuzz_seed(73, 0, {text_bytes(bracketed("1234")), text_bytes(bracketed(""))}));
  expect_fuzz_seed_file("tlm165si-frames", fuzz_seed(74, 0, {text_bytes(bracketed("DT1.5")), text_bytes(bracketed("AD2,5")),
                                                             text_bytes(bracketed("AG45.0"))}));
}

}  // namespace BluetoothProtocol_StanleyTest
