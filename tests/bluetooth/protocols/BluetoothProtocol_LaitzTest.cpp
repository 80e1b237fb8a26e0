/*
 * Fixed-length text frames are sent as notifications to the protocol, and the resulting value,
 * format, flags or error number is checked. The device id given to the constructor decides which
 * characteristic is listened to, so the tests first settle that choice and then use one variant
 * for the decoding. Measurement frames start with "*" and are 18 bytes long; error frames start
 * with "E" and need at least six. Malformed frames must give no response, while an error frame
 * with an unreadable number is still reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Laitz.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_LaitzTest {

using namespace ProtocolTestSupport;

const std::string kGi7Service = "00000020-0000-1000-8000-00805f9b34fb";
const std::string kGi7Uuid = "00000022-0000-1000-8000-00805f9b34fb";
const std::string kLaitzService = "0000ff12-0000-1000-8000-00805f9b34fb";
const std::string kLaitzUuid = "0000ff02-0000-1000-8000-00805f9b34fb";
const BluetoothDeviceID kGi7Pro = BluetoothDeviceID(39);
const BluetoothDeviceID kCompactPro = BluetoothDeviceID(40);
// Expected on lengths and angles in the tables below, whereas areas carry no flag.
const uint32_t kSupplementary = BluetoothResponseCPP::flag_supplementary;

// The fake backend is given the characteristics of both variants whatever the id, so a test can
// also send on the one the protocol must ignore.
struct LaitzFixture : LeFixture<BluetoothProtocol_Laitz> {
  explicit LaitzFixture(BluetoothDeviceID id = kCompactPro)
      : LeFixture(std::make_shared<BluetoothProtocol_Laitz>(id), {kGi7Uuid, kLaitzUuid}) {}
};

// A measurement frame: "*", quantity, a byte not read, unit, a byte not
// read, the sign, the eight magnitude digits and two bytes not read.
std::vector<uint8_t> laitz_frame(const std::string& quantity, const std::string& unit, char sign,
                                 const std::string& magnitude) {
  // The parts add up to 18 bytes: quantity at 1 and 2, unit at 4 and 5, sign at 7, magnitude at 8
  // to 15. A quantity, unit or magnitude of another width shifts the rest and makes the frame
  // invalid.
  return text_bytes("*" + quantity + ";" + unit + ";" + sign + magnitude + "\r\n");
}

// An error frame: "E", the number and filler up to the six bytes the tool sends.
std::vector<uint8_t> laitz_error(const std::string& number) { return text_bytes("E" + number + "\r\n"); }

// One id selects the first characteristic; the others tried here, the unknown id among them, fall
// to the second. Nothing may depend on a model having been recognised.
TEST(BluetoothProtocol_LaitzTest, TheVariantChoosesTheCharacteristic) {
  const struct {
    const char* name;
    BluetoothDeviceID id;
    std::string service, uuid, other;
  } cases[] = {
      {"LaserRange-Master Gi7 Pro", kGi7Pro, kGi7Service, kGi7Uuid, kLaitzUuid},
      {"DistanceMaster Compact Pro", kCompactPro, kLaitzService, kLaitzUuid, kGi7Uuid},
      {"LaserDimensionMaster 165BT", BluetoothDeviceID(42), kLaitzService, kLaitzUuid, kGi7Uuid},
      {"no model", BluetoothDeviceID::Unknown, kLaitzService, kLaitzUuid, kGi7Uuid},
  };
  for (const auto& c : cases) {
    // The helper gets a function and not an object, so that it can make a protocol of its own for
    // this id.
    expect_notifications_in_turn([&] { return std::make_shared<BluetoothProtocol_Laitz>(c.id); }, {c.uuid});
    const auto lists = BluetoothProtocol_Laitz::get_gatt_characteristics(c.id);
    EXPECT_EQ(lists.characteristics, (std::vector<GattCharacteristicId>{{c.service, c.uuid}})) << c.name;
    EXPECT_TRUE(lists.extra_characteristics.empty()) << c.name;
    LaitzFixture fx(c.id);
    EXPECT_EQ(fx.protocol->get_characteristic_uuid(), c.uuid) << c.name;
    EXPECT_TRUE(fx.protocol->provides_dimension_format()) << c.name;
    expect_no_remote_commands(*fx.protocol, fx.backend);
    const auto frame = laitz_frame("65", "00", '+', "00012345");
    // A good frame is sent under the other variant's characteristic, under the right one in upper
    // case, and under the service. All three must be ignored, which shows that the comparison is
    // exact and case counts.
    fx.deliver(c.other, frame);
    fx.deliver(upper(c.uuid), frame);
    fx.deliver(c.service, frame);
    EXPECT_TRUE(fx.recorder.responses().empty()) << c.name;
    // The same bytes under the right name give a response, so the silence above came from the name
    // and not from the frame.
    fx.backend.notify(c.uuid, frame);
    EXPECT_EQ(fx.recorder.responses().size(), 1u) << c.name;
  }
}

TEST(BluetoothProtocol_LaitzTest, MeasurementsFollowTheQuantityAndUnitTables) {
  const DimensionFormat m3 = shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 3);
  const DimensionFormat ft3 = shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 3);
  // The fractional formats have no decimals, hence -1, and take 32 as their smallest fraction,
  // matching the 32nds in the magnitude.
  const DimensionFormat in32 =
      shown_as(DimensionTemplate::LengthImperialFractionalInches, BaseUnit::Undefined, -1, 32);
  const DimensionFormat ftin32 = shown_as(DimensionTemplate::LengthImperialInterleaved, BaseUnit::Undefined, -1, 32);
  const DimensionFormat sqm3 = shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3);
  const DimensionFormat sqft3 = shown_as(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2, 3);
  const DimensionFormat deg1 = shown_as(DimensionTemplate::AngleDecimalAny, BaseUnit::Degrees, 1);
  // Values are in millimetres, square millimetres and degrees. Unit 01 counts thousandths of feet:
  // 12345 is 12.345 * 304.8 = 3762.756. In unit 02 the last two digits are 32nds, so 1208 is 12 in
  // and 8/32, or 311.15. Unit 03 puts feet before that: 120516 is 12 ft 5 in 16/32, or 3797.3. A
  // unit outside the table passes the signed number on unscaled with the default format.
  struct Case {
    const char* name;
    std::string quantity, unit;
    char sign;
    std::string magnitude;
    // The largest area, 99999999 thousandths of a square metre, becomes 99999999000. That is
    // beyond 32 bits, so the scaling has to be done in a wider type.
    ExpectedValue expected;
  } cases[] = {
      {"millimetres shown in metres", "65", "00", '-', "00012345", {UnitClass::Length, -12345, m3, kSupplementary}},
      {"a positive length", "65", "00", '+', "00012345", {UnitClass::Length, 12345, m3, kSupplementary}},
      {"thousandths of feet", "65", "01", '+', "00012345",
       {UnitClass::Length, 12345 / 1000.0 * 2.54 * 12 * 10, ft3, kSupplementary}},
      {"negative feet", "65", "01", '-', "00012345",
       {UnitClass::Length, -12345 / 1000.0 * 2.54 * 12 * 10, ft3, kSupplementary}},
      {"inches and 32nds", "65", "02", '+', "00001208",
       {UnitClass::Length, 12 * 25.4 + 8 * 25.4 * 0.03125, in32, kSupplementary}},
      {"inches and 32nds ignore the sign", "65", "02", '-', "00001208",
       {UnitClass::Length, 12 * 25.4 + 8 * 25.4 * 0.03125, in32, kSupplementary}},
      {"feet, inches and 32nds", "65", "03", '+', "00120516",
       {UnitClass::Length, 12 * 25.4 * 12 + 5 * 25.4 + 16 * 25.4 * 0.03125, ftin32, kSupplementary}},
      {"feet, inches and 32nds ignore the sign", "65", "03", '-', "00120516",
       {UnitClass::Length, 12 * 25.4 * 12 + 5 * 25.4 + 16 * 25.4 * 0.03125, ftin32, kSupplementary}},
      {"another length unit", "65", "07", '-', "00000042", {UnitClass::Length, -42, DimensionFormat(), kSupplementary}},
      {"square metres", "66", "00", '+', "99999999", {UnitClass::Area, 99999999000.0, sqm3, 0}},
      {"square feet", "66", "01", '+', "00001000", {UnitClass::Area, 1000 * 25.4 * 12 * 25.4 * 12 / 1000, sqft3, 0}},
      {"another area unit", "66", "05", '+', "00000042", {UnitClass::Area, 42, DimensionFormat(), 0}},
      {"degrees, unit 10", "69", "10", '+', "00045500", {UnitClass::Angle, 45.5, deg1, kSupplementary}},
      {"degrees, unit 0", "69", "00", '-', "00045500", {UnitClass::Angle, -45.5, deg1, kSupplementary}},
      {"another angle unit", "69", "03", '+', "00000042", {UnitClass::Angle, 42, DimensionFormat(), kSupplementary}},
  };
  for (const auto& c : cases) {
    LaitzFixture fx;
    fx.backend.notify(kLaitzUuid, laitz_frame(c.quantity, c.unit, c.sign, c.magnitude));
    const auto& got = fx.recorder.responses();
    // The description of all recorded responses is printed on a mismatch, and the test stops
    // before it reads the first one.
    ASSERT_EQ(got.size(), 1u) << c.name << "\n" << fx.recorder.describe();
    expect_value(got[0], c.expected, c.name);
  }
}

TEST(BluetoothProtocol_LaitzTest, FramesThatAreNoMeasurementGiveNothing) {
  // Each bad frame below is one change away from this good one, so a refusal can be put down to
  // that change.
  const auto good = laitz_frame("65", "00", '+', "00012345");
  auto long_frame = good;
  // The length has to be exactly 18: one byte more is refused just as one byte less is.
  long_frame.push_back('0');
  auto hash_start = good;
  hash_start[0] = '#';
  // A worked case for the digit check: a colon is 0x3A, so "0001234:" read by plain subtraction
  // would be 12340 + 10 = 12350. The unit "0:" would likewise become 10. Quantity, unit and
  // magnitude therefore all need the check.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"17 bytes", {good.begin(), good.end() - 1}},
      {"19 bytes", long_frame},
      {"another first byte", hash_start},
      {"quantity 67", laitz_frame("67", "00", '+', "00012345")},
      {"five bytes", {good.begin(), good.begin() + 5}},
      {"empty", {}},
      // A byte that is no digit would add its code minus 0x30 and give a
      // plausible wrong value.
      {"a colon in the magnitude", laitz_frame("65", "00", '+', "0001234:")},
      {"a blank in the magnitude", laitz_frame("65", "00", '+', "0001 345")},
      {"a letter in the quantity", laitz_frame("6A", "00", '+', "00012345")},
      {"a colon in the unit", laitz_frame("65", "0:", '+', "00012345")},
      {"a letter in the 32nds", laitz_frame("65", "03", '+', "001205x6")},
  };
  for (const auto& c : cases) {
    LaitzFixture fx;
    // The empty payload takes this way too, so the length must be tested before the first byte is
    // read.
    fx.backend.notify(kLaitzUuid, c.bytes);
    EXPECT_TRUE(fx.recorder.responses().empty()) << c.name << "\n" << fx.recorder.describe();
  }
}

TEST(BluetoothProtocol_LaitzTest, ErrorFramesReportTheToolsNumberExcept202) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    // Number 202 is the one readable error number in this table that gives no response at all. A
    // garbled number is different: it is reported, with code 0.
    bool reported;
    // Leading zeros do not change the base, so "001" is 1. For cases that are not reported this
    // field is never compared.
    int32_t code;
  } cases[] = {
      {"error 204", laitz_error("204"), true, 204},
      {"error 001", laitz_error("001"), true, 1},
      {"error 202 is not passed on", laitz_error("202"), false, 0},
      {"only the first three digits count", text_bytes("E2041234"), true, 204},
      // A garbled number still tells of a failure.
      {"a letter in the number", laitz_error("2x4"), true, 0},
      {"blanks for a number", laitz_error("   "), true, 0},
      {"four bytes are too short", text_bytes("E204"), false, 0},
      {"five bytes are too short", text_bytes("E204\r"), false, 0},
  };
  for (const auto& c : cases) {
    LaitzFixture fx;
    fx.backend.notify(kLaitzUuid, c.bytes);
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name;
    // Without this the checks below would index an empty list for the silent cases.
    if (!c.reported) continue;
    // An error response carries the tool's number beside the generic error id and must have no
    // value that could be taken for a reading.
    EXPECT_FALSE(got[0].has_value) << c.name;
    EXPECT_EQ(got[0].error_id, "error:BluetoothError:generic") << c.name;
    EXPECT_EQ(got[0].device_error_code, c.code) << c.name;
  }
}

TEST(BluetoothProtocol_LaitzTest, FuzzSeedsAreTheBuildersFrames) {
  // One frame for each quantity the decoder knows, with the 32nds form, the largest area and a
  // negative angle among them, and one error frame.
  const std::vector<std::vector<uint8_t>> frames = {laitz_frame("65", "03", '+', "00120516"),
                                                    laitz_frame("66", "00", '+', "99999999"),
                                                    laitz_frame("69", "10", '-', "00045500"), laitz_error("204")};
  // Both files get the same frames; the calls differ in the file name and in the first number.
  expect_fuzz_seed_file("laitz-gi7-frames", fuzz_seed(20, 0, frames));
  expect_fuzz_seed_file("laitz-frames", fuzz_seed(21, 0, frames));
}

}  // namespace BluetoothProtocol_LaitzTest
