/*
 * Sends six-byte text readings to the angle finder protocol through a fake Bluetooth LE backend
 * and checks the angles it reports in degrees. angle_reading builds the bytes, the fixture
 * delivers them and its recorder shows either one angle or nothing. A reading is accepted only
 * with the exact characteristic, the exact length and five true digits, while the sign byte may be
 * anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_General_DigitalAngleFinder.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"

namespace BluetoothProtocol_General_DigitalAngleFinderTest {

using namespace ProtocolTestSupport;

// The service and the characteristic differ in their very last digit, 7 against 8, so they are
// easy to swap.
const std::string kAngleUuid = "0783b03e-8535-b5a0-7140-a304d2495cb8";
const std::string kAngleService = "0783b03e-8535-b5a0-7140-a304d2495cb7";

struct AngleFixture : LeFixture<BluetoothProtocol_General_DigitalAngleFinder> {
  AngleFixture() : LeFixture(std::make_shared<BluetoothProtocol_General_DigitalAngleFinder>(), {kAngleUuid}) {}
};

// The reading: a sign byte and five digit characters (hundreds of degrees
// down to hundredths).
std::vector<uint8_t> angle_reading(char sign, const std::string& digits) { return text_bytes(sign + digits); }

TEST(BluetoothProtocol_General_DigitalAngleFinderTest, SubscribesAndTakesNoCommand) {
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_General_DigitalAngleFinder>(); },
                               {kAngleUuid});
  AngleFixture fx;
  expect_no_remote_commands(*fx.protocol, fx.backend);
  // Goes with the empty DimensionFormat expected in the readings below: the protocol supplies no
  // display format of its own.
  EXPECT_FALSE(fx.protocol->provides_dimension_format());
  const auto lists = BluetoothProtocol_General_DigitalAngleFinder::get_gatt_characteristics();
  EXPECT_EQ(lists.characteristics, (std::vector<GattCharacteristicId>{{kAngleService, kAngleUuid}}));
  EXPECT_TRUE(lists.extra_characteristics.empty());
}

TEST(BluetoothProtocol_General_DigitalAngleFinderTest, ReadingsAreSignedHundredthsOfADegree) {
  // The five digits form one number that is divided by 100: "04512" is 4512, or 45.12 degrees.
  // Just '-' makes it negative. Colon and slash are the ASCII neighbours of 9 and 0, so they test
  // the edges of the digit check: unchecked, "0451:" would count the colon as 10 and give 45.20, a
  // believable but false angle.
  struct Case {
    const char* name;
    char sign;
    std::string digits;
    bool reported;
    double degrees;
  } cases[] = {
      {"minus", '-', "00125", true, -1.25},
      {"plus", '+', "04512", true, 45.12},
      {"a blank is positive", ' ', "04512", true, 45.12},
      {"any other sign byte is positive", 'x', "04512", true, 45.12},
      {"zero", '0', "00000", true, 0},
      {"hundreds", '+', "36000", true, 360},
      // A character that is no digit would add its code minus 0x30.
      {"a colon in the hundredths", '+', "0451:", false, 0},
      {"a letter in the hundreds", '+', "A4512", false, 0},
      {"a blank among the digits", '-', "04 12", false, 0},
      {"a slash in the units", '+', "0/512", false, 0},
  };
  for (const auto& c : cases) {
    AngleFixture fx;
    fx.backend.notify(kAngleUuid, angle_reading(c.sign, c.digits));
    const auto& got = fx.recorder.responses();
    // Asserted before got[0] is read. A refused reading must leave no response at all, not an
    // angle of zero.
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (c.reported) expect_value(got[0], {UnitClass::Angle, c.degrees, DimensionFormat()}, c.name);
  }
}

TEST(BluetoothProtocol_General_DigitalAngleFinderTest, OtherLengthsAndCharacteristicsGiveNothing) {
  // The bytes are a valid reading, so in the UUID cases the characteristic alone can be the cause
  // of the silence. The longer variant adds a further digit, which leaves its length as the one
  // thing wrong.
  const auto good = angle_reading('+', "04512");
  auto long_reading = good;
  long_reading.push_back('0');
  const struct {
    const char* name;
    std::string uuid;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", kAngleUuid, {}},
      {"five bytes", kAngleUuid, {good.begin(), good.end() - 1}},
      {"seven bytes", kAngleUuid, long_reading},
      {"the service UUID", kAngleService, good},
      {"the UUID in upper case", upper(kAngleUuid), good},
      {"a foreign characteristic", "0000fff1-0000-1000-8000-00805f9b34fb", good},
  };
  // The service UUID and the upper-case spelling must both miss, so the match is on the
  // characteristic's exact text.
  for (const auto& c : cases) {
    AngleFixture fx;
    fx.deliver(c.uuid, c.bytes);
    EXPECT_TRUE(fx.recorder.responses().empty()) << c.name;
  }
}

TEST(BluetoothProtocol_General_DigitalAngleFinderTest, FuzzSeedsAreTheBuildersReadings) {
  // One negative and one positive reading, both taken from the table above and built by the same
  // function, so the seeds follow any change to the layout.
  expect_fuzz_seed_file("angle-finder-readings",
                        fuzz_seed(79, 0, {angle_reading('-', "00125"), angle_reading('+', "04512")}));
}

}  // namespace BluetoothProtocol_General_DigitalAngleFinderTest
