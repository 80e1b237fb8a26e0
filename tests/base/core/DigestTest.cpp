#include "base/core/Digest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/core/StringUtils.h"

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
  EXPECT_EQ(bytes_to_hex(digest, '\0'), GetParam().hex);
}

TEST(Md5, BinaryContentWithZeroBytes) {
  const std::string text("\0\xff\0", 3);
  EXPECT_EQ(md5_hex(text), md5_hex(string_to_bytes(text)));
  EXPECT_NE(md5_hex(text), md5_hex(std::string("\xff")));
  // The digest covers the whole string, not only up to the first zero byte.
  EXPECT_NE(md5_hex(text), md5_hex(std::string()));
}

// Child of the test below: with libcrypto configured so that it will not give
// MD5 (FIPS-only properties), the digests must still come out right.
// The configuration is a file only in memory, so that nothing is left
// behind whatever the child does.
[[noreturn]] void digest_without_crypto_md5() {
  const int fd = memfd_create("openssl.cnf", 0);
  if (fd < 0) _exit(4);
  const char config[] =
      "openssl_conf = init\n[init]\nalg_section = evp\n[evp]\ndefault_properties = fips=yes\n";
  const bool written = write(fd, config, sizeof config - 1) == static_cast<ssize_t>(sizeof config - 1);
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  setenv("OPENSSL_CONF", path.c_str(), 1);
  const std::string abc = written ? md5_hex(std::string("abc")) : std::string();
  const std::string empty = md5_hex(std::vector<uint8_t>());
  const auto digest = md5_digest(string_to_bytes("message digest"));
  EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  if (md) {
    std::fprintf(stderr, "libcrypto still gives MD5\n");
    _exit(2);
  }
  const bool ok = abc == "900150983cd24fb0d6963f7d28e17f72" && empty == "d41d8cd98f00b204e9800998ecf8427e" &&
                  bytes_to_hex(digest, '\0') == "f96b697d7cb7938d525a2f31aaf161d0";
  if (!ok) std::fprintf(stderr, "wrong digest %s %s\n", abc.c_str(), empty.c_str());
  _exit(ok ? 0 : 1);
}

TEST(Md5, GivenAlsoWhenCryptoLibraryRefusesMd5) {
#if OPENSSL_VERSION_MAJOR >= 3
  // A fresh process, so that libcrypto reads the configuration set in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(digest_without_crypto_md5(), testing::ExitedWithCode(0), "");
#else
  GTEST_SKIP() << "needs libcrypto 3 to restrict the algorithms by configuration";
#endif
}

}  // namespace
