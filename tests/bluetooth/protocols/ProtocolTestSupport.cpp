/*
 * Provides what the protocol tests share: builders for bytes and frames, expected display formats,
 * and checks that run a protocol against a fake backend. The builders fix the byte order by shifts
 * and so do not depend on the machine. The fuzz helpers pack deliveries into seed bytes and
 * compare them with the stored file, so that tests and fuzzing start from the same frames. The
 * checks mostly use non-fatal expectations, so one run shows several differences.
 */
#include "bluetooth/protocols/ProtocolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/core/StringUtils.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "editcore/units/Unit.h"
#include "support/SourceTree.h"

namespace ProtocolTestSupport {

// A CRC with the highest bit first, start value 0xAA, polynomial 0xA6 and no final inversion.
// Empty input returns 0xAA. For the single byte 0xAB the register becomes 0x01, seven shifts make
// it 0x80, and the eighth drops the top bit and gives 0xA6.
uint8_t bosch_crc8(const std::vector<uint8_t>& bytes) {
  uint8_t crc = 0xAA;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? uint8_t((crc << 1) ^ 0xA6) : uint8_t(crc << 1);
  }
  return crc;
}

std::vector<uint8_t> float_be(float value) {
  uint32_t word;
  // Copies the bits, since reading a float through an integer pointer is undefined. 1.0f is
  // 0x3F800000 and gives 3F 80 00 00.
  std::memcpy(&word, &value, 4);
  return uint32_be(word);
}

std::vector<uint8_t> float_le(float value) {
  std::vector<uint8_t> be = float_be(value);
  return {be[3], be[2], be[1], be[0]};
}

