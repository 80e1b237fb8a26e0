/*
 * Sends text lines to the Magpie VH80 protocol as notifications and checks the lengths and errors
 * it reports. Bytes are gathered in a line buffer across notifications until CR LF, and only then
 * is the line read, either as a value with a unit code or as an ERR message. Lines that are
 * neither are dropped without a response. The buffer is bounded, and a line that outgrows it is
 * discarded up to its end. Since the buffer outlives a notification, each case starts with a new
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Magpie_VH80.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"

namespace BluetoothProtocol_Magpie_VH80Test {

using namespace ProtocolTestSupport;
using Magpie = BluetoothProtocol_Magpie_VH80;

// Readings are accepted from this characteristic alone. The one below it is listed for the device
// but not subscribed to.
const std::string kMagpieTx = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
const std::string kMagpieRx = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";
const std::string kMagpieService = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";
// parse_decimal keeps single-precision steps in its fractions.
constexpr double kParsed = 1e-6;

struct MagpieFixture : LeFixture<Magpie> {
  MagpieFixture() : LeFixture(std::make_shared<Magpie>(), {kMagpieTx, kMagpieRx}) {}
  // Sends one notification, which need not be a whole line; calling it twice splits a line.
  void send(const std::string& text) { backend.notify(kMagpieTx, text_bytes(text)); }
};

// A value line: the number after "A1=", then the unit code; CR LF at the end.
std::string magpie_line(const std::string& number, const std::string& code) {
  // magpie_line("1.234", "0") gives "A1=1.234,Unit=0" and CR LF, 17 bytes in all.
  return "A1=" + number + ",Unit=" + code + "\r\n";
}

// The prefix is a power of ten on the metre: 0 for metres, -2 for centimetres, -3 for millimetres.
DimensionFormat metric(int8_t prefix, int decimals) { return shown_in_metric(prefix, decimals); }

TEST(BluetoothProtocol_Magpie_VH80Test, SubscribesToTransmitListsBothAndTakesNoCommand) {
  expect_notifications_in_turn([] { return std::make_shared<Magpie>(); }, {kMagpieTx});
  MagpieFixture fx;
  expect_no_remote_commands(*fx.protocol, fx.backend);
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  EXPECT_EQ(Magpie::get_gatt_characteristics().characteristics,
            (std::vector<GattCharacteristicId>{{kMagpieService, kMagpieTx}, {kMagpieService, kMagpieRx}}));
}

// The number runs from the = to the first comma, and the code follows Unit=, which may come
// several fields later. So "A1=1,5,Unit=0" reads as 1 m, not 1.5 m. Codes 3 and 5 both send inches
// and differ only in format: 12.5 is 317.5 mm for either, while code 4 sends feet, so 2.5 is 762
// mm.
TEST(BluetoothProtocol_Magpie_VH80Test, ValueLinesByUnitCode) {
  const struct {
    const char* name;
    std::string line;
    bool reported;
    double mm;
    DimensionFormat format;
  } cases[] = {
      {"metres", magpie_line("1.234", "0"), true, 1234, metric(0, 3)},
      {"centimetres", magpie_line("1.234", "1"), true, 12.34, metric(-2, 1)},
      {"millimetres", magpie_line("1.234", "2"), true, 1.234, metric(-3, 0)},
      {"fractional inches", magpie_line("12.5", "3"), true, 317.5,
       shown_as(DimensionTemplate::LengthImperialFractionalInches, BaseUnit::Inch, -1, 64)},
      {"feet", magpie_line("2", "4"), true, 609.6, shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 3)},
      {"feet and inches", magpie_line("12.5", "5"), true, 317.5,
       shown_as(DimensionTemplate::LengthImperialInterleaved, BaseUnit::Undefined, -1, 64)},
      {"yards", magpie_line("1", "6"), true, 914.4, shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Yard, 3)},
      {"a comma as decimal point is the field's end", "A1=1,5,Unit=0\r\n", true, 1000, metric(0, 3)},
      {"more fields between number and unit", "A1=2.5,x,Unit=4\r\n", true, 762,
       shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Foot, 3)},
      // An unknown unit code is no reading: a 0 mm would be written into
      // the active element as if measured.
      {"an unknown unit code", magpie_line("1.234", "9"), false, 0, {}},
      {"a letter as unit code", magpie_line("1.234", "x"), false, 0, {}},
      {"no unit code after Unit=", "A1=1.234,Unit=\r\n", false, 0, {}},
      {"no comma after the =", "A1=1.234 Unit=0\r\n", false, 0, {}},
      {"no Unit=", "A1=1.234,U=0\r\n", false, 0, {}},
      {"no =", "A1,Unit0\r\n", false, 0, {}},
      {"a line beginning with B", "B1=1.234,Unit=0\r\n", false, 0, {}},
      {"an empty line", "\r\n", false, 0, {}},
  };
  for (const auto& c : cases) {
    MagpieFixture fx;
    fx.send(c.line);
    const auto& got = fx.recorder.responses();
    // Must stop on a wrong count, because the next line indexes the first response.
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    // The tolerance is needed for fractions such as 1.234, which the parser does not keep to full
    // double precision.
    if (c.reported) expect_value(got[0], {UnitClass::Length, c.mm, c.format, 0, kParsed}, c.name);
  }
}

// Exactly three characters after ERR are read as the code, and the line is ignored if there are
// fewer. They may hold blanks and a sign: " -7" is -7. Leading zeros do not make the number octal,
// so 045 is 45. ERR also wins over a value in the same line, which then gives the error alone.
TEST(BluetoothProtocol_Magpie_VH80Test, ErrorLines) {
  const struct {
    const char* name;
    std::string line;
    bool reported;
    int32_t code;
  } cases[] = {
      {"ERR123", "ERR123\r\n", true, 123},
      {"ERR anywhere, even in an A line", "A1=2,Unit=0 ERR045\r\n", true, 45},
      {"blanks and a sign", "ERR -7\r\n", true, -7},
      {"more characters after the three", "ERR12345\r\n", true, 123},
      // Three characters without a digit: still the tool's failure, no number.
      {"no number", "ERRabc\r\n", true, 0},
      {"a sign alone", "ERR + x\r\n", true, 0},
      {"ERR12 is too short", "ERR12\r\n", false, 0},
      {"ERR alone", "ERR\r\n", false, 0},
  };
  for (const auto& c : cases) {
    MagpieFixture fx;
    fx.send(c.line);
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    // For a line that is not reported there is no first response to look at.
    if (!c.reported) continue;
    EXPECT_EQ(got[0].error_id, "error:BluetoothError:generic") << c.name;
    EXPECT_EQ(got[0].device_error_code, c.code) << c.name;
    EXPECT_FALSE(got[0].has_value) << c.name;
    EXPECT_EQ(got[0].flags, 0u) << c.name;
  }
}

TEST(BluetoothProtocol_Magpie_VH80Test, LinesAreGatheredAcrossNotifications) {
  const std::string text = magpie_line("1.234", "0") + "ERR123\r\n" + magpie_line("2", "4");
  // Unlike a cut strictly inside the text, 0 and text.size() make one of the two notifications
  // empty, which must do no harm. The 38 bytes give 39 cuts, including those between CR and LF.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    MagpieFixture fx;
    fx.send(text.substr(0, cut));
    fx.send(text.substr(cut));
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), 3u) << cut;
    expect_value(got[0], {UnitClass::Length, 1234, metric(0, 3), 0, kParsed}, "first");
    EXPECT_EQ(got[1].device_error_code, 123);
    EXPECT_TRUE(got[2].has_value);
  }
  const struct {
    const char* name;
    std::string text;
    // After a CR, anything but LF discards the gathered line and that character too. If the X were
    // kept, the next line would begin with X instead of A and the first row would report nothing.
    size_t reported;
  } cases[] = {
      {"CR then X drops the line and the X", "A1=1,Unit=0\rX" + magpie_line("2", "0"), 1},
      {"CR then X at the end of a notification's line", "A1=1,Unit=0\rX", 0},
      {"LF alone ends no line: the two run together", "A1=1,Unit=0\n" + magpie_line("2", "0"), 1},
  };
  for (const auto& c : cases) {
    MagpieFixture fx;
    fx.send(c.text);
    EXPECT_EQ(fx.recorder.responses().size(), c.reported) << c.name << "\n" << fx.recorder.describe();
  }
}

// Without a bound, a tool that never ends its line grows the buffer without
// end. At the cap the line is dropped up to its end and the next is read.
TEST(BluetoothProtocol_Magpie_VH80Test, AnOverlongLineIsDroppedUpToItsEnd) {
  // The first size stays under the cap even with the next line's 11 characters added, so it is an
  // ordinary line that merely begins with 7. The other two reach the cap and pass it.
  for (size_t junk : {Magpie::max_line_size - 20, Magpie::max_line_size, 3 * Magpie::max_line_size + 7}) {
    MagpieFixture fx;
    fx.send(std::string(junk, '7'));
    EXPECT_LE(fx.protocol->get_line_buffer().size(), Magpie::max_line_size) << junk;
    // This line only serves to end the junk: it is swallowed with it, and its 9 must not be
    // reported. The line after it is the first one read.
    fx.send(magpie_line("9", "0"));
    fx.send(magpie_line("1.234", "0"));
    ASSERT_EQ(fx.recorder.responses().size(), 1u) << junk << "\n" << fx.recorder.describe();
    expect_value(fx.recorder.responses()[0], {UnitClass::Length, 1234, metric(0, 3), 0, kParsed}, "after");
  }
  // A line of exactly the cap is still read.
  MagpieFixture fx;
  const std::string head = "A1=5,Unit=0";
  // Blanks after the unit code do not spoil it, so they can fill the line to exactly max_line_size
  // before CR LF.
  fx.send(head + std::string(Magpie::max_line_size - head.size(), ' ') + "\r\n");
  EXPECT_EQ(fx.recorder.responses().size(), 1u);
}

TEST(BluetoothProtocol_Magpie_VH80Test, OtherCharacteristicsAreIgnored) {
  // The UUID is compared as spelled: even the right one in upper case is ignored. Neither may such
  // bytes enter the line buffer, where they would corrupt a line being gathered.
  for (const std::string& uuid : {kMagpieRx, kMagpieService, upper(kMagpieTx)}) {
    MagpieFixture fx;
    fx.deliver(uuid, text_bytes(magpie_line("1", "0")));
    EXPECT_TRUE(fx.recorder.responses().empty()) << uuid;
    EXPECT_TRUE(fx.protocol->get_line_buffer().empty()) << uuid;
  }
}

TEST(BluetoothProtocol_Magpie_VH80Test, FuzzSeedsAreTheBuildersLines) {
  const std::string text = magpie_line("1.234", "0") + "ERR123\r\n" + magpie_line("12.5", "5");
  // The cut at 9 falls right after the first comma, "A1=1.234,", so the seed also exercises a line
  // that spans two notifications.
  expect_fuzz_seed_file("magpie-lines",
                        fuzz_seed(78, 0, {text_bytes(text.substr(0, 9)), text_bytes(text.substr(9))}));
}

}  // namespace BluetoothProtocol_Magpie_VH80Test
