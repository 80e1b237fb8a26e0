/*
 * Feeds 20-character text frames to the Renpho protocol and checks when it reports a length and in
 * which unit. A frame reports only if its state letter is S and the letter kept from the frame
 * before is P, so the protocol carries state from one frame to the next. A new protocol starts at
 * P, which is why the first S reports. Tests therefore use a new fixture where they need that
 * start and keep one where the remembered letter is the point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Renpho.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Unit.h"
#include "support/CrashLogRecorder.h"

namespace BluetoothProtocol_RenphoTest {

using namespace ProtocolTestSupport;

const std::string kRenphoUuid = "0783b03e-8535-b5a0-7140-a304d2495cb8";
const std::string kRenphoService = "0783b03e-8535-b5a0-7140-a304d2495cb7";

// Starts with the state P, ready to report; frame() sends one whole frame as one notification.
struct RenphoFixture : LeFixture<BluetoothProtocol_Renpho> {
  RenphoFixture() : LeFixture(std::make_shared<BluetoothProtocol_Renpho>(), {kRenphoUuid}) {}
  void frame(const std::string& f) { backend.notify(kRenphoUuid, text_bytes(f)); }
};

// The 20-character frame: "*", the four length digits, ";" at 6, the state
// letter at 17, the unit mode at 18 and a line feed.
std::string renpho_frame(const std::string& digits, char state, char unit = 'M') {
  // The digits take index 1 to 4, filler the places 5 and 7 to 16. The length is 20 only if digits
  // holds four characters; with more or fewer, the later fields would shift.
  std::string f = "*" + digits + "0;0123456789" + state + unit + "\n";
  return f;
}

// Affects the display only: the value stays in millimetres, so 1234 is to be shown as 123.4 cm.
DimensionFormat centimetres1() { return shown_in_metric(MetricPrefix::Centi, 1); }

TEST(BluetoothProtocol_RenphoTest, SubscribesAndTakesNoCommand) {
  // Guards the builder first, since a frame of another length would be ignored and make the tests
  // below fail for the wrong reason.
  ASSERT_EQ(renpho_frame("1234", 'S').size(), 20u);
  expect_notifications_in_turn([] { return std::make_shared<BluetoothProtocol_Renpho>(); }, {kRenphoUuid});
  RenphoFixture fx;
  expect_no_remote_commands(*fx.protocol, fx.backend);
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
  EXPECT_EQ(BluetoothProtocol_Renpho::get_gatt_characteristics().characteristics,
            (std::vector<GattCharacteristicId>{{kRenphoService, kRenphoUuid}}));
}

TEST(BluetoothProtocol_RenphoTest, ALengthIsReportedOnTheChangeFromPToS) {
  const struct {
    const char* name;
    // One letter for each frame, sent in order to the same protocol. In "PSSPS" the second and
    // fifth frames follow a P and report, giving ".x..x"; in "SMS" the M replaces the remembered
    // letter, so the last S stays silent.
    std::string states;
    std::string reported_at;  // 'x' where a frame reports
  } cases[] = {
      {"S again reports nothing", "SS", "x."},
      {"P S S P S", "PSSPS", ".x..x"},
      {"the first S after construction reports", "SSPS", "x..x"},
      {"another letter disarms until a P", "SMS", "x.."},
      {"M then S", "MS", ".."},
      {"M P S", "MPS", "..x"},
  };
  for (const auto& c : cases) {
    RenphoFixture fx;
    std::string seen;
    for (char s : c.states) {
      // Comparing the count before and after each frame shows which frame reported, which a total
      // at the end could not.
      const size_t before = fx.recorder.responses().size();
      fx.frame(renpho_frame("1234", s));
      seen += fx.recorder.responses().size() > before ? 'x' : '.';
    }
    EXPECT_EQ(seen, c.reported_at) << c.name;
    for (const auto& r : fx.recorder.responses()) expect_value(r, {UnitClass::Length, 1234, centimetres1()}, c.name);
  }
}

TEST(BluetoothProtocol_RenphoTest, UnitModes) {
  CrashLogRecorder crash;
  // Each unit mode gets its own fixture, because a second S frame on the same one would report
  // nothing whatever its unit.
  RenphoFixture metric;
  metric.frame(renpho_frame("0007", 'S', 'M'));
  ASSERT_EQ(metric.recorder.responses().size(), 1u);
  expect_value(metric.recorder.responses()[0], {UnitClass::Length, 7, centimetres1()}, "metric");

  RenphoFixture imperial;
  imperial.frame(renpho_frame("1250", 'S', 'I'));
  ASSERT_EQ(imperial.recorder.responses().size(), 1u);
  expect_value(imperial.recorder.responses()[0],
               {UnitClass::Length, 317.5, shown_as(DimensionTemplate::LengthDecimalImperial, BaseUnit::Inch, 2)},
               "imperial");
  EXPECT_TRUE(crash.reports().empty());

  RenphoFixture unknown;
  unknown.frame(renpho_frame("1250", 'S', 'X'));
  EXPECT_TRUE(unknown.recorder.responses().empty());
  // The state is taken over even though the unit is refused, so the frame uses up the change from
  // P to S.
  EXPECT_EQ(unknown.protocol->get_last_state(), 'S');
  const auto reports = crash.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].tag, "warn Renpho");
  EXPECT_EQ(reports[0].payload, "438729474856 unit:X");
  // Still S: the next S frame reports nothing.
  unknown.frame(renpho_frame("1250", 'S', 'M'));
  EXPECT_TRUE(unknown.recorder.responses().empty());
}

TEST(BluetoothProtocol_RenphoTest, MalformedFramesChangeNothing) {
  const std::string good = renpho_frame("1234", 'S');
  // Copies the good frame and changes one character, so each such row breaks a single rule.
  const auto with = [&good](size_t at, char c) {
    std::string f = good;
    f[at] = c;
    return f;
  };
  // The first two rows still end in a line feed, so it is the length that is wrong. '/' is the
  // character just below '0', the nearest miss at the lower end of the digits.
  const struct {
    const char* name;
    std::string frame;
  } cases[] = {
      {"19 characters", good.substr(0, 18) + "\n"},
      {"21 characters", good.substr(0, 19) + "X\n"},
      {"no * at 0", with(0, '#')},
      {"no ; at 6", with(6, ',')},
      {"no line feed at 19", with(19, '\r')},
      // The length is taken as digits; any other byte gives a plausible
      // wrong length, so such a frame is damaged.
      {"a letter among the digits", with(2, 'A')},
      {"a blank among the digits", with(4, ' ')},
      {"a byte below 0 among the digits", with(1, '/')},
  };
  for (const auto& c : cases) {
    RenphoFixture fx;
    fx.frame(c.frame);
    EXPECT_TRUE(fx.recorder.responses().empty()) << c.name;
    // P is also the starting state. Had the frame's S been stored, the good frame sent next would
    // report nothing.
    EXPECT_EQ(fx.protocol->get_last_state(), 'P') << c.name;
    // Still armed: a good S frame reports.
    fx.frame(good);
    EXPECT_EQ(fx.recorder.responses().size(), 1u) << c.name;
  }
  RenphoFixture fx;
  // The frame is well formed and the protocol is armed, so only the UUID can be the reason for
  // silence.
  for (const std::string& uuid : {kRenphoService, upper(kRenphoUuid)}) fx.deliver(uuid, text_bytes(good));
  EXPECT_TRUE(fx.recorder.responses().empty());
}

TEST(BluetoothProtocol_RenphoTest, FuzzSeedsAreTheBuildersFrames) {
  // The S, P, S order makes both S frames report, the first in metric and the second in imperial
  // mode.
  expect_fuzz_seed_file("renpho-frames", fuzz_seed(87, 0, {text_bytes(renpho_frame("1234", 'S')),
                                                           text_bytes(renpho_frame("1234", 'P')),
                                                           text_bytes(renpho_frame("1250", 'S', 'I'))}));
}

}  // namespace BluetoothProtocol_RenphoTest
