/*
 * Checks one frame format over two transports, a serial stream and LE notifications. The same
 * table of frames runs through both and must give equal responses, device events and stderr text.
 * The transports part ways at a wrong end byte, which is why stream and queue have tests of their
 * own: the serial reader drops the whole frame and reports a device event, while the LE reader
 * moves on byte by byte without one. The unit code in a frame mainly selects the format of the
 * response; values are in millimetres, square millimetres or degrees. The trigger is the one
 * command accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_Cem.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "bluetooth/support/FakeBackend_LE.h"
#include "bluetooth/support/FakeBackend_RFCOMM.h"
#include "bluetooth/support/ResponseRecorder.h"

namespace BluetoothProtocol_CemTest {

using namespace ProtocolTestSupport;

const std::string kCemNotify = "0000fff2-0000-1000-8000-00805f9b34fb";
const std::string kCemWrite = "0000fff1-0000-1000-8000-00805f9b34fb";
// Either number marks a value field as empty, and an empty field gives no response.
const uint32_t kAbsent = 0xEFFFFFFF, kAbsent2 = 0xEFFFFFFE;

// Value 4 carries the length or area, and value 1 the angle in mode 8. The defaults make an intact
// frame without a device error; passing 0x0A as the end byte breaks it.
std::vector<uint8_t> cem_frame(uint8_t mode, uint8_t unit, uint32_t value1, uint32_t value4, uint8_t error = 0,
                               uint8_t end = 0x0D) {
  std::vector<uint8_t> f(25, 0x3C);
  f[0] = 0xD5;
  f[4] = error;
  f[5] = mode;
  f[7] = unit;
  put(f, 8, uint32_be(value1));
  // Value 2 is left empty and value 3 holds 123, a number in no expected response, so a decoder
  // that picks the wrong field is noticed.
  put(f, 12, uint32_be(kAbsent));
  put(f, 16, uint32_be(123));
  put(f, 20, uint32_be(value4));
  f[24] = end;
  return f;
}

// This builder and those below set just the fields the protocol should fill, since
// expect_responses compares whole format objects and not single fields.
DimensionFormat metric_length() {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthDecimalMetric;
  f.MetricLengthUnit = Unit(BaseUnit::Meter);
  f.NMetricLengthDecimals = 3;
  return f;
}

DimensionFormat imperial_decimal(int32_t unit, uint8_t decimals) {
  DimensionFormat f;
  f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
  f.ImperialLengthUnit = Unit(unit);
  f.NImperialLengthDecimals = decimals;
  return f;
}

// Precision is given as a fraction of an inch here, so no decimals are set.
DimensionFormat sixteenths(DimensionTemplate t) {
  DimensionFormat f;
  f.LengthTemplate = t;
  f.MinImperialFraction = 16;
  f.ReduceImperialFractions = true;
  return f;
}

// The template decides which side is filled in: unit and decimals go into the metric fields or the
// imperial ones, not both.
DimensionFormat area_format(DimensionTemplate t, int32_t unit) {
  DimensionFormat f;
  f.AreaTemplate = t;
  if (t == DimensionTemplate::AreaDecimalMetric) {
    f.MetricAreaUnit = Unit(unit);
    f.NMetricAreaDecimals = 3;
  } else {
    f.ImperialAreaUnit = Unit(unit);
    f.NImperialAreaDecimals = 3;
  }
  return f;
}

// One decimal suits the frame's angles, which count tenths of a degree: 455 is 45.5.
DimensionFormat angle_format() {
  DimensionFormat f;
  f.AngleTemplate = DimensionTemplate::AngleDecimalAny;
  f.AngleUnit = Unit(BaseUnit::Degrees);
  f.NAngleDegreeDecimals = 1;
  return f;
}

struct Expected {
  UnitClass unit_class;
  double value;
  DimensionFormat format;
};

struct FrameCase {
  const char* name;
  std::vector<uint8_t> frame;
  std::vector<Expected> responses;
  // What the recorder should list as device errors. The row with error byte 0x11 expects the entry
  // 0; the byte's own number goes to stderr.
  std::vector<int> device_events;
};

// Modes 1, 5, 6 and 7 give a length, mode 3 an area, mode 8 a length and then an angle; modes 2
// and 4 give nothing even with values present. An unknown unit code means metric for a length but
// the default format for an area. Lengths arrive in millimetres, so 3048 with the feet code stays
// 3048. Areas are multiplied by 1000, so 5 becomes 5000.
std::vector<FrameCase> frame_cases() {
  // Cuts 1000 mm down to whole sixteenths of an inch: 1000 * 16 / 25.4 is about 629.92, the cast
  // keeps 629, and 629 * 25.4 / 16 is 998.5375 mm. Rounding to the nearest would give 630 and a
  // different length.
  const double sixteenth_mm = double(int64_t(1000 * 16 / 25.4)) * 25.4 / 16;
  return {
      {"mode 1 metric", cem_frame(1, 0, kAbsent, 1234), {{UnitClass::Length, 1234, metric_length()}}, {}},
      {"unknown unit code is metric", cem_frame(5, 9, kAbsent, 7), {{UnitClass::Length, 7, metric_length()}}, {}},
      {"mode 6 inch", cem_frame(6, 2, kAbsent, 254), {{UnitClass::Length, 254, imperial_decimal(BaseUnit::Inch, 1)}}, {}},
      {"mode 7 fractional inches",
       cem_frame(7, 3, kAbsent, 300),
       {{UnitClass::Length, 300, sixteenths(DimensionTemplate::LengthImperialFractionalInches)}},
       {}},
      {"mode 1 feet", cem_frame(1, 4, kAbsent, 3048), {{UnitClass::Length, 3048, imperial_decimal(BaseUnit::Foot, 3)}}, {}},
      {"feet and inches cut to sixteenths",
       cem_frame(1, 5, kAbsent, 1000),
       {{UnitClass::Length, sixteenth_mm, sixteenths(DimensionTemplate::LengthImperialInterleaved)}},
       {}},
      {"mode 8 length then angle",
       cem_frame(8, 0, 455, 2000),
       {{UnitClass::Length, 2000, metric_length()}, {UnitClass::Angle, 45.5, angle_format()}},
       {}},
      {"mode 8 without value 1", cem_frame(8, 0, kAbsent2, 2000), {{UnitClass::Length, 2000, metric_length()}}, {}},
      {"mode 8 without value 4", cem_frame(8, 0, 900, kAbsent), {{UnitClass::Angle, 90, angle_format()}}, {}},
      {"mode 3 square metres",
       cem_frame(3, 1, kAbsent, 22500000),
       {{UnitClass::Area, 22500000.0 * 1000, area_format(DimensionTemplate::AreaDecimalMetric, BaseUnit::Meter2)}},
       {}},
      {"mode 3 square feet",
       cem_frame(3, 4, kAbsent, 92903),
       {{UnitClass::Area, 92903.0 * 1000, area_format(DimensionTemplate::AreaDecimalImperial, BaseUnit::Foot2)}},
       {}},
      {"mode 3 unknown unit: default format", cem_frame(3, 0, kAbsent, 5), {{UnitClass::Area, 5000, DimensionFormat()}}, {}},
      {"mode 3 ignores value 1", cem_frame(3, 1, 450, kAbsent), {}, {}},
      {"absent value 4", cem_frame(1, 0, kAbsent, kAbsent), {}, {}},
      {"other absent value 4", cem_frame(1, 0, kAbsent, kAbsent2), {}, {}},
      {"mode 2", cem_frame(2, 0, 10, 10), {}, {}},
      {"mode 4", cem_frame(4, 0, 10, 10), {}, {}},
      {"device error code", cem_frame(1, 0, 10, 10, 0x11), {}, {0}},
  };
}

void expect_responses(const ResponseRecorder& recorder, const FrameCase& c) {
  const auto& got = recorder.responses();
  // In a helper, ASSERT returns from the helper alone. A wrong count skips the remaining checks of
  // this row and protects the indexes below, while the calling test goes on.
  ASSERT_EQ(got.size(), c.responses.size()) << c.name << "\n" << recorder.describe();
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].unit_class, c.responses[i].unit_class) << c.name;
    EXPECT_DOUBLE_EQ(got[i].value, c.responses[i].value) << c.name;
    EXPECT_EQ(got[i].format, c.responses[i].format) << c.name << " " << i;
    EXPECT_EQ(got[i].flags, 0u) << c.name;
    EXPECT_EQ(got[i].origin_position, 0) << c.name;
  }
  EXPECT_EQ(recorder.device_errors(), c.device_events) << c.name;
  EXPECT_TRUE(recorder.all_well_formed()) << c.name;
}

// Attaching the protocol is enough for playing bytes; the set-up call is left to the one test that
// checks it.
struct SerialFixture {
  std::shared_ptr<BluetoothProtocol_CemIldm150> protocol = std::make_shared<BluetoothProtocol_CemIldm150>();
  FakeBackend_RFCOMM backend;
  ResponseRecorder recorder{*protocol};
  SerialFixture() { backend.set_protocol(protocol); }
};

// Runs set-up in its constructor, so a test that needs other completions must build its own back
// end. The name hides any LeFixture that the using directive would make visible here.
struct LeFixture {
  std::shared_ptr<BluetoothProtocol_CemIldm80c> protocol = std::make_shared<BluetoothProtocol_CemIldm80c>();
  // The first characteristic is set to notify; the second is there to be written to.
  FakeBackend_LE backend{{{kCemNotify, true, false}, {kCemWrite, false, false}}};
  ResponseRecorder recorder{*protocol};
  LeFixture() {
    backend.set_protocol(protocol);
    backend.init_use_with_protocol(nullptr);
  }
};

// Rows without a response must also leave buffer and queue empty, which shows that their frames
// were consumed and are not waiting for more bytes.
TEST(BluetoothProtocol_CemTest, FramesDecodeOverBothTransports) {
  for (const auto& c : frame_cases()) {
    SerialFixture serial;
    // Google Test allows one stderr capture at a time, so each one is ended before the next
    // begins.
    testing::internal::CaptureStderr();
    serial.backend.play(c.frame);
    const std::string serial_err = testing::internal::GetCapturedStderr();
    expect_responses(serial.recorder, c);
    EXPECT_TRUE(serial.protocol->receive_buffer().empty()) << c.name;

    LeFixture le;
    testing::internal::CaptureStderr();
    le.backend.notify(kCemNotify, c.frame);
    const std::string le_err = testing::internal::GetCapturedStderr();
    expect_responses(le.recorder, c);
    EXPECT_TRUE(le.protocol->get_receive_queue().empty()) << c.name;

    // The error byte 0x11 is printed in decimal as 17. Rows without a device event must print
    // nothing.
    const std::string err = c.device_events.empty() ? "" : "Error code: 17\n";
    EXPECT_EQ(serial_err, err) << c.name;
    EXPECT_EQ(le_err, err) << c.name;
  }
}

// The serial reader looks for 0xD5 and takes 25 bytes from there. A wrong end byte costs all 25
// and raises one device event, and the frame behind it is still read. As a single byte marks the
// start, garbage without 0xD5 leaves nothing buffered, not even its last byte.
TEST(BluetoothProtocol_CemTest, SerialStreamCases) {
  const auto a = cem_frame(1, 0, kAbsent, 1111);
  const auto b = cem_frame(1, 0, kAbsent, 2222);
  // Its own value, 3333, would give it away in the results if it were decoded after all.
  const auto bad_end = cem_frame(1, 0, kAbsent, 3333, 0, 0x0A);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<double> values;
    std::vector<int> events;
    size_t left;
  } cases[] = {
      {"garbage then two frames", concat({{1, 2, 3}, a, b}), {1111, 2222}, {}, 0},
      {"one byte short", {a.begin(), a.end() - 1}, {}, {}, 24},
      {"one byte long", concat({a, {0xD5}}), {1111}, {}, 1},
      {"a wrong end byte is consumed whole with a device event", concat({bad_end, b}), {2222}, {0}, 0},
      {"garbage only", {0x0D, 0x00, 0xFF}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SerialFixture fx;
    fx.backend.play(c.bytes);
    std::vector<double> values;
    for (const auto& r : fx.recorder.responses()) values.push_back(r.value);
    EXPECT_EQ(values, c.values) << c.name;
    EXPECT_EQ(fx.recorder.device_errors(), c.events) << c.name;
    EXPECT_EQ(fx.protocol->receive_buffer().size(), c.left) << c.name;
  }
  // Cuts after 1 to 24 bytes, so each place where a chunk can end inside the frame is tried.
  for (size_t cut = 1; cut < a.size(); ++cut) {
    SerialFixture fx;
    fx.backend.play_split(a, {cut});
    ASSERT_EQ(fx.recorder.responses().size(), 1u) << cut;
  }
}

// Notifications feed one queue, so a frame may come in pieces of 10 and 15 bytes or share a
// notification with another. After a wrong end byte the search goes on one byte further; bad_end
// holds no second 0xD5, so the next match is the start of b. Unlike on the serial link, no device
// event comes of it.
TEST(BluetoothProtocol_CemTest, LeQueueCases) {
  const auto a = cem_frame(1, 0, kAbsent, 1111);
  const auto b = cem_frame(1, 0, kAbsent, 2222);
  auto bad_end = cem_frame(1, 0, kAbsent, 3333, 0, 0x0A);
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> notifications;
    std::vector<double> values;
    size_t left;
  } cases[] = {
      // Both frames of one notification now: a queued one would land a
      // measurement late, on whatever element is active then.
      {"two frames in one notification", {concat({a, b})}, {1111, 2222}, 0},
      {"garbage then a frame", {concat({{1, 2, 0x0D}, a})}, {1111}, 0},
      {"a wrong end byte is skipped byte by byte", {concat({bad_end, b})}, {2222}, 0},
      {"a frame in two notifications", {{a.begin(), a.begin() + 10}, {a.begin() + 10, a.end()}}, {1111}, 0},
      {"one byte short waits", {{a.begin(), a.end() - 1}}, {}, 24},
      {"garbage only", {{0x0D, 0x00, 0xFF}}, {}, 0},
  };
  for (const auto& c : cases) {
    LeFixture fx;
    // One fixture receives all notifications of a row, because the queue must carry bytes from one
    // to the next.
    for (const auto& n : c.notifications) fx.backend.notify(kCemNotify, n);
    std::vector<double> values;
    for (const auto& r : fx.recorder.responses()) values.push_back(r.value);
    EXPECT_EQ(values, c.values) << c.name;
    EXPECT_TRUE(fx.recorder.device_errors().empty()) << c.name;
    EXPECT_EQ(fx.protocol->get_receive_queue().size(), c.left) << c.name;
  }

  LeFixture fx;
  // Passes a complete, valid frame straight to the protocol, so the characteristic is the one
  // reason for it to be ignored.
  fx.protocol->on_characteristic_data_received(kCemWrite, a);
  EXPECT_TRUE(fx.recorder.responses().empty());
  EXPECT_TRUE(fx.protocol->get_receive_queue().empty()) << "bytes of the other characteristic are not queued";
}

// Connecting over serial writes nothing, and over LE it subscribes to the notifying
// characteristic. Both transports then send the same four trigger bytes.
TEST(BluetoothProtocol_CemTest, TriggerAndSetUp) {
  const std::vector<int> only_trigger{0};
  SerialFixture serial;
  serial.backend.init_use_with_protocol(nullptr);
  EXPECT_EQ(serial.backend.get_state(), BluetoothBackend::Connected);
  EXPECT_TRUE(serial.backend.get_writes().empty());
  EXPECT_EQ(supported_commands(*serial.protocol), only_trigger);
  for (int command = 1; command <= 21; ++command)
    EXPECT_FALSE(serial.protocol->send_remote_command(BluetoothRemoteCommand(command)));
  EXPECT_TRUE(serial.protocol->send_remote_command(trigger_measurement));
  // Compared after the refused commands, so it also shows that none of them wrote a frame.
  EXPECT_EQ(serial.backend.get_writes(), (std::vector<std::vector<uint8_t>>{hex("d5f0e10d")}));
  EXPECT_TRUE(serial.protocol->provides_dimension_format());

  for (const auto completion : {FakeBackend_LE::Completion::AtOnce, FakeBackend_LE::Completion::WithError}) {
    auto protocol = std::make_shared<BluetoothProtocol_CemIldm80c>();
    FakeBackend_LE backend{{{kCemNotify, true, false}, {kCemWrite, false, false}}};
    // Has to come before set-up starts, which rules out LeFixture for this test.
    backend.set_completion(FakeBackend_LE::Operation::Enable, completion);
    // The trigger is expected to return true even so: the result says that the command was
    // accepted, not that the write succeeded.
    backend.set_completion(FakeBackend_LE::Operation::Write, FakeBackend_LE::Completion::WithError);
    backend.set_protocol(protocol);
    backend.init_use_with_protocol(nullptr);
    EXPECT_EQ(backend.get_state(), BluetoothBackend::Connected) << "done whatever the error";
    EXPECT_EQ(supported_commands(*protocol), only_trigger);
    for (int command = 1; command <= 21; ++command)
      EXPECT_FALSE(protocol->send_remote_command(BluetoothRemoteCommand(command)));
    EXPECT_TRUE(protocol->send_remote_command(trigger_measurement));
    // The whole call list is compared, so set-up makes the notify call and no write; the write
    // belongs to the trigger.
    EXPECT_EQ(backend.get_calls(), (std::vector<std::string>{"notify " + kCemNotify, "write " + kCemWrite + " d5f0e10d"}));
    EXPECT_TRUE(protocol->provides_dimension_format());
  }
  const auto lists = BluetoothProtocol_CemIldm80c::get_gatt_characteristics();
  const std::string service = "0000fff0-0000-1000-8000-00805f9b34fb";
  // The comparison depends on order, with the notifying characteristic first.
  EXPECT_EQ(lists.characteristics,
            (std::vector<GattCharacteristicId>{{service, kCemNotify}, {service, kCemWrite}}));
  EXPECT_TRUE(lists.extra_characteristics.empty());
}

TEST(BluetoothProtocol_CemTest, FuzzSeedsAreTheBuildersFrames) {
  // Three bytes of garbage and five frames of 25 make 128 bytes. The last two frames are the
  // awkward ones, a device error and a wrong end byte.
  const auto frames = concat({{1, 2, 3}, cem_frame(8, 0, 455, 2000), cem_frame(3, 1, kAbsent, 22500000),
                              cem_frame(1, 5, kAbsent, 1000), cem_frame(1, 0, 10, 10, 0x11),
                              cem_frame(1, 0, kAbsent, 5, 0, 0x0A)});
  expect_fuzz_seed_file("cem-serial", fuzz_seed(14, -1, {frames}));
  // The first 40 bytes hold the garbage, the first frame and 12 bytes of the second, so the second
  // frame has to be joined from both notifications.
  expect_fuzz_seed_file("cem-le", fuzz_seed(12, 0, {{frames.begin(), frames.begin() + 40}, {frames.begin() + 40, frames.end()}}));
}

}  // namespace BluetoothProtocol_CemTest
