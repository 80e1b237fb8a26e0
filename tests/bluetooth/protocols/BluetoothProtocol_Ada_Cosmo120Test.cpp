/*
 * Checks how text records from a distance meter turn into length and angle responses. A record is
 * one letter plus text: D carries a distance, A an inclination. The tests push a record through a
 * fake Bluetooth LE back end into a fresh protocol object and compare what its listeners received
 * with expected values, formats and flags. Lengths are expected in millimetres and angles in
 * degrees, whatever unit the text names; the unit itself and the number of decimals travel in the
 * format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Ada_Cosmo120.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_Ada_Cosmo120Test {

using namespace ProtocolTestSupport;

const std::string kAdaUuid = "0000cbb1-0000-1000-8000-00805f9b34fb";
const std::string kAdaService = "0000cbbb-0000-1000-8000-00805f9b34fb";
const uint32_t kSupplementary = BluetoothResponseCPP::flag_supplementary;

// Each fixture owns a new protocol and offers it a single characteristic, so nothing carries over
// from one fixture to the next.
struct AdaFixture : LeFixture<BluetoothProtocol_Ada_Cosmo120> {
  AdaFixture() : LeFixture(std::make_shared<BluetoothProtocol_Ada_Cosmo120>(), {kAdaUuid}) {}
};

// A record: its letter and the text after it.
std::vector<uint8_t> ada_record(char letter, const std::string& rest) { return text_bytes(letter + rest); }

// The decimals of a metre or foot format are those written in the text: 1.234m goes with
// metres(3), 4.50ft with feet(2) and 7m with metres(0).
DimensionFormat metres(int decimals) { return shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, decimals); }
DimensionFormat feet(int decimals) { return shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, decimals); }
DimensionFormat inches(int decimals) { return shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, decimals); }
DimensionFormat interleaved() { return shown_as(DimensionTemplate::LengthImperialInterleaved, BaseUnit::Undefined, -1); }

TEST(BluetoothProtocol_Ada_Cosmo120Test, SubscribesToItsOneCharacteristicAndTakesNoCommand) {
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_Ada_Cosmo120>(); }, {kAdaUuid});
  AdaFixture fx;
  expect_no_remote_commands(*fx.protocol, fx.backend);
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  const auto lists = BluetoothProtocol_Ada_Cosmo120::get_gatt_characteristics();
  // ASSERT ends the test if the size is wrong, which keeps the index below in range.
  ASSERT_EQ(lists.characteristics.size(), 1u);
  EXPECT_EQ(lists.characteristics[0], (GattCharacteristicId{kAdaService, kAdaUuid}));
  EXPECT_TRUE(lists.extra_characteristics.empty());
}

// The text is searched for unit signs in a fixed order, ftin before ft before m, and the number
// must stand directly before the sign that was picked. A failed read is not retried with a later
// sign: 3m ft picks ft, finds no number in front of it and gives nothing, while 2ft 3m gives 2 *
// 304.8 = 609.6.
TEST(BluetoothProtocol_Ada_Cosmo120Test, DistancesTakeTheFirstUnitSignInTheTablesOrder) {
  struct Case {
    const char* name;
    std::string rest;  // after "D"
    // False means no response at all, which differs from a response of zero: 0m is reported.
    bool reported;
    // Written as the sum behind the value, for example 5'6ftin as 5 * 304.8 + 6 * 25.4 = 1676.4.
    double mm;
    DimensionFormat format;
  } cases[] = {
      {"metres with three decimals", "1.234m", true, 1.234 * 1000, metres(3)},
      {"feet with two decimals", "4.50ft", true, 4.50 * 25.4 * 12, feet(2)},
      {"ftin before ft: the pair reader", "5'6ftin", true, 5 * 304.8 + 6 * 25.4, interleaved()},
      {"ftin with a point between the counts", "5.6ftin", true, 5 * 304.8 + 6 * 25.4, interleaved()},
      {"ftin with feet only", "12ftin", true, 12 * 304.8, interleaved()},
      {"the first m follows the number", "1.2mm", true, 1.2 * 1000, metres(1)},
      {"metres without a fraction", "7m", true, 7 * 1000, metres(0)},
      {"a fraction without whole metres", ".5m", true, 0.5 * 1000, metres(1)},
      {"a real zero", "0m", true, 0, metres(0)},
      // Kept as documented, until frames of a real tool say otherwise: the
      // inch case multiplies by 10 and the quote case divides by 10.
      {"inches times ten", "12in", true, 12 * 10 * 25.4, inches(0)},
      {"inches with a fraction, still times ten", "1.5in", true, 1.5 * 10 * 25.4, inches(0)},
      {"feet and inch marks", "5'6\"", true, (5 * 100 + 6) / 10.0 * 25.4, inches(1)},
      {"ft wins over a later m", "2ft 3m", true, 2 * 304.8, feet(0)},
      {"ft in the text but m follows the number", "3m ft", false, 0, {}},
      {"a blank before the unit", "1.5 m", false, 0, {}},
      {"m of an unknown unit", "12cm", false, 0, {}},
      {"in not after the number", "12 in", false, 0, {}},
      {"a number without digits before m", "m", false, 0, {}},
      {"a point alone before m", ".m", false, 0, {}},
      {"no digit before ft", "ft", false, 0, {}},
      {"no digit before in", "in", false, 0, {}},
      {"no feet count before ftin", "'6ftin", false, 0, {}},
      {"no count with the marks", "'\"", false, 0, {}},
  };
  for (const auto& c : cases) {
    // A new fixture per row keeps the recorder's count to this one record.
    AdaFixture fx;
    fx.backend.notify(kAdaUuid, ada_record('D', c.rest));
    const auto& got = fx.recorder.responses();
    // Guards got[0] below. The recorder's text is added to the message to show what arrived
    // instead.
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (c.reported) expect_value(got[0], {UnitClass::Length, c.mm, c.format, kSupplementary}, c.name);
  }
}

// Text without a unit sign is treated differently from a sign without a number: 12 gives one
// response with an undefined value, while m gives none. Empty text after D counts as having no
// sign.
TEST(BluetoothProtocol_Ada_Cosmo120Test, ADistanceWithoutAnyUnitSignIsAnUndefinedValue) {
  for (const std::string rest : {"12", "", "1.5"}) {
    AdaFixture fx;
    std::vector<BluetoothResponseCPP> raw;
    // Subscribes directly, because the checks below need the raw response with its value object
    // and error.
    auto handle = fx.protocol->response_listeners().subscribe([&](BluetoothResponseCPP r) { raw.push_back(r); });
    fx.backend.notify(kAdaUuid, ada_record('D', rest));
    ASSERT_EQ(raw.size(), 1u) << rest;
    // Must hold before the lines below dereference the value.
    ASSERT_TRUE(raw[0].value) << rest;
    EXPECT_FALSE(raw[0].error) << rest;
    EXPECT_TRUE(raw[0].value->value().undefined) << rest;
    EXPECT_EQ(raw[0].value->get_unit_class(), UnitClass::Undefined) << rest;
    EXPECT_EQ(raw[0].flags, kSupplementary) << rest;
  }
}

// A percent sign makes the number a slope, which the arc tangent turns into degrees: 5% gives
// atan(0.05) * 180 / pi, about 2.86. Without the sign the number is taken as degrees. A minus sign
// or a missing digit gives no response, while 0 is reported.
TEST(BluetoothProtocol_Ada_Cosmo120Test, InclinationsInDegreesOrSlopePercent) {
  // Sets the angle unit alone, so the response still names slope percent although its value is in
  // degrees.
  DimensionFormat slope;
  slope.AngleUnit = Unit(BaseUnit::SlopePercent);
  struct Case {
    const char* name;
    std::string rest;  // after "A"
    bool reported;
    double degrees;
    DimensionFormat format;
  } cases[] = {
      {"degrees", "12.5", true, 12.5, DimensionFormat()},
      {"slope percent", "5%", true, std::atan(5 / 100.0) * 180 / M_PI, slope},
      {"slope with a fraction", "12.5%", true, std::atan(12.5 / 100.0) * 180 / M_PI, slope},
      {"zero degrees", "0", true, 0, DimensionFormat()},
      {"negative", "-3.0", false, 0, {}},
      {"negative slope", "-5%", false, 0, {}},
      {"cut off after the letter", "", false, 0, {}},
      {"percent without digits", "%", false, 0, {}},
      {"a point without digits", ".", false, 0, {}},
  };
  for (const auto& c : cases) {
    AdaFixture fx;
    fx.backend.notify(kAdaUuid, ada_record('A', c.rest));
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (c.reported) expect_value(got[0], {UnitClass::Angle, c.degrees, c.format, kSupplementary}, c.name);
  }
}

// Letter and characteristic UUID must match exactly, case included. The rows with a wrong UUID
// carry a valid record, so their silence can come from the UUID alone. The service UUID differs
// from the right one in a single digit, cbbb against cbb1.
TEST(BluetoothProtocol_Ada_Cosmo120Test, OtherRecordsAndOtherCharacteristicsGiveNothing) {
  const struct {
    const char* name;
    std::string uuid;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", kAdaUuid, {}},
      {"another letter", kAdaUuid, text_bytes("X1.234m")},
      {"a lower-case letter", kAdaUuid, text_bytes("d1.234m")},
      {"the service UUID", kAdaService, text_bytes("D1.234m")},
      {"the UUID in upper case", upper(kAdaUuid), text_bytes("D1.234m")},
      {"a foreign characteristic", "0000fff1-0000-1000-8000-00805f9b34fb", text_bytes("D1.234m")},
  };
  for (const auto& c : cases) {
    AdaFixture fx;
    fx.deliver(c.uuid, c.bytes);
    EXPECT_TRUE(fx.recorder.responses().empty()) << c.name;
  }
}

TEST(BluetoothProtocol_Ada_Cosmo120Test, FuzzSeedsAreTheBuildersRecords) {
  // Uses ada_record like the tests above, so a change to the record form reaches the seed
  // comparison too. The records cover metres, a feet and inch pair, a slope and a distance without
  // a unit sign.
  expect_fuzz_seed_file("ada-records", fuzz_seed(82, 0, {ada_record('D', "1.234m"), ada_record('D', "5'6ftin"),
                                                        ada_record('A', "5%"), ada_record('D', "12")}));
}

}  // namespace BluetoothProtocol_Ada_Cosmo120Test
