#pragma once
// Reading and writing numbers in byte vectors. The readers give 0 for bytes
// past the end, so that cut data reads as zeros instead of failing.

#include <cstddef>
#include <cstdint>
#include <vector>

// The byte at pos, advancing pos; 0 without advancing at or past the end.
uint8_t read_u8(const std::vector<uint8_t>& bytes, size_t& pos);
// Two or four read_u8 combined big-endian when big_endian is set, else little-endian.
uint16_t read_u16(const std::vector<uint8_t>& bytes, size_t& pos, bool big_endian);
uint32_t read_u32(const std::vector<uint8_t>& bytes, size_t& pos, bool big_endian);

// Stores value little-endian at pos, which must lie inside the vector.
void put_u16_le(std::vector<uint8_t>& bytes, size_t pos, uint16_t value);
void put_u32_le(std::vector<uint8_t>& bytes, size_t pos, uint32_t value);
// Appends the low byte, then the high byte.
void append_u16_le(std::vector<uint8_t>& bytes, uint16_t value);
