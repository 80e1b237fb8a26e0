/*
 * Checks the decoding of four-byte integers and floats, from single bytes and from an offset in a
 * packet. The float cases run in both byte orders from one table.
 */
#include "base/core/ByteDecoding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DecodeUint32, BigEndian) {
  EXPECT_EQ(decode_uint32_be(0x00, 0x00, 0x01, 0x02), 258u);
  EXPECT_EQ(decode_uint32_be(0x01, 0x00, 0x00, 0x00), 1u << 24);
  EXPECT_EQ(decode_uint32_be(0xFF, 0xFF, 0xFF, 0xFF), 4294967295u);
  EXPECT_EQ(decode_uint32_be(0x12, 0x34, 0x56, 0x78), 0x12345678u);
  const uint8_t packet[] = {0xAA, 0xBB, 0xCC, 0x00, 0x00, 0x01, 0x02, 0xDD};
  // Offset 3 skips AA BB CC and reads 00 00 01 02, which is 1 * 256 + 2 = 258.
  EXPECT_EQ(decode_uint32_be_at(packet, 3), 258u);
  EXPECT_EQ(decode_uint32_be_at(packet, 0), 0xAABBCC00u);
}

struct FloatCase {
  uint8_t b[4];
  double expected;
};

class DecodeFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(DecodeFloat, BigEndianFormula) {
  const auto& c = GetParam();
  const double got = decode_float32_be(c.b[0], c.b[1], c.b[2], c.b[3]);
  EXPECT_DOUBLE_EQ(got, c.expected);
  // The comparison above takes 0.0 and -0.0 as equal, so the sign is checked apart.
  EXPECT_EQ(std::signbit(got), std::signbit(c.expected));
  // The same field stored least significant byte first.
  const uint8_t le[] = {0x55, c.b[3], c.b[2], c.b[1], c.b[0]};
  // Offset 1 skips the filler byte 0x55.
  EXPECT_DOUBLE_EQ(decode_float32_le_at(le, 1), c.expected);
}

// C0 00 00 00 has the sign set, exponent 128 and fraction 0: -(2^(128-127)) = -2. Four zero bytes
// are the exception and give 0.0, where the formula would give 2^-127.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeFloat,
    testing::Values(FloatCase{{0x3F, 0x80, 0x00, 0x00}, 1.0}, FloatCase{{0xC0, 0x00, 0x00, 0x00}, -2.0},
                    FloatCase{{0x40, 0x49, 0x0F, 0xDB}, 3.1415927410125732}, FloatCase{{0, 0, 0, 0}, 0.0},
                    FloatCase{{0x3D, 0xCC, 0xCC, 0xCD}, static_cast<double>(0.1f)},
                    // Exponent fields 0 and 255 go through the same formula.
                    FloatCase{{0x00, 0x00, 0x00, 0x01}, std::ldexp(1.0 + std::ldexp(1.0, -23), -127)},
                    FloatCase{{0x80, 0x00, 0x00, 0x00}, -std::ldexp(1.0, -127)},
                    FloatCase{{0x7F, 0x80, 0x00, 0x00}, std::ldexp(1.0, 128)},
                    FloatCase{{0x7F, 0xC0, 0x00, 0x00}, 1.5 * std::ldexp(1.0, 128)}));

TEST(DecodeFloatLe, PacketField) {
  const uint8_t packet[] = {0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(decode_float32_le_at(packet, 0), 1.0);
}

}  // namespace
