/*
 * Drives the Einhell protocol through a fake Bluetooth LE backend and checks what it subscribes
 * to, writes and reports. Texts built by einhell_text go in as notifications on the data
 * characteristic, and the fixture's recorder holds the responses that come out, with lengths in
 * millimetres and areas in square millimetres. A text that can't be read must give no response,
 * while an error text must give a response without a value. The table loops build a new fixture
 * per case, so a response can't carry over from one case into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Einhell_TE_LD_60.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"
#include "library/support/LogCapture.h"

namespace BluetoothProtocol_Einhell_TE_LD_60Test {

using namespace ProtocolTestSupport;

// The three UUIDs differ in the last digit of their first group: 0 for the service, 1 for the
// command, 2 for the data. Keep them in lower case, because the protocol does not accept the data
// UUID in upper case.
const std::string kEinhellCommand = "f0001001-0451-4000-b000-000000000000";
const std::string kEinhellData = "f0001002-0451-4000-b000-000000000000";
const std::string kEinhellService = "f0001000-0451-4000-b000-000000000000";

// Both characteristics are handed to the base, although the protocol is expected to subscribe to
// the data one alone; the command one is there for the trigger to write to.
struct EinhellFixture : LeFixture<BluetoothProtocol_Einhell_TE_LD_60> {
  EinhellFixture()
      : LeFixture(std::make_shared<BluetoothProtocol_Einhell_TE_LD_60>(), {kEinhellCommand, kEinhellData}) {}
};

// A measuring text: the tag, the number field (positions 4 to 9) and the
// unit field (10 and 11), as the tool lays them out.
std::string einhell_text(const std::string& tag, const std::string& number, const std::string& unit) {
  // Widths are not enforced here, so a caller has to pad the number to six characters: 4 + 6 + 2 =
  // 12. The table below uses this freedom to build texts of 11 and 13 characters.
  return tag + number + unit;
}

TEST(BluetoothProtocol_Einhell_TE_LD_60Test, SubscribesToTheDataCharacteristicOnly) {
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_Einhell_TE_LD_60>(); }, {kEinhellData});
  EinhellFixture fx;
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  const auto lists = BluetoothProtocol_Einhell_TE_LD_60::get_gatt_characteristics();
  // The command characteristic belongs in this list even though no notification is expected from
  // it.
  EXPECT_EQ(lists.characteristics, (std::vector<GattCharacteristicId>{{kEinhellService, kEinhellCommand},
                                                                     {kEinhellService, kEinhellData}}));
  EXPECT_TRUE(lists.extra_characteristics.empty());
}

TEST(BluetoothProtocol_Einhell_TE_LD_60Test, TheTriggerWritesMeaToTheCommandCharacteristic) {
  EinhellFixture fx;
  // Counted after the fixture is built, so calls made during set-up don't disturb the comparisons
  // below.
  const size_t before = fx.backend.get_calls().size();
  EXPECT_EQ(supported_commands(*fx.protocol), std::vector<int>{0});
  // A refused command must return false and also leave the backend untouched, which the unchanged
  // call count after the loop proves.
  for (int c = 1; c <= 21; ++c) EXPECT_FALSE(fx.protocol->send_remote_command(BluetoothRemoteCommand(c))) << c;
  EXPECT_EQ(fx.backend.get_calls().size(), before);
  // The write's outcome is not looked at.
  fx.backend.set_completion(FakeBackend_LE::Operation::Write, FakeBackend_LE::Completion::WithError);
  EXPECT_TRUE(fx.protocol->send_remote_command(trigger_measurement));
  ASSERT_EQ(fx.backend.get_calls().size(), before + 1);
  // The hex is the plain ASCII of the text: $ is 24, m is 6d, e is 65 and a is 61, with no
  // terminator or line end after it.
  EXPECT_EQ(fx.backend.get_calls().back(), "write " + kEinhellCommand + " 246d6561");
  EXPECT_EQ(fx.backend.get_written().back(), text_bytes("$mea"));
}

TEST(BluetoothProtocol_Einhell_TE_LD_60Test, MeasuringTextsFollowTheUnitTables) {
  // The format follows from the unit letters and not from the digits received: "  12.5" in inches
  // has one decimal and still expects in3, while " 10.00" in square inches has two and expects
  // sqin1.
  const DimensionFormat m3 = shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, 3);
  const DimensionFormat in3 = shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, 3);
  const DimensionFormat ft3 = shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 3);
  const DimensionFormat sqm3 = shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3);
  const DimensionFormat sqin1 = shown_as(DimensionTemplate::AreaDecimalImperial, BaseUnit::Inch2, 1);
  const DimensionFormat sqft3 = shown_as(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2, 3);
  // Expected values are written as the reading times its factor: 12.5 in is 12.5 * 25.4 = 317.5
  // mm. In "1.2.3 " the second point is passed over and the digits go on, giving 1.23 m or 1230
  // mm, whereas the x in " 1.2x4" stops the number at 1.2 m, so the 4 is lost.
  struct Case {
    const char* name;
    std::string text;
    UnitClass unit_class;  // Undefined: no response
    double value;
    DimensionFormat format;
  } cases[] = {
      {"metres", einhell_text("#len", " 1.234", "me"), UnitClass::Length, 1.234 * 1000, m3},
      {"inches", einhell_text("#len", "  12.5", "in"), UnitClass::Length, 12.5 * 25.4, in3},
      {"feet", einhell_text("#len", " 3.500", "ft"), UnitClass::Length, 3.5 * 304.8, ft3},
      {"a further point is skipped", einhell_text("#len", "1.2.3 ", "me"), UnitClass::Length, 1.23 * 1000, m3},
      {"another character ends the number", einhell_text("#len", " 1.2x4", "me"), UnitClass::Length, 1.2 * 1000, m3},
      {"a real zero", einhell_text("#len", " 0.000", "me"), UnitClass::Length, 0, m3},
      {"square metres", einhell_text("#are", "  2.50", "sm"), UnitClass::Area, 2.5 * 1e6, sqm3},
      {"square inches", einhell_text("#are", " 10.00", "si"), UnitClass::Area, 10 * 645.16, sqin1},
      {"square feet", einhell_text("#are", " 1.000", "sf"), UnitClass::Area, 92903.04, sqft3},
      {"an unknown length unit", einhell_text("#len", " 1.234", "cm"), UnitClass::Undefined, 0, {}},
      {"a length unit in an area", einhell_text("#are", " 1.234", "me"), UnitClass::Undefined, 0, {}},
      {"no s at 10", einhell_text("#are", " 10.00", " i"), UnitClass::Undefined, 0, {}},
      {"an unknown area letter", einhell_text("#are", " 1.000", "sx"), UnitClass::Undefined, 0, {}},
      {"13 characters", einhell_text("#len", "  1.234", "me"), UnitClass::Undefined, 0, {}},
      {"11 characters", einhell_text("#len", "1.234", "me"), UnitClass::Undefined, 0, {}},
      {"the #bul texts", einhell_text("#bul", " 1.234", "me"), UnitClass::Undefined, 0, {}},
      {"an unknown tag", einhell_text("#xyz", " 1.234", "me"), UnitClass::Undefined, 0, {}},
      {"three characters", "#le", UnitClass::Undefined, 0, {}},
      {"empty", "", UnitClass::Undefined, 0, {}},
      {"the tag alone", "#len", UnitClass::Undefined, 0, {}},
  };
  for (const auto& c : cases) {
    EinhellFixture fx;
    fx.backend.notify(kEinhellData, text_bytes(c.text));
    const auto& got = fx.recorder.responses();
    // This has to be an ASSERT, since got[0] is read next. A zero reading still counts as one
    // response, which sets it apart from a text that is refused.
    ASSERT_EQ(got.size(), c.unit_class == UnitClass::Undefined ? 0u : 1u) << c.name << "\n" << fx.recorder.describe();
    if (!got.empty()) expect_value(got[0], {c.unit_class, c.value, c.format}, c.name);
  }
}

// The tool's rule reads a blank number field as 0, a reading it never took;
// such a text now gives nothing and is logged as unreadable.
TEST(BluetoothProtocol_Einhell_TE_LD_60Test, ANumberFieldWithoutDigitsIsNoReading) {
  // The four fields fail in different ways: blanks in a length, blanks in an area, points without
  // digits, and letters. Tag, unit and total length are valid in all of them, so the number field
  // alone causes the refusal.
  for (const std::string& text : {einhell_text("#len", "      ", "me"), einhell_text("#are", "      ", "sm"),
                                  einhell_text("#len", "  ..  ", "ft"), einhell_text("#len", "abcdef", "me")}) {
    // Declared before the fixture, so it is already capturing when the protocol is created and
    // outlives it.
    LogCapture log;
    EinhellFixture fx;
    fx.backend.notify(kEinhellData, text_bytes(text));
    EXPECT_TRUE(fx.recorder.responses().empty()) << text << "\n" << fx.recorder.describe();
    const auto lines = log.lines();
    // The message must open its log line and the same line must hold the raw text; other lines may
    // be logged beside it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find("BluetoothProtocol_Einhell_TE_LD_60 unreadable measurement text") == 0 &&
             l.find(text) != std::string::npos;
    })) << text;
  }
}

TEST(BluetoothProtocol_Einhell_TE_LD_60Test, ErrorTextsCarryTheToolsNumber) {
  // Error texts are free of the 12-character rule. The number starts right after the tag and ends
  // at the first character that is no digit, so "#err12x" gives 12 and "#errx12" gives 0, as does
  // a tag with nothing behind it. A number too large for int32_t stops at 2147483647 and does not
  // wrap.
  const struct {
    std::string text;
    int32_t code;
  } cases[] = {
      {"#err", 0}, {"#err217", 217}, {"#err217 of any length", 217}, {"#err12x", 12}, {"#errx12", 0},
      {"#err99999999999999", 2147483647},
  };
  for (const auto& c : cases) {
    EinhellFixture fx;
    fx.backend.notify(kEinhellData, text_bytes(c.text));
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), 1u) << c.text;
    // The code 0 is a legitimate error number here, so the missing value and the error id are what
    // mark the response as an error.
    EXPECT_FALSE(got[0].has_value) << c.text;
    EXPECT_EQ(got[0].error_id, "error:BluetoothError:generic") << c.text;
    EXPECT_EQ(got[0].device_error_code, c.code) << c.text;
  }
}

TEST(BluetoothProtocol_Einhell_TE_LD_60Test, OnlyTheDataCharacteristicIsRead) {
  const std::string text = einhell_text("#len", " 1.234", "me");
  // The upper-case spelling names the same UUID but must not match, which pins the comparison as
  // case-sensitive. A measuring text and an error text are both sent, so neither kind gets past
  // the check.
  for (const std::string& uuid : {kEinhellCommand, kEinhellService, upper(kEinhellData)}) {
    EinhellFixture fx;
    fx.deliver(uuid, text_bytes(text));
    fx.deliver(uuid, text_bytes("#err217"));
    EXPECT_TRUE(fx.recorder.responses().empty()) << uuid;
  }
}

TEST(BluetoothProtocol_Einhell_TE_LD_60Test, FuzzSeedsAreTheBuildersTexts) {
  // Building the seeds with einhell_text ties them to the layout used in the tests above. They
  // cover a length, an area, a blank number field and an error text.
  expect_fuzz_seed_file("einhell-texts",
                        fuzz_seed(18, 1, {text_bytes(einhell_text("#len", " 1.234", "me")),
                                         text_bytes(einhell_text("#are", "  2.50", "sm")),
                                         text_bytes(einhell_text("#len", "      ", "me")), text_bytes("#err217")}));
}

}  // namespace BluetoothProtocol_Einhell_TE_LD_60Test
