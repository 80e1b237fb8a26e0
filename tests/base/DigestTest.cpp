/*
 * Checks the MD5 helpers against published vectors and on binary input. Each vector takes three
 * routes, the hex of a string, the hex of its bytes and the raw digest turned into hex, and they
 * must agree.
 */
#include "base/Digest.h"

#include <gtest/gtest.h>

#include "base/StringUtils.h"

namespace {

struct Md5Case {
  const char* text;
  const char* hex;
};

class Md5Suite : public testing::TestWithParam<Md5Case> {};

// The test suite of RFC 1321.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5Suite,
    testing::Values(Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                    Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                    Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                    Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                    Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                            "d174ab98d277d9f5a5611c2c9f419d9f"},
                    Md5Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                            "57edf4a22be3c955ac49da2e2107b67a"}));

TEST_P(Md5Suite, HexOfStringAndBytesAndDigest) {
  const std::string text = GetParam().text;
  EXPECT_EQ(md5_hex(text), GetParam().hex);
  EXPECT_EQ(md5_hex(string_to_bytes(text)), GetParam().hex);
  const auto digest = md5_digest(string_to_bytes(text));
  ASSERT_EQ(digest.size(), 16u);
  // With '\0' as the second argument the digits must come out with nothing between them, 32 for 16
  // bytes.
  EXPECT_EQ(bytes_to_hex(digest, '\0'), GetParam().hex);
}

TEST(Md5, BinaryContentWithZeroBytes) {
  // The length 3 is needed: built from the pointer alone, the string would end at the first zero
  // byte.
  const std::string text("\0\xff\0", 3);
  EXPECT_EQ(md5_hex(text), md5_hex(string_to_bytes(text)));
  // Fails if zero bytes were skipped instead of hashed.
  EXPECT_NE(md5_hex(text), md5_hex(std::string("\xff")));
  // The digest covers the whole string, not only up to the first zero byte.
  EXPECT_NE(md5_hex(text), md5_hex(std::string()));
}

}  // namespace
