/*
 * Byte streams are built by hand, played through a fake RFCOMM backend into the protocol, and the
 * responses that come out are compared with expected millimetre values and display formats. Two
 * builders do the framing: one lays out the content bytes, the other adds the start sequence, the
 * doubling of 0x10 and the end pair. A fixture joins protocol, backend and recorder, and a new one
 * is made for each stream, so collected bytes never carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_HiltiPD38.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "bluetooth/support/FakeBackend_RFCOMM.h"
#include "bluetooth/support/ResponseRecorder.h"

namespace BluetoothProtocol_HiltiPD38Test {

using namespace ProtocolTestSupport;

// The 27 content bytes of a measurement frame (end pair not included).
std::vector<uint8_t> hilti_body(float metres, uint8_t unit, uint8_t type = 0x18) {
  // The filler must not be 0x10, or the wire form would grow by a doubled byte at every filler
  // place.
  std::vector<uint8_t> body(27, 0x44);
  body[0] = type;
  // The value sits in bytes 1 to 4 as a little-endian float in metres. Responses are in
  // millimetres, so 1.5 is expected back as 1500.
  put(body, 1, float_le(metres));
  body[9] = unit;
  return body;
}

// Start sequence, the body with every 0x10 doubled, end pair.
std::vector<uint8_t> hilti_wire(const std::vector<uint8_t>& body) {
  // The start sequence goes out without doubling although it begins with 0x10. A body without any
  // 0x10 gives 3 + 27 + 2 = 32 bytes, and one with unit code 0x10 gives 33.
  std::vector<uint8_t> wire{0x10, 0x23, 0xCC};
  for (uint8_t b : body) {
    wire.push_back(b);
    if (b == 0x10) wire.push_back(0x10);
  }
  // This 0x10 is followed by 0x03 and not by a second 0x10, which is what tells the end pair from
  // a doubled content byte.
  wire.push_back(0x10);
  wire.push_back(0x03);
  return wire;
}

// Reads back the float after a test has overwritten one of its bytes. 2.75f is stored as 00 00 30
// 40; with 0x10 in the lowest byte the word becomes 0x40300010, about 2.7500038, and the expected
// value has to follow that.
float float_of_le(const std::vector<uint8_t>& body, size_t at) {
  uint32_t word = uint32_t(body[at]) | uint32_t(body[at + 1]) << 8 | uint32_t(body[at + 2]) << 16 |
                  uint32_t(body[at + 3]) << 24;
  float f;
  // The bits are copied because reading the integer through a float pointer would be undefined
  // behaviour.
  std::memcpy(&f, &word, 4);
  return f;
}

struct HiltiFixture {
  // The protocol has to be declared before the recorder, whose initialiser dereferences it;
  // members are initialised in the order of declaration.
  std::shared_ptr<BluetoothProtocol_HiltiPD38> protocol = std::make_shared<BluetoothProtocol_HiltiPD38>();
  FakeBackend_RFCOMM backend;
  ResponseRecorder recorder{*protocol};
  HiltiFixture() { backend.set_protocol(protocol); }
  std::vector<double> values() const {
    std::vector<double> v;
    for (const auto& r : recorder.responses()) v.push_back(r.value);
    return v;
  }
};

// A second, independent statement of the unit table. Seven codes are known; for the rest the flag
// is cleared and the format returned is the default one, which callers must not compare.
DimensionFormat hilti_expected_format(uint8_t unit, bool* known) {
  DimensionFormat f;
  *known = true;
  if (unit == 0x10 || unit == 0x12) {
    f.LengthTemplate = DimensionTemplate::LengthDecimalMetric;
    // Both codes stand for a metric length and differ in the display: 1.5 m has three decimals in
    // metres under 0x10 and none in millimetres under 0x12.
    f.MetricLengthUnit = Unit(BaseUnit::Meter, unit == 0x10 ? 0 : MetricPrefix::Milli);
    f.NMetricLengthDecimals = unit == 0x10 ? 3 : 0;
  } else if (unit == 0x14 || unit == 0x15 || unit == 0x19) {
    f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
    f.ImperialLengthUnit = Unit(unit == 0x19 ? BaseUnit::Inch : BaseUnit::Foot);
    f.NImperialLengthDecimals = unit == 0x19 ? 1 : 2;
  } else if (unit == 0x1A || unit == 0x1B) {
    f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
    f.MinImperialFraction = unit == 0x1A ? 8 : 16;
    f.ReduceImperialFractions = true;
  } else {
    *known = false;
  }
  return f;
}

TEST(BluetoothProtocol_HiltiPD38Test, UnitCodesGiveTheirFormats) {
  // The loop covers the whole range of the unit byte, so a code newly accepted by the protocol
  // fails here until the expected table knows it too.
  for (int unit = 0; unit < 256; ++unit) {
    bool known;
    const DimensionFormat expected = hilti_expected_format(uint8_t(unit), &known);
    HiltiFixture fx;
    fx.backend.play(hilti_wire(hilti_body(1.5f, uint8_t(unit))));
    // The assertion leaves the test on a mismatch, so the index 0 used below is never applied to
    // an empty list.
    ASSERT_EQ(fx.recorder.responses().size(), known ? 1u : 0u) << unit;
    // The collected frame must be gone after the end pair even when its unit code was refused;
    // otherwise it would run into the next frame.
    EXPECT_TRUE(fx.protocol->get_frame().empty()) << unit;
    if (!known) continue;
    const auto& r = fx.recorder.responses()[0];
    EXPECT_EQ(r.unit_class, UnitClass::Length) << unit;
    EXPECT_DOUBLE_EQ(r.value, 1500.0) << unit;
    EXPECT_EQ(r.format, expected) << unit;
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.origin_position, 0);
  }
}

TEST(BluetoothProtocol_HiltiPD38Test, ADoubled0x10AtEveryPlaceOfTheBodyStandsForOne) {
  for (size_t at = 0; at < 27; ++at) {
    auto body = hilti_body(2.75f, 0x12);
    // Overwriting place 0 spoils the type byte and so gives no answer. Place 9 turns the unit into
    // 0x10, which is still known, and places 1 to 4 change the value itself.
    body[at] = 0x10;
    bool known;
    hilti_expected_format(body[9], &known);
    const bool answers = body[0] == 0x18 && known;
    HiltiFixture fx;
    fx.backend.play(hilti_wire(body));
    ASSERT_EQ(fx.recorder.responses().size(), answers ? 1u : 0u) << at;
    if (answers) {
      EXPECT_DOUBLE_EQ(fx.recorder.responses()[0].value, double(float_of_le(body, 1)) * 1000) << at;
    }
  }
}

TEST(BluetoothProtocol_HiltiPD38Test, StreamCases) {
  const auto frame = hilti_wire(hilti_body(1.5f, 0x10));
  const auto other = hilti_wire(hilti_body(4.0f, 0x10));
  // The value 9.0 occurs in no other frame of this test, so a wrongly accepted type would show up
  // as 9000.
  const auto not_measurement = hilti_wire(hilti_body(9.0f, 0x10, 0x19));
  auto short_body = hilti_body(1.0f, 0x10);
  short_body.pop_back();
  auto long_body = hilti_body(1.0f, 0x10);
  long_body.push_back(0x44);
  // A lone 0x10 before another byte keeps both in the frame: the same frame
  // as the doubled 0x10 before it.
  auto lone = frame;
  // Wire place 23 holds body byte 19, not 20, because the unit code 0x10 at body byte 9 is already
  // doubled in front of it. It is filler, so the value stays 1500.
  lone[3 + 20] = 0x10;
  lone.insert(lone.begin() + 3 + 20, 0x10);
  auto lone_single = frame;
  lone_single[3 + 20] = 0x10;
  std::vector<uint8_t> overlong{0x10, 0x23, 0xCC};
  // No end pair occurs in these bytes, so only the cap can stop the collecting and let the frame
  // that follows be found.
  overlong.resize(5000, 0x00);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<double> values;
  } cases[] = {
      {"two frames in one buffer", concat({frame, other}), {1500, 4000}},
      {"non-measurement then measurement", concat({not_measurement, other}), {4000}},
      {"garbage first", concat({{0x03, 0xCC, 0x23, 0x10, 0x03}, frame}), {1500}},
      {"a repeated 0x10 in the start sequence", concat({{0x10}, frame}), {1500}},
      {"a broken start sequence waits for the next", concat({{0x10, 0x23, 0x00}, frame}), {1500}},
      {"a frame one byte short", hilti_wire(short_body), {}},
      {"a frame one byte long", hilti_wire(long_body), {}},
      {"a lone 0x10 in the body", lone_single, {1500}},
      {"the same with it doubled", lone, {1500}},
      {"a frame without end beyond the cap, then a frame", concat({overlong, frame}), {1500}},
      {"garbage only", {0x23, 0xCC, 0x10, 0x03, 0x00}, {}},
  };
  for (const auto& c : cases) {
    HiltiFixture fx;
    fx.backend.play(c.bytes);
    EXPECT_EQ(fx.values(), c.values) << c.name;
    // The receive buffer must be used up in every case, also by garbage and by frames of the wrong
    // length.
    EXPECT_TRUE(fx.protocol->receive_buffer().empty()) << c.name;
    EXPECT_LT(fx.protocol->get_frame().size(), BluetoothProtocol_HiltiPD38::max_frame_size) << c.name;
  }
  // The 33-byte frame is cut at each inner place, which includes the middle of the start sequence,
  // of the doubled unit byte and of the end pair. The decoder's state must survive between two
  // reads.
  for (size_t cut = 1; cut < frame.size(); ++cut) {
    HiltiFixture fx;
    fx.backend.play_split(frame, {cut});
    EXPECT_EQ(fx.values(), std::vector<double>{1500}) << cut;
  }
}

TEST(BluetoothProtocol_HiltiPD38Test, AFrameBeyondTheCapIsDroppedAndNeverDecoded) {
  HiltiFixture fx;
  // A measurement frame's content followed by filler that runs past the cap,
  // then the end pair: the collected frame was dropped, so nothing counts.
  auto body = hilti_body(1.5f, 0x10);
  // The first 27 bytes alone would be a valid measurement, so a decoder that looked only at the
  // beginning would wrongly report 1500.
  body.resize(BluetoothProtocol_HiltiPD38::max_frame_size + 10, 0x44);
  fx.backend.play(hilti_wire(body));
  EXPECT_TRUE(fx.recorder.responses().empty());
  EXPECT_TRUE(fx.protocol->get_frame().empty());
}

TEST(BluetoothProtocol_HiltiPD38Test, NothingIsEverWritten) {
  HiltiFixture fx;
  fx.backend.init_use_with_protocol(nullptr);
  EXPECT_EQ(fx.backend.get_state(), BluetoothBackend::Connected);
  EXPECT_TRUE(supported_commands(*fx.protocol).empty());
  // The numbers are cast straight to the command type, and each of them must be refused without a
  // write.
  for (int command = 0; command <= 21; ++command)
    EXPECT_FALSE(fx.protocol->send_remote_command(BluetoothRemoteCommand(command)));
  EXPECT_TRUE(fx.backend.get_writes().empty());
  EXPECT_TRUE(fx.protocol->provides_dimension_format());
}

TEST(BluetoothProtocol_HiltiPD38Test, FuzzSeedsAreTheBuildersFrames) {
  auto stuffed = hilti_body(2.75f, 0x1B);
  stuffed[20] = 0x10;
  // The seed joins three paths in one chunk: a repeated 0x10 before the start, a frame of a type
  // that is not a measurement, and a body with a doubled byte.
  expect_fuzz_seed_file("hilti-frames", fuzz_seed(17, -1, {concat({{0x10}, hilti_wire(hilti_body(1.5f, 0x12)),
                                                                   hilti_wire(hilti_body(1.0f, 0x10, 0x19)),
                                                                   hilti_wire(stuffed)})}));
}

}  // namespace BluetoothProtocol_HiltiPD38Test
