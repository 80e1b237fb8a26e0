#pragma once
// Helpers of the tool protocol tests: the Bosch check byte worked out from
// its stated rule, float fields written in a named byte order, and the
// commands a protocol takes.

#include <cstdint>
#include <string>
#include <vector>

class BluetoothProtocol;

namespace ProtocolTestSupport {

// CRC-8 with polynomial 0xA6, initial value 0xAA, no reflection, no final XOR.
uint8_t bosch_crc8(const std::vector<uint8_t>& bytes);
// Bytes of value, most significant first.
std::vector<uint8_t> float_be(float value);
// Bytes of value, least significant first.
std::vector<uint8_t> float_le(float value);
// Bytes of value, most significant first.
std::vector<uint8_t> uint32_be(uint32_t value);
// Writes field into frame at offset.
void put(std::vector<uint8_t>& frame, size_t offset, const std::vector<uint8_t>& field);
// The bytes of a text of hex digits.
std::vector<uint8_t> hex(const std::string& text);
// The command values 0 to 21 that protocol says it supports.
std::vector<int> supported_commands(const BluetoothProtocol& protocol);
// The fuzz seed of the bluetooth_frames target: the protocol's row of the
// target's table, for LE the characteristic's place in its lists, then each
// delivery as a length byte and its bytes.
std::vector<uint8_t> fuzz_seed(int protocol_row, int characteristic, const std::vector<std::vector<uint8_t>>& deliveries);
// Checks that fuzz/corpus/bluetooth_frames/<name> holds seed; with
// VINDRAL_WRITE_FUZZ_SEEDS=1 in the environment it writes the file first.
void expect_fuzz_seed_file(const std::string& name, const std::vector<uint8_t>& seed);
// frames joined.
std::vector<uint8_t> concat(const std::vector<std::vector<uint8_t>>& frames);

}  // namespace ProtocolTestSupport
