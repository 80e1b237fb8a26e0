/*
 * Checks a protocol that needs two characteristics for one length: a notified count makes it read
 * the unit characteristic, and the response follows when that read completes. The fixture joins
 * the protocol, a fake backend that logs calls and a recorder of responses. Tests set the read
 * value and the way reads complete first and then send a count, since the count starts the read at
 * once. Beyond the arithmetic they cover overlapping, failing and unfinished reads, and a protocol
 * released while its read is pending.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_eTape16.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_eTape16Test {

using namespace ProtocolTestSupport;
using Completion = FakeBackend_LE::Completion;
using Operation = FakeBackend_LE::Operation;

const std::string kCountUuid = "23455102-8322-1805-a3da-78e4000c659c";
const std::string kUnitUuid = "23455107-8322-1805-a3da-78e4000c659c";
const std::string kETapeService = "23455100-8322-1805-a3da-78e4000c659c";

// The count characteristic notifies; the unit one is only read.
struct ETapeFixture {
  // Must stay the first member: the recorder is constructed from *protocol, and members are
  // initialised in the order of their declaration.
  std::shared_ptr<BluetoothProtocol_eTape16> protocol = std::make_shared<BluetoothProtocol_eTape16>();
  FakeBackend_LE backend{{{kCountUuid, true, false}, {kUnitUuid, false, false}}};
  ResponseRecorder recorder{*protocol};
  ETapeFixture() {
    // The backend has to know the protocol before the next call starts it. The null argument means
    // that this fixture does not ask to be told when the start is done.
    backend.set_protocol(protocol);
    backend.init_use_with_protocol(nullptr);
  }
  void count(const std::vector<uint8_t>& bytes) { backend.notify(kCountUuid, bytes); }
  size_t reads() const {
    size_t n = 0;
    // The comparison is 1 for a logged read of the unit characteristic and 0 for other calls, such
    // as the enable of the notifications.
    for (const auto& c : backend.get_calls()) n += c == "read " + kUnitUuid;
    return n;
  }
};

// A count as the tape sends it: signed 16 bits, least significant byte first.
std::vector<uint8_t> count_bytes(int16_t count) { return {uint8_t(count & 0xff), uint8_t(uint16_t(count) >> 8)}; }
// A unit record: the display unit code and the modifier byte.
std::vector<uint8_t> unit_record(uint8_t code, uint8_t modifiers = 0) { return {code, modifiers}; }

// The format that unit code 4 must give: centimetres with one decimal.
DimensionFormat centimetres1() { return shown_in_metric(MetricPrefix::Centi, 1); }

TEST(BluetoothProtocol_eTape16Test, SubscribesToTheCountsAndTakesNoCommand) {
  // The unit characteristic is left out on purpose: enabling it as well would add a second call to
  // the log and fail the comparison.
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_eTape16>(); }, {kCountUuid});
  ETapeFixture fx;
  expect_no_remote_commands(*fx.protocol, fx.backend);
  // True here because the unit record chooses how the length is shown.
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  EXPECT_EQ(BluetoothProtocol_eTape16::get_gatt_characteristics().characteristics,
            (std::vector<GattCharacteristicId>{{kETapeService, kCountUuid}}));
}

// A count becomes millimetres by division by 2.5196. Bit 0x40 of the modifier byte adds 76.2 and
// bit 0x10 halves, in that order: 0x50 gives (634.62 + 76.2) / 2 = 355.41, whereas halving first
// would give 393.51. A negative count is set to 0 before the addition, so -1 with 0x40 gives
// exactly 76.2. The unit code is the low four bits of byte 0, so 0x14 reads as 4 and 0x19 as 9.
TEST(BluetoothProtocol_eTape16Test, CountAndUnitRecordGiveTheLength) {
  // The bytes 0x3F, 0x06 are 0x063F = 1599 with the low byte first, about 634.62 mm.
  const double base = 1599 / 2.5196;
  const struct {
    const char* name;
    std::vector<uint8_t> count;
    std::vector<uint8_t> record;
    bool reported;
    double mm;
    DimensionFormat format;
  } cases[] = {
      {"centimetres", {0x3F, 0x06}, unit_record(4), true, base, centimetres1()},
      {"add 76.2", {0x3F, 0x06}, unit_record(4, 0x40), true, base + 76.2, centimetres1()},
      {"add, then halve", {0x3F, 0x06}, unit_record(4, 0x50), true, (base + 76.2) / 2, centimetres1()},
      {"halve alone", {0x3F, 0x06}, unit_record(4, 0x10), true, base / 2, centimetres1()},
      {"other modifier bits are not read", {0x3F, 0x06}, unit_record(4, 0xAF), true, base, centimetres1()},
      {"a negative count is 0", count_bytes(-1), unit_record(4), true, 0, centimetres1()},
      {"a negative count with 76.2", count_bytes(-1), unit_record(4, 0x40), true, 76.2, centimetres1()},
      {"the lowest count", count_bytes(-32768), unit_record(4), true, 0, centimetres1()},
      {"the highest count", count_bytes(32767), unit_record(4), true, 32767 / 2.5196, centimetres1()},
      {"feet and inches in sixteenths", {0x3F, 0x06}, unit_record(0), true, base,
       shown_as(DimensionTemplate::LengthImperialInterleaved, BaseUnit::Undefined, -1, 16)},
      {"fractional inches", {0x3F, 0x06}, unit_record(1), true, base,
       shown_as(DimensionTemplate::LengthImperialFractionalInches, BaseUnit::Inch, -1, 16)},
      {"decimal inches", {0x3F, 0x06}, unit_record(2), true, base,
       shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, 1)},
      {"decimal feet", {0x3F, 0x06}, unit_record(3), true, base,
       shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 2)},
      {"code 9: the default format", {0x3F, 0x06}, unit_record(9), true, base, DimensionFormat()},
      {"the high bits of byte 0 are not read", {0x3F, 0x06}, unit_record(0x19), true, base, DimensionFormat()},
      {"0x14 is code 4", {0x3F, 0x06}, unit_record(0x14), true, base, centimetres1()},
      {"a unit record of 1 byte", {0x3F, 0x06}, {4}, false, 0, {}},
      {"a unit record of 3 bytes", {0x3F, 0x06}, {4, 0, 0}, false, 0, {}},
  };
  for (const auto& c : cases) {
    ETapeFixture fx;
    // Has to be in place before the count, which starts the read.
    fx.backend.set_read_value(kUnitUuid, c.record);
    fx.count(c.count);
    // One read is expected even where the record is then refused, as its length is known only
    // after the read.
    EXPECT_EQ(fx.reads(), 1u) << c.name;
    const auto& got = fx.recorder.responses();
    // Fatal, so that got[0] below exists whenever a response is due.
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (c.reported) expect_value(got[0], {UnitClass::Length, c.mm, c.format}, c.name);
  }
}

TEST(BluetoothProtocol_eTape16Test, OnlyTwoByteCountsOfTheCountCharacteristicStartARead) {
  const struct {
    const char* name;
    std::string uuid;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"1 byte", kCountUuid, {0x3F}},
      {"3 bytes", kCountUuid, {0x3F, 0x06, 0x00}},
      {"empty", kCountUuid, {}},
      {"the unit characteristic", kUnitUuid, {0x3F, 0x06}},
      {"the count UUID in upper case", upper(kCountUuid), {0x3F, 0x06}},
  };
  for (const auto& c : cases) {
    ETapeFixture fx;
    // A good record is ready, so a read started by mistake would also produce a response and fail
    // both checks.
    fx.backend.set_read_value(kUnitUuid, unit_record(4));
    // Goes straight to the protocol and not through backend.notify, so that the protocol itself
    // has to refuse the UUID or the length.
    fx.protocol->on_characteristic_data_received(c.uuid, c.bytes);
    EXPECT_EQ(fx.reads(), 0u) << c.name;
    EXPECT_TRUE(fx.recorder.responses().empty()) << c.name;
  }
}

// Two counts arrive before the first read completes, and each must be paired with its own read.
// Were the count kept in one shared place, the second would replace the first and both responses
// would be 200 / 2.5196 = 79.38 mm; the first must be 39.69 mm.
TEST(BluetoothProtocol_eTape16Test, EachCountKeepsItsOwnReadWhateverTheOrderOfCompletions) {
  ETapeFixture fx;
  fx.backend.set_read_value(kUnitUuid, unit_record(4));
  fx.backend.set_completion(Operation::Read, Completion::Later);
  fx.count(count_bytes(100));
  fx.count(count_bytes(200));
  EXPECT_EQ(fx.reads(), 2u);
  EXPECT_EQ(fx.backend.pending(), 2u);
  // Nothing may be reported from the count alone, since its unit and modifiers are still unknown.
  EXPECT_TRUE(fx.recorder.responses().empty());
  fx.backend.release_pending();
  const auto& got = fx.recorder.responses();
  ASSERT_EQ(got.size(), 2u);
  expect_value(got[0], {UnitClass::Length, 100 / 2.5196, centimetres1()}, "first read");
  expect_value(got[1], {UnitClass::Length, 200 / 2.5196, centimetres1()}, "second read");
}

TEST(BluetoothProtocol_eTape16Test, AReadThatNeverCompletesOrFailsReportsNothing) {
  for (Completion c : {Completion::Never, Completion::WithError}) {
    ETapeFixture fx;
    fx.backend.set_read_value(kUnitUuid, unit_record(4));
    fx.backend.set_completion(Operation::Read, c);
    fx.count(count_bytes(100));
    EXPECT_TRUE(fx.recorder.responses().empty());
    // The next count reads on its own.
    fx.backend.set_completion(Operation::Read, Completion::AtOnce);
    fx.count(count_bytes(300));
    // Exactly one: the count of 100 whose read was lost must not turn up late beside the new one.
    ASSERT_EQ(fx.recorder.responses().size(), 1u);
    expect_value(fx.recorder.responses()[0], {UnitClass::Length, 300 / 2.5196, centimetres1()}, "next");
  }
}

// Built by hand and not with ETapeFixture, whose recorder is tied to the protocol for as long as
// the fixture lives.
TEST(BluetoothProtocol_eTape16Test, AReadCompletingAfterTheProtocolWasReleasedEmitsNothing) {
  auto protocol = std::make_shared<BluetoothProtocol_eTape16>();
  FakeBackend_LE backend{{{kCountUuid, true, false}, {kUnitUuid, false, false}}};
  int heard = 0;
  auto handle = protocol->response_listeners().subscribe([&](BluetoothResponseCPP) { ++heard; });
  backend.set_read_value(kUnitUuid, unit_record(4));
  backend.set_completion(Operation::Read, Completion::Later);
  // init is called directly and set_protocol is not, so the test gives the backend no owning
  // pointer and the local one can be the last.
  protocol->init(&backend, nullptr);
  protocol->on_characteristic_data_received(kCountUuid, count_bytes(100));
  EXPECT_EQ(backend.pending(), 1u);
  std::weak_ptr<BluetoothProtocol_eTape16> weak = protocol;
  protocol.reset();
  // Fails if the callback of the pending read holds an owning pointer to the protocol.
  EXPECT_TRUE(weak.expired()) << "the pending read must not keep the protocol";
  // The read now completes with its protocol gone; the callback has to notice this and leave
  // without a response.
  backend.release_pending();
  EXPECT_EQ(heard, 0);
}

TEST(BluetoothProtocol_eTape16Test, FuzzSeedsAreTheBuildersCountsAndRecords) {
  // Each delivery after a count completes its read.
  expect_fuzz_seed_file("etape-counts", fuzz_seed(80, 0, {count_bytes(1599), unit_record(4, 0x50), count_bytes(-1),
                                                          unit_record(0x19), count_bytes(100), {4}}));
}

}  // namespace BluetoothProtocol_eTape16Test
