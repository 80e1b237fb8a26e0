/*
 * Two Bluetooth LE protocols are tested here: how they subscribe to their characteristics one
 * after another, and how they turn the payloads into readings. The first sends a float and its
 * unit code in separate notifications, so the protocol keeps the float until the code arrives. The
 * second packs distance, angle and both codes into one payload. The fake backend logs each request
 * and can complete it at once, later or with an error, which lets the tests step through the
 * subscription chain. Fixtures finish that chain before the first payload is sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_LeicaLE.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/Unit.h"
#include "library/support/LogCapture.h"
#include "support/CrashLogRecorder.h"

namespace BluetoothProtocol_LeicaLETest {

using namespace ProtocolTestSupport;
using Completion = FakeBackend_LE::Completion;

const std::string kService = "3ab10100-f831-4395-b29d-570977d5bf94";
// Puts four hex digits into the UUID that the service and its characteristics share, so the names
// differ in this part alone.
std::string leica(const char* four) { return std::string("3ab1") + four + "-f831-4395-b29d-570977d5bf94"; }
const std::string kDistance = leica("0101"), kDistanceUnit = leica("0102"), kAngle = leica("0103"),
                  kAngleUnit = leica("0104"), kX4 = leica("010d");

// A float as the tools send it: its bytes least significant first.
std::vector<uint8_t> leica_float(float value) {
  // Shifting gives the low byte first on any host, which copying the float's memory would not.
  // 1.5f is 0x3FC00000 and goes out as 00 00 C0 3F.
  uint32_t w;
  std::memcpy(&w, &value, 4);
  return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}

// The X4 notification: distance and angle floats, the unit bytes at 12 to 14.
struct X4Payload {
  float distance = 1.5f;
  float angle = 0.1f;  // radians
  uint8_t distance_unit = 0;
  uint8_t byte13 = 0;
  uint8_t angle_unit = 0;
  size_t size = 15;
  std::vector<uint8_t> bytes() const {
    // At least 15 bytes are built first so that the writes up to place 14 stay in range; the
    // resize at the end then cuts a shorter payload. Bytes 8 to 11 keep the filler.
    std::vector<uint8_t> b(std::max<size_t>(size, 15), 0xaa);
    // The comparison also catches -0.0f, whose sign bit would otherwise be sent, so a zero
    // distance is always four zero bytes.
    put(b, 0, distance == 0 ? std::vector<uint8_t>{0, 0, 0, 0} : leica_float(distance));
    put(b, 4, leica_float(angle));
    b[12] = distance_unit;
    b[13] = byte13;
    b[14] = angle_unit;
    b.resize(size);
    return b;
  }
};

// A table with the property each row of the model's chain asks for.
std::vector<FakeBackend_LE::Characteristic> chain_table(const enum_names::SubscriptionList& rows) {
  // The fake device offers just the property that a row asks for, so its table always fits the
  // chain under test.
  std::vector<FakeBackend_LE::Characteristic> table;
  for (const auto& r : rows)
    table.push_back({r.uuid, r.kind == enum_names::CharacteristicSubscription::notifications,
                     r.kind == enum_names::CharacteristicSubscription::indications});
  return table;
}
// Writes the rows in the form in which the backend logs its calls, so that the two lists can be
// compared directly.
std::vector<std::string> chain_calls(const enum_names::SubscriptionList& rows) {
  std::vector<std::string> calls;
  for (const auto& r : rows)
    calls.push_back((r.kind == enum_names::CharacteristicSubscription::indications ? "indicate " : "notify ") + r.uuid);
  return calls;
}

template <typename P>
struct LeicaFixture {
  // The recorder is initialised from the protocol and must stay declared after it.
  std::shared_ptr<P> protocol = std::make_shared<P>();
  FakeBackend_LE backend;
  ResponseRecorder recorder{*protocol};
  explicit LeicaFixture(const enum_names::SubscriptionList& rows) : backend(chain_table(rows)) {
    backend.set_protocol(protocol);
    // Runs the whole subscription chain with no done function. The backend completes requests at
    // once unless told otherwise, so payloads can be sent as soon as the fixture exists.
    backend.init_use_with_protocol(nullptr);
  }
};
struct D810Fixture : LeicaFixture<BluetoothProtocol_LeicaD810> {
  D810Fixture() : LeicaFixture(enum_names::leica_d810_subscriptions()) {}
};
struct X4Fixture : LeicaFixture<BluetoothProtocol_LeicaX4> {
  X4Fixture() : LeicaFixture(enum_names::leica_x4_subscriptions()) {}
};

DimensionFormat metres(int decimals) { return shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, decimals); }
DimensionFormat degrees2() { return shown_as(DimensionTemplate::AngleDecimalAny, BaseUnit::Degrees, 2); }

TEST(BluetoothProtocol_LeicaLETest, TheChainsAskInTableOrderEachAfterTheOneBeforeCompleted) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<BluetoothProtocol_LE>()> make;
    enum_names::SubscriptionList rows;
    // The order is written out by hand instead of being taken from the table; otherwise a changed
    // table would agree with itself.
    std::vector<std::string> expected;
  } models[] = {
      {"D810", [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); }, enum_names::leica_d810_subscriptions(),
       {"indicate " + kDistance, "indicate " + kDistanceUnit, "indicate " + kAngle, "indicate " + kAngleUnit}},
      {"X4", [] { return std::make_shared<BluetoothProtocol_LeicaX4>(); }, enum_names::leica_x4_subscriptions(),
       {"indicate " + leica("010d"), "indicate " + leica("010f"), "indicate " + leica("0110"),
        "indicate " + leica("0112"), "notify " + leica("0111"), "notify " + leica("0121"), "notify " + leica("0122")}},
  };
  for (const auto& m : models) {
    ASSERT_EQ(chain_calls(m.rows), m.expected) << m.name;
    FakeBackend_LE backend(chain_table(m.rows));
    auto protocol = m.make();
    backend.set_protocol(protocol);
    // Completions are held until they are released by hand. This must be set before init, since
    // init already makes the first request.
    backend.set_completion(FakeBackend_LE::Operation::Enable, Completion::Later);
    int done = 0;
    backend.init_use_with_protocol([&](VNErrorPtr) { ++done; });
    for (size_t i = 0; i < m.expected.size(); ++i) {
      // After i releases exactly i + 1 requests may have been made. A chain that asked for
      // everything at once would already fail at row 0.
      EXPECT_EQ(backend.get_calls(), std::vector<std::string>(m.expected.begin(), m.expected.begin() + long(i + 1)))
          << m.name << " row " << i;
      // The done function has to wait for the last completion, not merely for the last request.
      EXPECT_EQ(done, 0) << m.name;
      backend.release_pending();
    }
    EXPECT_EQ(done, 1) << m.name;
    EXPECT_EQ(backend.get_state(), BluetoothBackend::Connected) << m.name;
    expect_no_remote_commands(*protocol, backend);
  }
}

TEST(BluetoothProtocol_LeicaLETest, ARowThatCompletesWithAnErrorEndsTheChainAndCompletesInit) {
  FakeBackend_LE backend(chain_table(enum_names::leica_d810_subscriptions()));
  auto protocol = std::make_shared<BluetoothProtocol_LeicaD810>();
  backend.set_protocol(protocol);
  backend.set_completion(FakeBackend_LE::Operation::Enable, Completion::Later);
  int done = 0;
  backend.init_use_with_protocol([&](VNErrorPtr) { ++done; });
  // The first request is already held and still completes without an error. The new setting
  // applies to requests made from here on, which is the second row.
  backend.set_completion(FakeBackend_LE::Operation::Enable, Completion::WithError);
  backend.release_pending();  // row 1 completes; row 2 is asked for and fails
  EXPECT_EQ(done, 1);
  EXPECT_EQ(backend.get_calls(), (std::vector<std::string>{"indicate " + kDistance, "indicate " + kDistanceUnit}));
  // A failed subscription ends the chain but not the connection; the backend still counts as
  // connected, and rows 3 and 4 are never asked for.
  EXPECT_EQ(backend.get_state(), BluetoothBackend::Connected);
}

TEST(BluetoothProtocol_LeicaLETest, WithoutADoneFunctionAnErrorDoesNotStopTheChain) {
  FakeBackend_LE backend(chain_table(enum_names::leica_x4_subscriptions()));
  auto protocol = std::make_shared<BluetoothProtocol_LeicaX4>();
  backend.set_completion(FakeBackend_LE::Operation::Enable, Completion::WithError);
  // Init is called directly, without set_protocol, to pass a null done function to the protocol
  // itself. With nobody to tell of the error the chain goes on through all rows, whereas above the
  // error ended it.
  protocol->init(&backend, nullptr);
  EXPECT_EQ(backend.get_calls(), chain_calls(enum_names::leica_x4_subscriptions()));
}

TEST(BluetoothProtocol_LeicaLETest, ACompletionAfterTheProtocolWasReleasedGoesNowhere) {
  FakeBackend_LE backend(chain_table(enum_names::leica_d810_subscriptions()));
  auto protocol = std::make_shared<BluetoothProtocol_LeicaD810>();
  backend.set_completion(FakeBackend_LE::Operation::Enable, Completion::Later);
  int done = 0;
  protocol->init(&backend, [&] { ++done; });
  // The backend was never given the protocol by set_protocol, so this drops the test's own
  // reference while a completion is still held. The completion must find the protocol gone and
  // neither ask for the next row nor call done.
  protocol.reset();
  backend.release_pending();
  EXPECT_EQ(done, 0);
  EXPECT_EQ(backend.get_calls().size(), 1u);
}

TEST(BluetoothProtocol_LeicaLETest, CharacteristicListsAndDisplayFormats) {
  const std::vector<GattCharacteristicId> short_list{{kService, kDistance}, {kService, kDistanceUnit}};
  const std::vector<GattCharacteristicId> long_list{
      {kService, kDistance}, {kService, kDistanceUnit}, {kService, kAngle}, {kService, kAngleUnit}};
  // Catalogue ids: 16 leica-d510, 17 leica-d810, 27 wuerth-wdm-8-14, 28 stabila-ld520; 18 leica-d1, 26 wuerth-wdm-3-19.
  for (int id : {16, 17, 27, 28})
    EXPECT_EQ(BluetoothProtocol_LeicaD810::get_gatt_characteristics(BluetoothDeviceID(id)).characteristics, long_list)
        << id;
  for (int id : {18, 19, 26, 15})
    EXPECT_EQ(BluetoothProtocol_LeicaD810::get_gatt_characteristics(BluetoothDeviceID(id)).characteristics, short_list)
        << id;
  const auto x4 = BluetoothProtocol_LeicaX4::get_gatt_characteristics();
  ASSERT_EQ(x4.characteristics.size(), 7u);
  EXPECT_EQ(x4.characteristics[0], (GattCharacteristicId{kService, kX4}));
  // Index 4 is the first row that uses notifications; the four rows before it use indications.
  EXPECT_EQ(x4.characteristics[4], (GattCharacteristicId{kService, leica("0111")}));
  EXPECT_TRUE(x4.extra_characteristics.empty());
  EXPECT_TRUE(BluetoothProtocol_LeicaD810().provides_dimension_format());
  EXPECT_FALSE(BluetoothProtocol_LeicaX4().provides_dimension_format());
}

TEST(BluetoothProtocol_LeicaLETest, D810PairsEachFloatWithTheUnitCodeThatFollows) {
  using Step = std::pair<std::string, std::vector<uint8_t>>;
  const struct {
    const char* name;
    // Steps are sent in this order to one protocol. A unit code gives a response only if a float
    // of its own kind is waiting, and it uses that float up.
    std::vector<Step> steps;
    // Lengths are the float times 1000 and areas times 1000000, so 1.5 with code 100 is 1.5e6.
    // Distance and angle wait separately, and the responses follow the order of the unit codes,
    // not of the floats. Only the first byte of a unit payload is read: {3, 9} acts as code 3.
    std::vector<ExpectedValue> expected;
  } cases[] = {
      {"distance then unit", {{kDistance, leica_float(1.2345f)}, {kDistanceUnit, {0}}},
       {{UnitClass::Length, double(1.2345f) * 1000, metres(3)}}},
      {"the second distance wins", {{kDistance, leica_float(1.0f)}, {kDistance, leica_float(2.5f)}, {kDistanceUnit, {2}}},
       {{UnitClass::Length, 2500, metres(2)}}},
      {"a unit code without a pending float", {{kDistanceUnit, {0}}}, {}},
      {"a second unit code after an emission", {{kDistance, leica_float(1.0f)}, {kDistanceUnit, {0}}, {kDistanceUnit, {0}}},
       {{UnitClass::Length, 1000, metres(3)}}},
      // Kept as the tools' own software converts: by 57.3, not 180 / pi.
      {"the angle by 57.3", {{kAngle, leica_float(1.0f)}, {kAngleUnit, {0}}}, {{UnitClass::Angle, 57.3, degrees2()}}},
      {"an area code", {{kDistance, leica_float(1.5f)}, {kDistanceUnit, {100}}},
       {{UnitClass::Area, 1.5e6, shown_as(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2, 3)}}},
      {"distance and angle apart", {{kDistance, leica_float(3.0f)}, {kAngle, leica_float(0.5f)}, {kAngleUnit, {1}}, {kDistanceUnit, {0}}},
       {{UnitClass::Angle, 0.5 * 57.3, degrees2()}, {UnitClass::Length, 3000, metres(3)}}},
      {"float payload of 3 bytes", {{kDistance, {0, 0, 0xc0}}, {kDistanceUnit, {0}}}, {}},
      {"float payload of 5 bytes", {{kDistance, {0, 0, 0xc0, 0x3f, 0}}, {kDistanceUnit, {0}}}, {}},
      {"an empty unit payload keeps the float", {{kDistance, leica_float(1.0f)}, {kDistanceUnit, {}}, {kDistanceUnit, {3, 9}}},
       {{UnitClass::Length, 1000, shown_in_metric(MetricPrefix::Milli, 1)}}},
      {"float bytes of zero", {{kDistance, {0, 0, 0, 0}}, {kDistanceUnit, {0}}}, {{UnitClass::Length, 0, metres(3)}}},
      // The byte decoder reads exponent 255 by the plain formula: the
      // infinity and NaN patterns are 2^128 and 1.5 * 2^128, passed on.
      {"float bytes of infinity", {{kDistance, leica_float(INFINITY)}, {kDistanceUnit, {0}}},
       {{UnitClass::Length, std::ldexp(1.0, 128) * 1000, metres(3)}}},
      {"float bytes of NaN", {{kDistance, leica_float(std::nanf(""))}, {kDistanceUnit, {0}}},
       {{UnitClass::Length, 1.5 * std::ldexp(1.0, 128) * 1000, metres(3)}}},
      {"another characteristic", {{kDistance, leica_float(1.0f)}, {upper(kDistanceUnit), {0}}}, {}},
  };
  for (const auto& c : cases) {
    D810Fixture fx;
    // Floats of 3 or 5 bytes must not be stored, so the unit code after them finds nothing
    // waiting.
    for (const auto& s : c.steps) fx.backend.notify(s.first, s.second);
    const auto& got = fx.recorder.responses();
    // The sizes must agree before the loop, which uses the same index for both lists.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name << "\n" << fx.recorder.describe();
    for (size_t i = 0; i < got.size(); ++i) expect_value(got[i], c.expected[i], c.name);
  }
}

TEST(BluetoothProtocol_LeicaLETest, D810EmitsTheDecodersErrorForAnUnknownCode) {
  LogCapture log;
  // Has to exist before the unknown code is sent, because the report is made while the
  // notification is being handled.
  CrashLogRecorder crash;
  D810Fixture fx;
  fx.backend.notify(kAngle, leica_float(1.0f));
  // Code 6 is not in the angle table. The waiting float is answered with an error and no value, so
  // the user's measurement does not vanish silently, and the number goes into one crash report.
  fx.backend.notify(kAngleUnit, {6});
  ASSERT_EQ(fx.recorder.responses().size(), 1u);
  EXPECT_EQ(fx.recorder.responses()[0].error_id, "error:BluetoothError:wrong_dimension_unit");
  EXPECT_FALSE(fx.recorder.responses()[0].has_value);
  ASSERT_EQ(crash.reports().size(), 1u);
  EXPECT_EQ(crash.reports()[0].payload, "unknown angle unit: 6");
}

TEST(BluetoothProtocol_LeicaLETest, X4GivesTheDistanceWithTheAngleBesideItOrTheAngleAlone) {
  // The float is widened before the multiplication, as 0.1f is not exactly 0.1; the result is
  // about 5.73 degrees.
  const double a = double(0.1f) * 57.3;
  const struct {
    const char* name;
    X4Payload payload;
    // False stands for no response at all, which happens for the ignore pattern and for a payload
    // below 15 bytes. More than 15 bytes are accepted and the extra ones have no effect.
    bool reported;
    std::string error;       // the response's error, or empty
    UnitClass unit_class;    // of the value
    double value;
    // Set to 1 when the distance is reported with the angle beside it, also when the distance code
    // is unknown and an error takes the value's place. An unknown angle code ends in an error with
    // flags 0 and no second value, even if the distance was good.
    uint32_t flags;
    bool second_value;
  } cases[] = {
      {"distance and angle", {}, true, "", UnitClass::Length, double(1.5f) * 1000, 1, true},
      {"no distance: the angle alone", {0.0f}, true, "", UnitClass::Angle, a, 0, false},
      {"the ignore pattern", {1.5f, 0.1f, 0xEA, 0x03}, false, "", UnitClass::Undefined, 0, 0, false},
      {"0xEA with another byte 13 is a unit code", {1.5f, 0.1f, 0xEA, 0x02}, true,
       "error:BluetoothError:wrong_dimension_unit", UnitClass::Undefined, 0, 1, true},
      {"an area code", {2.0f, 0.1f, 100}, true, "", UnitClass::Area, 2e6, 1, true},
      {"an unknown angle code beats a good distance", {1.5f, 0.1f, 0, 0, 6}, true,
       "error:BluetoothError:wrong_dimension_unit", UnitClass::Undefined, 0, 0, false},
      {"no distance and an unknown angle code", {0.0f, 0.1f, 0, 0, 9}, true,
       "error:BluetoothError:wrong_dimension_unit", UnitClass::Undefined, 0, 0, false},
      {"14 bytes", {1.5f, 0.1f, 0, 0, 0, 14}, false, "", UnitClass::Undefined, 0, 0, false},
      {"20 bytes", {1.5f, 0.1f, 0, 0, 0, 20}, true, "", UnitClass::Length, double(1.5f) * 1000, 1, true},
  };
  for (const auto& c : cases) {
    X4Fixture fx;
    fx.backend.notify(kX4, c.payload.bytes());
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (!c.reported) continue;
    // Checked for errors as well as for values, before the fields are looked at one by one.
    EXPECT_TRUE(fx.recorder.all_well_formed()) << c.name;
    EXPECT_EQ(got[0].error_id, c.error) << c.name;
    EXPECT_EQ(got[0].flags, c.flags) << c.name;
    EXPECT_EQ(got[0].has_second_value, c.second_value) << c.name;
    // An error response has no value, so the unit class and number in its row are placeholders and
    // are not compared.
    if (c.error.empty()) {
      EXPECT_EQ(got[0].unit_class, c.unit_class) << c.name;
      // The tolerance is relative because the values run from about 5.73 to 2e6; for 1500 it is
      // 1.5e-6.
      EXPECT_NEAR(got[0].value, c.value, 1e-9 * std::abs(c.value)) << c.name;
    }
  }
}

TEST(BluetoothProtocol_LeicaLETest, X4SecondValueIsTheAngleInDegreesShownByItsCode) {
  X4Fixture fx;
  std::vector<BluetoothResponseCPP> raw;
  // Takes the responses as the protocol sends them, since the test needs the second value's own
  // number and format and not just the fact that it exists.
  auto handle = fx.protocol->response_listeners().subscribe([&](BluetoothResponseCPP r) { raw.push_back(r); });
  fx.backend.notify(kX4, X4Payload{1.5f, 1.0f, 0, 0, 1}.bytes());
  ASSERT_EQ(raw.size(), 1u);
  ASSERT_TRUE(raw[0].second_value);
  // An angle of 1 radian shows the factor itself: 57.3 is expected, and 180 / pi, about 57.2958,
  // would fail.
  EXPECT_DOUBLE_EQ(raw[0].second_value->value().value, 57.3);
  // The angle's format comes from byte 14 and the distance's from byte 12, so the two must not be
  // mixed up.
  EXPECT_EQ(raw[0].second_value->format(), degrees2());
  EXPECT_EQ(raw[0].value->format(), metres(3));
}

TEST(BluetoothProtocol_LeicaLETest, FuzzSeedsAreTheBuildersPayloads) {
  // Two floats without a unit code between them.
  expect_fuzz_seed_file("leica-d810-pairs", fuzz_seed(34, 0, {leica_float(1.2345f), leica_float(2.0f)}));
  // The payloads follow the three ways through the decoder: distance with angle, angle alone, and
  // the ignore pattern.
  expect_fuzz_seed_file("leica-x4-payloads", fuzz_seed(25, 0, {X4Payload{}.bytes(), X4Payload{0.0f}.bytes(),
                                                                X4Payload{1.5f, 0.1f, 0xEA, 0x03}.bytes()}));
}

}  // namespace BluetoothProtocol_LeicaLETest
