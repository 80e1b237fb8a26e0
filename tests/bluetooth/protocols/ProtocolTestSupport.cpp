#include "bluetooth/protocols/ProtocolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bluetooth/protocol/BluetoothProtocol.h"
#include "support/SourceTree.h"

namespace ProtocolTestSupport {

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
  for (size_t i = 0; i < field.size(); ++i) frame.at(offset + i) = field[i];
}

std::vector<uint8_t> hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<int> supported_commands(const BluetoothProtocol& protocol) {
  std::vector<int> commands;
  for (int c = 0; c <= 21; ++c)
    if (protocol.supports_remote_command(BluetoothRemoteCommand(c))) commands.push_back(c);
  return commands;
}

std::vector<uint8_t> concat(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> all;
  for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
  return all;
}

std::vector<uint8_t> fuzz_seed(int protocol_row, int characteristic, const std::vector<std::vector<uint8_t>>& deliveries) {
  std::vector<uint8_t> seed{uint8_t(protocol_row)};
  if (characteristic >= 0) seed.push_back(uint8_t(characteristic));
  for (const auto& d : deliveries) {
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
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(stored, seed) << path << " is not what the frame builders write (VINDRAL_WRITE_FUZZ_SEEDS=1 renews it)";
}

}  // namespace ProtocolTestSupport
