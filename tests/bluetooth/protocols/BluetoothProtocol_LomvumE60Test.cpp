#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_LomvumE60.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_LomvumE60Test {

using namespace ProtocolTestSupport;

const std::string kLomvumUuid = "0000ff12-0000-1000-8000-00805f9b34fb";
const std::string kLomvumService = "0000ff10-0000-1000-8000-00805f9b34fb";

struct LomvumFixture : LeFixture<BluetoothProtocol_LomvumE60> {
  // The fixture is given only the notifying characteristic; tests that use other UUIDs hand them
  // to deliver themselves.
  LomvumFixture() : LeFixture(std::make_shared<BluetoothProtocol_LomvumE60>(), {kLomvumUuid}) {}
};

// The 15 reading characters (bytes 4 to 18): text from byte 4 on, unit
// ending at byte 18, blanks between.
std::string lomvum_reading(const std::string& text, const std::string& unit = "") {
  // "0001.234" and "m" leave 15 - 8 - 1 = 6 blanks. Text and unit together must not exceed 15
  // characters: the subtraction is unsigned, so it would wrap to a huge count and the string
  // constructor would throw.
  return text + std::string(15 - text.size() - unit.size(), ' ') + unit;
}

// A frame: 00 FF 01, the kind letter, the reading and the end byte 17.
std::vector<uint8_t> lomvum_frame(char kind, const std::string& reading) {
  // The length is 3 + 1 + 15 + 1 = 20 bytes, which puts the end byte at index 19.
  return concat({{0x00, 0xFF, 0x01, uint8_t(kind)}, text_bytes(reading), {0x17}});
}

TEST(BluetoothProtocol_LomvumE60Test, SubscribesAndTakesNoCommand) {
  // Takes a function that makes protocols rather than one object, so the helper starts from a
  // protocol that nothing else has used.
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_LomvumE60>(); }, {kLomvumUuid});
  LomvumFixture fx;
  expect_no_remote_commands(*fx.protocol, fx.backend);
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  const auto lists = BluetoothProtocol_LomvumE60::get_gatt_characteristics();
  EXPECT_EQ(lists.characteristics, (std::vector<GattCharacteristicId>{{kLomvumService, kLomvumUuid}}));
  EXPECT_TRUE(lists.extra_characteristics.empty());
}

// Decimal readings need a point and digits with no blank or letter among them, and are scaled by
// the unit at the end: 1.234 ft is 376.1232 mm, 1.234 m2 is 1234000 mm². Feet and inches instead
// carry their units inside the text, and either number may be missing, but not both: "12ftin" is
// 144 in, "ft3in" is 3 in. The row with 15 characters has no padding at all.
TEST(BluetoothProtocol_LomvumE60Test, ReadingsFollowTheUnitTable) {
  const DimensionFormat m3 = shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 3);
  const DimensionFormat ft3 = shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 3);
  const DimensionFormat in3 = shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, 3);
  const DimensionFormat sqm3 = shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3);
  // Feet and inches have no single unit to name and no decimal count, hence Undefined and -1.
  const DimensionFormat ftin = shown_as(DimensionTemplate::LengthImperialInterleaved, BaseUnit::Undefined, -1);
  struct Case {
    const char* name;
    std::string reading;
    UnitClass unit_class;  // Undefined: no response
    double value;
    DimensionFormat format;
  } cases[] = {
      {"metres", lomvum_reading("0001.234", "m"), UnitClass::Length, 1.234 * 1000, m3},
      {"feet", lomvum_reading("0001.234", "ft"), UnitClass::Length, 1.234 * 2.54 * 12 * 10, ft3},
      {"inches", lomvum_reading("0001.234", "in"), UnitClass::Length, 1.234 * 2.54 * 10, in3},
      {"square metres", lomvum_reading("0001.234", "m2"), UnitClass::Area, 1.234 * 1000 * 1000, sqm3},
      {"the point in byte 4", lomvum_reading(".5", "m"), UnitClass::Length, 0.5 * 1000, m3},
      {"a whole number with its point", lomvum_reading("12.", "m"), UnitClass::Length, 12 * 1000, m3},
      // Kept as the layout states it until frames of a real tool say more:
      // byte 18 decides first, so "mm" reads as metres.
      {"mm reads as metres", lomvum_reading("0001.234", "mm"), UnitClass::Length, 1.234 * 1000, m3},
      {"feet and inches", lomvum_reading("5ft3in"), UnitClass::Length, (5 * 12 + 3) * 25.4, ftin},
      {"no feet", lomvum_reading("ft3in"), UnitClass::Length, 3 * 25.4, ftin},
      {"no inches", lomvum_reading("12ftin"), UnitClass::Length, 12 * 12 * 25.4, ftin},
      {"feet and inches ending at byte 18", lomvum_reading("0000000012ft3in"), UnitClass::Length,
       (12 * 12 + 3) * 25.4, ftin},
      {"an unknown unit", lomvum_reading("0001.234", "cm"), UnitClass::Undefined, 0, {}},
      {"no point", lomvum_reading("0001234", "m"), UnitClass::Undefined, 0, {}},
      {"no unit", lomvum_reading("0001.234"), UnitClass::Undefined, 0, {}},
      // Bytes that are no digits used to count as digits of some value.
      {"a blank before the point", lomvum_reading(" 001.234", "m"), UnitClass::Undefined, 0, {}},
      {"a letter before the point", lomvum_reading("0x01.234", "m"), UnitClass::Undefined, 0, {}},
      {"a blank in the feet", lomvum_reading("5 ft3in"), UnitClass::Undefined, 0, {}},
      {"a blank in the inches", lomvum_reading("5ft 3in"), UnitClass::Undefined, 0, {}},
      {"no digit at all", lomvum_reading(".", "m"), UnitClass::Undefined, 0, {}},
      {"ftin without digits", lomvum_reading("ftin"), UnitClass::Undefined, 0, {}},
  };
  for (const auto& c : cases) {
    LomvumFixture fx;
    fx.backend.notify(kLomvumUuid, lomvum_frame('D', c.reading));
    const auto& got = fx.recorder.responses();
    // UnitClass::Undefined doubles as the mark for a refused reading, so it must not be used for a
    // row that expects a response.
    ASSERT_EQ(got.size(), c.unit_class == UnitClass::Undefined ? 0u : 1u) << c.name << "\n" << fx.recorder.describe();
    if (!got.empty()) expect_value(got[0], {c.unit_class, c.value, c.format}, c.name);
    // A reading that cannot be parsed is dropped silently; it is not turned into a device error.
    EXPECT_TRUE(fx.recorder.device_errors().empty()) << c.name;
  }
}

