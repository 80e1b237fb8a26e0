#pragma once
// Decoding of the 32-bit fields in measurement packets of Bluetooth tools.

#include <cstdint>

// b0 * 2^24 + b1 * 2^16 + b2 * 2^8 + b3.
uint32_t decode_uint32_be(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
// decode_uint32_be of data[pos..pos+3].
uint32_t decode_uint32_be_at(const uint8_t* data, int pos);
// The single-precision field b0 b1 b2 b3 (b0 most significant), computed by
// the IEEE-754 formula for every exponent: no subnormal, infinity or NaN case.
double decode_float32_be(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
// decode_float32_be of data[pos+3], data[pos+2], data[pos+1], data[pos].
double decode_float32_le_at(const uint8_t* data, int pos);
