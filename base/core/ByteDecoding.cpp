#include "base/core/ByteDecoding.h"

#include <cmath>

uint32_t decode_uint32_be(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return (uint32_t{b0} << 24) | (uint32_t{b1} << 16) | (uint32_t{b2} << 8) | uint32_t{b3};
}

uint32_t decode_uint32_be_at(const uint8_t* data, int pos) {
  return decode_uint32_be(data[pos], data[pos + 1], data[pos + 2], data[pos + 3]);
}

double decode_float32_be(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  const uint32_t w = decode_uint32_be(b0, b1, b2, b3);
  if (w == 0) return 0.0;
  const bool negative = (w >> 31) != 0;
  const int exponent = static_cast<int>((w >> 23) & 0xff);
  const uint32_t mantissa = w & 0x7fffff;
  // The devices' readings were always decoded this way; exponent fields 0 and
  // 255 therefore give small and large finite numbers, not subnormals or inf.
  const double x = std::pow(2.0, exponent - 127);
  const double magnitude = x + (std::pow(2.0, exponent - 126) - x) * (mantissa * std::pow(2.0, -23));
  return negative ? -magnitude : magnitude;
}

double decode_float32_le_at(const uint8_t* data, int pos) {
  return decode_float32_be(data[pos + 3], data[pos + 2], data[pos + 1], data[pos]);
}
