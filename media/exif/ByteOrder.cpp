/*
 * Combines single bytes into wider numbers and splits numbers into bytes. The readers share a
 * position that the caller keeps and build on one another, so the end check in read_u8 covers them
 * all.
 */
#include "media/exif/ByteOrder.h"

uint8_t read_u8(const std::vector<uint8_t>& bytes, size_t& pos) {
  if (pos >= bytes.size()) return 0;
  return bytes[pos++];
}

uint16_t read_u16(const std::vector<uint8_t>& bytes, size_t& pos, bool big_endian) {
  // Two statements fix the order of the reads; within one expression it would be unspecified which
  // byte comes first.
  const uint16_t a = read_u8(bytes, pos);
  const uint16_t b = read_u8(bytes, pos);
  return big_endian ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
}

uint32_t read_u32(const std::vector<uint8_t>& bytes, size_t& pos, bool big_endian) {
  const uint32_t a = read_u16(bytes, pos, big_endian);
  const uint32_t b = read_u16(bytes, pos, big_endian);
  // The bytes 12 34 56 78 (hexadecimal) give 0x12345678 big-endian and 0x78563412 little-endian.
  return big_endian ? (a << 16 | b) : (b << 16 | a);
}

void put_u16_le(std::vector<uint8_t>& bytes, size_t pos, uint16_t value) {
  bytes[pos] = uint8_t(value);
  bytes[pos + 1] = uint8_t(value >> 8);
}

void put_u32_le(std::vector<uint8_t>& bytes, size_t pos, uint32_t value) {
  put_u16_le(bytes, pos, uint16_t(value));
  put_u16_le(bytes, pos + 2, uint16_t(value >> 16));
}

void append_u16_le(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}