std::vector<uint8_t> uint32_be(uint32_t value) {
  return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

void put(std::vector<uint8_t>& frame, size_t offset, const std::vector<uint8_t>& field) {
  // Overwrites and never lengthens the frame; at() throws if the field runs past the end, by which
  // time the bytes that fit are already written.
  for (size_t i = 0; i < field.size(); ++i) frame.at(offset + i) = field[i];
}

std::vector<uint8_t> hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  // Takes pairs without separators: "0AFF" gives 0A FF. The condition i + 1 < size() leaves out an
  // odd last digit and also holds for empty text, where size() - 1 would wrap.
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<int> supported_commands(const BluetoothProtocol& protocol) {
  std::vector<int> commands;
  // Tries the command numbers 0 to 21, the same range as in expect_no_remote_commands; the two
  // must be changed together.
  for (int c = 0; c <= 21; ++c)
    if (protocol.supports_remote_command(BluetoothRemoteCommand(c))) commands.push_back(c);
  return commands;
}

std::vector<uint8_t> concat(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> all;
  for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
  return all;
}

std::vector<uint8_t> fuzz_seed(int catalogue_row, int characteristic, const std::vector<std::vector<uint8_t>>& deliveries) {
  std::vector<uint8_t> seed{uint8_t(catalogue_row)};
  // A negative characteristic leaves this byte out altogether.
  if (characteristic >= 0) seed.push_back(uint8_t(characteristic));
  for (const auto& d : deliveries) {
    // The length prefix is one byte, so a longer delivery is split: 300 bytes become a piece of
    // 255 and one of 45. An empty delivery adds nothing, not even a zero length.
    for (size_t at = 0; at < d.size(); at += 255) {
      const size_t n = std::min<size_t>(255, d.size() - at);
      seed.push_back(uint8_t(n));
      seed.insert(seed.end(), d.begin() + long(at), d.begin() + long(at + n));
    }
  }
  return seed;
}

void expect_fuzz_seed_file(const std::string& name, const std::vector<uint8_t>& seed) {
  const std::string path = vindral_source_dir() + "/fuzz/corpus/bluetooth_frames/" + name;
  const char* write = std::getenv("VINDRAL_WRITE_FUZZ_SEEDS");
  if (write && std::string(write) == "1") {
    // The stream is local to this block, so it is flushed and closed before the file is read back
    // below.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Also runs after a rewrite and so checks the write. A file that is absent reads as empty and
  // fails, since a seed from fuzz_seed has at least its row byte.
  EXPECT_EQ(stored, seed) << path << " is not what the frame builders write (VINDRAL_WRITE_FUZZ_SEEDS=1 renews it)";
}

// The top eight bits of value are dropped: 0x01020304 gives 02 03 04.
std::vector<uint8_t> uint24_be(uint32_t value) { return {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)}; }

std::vector<uint8_t> text_bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

DimensionFormat shown_as(DimensionTemplate t, int32_t base_unit, int decimals, uint16_t fraction) {
  DimensionFormat f;
  // The template decides the unit class, and the class decides which unit and decimals are set.
  // Undefined, negative decimals and a fraction of 0 each leave the default in place.
  const UnitClass c = unit_class_of_template(t);
  f.set_template(c, t);
  if (base_unit != BaseUnit::Undefined) f.set_unit_for_class(c, Unit(base_unit));
  if (decimals >= 0) f.set_decimals(c, uint8_t(decimals));
  if (fraction > 0) {
    f.MinImperialFraction = fraction;
    f.ReduceImperialFractions = true;
  }
  return f;
}

DimensionFormat shown_in_metric(int8_t prefix, int decimals) {
  DimensionFormat f = shown_as(DimensionTemplate::LengthDecimalMetric, BaseUnit::Meter, decimals);
  // Must follow shown_as, which has just set the metre without a prefix.
  f.MetricLengthUnit = Unit(BaseUnit::Meter, prefix);
  return f;
}

void expect_value(const ResponseRecorder::Recorded& got, const ExpectedValue& expected, const std::string& name) {
  EXPECT_TRUE(got.has_value) << name;
  EXPECT_EQ(got.unit_class, expected.unit_class) << name;
  // Relative above 1 and absolute below, so an expected 0 still has a usable tolerance.
  EXPECT_NEAR(got.value, expected.value, expected.relative_tolerance * std::max(1.0, std::abs(expected.value))) << name;
  EXPECT_EQ(got.format, expected.format) << name;
  EXPECT_EQ(got.flags, expected.flags) << name;
  EXPECT_EQ(got.origin_position, 0) << name;
  EXPECT_EQ(got.error_id, "") << name;
  EXPECT_EQ(got.device_error_code, 0) << name;
  EXPECT_FALSE(got.has_second_value) << name;
}

// Checks that the characteristics are enabled one after another in the order of uuids, for each
// way an enable can end. A failing enable must not stop the chain: the errors case expects all the
// calls, one done callback and the Connected state, just as success does. The list must not be
// empty, since the Never case looks at its first call.
void expect_notifications_in_turn(const std::function<std::shared_ptr<BluetoothProtocol_LE>()>& make,
                                  const std::vector<std::string>& uuids) {
  using Completion = FakeBackend_LE::Completion;
  std::vector<FakeBackend_LE::Characteristic> table;
  std::vector<std::string> all_calls;
  for (const auto& u : uuids) {
    table.push_back({u, true, false});
    all_calls.push_back("notify " + u);
  }
  const struct {
    const char* name;
    Completion completion;
  } cases[] = {{"at once", Completion::AtOnce},
               {"with errors", Completion::WithError},
               {"later", Completion::Later},
               {"never", Completion::Never}};
  for (const auto& c : cases) {
    FakeBackend_LE backend(table);
    auto protocol = make();
    backend.set_protocol(protocol);
    // Set before the start, because starting issues the first enable.
    backend.set_completion(FakeBackend_LE::Operation::Enable, c.completion);
    int done = 0;
    backend.init_use_with_protocol([&](VNErrorPtr) { ++done; });
    if (c.completion == Completion::Later) {
      // With two UUIDs the log holds one call before the first release and two before the second,
      // and done stays 0 until both are released.
      for (size_t i = 0; i < uuids.size(); ++i) {
        EXPECT_EQ(done, 0) << c.name << " before enable " << i;
        EXPECT_EQ(backend.get_calls(), std::vector<std::string>(all_calls.begin(), all_calls.begin() + long(i + 1)))
            << c.name << ": the next enable waits for the one before";
        backend.release_pending();
      }
    }
    // The first enable stays open, so the second is never issued and the backend remains
    // Connecting.
    if (c.completion == Completion::Never) {
      EXPECT_EQ(done, 0) << c.name;
      EXPECT_EQ(backend.get_calls(), std::vector<std::string>(all_calls.begin(), all_calls.begin() + 1)) << c.name;
      EXPECT_EQ(backend.get_state(), BluetoothBackend::Connecting) << c.name;
      continue;
    }
    EXPECT_EQ(done, 1) << c.name;
    EXPECT_EQ(backend.get_calls(), all_calls) << c.name;
    EXPECT_EQ(backend.get_state(), BluetoothBackend::Connected) << c.name;
  }
}

void expect_no_remote_commands(BluetoothProtocol& protocol, const FakeBackend_LE& backend) {
  // Compared with the count afterwards, so calls logged earlier do no harm and a refused command
  // must not reach the backend.
  const size_t calls = backend.get_calls().size();
  EXPECT_TRUE(supported_commands(protocol).empty());
  for (int c = 0; c <= 21; ++c) EXPECT_FALSE(protocol.send_remote_command(BluetoothRemoteCommand(c))) << c;
  EXPECT_EQ(backend.get_calls().size(), calls);
}

std::string upper(const std::string& uuid) {
  std::string u = uuid;
  // toupper is undefined for negative values, which a plain char may hold, hence the cast. Digits
  // and hyphens stay as they are.
  for (char& ch : u) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

}  // namespace ProtocolTestSupport
