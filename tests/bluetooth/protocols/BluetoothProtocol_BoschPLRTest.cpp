/*
 * Checks a serial protocol whose frames carry several results and a function code that decides
 * which of them count. A frame can give no response, one response, or a length followed by an
 * angle. Bytes pass through a receive buffer that drops garbage, keeps an unfinished frame and can
 * yield several frames from one chunk. Remote commands depend on a switch given to the
 * constructor, so the command test runs with it off and on; the start frame is sent either way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "bluetooth/support/FakeBackend_RFCOMM.h"
#include "bluetooth/support/ResponseRecorder.h"

namespace BluetoothProtocol_BoschPLRTest {

using namespace ProtocolTestSupport;

// A result frame: function code in bits 7-2 of byte 3, results little-endian.
std::vector<uint8_t> plr_frame(int function, float r1, float r3, uint8_t low_bits = 0) {
  // Byte 2 keeps the filler, so these frames are recognised by 0xC0 0x55 alone.
  std::vector<uint8_t> f(20, 0x5A);
  f[0] = 0xC0;
  f[1] = 0x55;
  // Code 12 with low bits 3 becomes 12 << 2 | 3 = 51. Codes must stay within 0 to 63, or the cast
  // to one byte cuts off their upper bits.
  f[3] = uint8_t(function << 2 | low_bits);
  put(f, 7, float_le(r1));
  // A decoy for the middle result: 99 is in no expected value, so reading the wrong field is
  // noticed.
  put(f, 11, float_le(99.0f));
  put(f, 15, float_le(r3));
  return f;
}

struct PlrFixture {
  std::shared_ptr<BluetoothProtocol_BoschPLR> protocol;
  FakeBackend_RFCOMM backend;
  // Held by pointer because it is created in the constructor body, after the protocol has been
  // attached to the back end.
  std::unique_ptr<ResponseRecorder> recorder;
  explicit PlrFixture(bool commands) : protocol(std::make_shared<BluetoothProtocol_BoschPLR>(commands)) {
    backend.set_protocol(protocol);
    recorder = std::make_unique<ResponseRecorder>(*protocol);
  }
};

struct Expected {
  UnitClass unit_class;
  double value;
  uint32_t flags;
};

// Runs through the 64 codes that six bits can hold. Codes 10 to 13 give two responses, the length
// 2.5 * 1000 = 2500 first and the angle 30 second. Codes without an entry give none, yet their
// frame must still leave the buffer.
TEST(BluetoothProtocol_BoschPLRTest, FunctionCodesGiveTheirValues) {
  const float r1 = 2.5f, r3 = 30.0f;
  // Both results are scaled as lengths. An area takes the factor 1000 a second time, giving
  // 2500000, and an angle divides it out again.
  const double R1 = double(r1) * 1000, R3 = double(r3) * 1000;
  const uint32_t s = BluetoothResponseCPP::flag_supplementary;
  for (int function = 0; function < 64; ++function) {
    std::vector<Expected> expected;
    if (function == 1 || function == 2 || function == 16) expected = {{UnitClass::Length, R1, 0}};
    if (function == 4) expected = {{UnitClass::Area, R1 * 1000, 0}};
    if (function == 8) expected = {{UnitClass::Angle, R1 / 1000, s}};
    if (function >= 10 && function <= 13) expected = {{UnitClass::Length, R1, s}, {UnitClass::Angle, R3 / 1000, s}};
    PlrFixture fx(false);
    // The low two bits vary with the code and must not affect the result.
    fx.backend.play(plr_frame(function, r1, r3, uint8_t(function & 3)));
    EXPECT_TRUE(fx.protocol->receive_buffer().empty()) << function;
    const auto& got = fx.recorder->responses();
    ASSERT_EQ(got.size(), expected.size()) << function;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].unit_class, expected[i].unit_class) << function;
      EXPECT_DOUBLE_EQ(got[i].value, expected[i].value) << function;
      EXPECT_EQ(got[i].flags, expected[i].flags) << function;
      EXPECT_EQ(got[i].format, DimensionFormat()) << function;
      EXPECT_EQ(got[i].origin_position, 0) << function;
    }
  }
}

// A start is 0xC0 followed by 0x55, so in c0 00 55 c0 55 the scan passes over the first 0xC0 and
// stops at the second. A result of 0 is reported here, unlike in the GLM100 and GLM120 tests. An
// unknown code uses up its 20 bytes without a response.
TEST(BluetoothProtocol_BoschPLRTest, BadInputAndSeveralFrames) {
  const auto length = plr_frame(1, 1.25f, 0);
  const auto area = plr_frame(4, 1.5f, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<double> values;
    // Bytes still buffered afterwards. A single last byte is kept, even the 0x12 that ends the
    // garbage row.
    size_t left;
  } cases[] = {
      {"a leading byte is dropped, 19 frame bytes wait", concat({{0x00}, {length.begin(), length.end() - 1}}), {}, 19},
      {"one byte long", concat({length, {0xC0}}), {1250}, 1},
      {"two frames in arrival order", concat({length, area}), {1250, 1.5e6}, 0},
      {"garbage between frames", concat({length, {0xC0, 0x00, 0x55}, area}), {1250, 1.5e6}, 0},
      {"an unknown code is consumed", concat({plr_frame(7, 1, 1), length}), {1250}, 0},
      {"a zero result is exactly 0", plr_frame(2, 0.0f, 0), {0}, 0},
      {"garbage only", {0x55, 0xC0, 0x00, 0x12}, {}, 1},
  };
  for (const auto& c : cases) {
    PlrFixture fx(false);
    fx.backend.play(c.bytes);
    std::vector<double> values;
    for (const auto& r : fx.recorder->responses()) values.push_back(r.value);
    EXPECT_EQ(values, c.values) << c.name;
    EXPECT_EQ(fx.protocol->receive_buffer().size(), c.left) << c.name;
  }
}

// Code 12 gives two responses, so each cut also shows that neither of the pair is lost or
// repeated.
TEST(BluetoothProtocol_BoschPLRTest, AFrameSplitAtEveryOffsetGivesItsValuesOnce) {
  const auto frame = plr_frame(12, 2.5f, 30.0f);
  for (size_t cut = 1; cut < frame.size(); ++cut) {
    PlrFixture fx(false);
    fx.backend.play_split(frame, {cut});
    ASSERT_EQ(fx.recorder->responses().size(), 2u) << cut;
    EXPECT_EQ(fx.recorder->responses()[0].value, 2500.0) << cut;
    EXPECT_EQ(fx.recorder->responses()[1].value, 30.0) << cut;
  }
}

// The table and the refused numbers together cover 0 to 21, so a newly supported command has to
// move from one to the other. With the switch off, the table's commands are refused too, nothing
// is written for them and the supported list is empty.
TEST(BluetoothProtocol_BoschPLRTest, StartFrameAndCommandsOnlyWithRemoteCommandsOn) {
  const std::vector<std::pair<int, const char*>> table = {
      {0, "c05601001e"},    {3, "c05502f900c4"},  {4, "c05502f90162"},  {5, "c05502f9022e"},  {7, "c05502f101ee"},
      {8, "c05502f102a2"},  {9, "c05502f10a46"},  {10, "c05502f10be0"}, {11, "c05502f10d78"}, {12, "c05502f10f92"},
      {13, "c05502f1043a"}, {14, "c05502f10776"}, {17, "c05502f108ac"},
  };
  for (const bool enabled : {false, true}) {
    PlrFixture fx(enabled);
    fx.backend.init_use_with_protocol(nullptr);
    EXPECT_EQ(fx.backend.get_state(), BluetoothBackend::Connected);
    ASSERT_EQ(fx.backend.get_writes().size(), 1u);
    EXPECT_EQ(fx.backend.get_writes()[0], hex("c0550201001a"));
    // Drops the start frame, so the comparison at the end sees command frames alone.
    fx.backend.clear_writes();

    std::vector<int> commands;
    std::vector<std::vector<uint8_t>> frames;
    for (const auto& row : table) {
      EXPECT_EQ(fx.protocol->send_remote_command(BluetoothRemoteCommand(row.first)), enabled) << row.first;
      commands.push_back(row.first);
      frames.push_back(hex(row.second));
    }
    // Refused with the switch on as well. This runs before the writes are compared, so a frame
    // sent for one of these numbers would show there.
    for (int refused : {1, 2, 6, 15, 16, 18, 19, 20, 21})
      EXPECT_FALSE(fx.protocol->send_remote_command(BluetoothRemoteCommand(refused))) << refused;
    EXPECT_EQ(supported_commands(*fx.protocol), enabled ? commands : std::vector<int>{});
    EXPECT_EQ(fx.backend.get_writes(), enabled ? frames : std::vector<std::vector<uint8_t>>{});
    EXPECT_FALSE(fx.protocol->provides_dimension_format());
  }
}

TEST(BluetoothProtocol_BoschPLRTest, FuzzSeedsAreTheBuildersFrames) {
  // The leading 0x00 makes the reader skip a byte before it finds the two frames.
  expect_fuzz_seed_file("plr-length-angle", fuzz_seed(9, -1, {concat({{0x00}, plr_frame(12, 2.5f, 30.0f), plr_frame(4, 1.5f, 0)})}));
  expect_fuzz_seed_file("plr-commands", fuzz_seed(0, -1, {plr_frame(8, 45.0f, 0), plr_frame(7, 1, 1)}));
}

}  // namespace BluetoothProtocol_BoschPLRTest
