/*
 * Checks an LE protocol in which a notification counts only if it is exactly one frame of 20
 * bytes. Set-up has two steps, enabling indications and then writing a start frame, and the
 * connection is complete once the write has reported back, with or without an error. The fake back
 * end can finish, fail or hold back either step, which lets the tests stop in between. Measurement
 * frames then go in as notifications, and the recorder shows what came out. Remote commands are
 * refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/enums/EnumNames_Devices.h"
#include "base/core/StringUtils.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM120.h"
#include "bluetooth/protocols/ProtocolTestSupport.h"
#include "bluetooth/support/FakeBackend_LE.h"
#include "bluetooth/support/ResponseRecorder.h"

namespace BluetoothProtocol_BoschGLM120Test {

using namespace ProtocolTestSupport;
using Completion = FakeBackend_LE::Completion;
using Operation = FakeBackend_LE::Operation;

const std::string kGlm120Uuid = "02a6c0d1-0451-4000-b000-fb3210111989";

// A measurement frame: byte 3 holds type << 2 | reference, value little-endian at 7.
std::vector<uint8_t> glm120_frame(uint8_t byte3, float value) {
  // The type sits above the two reference bits of byte 3, so type 2 with reference 0 is passed in
  // as 0x08.
  std::vector<uint8_t> f(20, 0x00);
  f[0] = 0xC0;
  f[1] = 0x55;
  f[2] = 0x10;
  f[3] = byte3;
  // Low byte first, unlike the GLM100 frames: 1.5 becomes 00 00 c0 3f in bytes 7 to 10.
  put(f, 7, float_le(value));
  return f;
}

struct Glm120Fixture {
  std::shared_ptr<BluetoothProtocol_BoschGLM120> protocol = std::make_shared<BluetoothProtocol_BoschGLM120>();
  // The flags offer the characteristic for indications and not for notifications, which is why the
  // expected calls in the set-up test begin with indicate.
  FakeBackend_LE backend{{{kGlm120Uuid, false, true}}};
  ResponseRecorder recorder{*protocol};
  Glm120Fixture() { backend.set_protocol(protocol); }
};

TEST(BluetoothProtocol_BoschGLM120Test, TheStartFrameIsBasesAndItsCheckByteHolds) {
  const auto& start = enum_names::bosch_glm120_command();
  EXPECT_EQ(start, hex("c0550201001a"));
  // The last byte depends on the five before it, so a change to the start frame needs a new check
  // byte as well.
  EXPECT_EQ(bosch_crc8({start.begin(), start.begin() + 5}), start[5]);
}

// A step begins when the one before it has reported back, and an error counts as reporting back.
// With both steps held back, the first release finishes the indication and so starts the write;
// the second finishes the write and the connection.
TEST(BluetoothProtocol_BoschGLM120Test, SetUpWaitsForEachStepWhateverItsError) {
  struct Case {
    const char* name;
    Completion enable, write;
    bool connected_at_once;
    size_t releases;  // release_pending calls until Connected; 0: never
  } cases[] = {
      {"both at once", Completion::AtOnce, Completion::AtOnce, true, 0},
      {"both with errors", Completion::WithError, Completion::WithError, true, 0},
      {"indication later", Completion::Later, Completion::AtOnce, false, 1},
      {"both later", Completion::Later, Completion::Later, false, 2},
      {"write never completes", Completion::AtOnce, Completion::Never, false, 0},
  };
  const std::vector<std::string> calls = {"indicate " + kGlm120Uuid, "write " + kGlm120Uuid + " c0550201001a"};
  for (const auto& c : cases) {
    Glm120Fixture fx;
    // Completions must be chosen before init_use_with_protocol, because that call starts the first
    // step.
    fx.backend.set_completion(Operation::Enable, c.enable);
    fx.backend.set_completion(Operation::Write, c.write);
    bool done = false;
    fx.backend.init_use_with_protocol([&](VNErrorPtr) { done = true; });
    EXPECT_EQ(done, c.connected_at_once) << c.name;
    for (size_t i = 0; i < c.releases; ++i) {
      // Checked before each release, so a connection reported one step too early fails here.
      EXPECT_FALSE(done) << c.name;
      fx.backend.release_pending();
    }
    // Zero releases appears both in rows that finish at once and in the row that never finishes;
    // the first condition tells them apart.
    if (!c.connected_at_once && c.releases == 0) {
      // A release must not complete a write set to Never, and the back end has to stay in
      // Connecting.
      fx.backend.release_pending();
      EXPECT_FALSE(done) << c.name;
      EXPECT_EQ(fx.backend.get_state(), BluetoothBackend::Connecting) << c.name;
    } else {
      EXPECT_TRUE(done) << c.name;
    }
    // The same two calls are expected in each row: a failed indication does not stop the start
    // frame, and neither step is repeated.
    EXPECT_EQ(fx.backend.get_calls(), calls) << c.name;
  }
}

// Byte 3 splits into type and reference: 0x06 is type 1 with reference 2, the back edge, hence
// origin 2. Types 0, 1, 2, 10, 11 and 13 are lengths, type 4 an area. The area row has reference
// bits 2 and still expects origin 0.
TEST(BluetoothProtocol_BoschGLM120Test, FramesDecodeByTheMaskedType) {
  struct Case {
    const char* name;
    uint8_t byte3;
    float value;
    UnitClass unit_class;  // Undefined: no response
    double factor;
    int32_t origin;
  } cases[] = {
      {"type 2 from the front", 0x08, 1.5f, UnitClass::Length, 1000, 1},
      {"type 0 from the mount", 0x01, 0.5f, UnitClass::Length, 1000, 4},
      {"type 1 from the back", 0x06, 2.0f, UnitClass::Length, 1000, 2},
      {"type 10 from the back extension", 10 << 2 | 3, 7.25f, UnitClass::Length, 1000, 3},
      {"type 11", 11 << 2, 1.0f, UnitClass::Length, 1000, 1},
      {"type 13", 13 << 2, 1.0f, UnitClass::Length, 1000, 1},
      {"type 4: an area without origin", 0x10 | 2, 1.5f, UnitClass::Area, 1e6, 0},
      {"type 3", 0x0C, 1.0f, UnitClass::Undefined, 0, 0},
      {"type 5", 5 << 2, 1.0f, UnitClass::Undefined, 0, 0},
      {"value 0", 0x08, 0.0f, UnitClass::Undefined, 0, 0},
      // The mask keeps the rule as documented: bit 4 of the type is dropped,
      // so 26 can never come and 18 reads as 2, 20 as 4.
      {"type 18 folds onto 2", 18 << 2, 1.0f, UnitClass::Length, 1000, 1},
      {"type 20 folds onto 4", 20 << 2, 1.0f, UnitClass::Area, 1e6, 0},
      {"type 42 keeps bit 5 and folds onto 42", 42 << 2, 1.0f, UnitClass::Undefined, 0, 0},
  };
  for (const auto& c : cases) {
    Glm120Fixture fx;
    fx.backend.init_use_with_protocol(nullptr);
    fx.backend.notify(kGlm120Uuid, glm120_frame(c.byte3, c.value));
    const auto& got = fx.recorder.responses();
    // The unit class doubles as the mark for silence, so the expected count is derived from it.
    ASSERT_EQ(got.size(), c.unit_class == UnitClass::Undefined ? 0u : 1u) << c.name;
    if (got.empty()) continue;
    EXPECT_EQ(got[0].unit_class, c.unit_class) << c.name;
    EXPECT_DOUBLE_EQ(got[0].value, double(c.value) * c.factor) << c.name;
    EXPECT_EQ(got[0].origin_position, c.origin) << c.name;
    EXPECT_EQ(got[0].flags, 0u) << c.name;
    EXPECT_EQ(got[0].format, DimensionFormat()) << c.name;
  }
}

// The length must be 20 and the first three bytes c0 55 10. A frame with one byte too many is
// refused as a whole, where the serial GLM100 reader takes the frame and keeps the extra byte.
TEST(BluetoothProtocol_BoschGLM120Test, OnlyWholeFramesCount) {
  const auto frame = glm120_frame(0x08, 1.5f);
  auto long_frame = frame;
  long_frame.push_back(0);
  auto bad_header = frame;
  // Length and value stay valid, so the header alone can cause the refusal.
  bad_header[2] = 0x11;
  const std::vector<std::vector<uint8_t>> rejected = {
      {}, {frame.begin(), frame.end() - 1}, long_frame, bad_header, {0xC0, 0x55, 0x10},
  };
  for (const auto& bytes : rejected) {
    Glm120Fixture fx;
    fx.backend.init_use_with_protocol(nullptr);
    fx.backend.notify(kGlm120Uuid, bytes);
    EXPECT_TRUE(fx.recorder.responses().empty()) << bytes.size();
  }
  Glm120Fixture fx;
  // Numbers 0 to 21 are tried in turn, in agreement with the empty list of supported commands
  // below.
  for (int command = 0; command <= 21; ++command)
    EXPECT_FALSE(fx.protocol->send_remote_command(BluetoothRemoteCommand(command)));
  EXPECT_TRUE(supported_commands(*fx.protocol).empty());
  EXPECT_FALSE(fx.protocol->provides_dimension_format());
  const auto lists = BluetoothProtocol_BoschGLM120::get_gatt_characteristics();
  ASSERT_EQ(lists.characteristics.size(), 1u);
  EXPECT_EQ(lists.characteristics[0].service_uuid, "02a6c0d0-0451-4000-b000-fb3210111989");
  EXPECT_EQ(lists.characteristics[0].characteristic_uuid, kGlm120Uuid);
  EXPECT_TRUE(lists.extra_characteristics.empty());
}

TEST(BluetoothProtocol_BoschGLM120Test, FuzzSeedsAreTheBuildersFrames) {
  // 0x08 is type 2, a length of 1500, and 0x10 is type 4, an area of 1500000.
  expect_fuzz_seed_file("glm120-length-area", fuzz_seed(1, 0, {glm120_frame(0x08, 1.5f), glm120_frame(0x10, 1.5f)}));
}

}  // namespace BluetoothProtocol_BoschGLM120Test
