/*
 * Builds the distance notifications of three devices byte by byte and checks what the Meet, Mideke
 * and Noyafa protocols report for them. A builder for each device gives a well-formed frame, and
 * the tests deliver it as it is, with a byte changed or with another length. Meet and Mideke rows
 * run through the shared helper expect_default_lengths. Noyafa has a loop of its own, because its
 * frame can also end in an error response. The fuzz seeds come from the same builders, so a change
 * to a builder reaches the seed checks as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_MeetMidekeNoyafa.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"

namespace BluetoothProtocol_MeetMidekeNoyafaTest {

using namespace ProtocolTestSupport;

// Meet and Noyafa share one service UUID and differ only in the characteristic. The service UUIDs
// also serve as near misses in the tables below, where Meet and Mideke must ignore them.
// kForeignUuid is in none of the three characteristic lists.
const std::string kMeetUuid = "0000fff1-0000-1000-8000-00805f9b34fb";
const std::string kMeetService = "0000fff0-0000-1000-8000-00805f9b34fb";
const std::string kMidekeUuid = "0000ffb2-0000-1000-8000-00805f9b34fb";
const std::string kMidekeService = "0000ffb0-0000-1000-8000-00805f9b34fb";
const std::string kNoyafaUuid = "0000fff7-0000-1000-8000-00805f9b34fb";
const std::string kNoyafaService = "0000fff0-0000-1000-8000-00805f9b34fb";
const std::string kForeignUuid = "0000ffe1-0000-1000-8000-00805f9b34fb";

// The Meet distance frame: AA 43, four bytes not read, the millimetres as
// eight BCD digits (two a byte, high half first), one byte not read.
std::vector<uint8_t> meet_frame(uint32_t mm) {
  // Four bytes hold eight digits, so 99999999 is the largest length the builder can express;
  // 100000000 would come out as 0.
  std::vector<uint8_t> bcd(4);
  // Fills from the last byte backwards, two decimal digits a step: 12345 gives 45, then 23, then
  // 01, then 00, so the bytes read 00 01 23 45.
  for (int i = 3; i >= 0; --i, mm /= 100) bcd[size_t(i)] = uint8_t((mm / 10 % 10) << 4 | mm % 10);
  // The frame is 6 + 4 + 1 = 11 bytes long with the digits at index 6 to 9. The tests patch bytes
  // by these positions, so a change of layout must move them too.
  return concat({{0xAA, 0x43, 0x11, 0x22, 0x33, 0x44}, bcd, {0x55}});
}

// The Mideke frame: "A", three bytes not read, the tenths of millimetres
// as a 24-bit word, one byte not read, "#".
std::vector<uint8_t> mideke_frame(uint32_t tenths) {
  // 4 + 3 + 1 + 1 = 9 bytes, with the word at index 4 to 6 and the end byte at index 8.
  return concat({{'A', 0x01, 0x02, 0x03}, uint24_be(tenths), {0x04, '#'}});
}

// The Noyafa frame: CC 33 83 00, the status, 00, the millimetres as a
// 24-bit word, three bytes not read and the exclusive or of the twelve
// bytes before.
std::vector<uint8_t> noyafa_frame(uint8_t status, uint32_t mm, std::vector<uint8_t> unread = {0, 0, 0}) {
  // The check byte lands at index 12 only while unread holds exactly three bytes; the frame is
  // then 13 bytes long.
  auto frame = concat({{0xCC, 0x33, 0x83, 0x00, status, 0x00}, uint24_be(mm), unread});
  // For 'Y' and 12345 (00 30 39) the fixed bytes give 7C, the status 59 turns it into 25, and 30
  // and 39 lead over 15 to 2C. Zero bytes leave it unchanged.
  uint8_t check = 0;
  for (uint8_t b : frame) check ^= b;
  frame.push_back(check);
  return frame;
}

TEST(BluetoothProtocol_MeetMidekeNoyafaTest, EachSubscribesToItsCharacteristicAndTakesNoCommand) {
  const struct {
    const char* name;
    // A factory instead of an object, since the subscription helper and the fixture below each
    // need a fresh protocol.
    std::function<std::shared_ptr<BluetoothProtocol_LE>()> make;
    GattCharacteristicLists lists;
    std::string service, uuid;
  } cases[] = {
      {"Meet", [] { return std::make_shared<BluetoothProtocol_Meet>(); },
       BluetoothProtocol_Meet::get_gatt_characteristics(), kMeetService, kMeetUuid},
      {"Mideke", [] { return std::make_shared<BluetoothProtocol_Mideke>(); },
       BluetoothProtocol_Mideke::get_gatt_characteristics(), kMidekeService, kMidekeUuid},
      {"Noyafa", [] { return std::make_shared<BluetoothProtocol_Noyafa_nf273>(); },
       BluetoothProtocol_Noyafa_nf273::get_gatt_characteristics(), kNoyafaService, kNoyafaUuid},
  };
  for (const auto& c : cases) {
    expect_notifications_in_turn(c.make, {c.uuid});
    // Both the service and the characteristic must match, as a list with exactly one entry.
    EXPECT_EQ(c.lists.characteristics, (std::vector<GattCharacteristicId>{{c.service, c.uuid}})) << c.name;
    EXPECT_TRUE(c.lists.extra_characteristics.empty()) << c.name;
    LeFixture<BluetoothProtocol_LE> fx(c.make(), {c.uuid});
    // Fits the readings below, which are expected with a default DimensionFormat.
    EXPECT_FALSE(fx.protocol->provides_dimension_format()) << c.name;
    expect_no_remote_commands(*fx.protocol, fx.backend);
  }
}

TEST(BluetoothProtocol_MeetMidekeNoyafaTest, MeetFramesCarryBcdMillimetres) {
  // Index 9 is the last digit byte, 0x45 for 12345; 0x4A keeps its valid high half, so only the
  // low half can cause the refusal.
  auto bad_low_half = meet_frame(12345);
  bad_low_half[9] = 0x4A;
  // Index 6 is the first digit byte, 0x00 for 12345, and here only the high half becomes 10.
  auto bad_high_half = meet_frame(12345);
  bad_high_half[6] = 0xA0;
  // One byte too many gives 12 bytes. The same vector less its last two gives the 10-byte row, so
  // the exact length of 11 is tested from both sides.
  auto long_frame = meet_frame(12345);
  long_frame.push_back(0);
  auto wrong_kind = meet_frame(12345);
  wrong_kind[1] = 0x44;
  // A row holds its name, the characteristic, the bytes, whether a length is expected, and the
  // millimetres. The last three rows carry a good frame under another UUID; the one in upper case
  // shows that the comparison heeds case.
  expect_default_lengths<BluetoothProtocol_Meet>({kMeetUuid}, {
      {"12345 mm", kMeetUuid, meet_frame(12345), true, 12345},
      {"987 mm", kMeetUuid, meet_frame(987), true, 987},
      {"zero", kMeetUuid, meet_frame(0), true, 0},
      {"all eight digits", kMeetUuid, meet_frame(99999999), true, 99999999},
      // A half of 10 or more is no digit; it used to add a plausible amount.
      {"a low half of 10", kMeetUuid, bad_low_half, false, 0},
      {"a high half of 10", kMeetUuid, bad_high_half, false, 0},
      {"10 bytes", kMeetUuid, {long_frame.begin(), long_frame.end() - 2}, false, 0},
      {"12 bytes", kMeetUuid, long_frame, false, 0},
      {"AA 44", kMeetUuid, wrong_kind, false, 0},
      // The C6 frame holds no distance; a response without value and error
      // would pass for a measured value downstream.
      {"the C6 frame", kMeetUuid, {0xAA, 0xC6, 0x00, 0x00, 0x00, 0x00}, false, 0},
      {"empty", kMeetUuid, {}, false, 0},
      {"a foreign characteristic", kForeignUuid, meet_frame(12345), false, 0},
      {"the service UUID", kMeetService, meet_frame(12345), false, 0},
      {"the UUID in upper case", upper(kMeetUuid), meet_frame(12345), false, 0},
  });
}

TEST(BluetoothProtocol_MeetMidekeNoyafaTest, MidekeFramesCarryTenthsOfMillimetres) {
  // 0x24 is one above '#' (0x23), and the length and first byte stay right, so the end byte alone
  // decides.
  auto wrong_end = mideke_frame(12345);
  wrong_end[8] = 0x24;
  auto wrong_start = mideke_frame(12345);
  wrong_start[0] = 'B';
  // 10 bytes here and 8 after cutting two off, on either side of the 9 a frame needs.
  auto long_frame = mideke_frame(12345);
  long_frame.push_back('#');
  // The word is divided by ten: 12345 gives 1234.5 mm, and the largest word, 0xFFFFFF, gives
  // 1677721.5 mm. No value within the 24 bits is kept back as a marker in these rows, zero
  // included.
  expect_default_lengths<BluetoothProtocol_Mideke>({kMidekeUuid}, {
      {"1234.5 mm", kMidekeUuid, mideke_frame(12345), true, 12345 / 10.0},
      {"the largest word", kMidekeUuid, mideke_frame(0xFFFFFF), true, 0xFFFFFF / 10.0},
      {"zero", kMidekeUuid, mideke_frame(0), true, 0},
      {"another end byte", kMidekeUuid, wrong_end, false, 0},
      {"another first byte", kMidekeUuid, wrong_start, false, 0},
      {"8 bytes", kMidekeUuid, {long_frame.begin(), long_frame.end() - 2}, false, 0},
      {"10 bytes", kMidekeUuid, long_frame, false, 0},
      {"empty", kMidekeUuid, {}, false, 0},
      {"a foreign characteristic", kForeignUuid, mideke_frame(12345), false, 0},
      {"the service UUID", kMidekeService, mideke_frame(12345), false, 0},
      {"the UUID in upper case", upper(kMidekeUuid), mideke_frame(12345), false, 0},
  });
}

TEST(BluetoothProtocol_MeetMidekeNoyafaTest, NoyafaFramesCarryMillimetresOrTheGenericError) {
  // Pins the builder's check byte to a constant. Without it, a mistake made alike in builder and
  // protocol would go unnoticed.
  EXPECT_EQ(noyafa_frame('Y', 12345).back(), 0x2C);
  // Flipping one bit of the check byte leaves the other twelve bytes intact, so only the check can
  // refuse the frame.
  auto wrong_check = noyafa_frame('Y', 12345);
  wrong_check.back() ^= 0x01;
  auto long_frame = noyafa_frame('Y', 12345);
  long_frame.push_back(0);
  // Changing a fixed byte alone would also break the check. Flipping the same bit in both keeps
  // the exclusive or right, so the row tests the fixed byte itself.
  auto wrong_fixed = noyafa_frame('Y', 12345);
  wrong_fixed[3] = 0x01;
  wrong_fixed[12] ^= 0x01;  // the check byte still fits
  // Three outcomes are needed because status N gives a response that holds an error and no value,
  // which differs from no response at all.
  enum Outcome { Nothing, Distance, Error };
  struct Case {
    const char* name;
    std::string uuid;
    std::vector<uint8_t> bytes;
    Outcome outcome;
    double mm;
  } cases[] = {
      {"12345 mm", kNoyafaUuid, noyafa_frame('Y', 12345), Distance, 12345},
      {"unread bytes do not count", kNoyafaUuid, noyafa_frame('Y', 12345, {0x12, 0x34, 0x56}), Distance, 12345},
      {"the largest word", kNoyafaUuid, noyafa_frame('Y', 0xFFFFFF), Distance, 0xFFFFFF},
      {"any characteristic", kForeignUuid, noyafa_frame('Y', 12345), Distance, 12345},
      {"the service UUID", kNoyafaService, noyafa_frame('Y', 12345), Distance, 12345},
      {"the UUID in upper case", upper(kNoyafaUuid), noyafa_frame('Y', 12345), Distance, 12345},
      {"N is the generic error", kNoyafaUuid, noyafa_frame('N', 12345), Error, 0},
      {"a wrong check byte", kNoyafaUuid, wrong_check, Nothing, 0},
      {"an unknown status", kNoyafaUuid, noyafa_frame('X', 12345), Nothing, 0},
      {"a wrong fixed byte", kNoyafaUuid, wrong_fixed, Nothing, 0},
      {"12 bytes", kNoyafaUuid, {long_frame.begin(), long_frame.end() - 2}, Nothing, 0},
      {"14 bytes", kNoyafaUuid, long_frame, Nothing, 0},
      {"empty", kNoyafaUuid, {}, Nothing, 0},
  };
  // A new fixture for each row keeps the recorder's count to that row. Unlike Meet and Mideke,
  // Noyafa is expected to accept a good frame under a UUID it did not subscribe to.
  for (const auto& c : cases) {
    LeFixture<BluetoothProtocol_Noyafa_nf273> fx(std::make_shared<BluetoothProtocol_Noyafa_nf273>(), {kNoyafaUuid});
    fx.deliver(c.uuid, c.bytes);
    const auto& got = fx.recorder.responses();
    // ASSERT leaves the test here on a wrong count, since got[0] below must not be read from an
    // empty list.
    ASSERT_EQ(got.size(), c.outcome == Nothing ? 0u : 1u) << c.name << "\n" << fx.recorder.describe();
    if (c.outcome == Distance) expect_value(got[0], {UnitClass::Length, c.mm, DimensionFormat()}, c.name);
    if (c.outcome == Error) {
      // The N frame still carries 12345 in its distance bytes; the response must not pass that on
      // as a value.
      EXPECT_FALSE(got[0].has_value) << c.name;
      EXPECT_EQ(got[0].error_id, "error:BluetoothError:generic") << c.name;
      EXPECT_EQ(got[0].device_error_code, 0) << c.name;
      EXPECT_EQ(got[0].flags, 0u) << c.name;
    }
  }
}

TEST(BluetoothProtocol_MeetMidekeNoyafaTest, FuzzSeedsAreTheBuildersFrames) {
  // The C6 frame sits between two distance frames, so the seed also covers a frame that reports
  // nothing between two that do.
  expect_fuzz_seed_file("meet-frames",
                        fuzz_seed(76, 0, {meet_frame(12345), {0xAA, 0xC6, 0x00, 0x00, 0x00, 0x00}, meet_frame(987)}));
  expect_fuzz_seed_file("mideke-frames", fuzz_seed(77, 0, {mideke_frame(12345), mideke_frame(0xFFFFFF)}));
  expect_fuzz_seed_file("noyafa-frames", fuzz_seed(90, 0, {noyafa_frame('Y', 12345), noyafa_frame('N', 0)}));
}

}  // namespace BluetoothProtocol_MeetMidekeNoyafaTest