// Each bad frame differs from the good one in a single respect, so a row shows that this one check
// is made.
TEST(BluetoothProtocol_LomvumE60Test, FramesAreToldByTheirFixedBytesOnAnyCharacteristic) {
  const auto good = lomvum_frame('D', lomvum_reading("0001.234", "m"));
  auto long_frame = good;
  // The extra byte is another 0x17, so the frame still ends correctly and only its length can give
  // it away.
  long_frame.push_back(0x17);
  auto wrong_end = good;
  wrong_end[19] = 0x18;
  auto wrong_start = good;
  wrong_start[1] = 0xFE;
  const struct {
    const char* name;
    std::string uuid;
    std::vector<uint8_t> bytes;
    size_t responses;
    std::vector<int> device_errors;
  } cases[] = {
      {"the service UUID", kLomvumService, good, 1, {}},
      {"a foreign characteristic", "0000fff1-0000-1000-8000-00805f9b34fb", good, 1, {}},
      {"the UUID in upper case", upper(kLomvumUuid), good, 1, {}},
      {"19 bytes", kLomvumUuid, {good.begin(), good.end() - 1}, 0, {}},
      {"21 bytes", kLomvumUuid, long_frame, 0, {}},
      {"18 at the end", kLomvumUuid, wrong_end, 0, {}},
      {"a wrong fixed byte", kLomvumUuid, wrong_start, 0, {}},
      {"empty", kLomvumUuid, {}, 0, {}},
      {"cut off after the kind", kLomvumUuid, {0x00, 0xFF, 0x01, 'D'}, 0, {}},
      {"another kind", kLomvumUuid, lomvum_frame('X', lomvum_reading("0001.234", "m")), 0, {}},
      {"an I frame is the error event only", kLomvumUuid, lomvum_frame('I', lomvum_reading("0001.234", "m")), 0, {0}},
  };
  for (const auto& c : cases) {
    LomvumFixture fx;
    // The same good frame is accepted under the service UUID, a foreign UUID and an upper-case
    // one, so adding a UUID filter to the protocol would break three rows.
    fx.deliver(c.uuid, c.bytes);
    EXPECT_EQ(fx.recorder.responses().size(), c.responses) << c.name;
    EXPECT_EQ(fx.recorder.device_errors(), c.device_errors) << c.name;
  }
}

TEST(BluetoothProtocol_LomvumE60Test, FuzzSeedsAreTheBuildersFrames) {
  expect_fuzz_seed_file("lomvum-frames", fuzz_seed(88, 0, {lomvum_frame('D', lomvum_reading("0001.234", "m2")),
                                                          lomvum_frame('D', lomvum_reading("5ft3in")),
                                                          lomvum_frame('I', lomvum_reading("E01"))}));
}

}  // namespace BluetoothProtocol_LomvumE60Test
