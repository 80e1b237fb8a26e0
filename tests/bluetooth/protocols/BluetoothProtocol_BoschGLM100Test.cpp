/*
 * Checks the decoding of binary measurement frames and the writing of command frames over a serial
 * (RFCOMM) link. Bytes played into the fake back end collect in the protocol's receive buffer,
 * where a chunk may bring part of a frame, several frames or garbage. The protocol cuts out frames
 * of 36 bytes and passes the usable ones to its listeners. The tests watch both ends of that path:
 * the responses that were heard and the bytes still buffered. In the other direction, written
 * commands are compared byte for byte with a table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "bluetooth/protocols/BluetoothProtocol_BoschGLM100.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "bluetooth/support/FakeBackend_RFCOMM.h"
#include "bluetooth/support/ResponseRecorder.h"

namespace BluetoothProtocol_BoschGLM100Test {

using namespace ProtocolTestSupport;

// A measurement frame: lead byte, type, reference bits, value big-endian at 18.
std::vector<uint8_t> glm100_frame(uint8_t lead, uint8_t type, uint8_t reference, float value) {
  // The filler 0x77 is neither zero nor a lead byte. A read at a wrong offset therefore gives a
  // wrong number instead of an unnoticed 0, and the filler can't look like the start of another
  // frame.
  std::vector<uint8_t> f(36, 0x77);
  f[0] = lead;
  f[1] = 0x21;
  f[2] = type;
  f[3] = reference;
  // Fills bytes 18 to 21; 1.5 goes in as 3f c0 00 00.
  put(f, 18, float_be(value));
  return f;
}

// Members are built in the order written, so the recorder subscribes to a protocol that already
// exists and is its first listener. The test with the throwing listener relies on that.
struct Glm100Fixture {
  std::shared_ptr<BluetoothProtocol_BoschGLM100> protocol = std::make_shared<BluetoothProtocol_BoschGLM100>();
  FakeBackend_RFCOMM backend;
  ResponseRecorder recorder{*protocol};
  Glm100Fixture() { backend.set_protocol(protocol); }
};

// The low two bits of the reference byte choose the origin: 0, 1, 2 and 3 become 1, 4, 2 and 3.
// Type 0xF1 reads as 1 and reference 0xFE as 2, the back edge. A value of 0 gives no response even
// though its type is known.
TEST(BluetoothProtocol_BoschGLM100Test, FramesDecodeByTypeAndReferencePoint) {
  struct Case {
    const char* name;
    uint8_t lead, type, reference;
    float value;
    bool answers;
    UnitClass unit_class;
    // Frames hold metres and square metres, responses millimetres and square millimetres: 1.5
    // becomes 1500, and an area of 2 becomes 2000000.
    double factor;  // frame unit to base unit
    int32_t origin;
  } cases[] = {
      {"length from the back edge", 0x00, 1, 2, 1.5f, true, UnitClass::Length, 1000, 2},
      {"length from the front edge", 0x50, 1, 0, 0.731f, true, UnitClass::Length, 1000, 1},
      {"length from the mount", 0x00, 1, 1, 12.25f, true, UnitClass::Length, 1000, 4},
      {"length from the back extension", 0x00, 1, 3, 3.0f, true, UnitClass::Length, 1000, 3},
      {"area", 0x00, 2, 0, 2.0f, true, UnitClass::Area, 1e6, 1},
      {"angle", 0x50, 4, 0, 33.5f, true, UnitClass::Angle, 1, 1},
      {"high type bits are ignored", 0x00, 0xF1, 0xFE, 1.0f, true, UnitClass::Length, 1000, 2},
      {"unknown type 3", 0x00, 3, 0, 1.0f, false, UnitClass::Undefined, 0, 0},
      {"unknown type 0", 0x00, 0, 0, 1.0f, false, UnitClass::Undefined, 0, 0},
      {"value 0", 0x00, 1, 0, 0.0f, false, UnitClass::Undefined, 0, 0},
  };
  for (const auto& c : cases) {
    Glm100Fixture fx;
    fx.backend.play(glm100_frame(c.lead, c.type, c.reference, c.value));
    // Applies to rows without an answer as well: a frame that gives no response must still leave
    // the buffer, or it would stand in the way of the next one.
    EXPECT_TRUE(fx.protocol->receive_buffer().empty()) << c.name;
    ASSERT_EQ(fx.recorder.responses().size(), c.answers ? 1u : 0u) << c.name;
    if (!c.answers) continue;
    const auto& r = fx.recorder.responses()[0];
    EXPECT_EQ(r.unit_class, c.unit_class) << c.name;
    // The float is widened before it is multiplied, because 0.731f is not exactly 0.731 and the
    // expected value has to carry the same rounding.
    EXPECT_DOUBLE_EQ(r.value, double(c.value) * c.factor) << c.name;
    EXPECT_EQ(r.format, DimensionFormat()) << c.name;
    EXPECT_EQ(r.flags, 0u) << c.name;
    EXPECT_EQ(r.origin_position, c.origin) << c.name;
    EXPECT_TRUE(fx.recorder.all_well_formed()) << c.name;
  }
}

// A frame starts with a lead byte followed by 0x21. In 50 50 21 the first 0x50 has the wrong
// successor and is dropped. The last byte of a garbage run stays buffered, as nothing has followed
// it yet.
TEST(BluetoothProtocol_BoschGLM100Test, BadInputGivesNoResponseOrTheFramesOwn) {
  const auto frame = glm100_frame(0x50, 1, 2, 1.5f);
  std::vector<uint8_t> short_frame(frame.begin(), frame.end() - 1);
  std::vector<uint8_t> long_frame = frame;
  // This 0x50 could begin another frame, so it must remain after the first frame is taken.
  long_frame.push_back(0x50);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t responses;
    size_t left;  // bytes still buffered
  } cases[] = {
      {"one byte short", short_frame, 0, 35},
      {"one byte long", long_frame, 1, 1},
      {"three bytes of garbage first", concat({{0x01, 0x21, 0x50}, frame}), 1, 0},
      {"garbage only", {0x01, 0x02, 0x21, 0x33, 0x00, 0x22}, 0, 1},
      {"a lead byte at the end waits", {0x01, 0x02, 0x00}, 0, 1},
      {"two frames in one chunk", concat({frame, frame}), 2, 0},
      {"three frames in one chunk", concat({frame, frame, frame}), 3, 0},
  };
  for (const auto& c : cases) {
    Glm100Fixture fx;
    fx.backend.play(c.bytes);
    EXPECT_EQ(fx.recorder.responses().size(), c.responses) << c.name;
    EXPECT_EQ(fx.protocol->receive_buffer().size(), c.left) << c.name;
  }
}

// Cuts run from 1 to 35, so neither part is empty. The first part has to wait in the buffer until
// the second completes it, and the value must come once.
TEST(BluetoothProtocol_BoschGLM100Test, AFrameSplitAtEveryOffsetGivesOneValue) {
  const auto frame = glm100_frame(0x00, 1, 2, 1.5f);
  for (size_t cut = 1; cut < frame.size(); ++cut) {
    Glm100Fixture fx;
    fx.backend.play_split(frame, {cut});
    ASSERT_EQ(fx.recorder.responses().size(), 1u) << cut;
    EXPECT_EQ(fx.recorder.responses()[0].value, 1500.0) << cut;
  }
}

TEST(BluetoothProtocol_BoschGLM100Test, ConnectionFrameAndCommandFramesMatchTableAndCheckByte) {
  Glm100Fixture fx;
  bool done = false;
  fx.backend.init_use_with_protocol([&](VNErrorPtr) { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(fx.backend.get_state(), BluetoothBackend::Connected);
  // Connecting writes one frame and finishes without a reply from the device being played in.
  ASSERT_EQ(fx.backend.get_writes().size(), 1u);
  EXPECT_EQ(fx.backend.get_writes()[0], hex("c0500240002e"));

  const std::vector<std::pair<int, const char*>> table = {
      {0, "c050024102bc"},  {3, "c05002c10072"},  {4, "c05002c101d4"},  {5, "c05002c10298"},  {6, "c05002c1033e"},
      {8, "c05002c603f0"},  {9, "c05002c70388"},  {10, "c05002c803ca"}, {11, "c05002c903b2"}, {12, "c05002ca033a"},
      {13, "c05002c203b6"}, {14, "c05002c303ce"}, {15, "c05002c408a8"}, {16, "c05002c4004c"},
  };
  // Collects the expected frames and not the written ones, so the loop over check bytes below
  // tests the table itself.
  std::vector<std::vector<uint8_t>> frames{hex("c0500240002e")};
  std::vector<int> commands;
  for (const auto& row : table) {
    frames.push_back(hex(row.second));
    commands.push_back(row.first);
    // Without this the connection frame would still be listed and the size check would fail at the
    // first row.
    fx.backend.clear_writes();
    EXPECT_TRUE(fx.protocol->send_remote_command(BluetoothRemoteCommand(row.first))) << row.first;
    ASSERT_EQ(fx.backend.get_writes().size(), 1u) << row.first;
    EXPECT_EQ(fx.backend.get_writes()[0], hex(row.second)) << row.first;
  }
  for (const auto& f : frames) {
    ASSERT_EQ(f.size(), 6u);
    // The sixth byte is computed from the five before it: c0 50 02 40 00 must give 2e.
    EXPECT_EQ(bosch_crc8({f.begin(), f.begin() + 5}), f[5]) << int(f[3]) << " " << int(f[4]);
  }
  // The order counts here, so the table must keep the order in which the protocol lists its
  // commands.
  EXPECT_EQ(supported_commands(*fx.protocol), commands);
  fx.backend.clear_writes();
  for (int refused : {1, 2, 7, 17, 21}) EXPECT_FALSE(fx.protocol->send_remote_command(BluetoothRemoteCommand(refused)));
  EXPECT_TRUE(fx.backend.get_writes().empty());
  EXPECT_FALSE(fx.protocol->provides_dimension_format());
}

// A listener's exception passes through the protocol to whoever fed the bytes. The frame has to be
// out of the buffer by then; otherwise the second play would decode it again and the recorder
// would hear three responses instead of two.
TEST(BluetoothProtocol_BoschGLM100Test, AThrowingListenerReachesTheBackEndsCallerAndTheFrameIsNotReplayed) {
  Glm100Fixture fx;
  bool thrown = false;
  auto thrower = fx.protocol->response_listeners().subscribe([&](BluetoothResponseCPP) {
    // Throws for the first response alone, which lets the second play run to its end.
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("listener");
    }
  });
  const auto frame = glm100_frame(0x00, 1, 0, 2.0f);
  EXPECT_THROW(fx.backend.play(frame), std::runtime_error);
  // A depth of 0 shows that the emit count was restored while the exception unwound.
  EXPECT_EQ(fx.protocol->response_listeners().get_emit_depth(), 0);
  EXPECT_TRUE(fx.protocol->receive_buffer().empty());
  fx.backend.play(frame);
  // The recorder, subscribed first, heard each frame once: none came twice.
  EXPECT_EQ(fx.recorder.responses().size(), 2u);
}

TEST(BluetoothProtocol_BoschGLM100Test, FuzzSeedsAreTheBuildersFrames) {
  const auto length = glm100_frame(0x00, 1, 2, 1.5f);
  const auto area = glm100_frame(0x50, 2, 0, 2.0f);
  expect_fuzz_seed_file("glm100-two-frames", fuzz_seed(8, -1, {concat({{0x01, 0x21}, length, area})}));
  // The cut at 20 falls inside the value at bytes 18 to 21, so neither chunk holds the whole
  // number.
  expect_fuzz_seed_file("glm100-split", fuzz_seed(8, -1, {{length.begin(), length.begin() + 20}, {length.begin() + 20, length.end()}}));
}

}  // namespace BluetoothProtocol_BoschGLM100Test
