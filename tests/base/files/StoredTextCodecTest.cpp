#include "base/files/StoredTextCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <set>

#include "support/TestTranslations.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "base/files/FileErrors.h"
#include "base/files/VNError_ZLibCompressionError.h"
#include "support/CrashLogRecorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The scramble written out plainly, with the format's constants spelled as
// numbers: a change of either constant breaks every stored file.
Bytes reference_scramble(const Bytes& z, uint8_t r) {
  Bytes s(z.size());
  for (std::size_t j = 0; j < z.size(); ++j) s[j] = static_cast<uint8_t>((29 * j + 71) & 0xff) ^ z[(j + r) % z.size()];
  return s;
}

Bytes zlib_compress(const std::string& text) {
  uLongf size = compressBound(text.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(),
                      Z_DEFAULT_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

std::string random_text(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// A stored file of text with random byte r.
Bytes stored(const std::string& text, uint8_t r) {
  auto result = StoredTextCodec::deflate_and_scramble(text, r);
  EXPECT_TRUE(result.has_value());
  return result.has_value() ? result.value() : Bytes();
}

// The zlib code of the cause of a failed decode, or 1 when the error has no
// cause, 2 when it is not the corrupted-compression error.
int decode_failure(const Bytes& file, std::size_t max_text = StoredTextCodec::kMaxTextBytes) {
  const VNResult<std::string> r = StoredTextCodec::decode(file, max_text);
  EXPECT_FALSE(r.has_value());
  if (r.has_value()) return 0;
  const VNErrorPtr& e = r.get_error();
  if (!dynamic_cast<const VNError_Files_CorruptedFileCompression*>(e.get())) return 2;
  if (e->causes.empty()) return 1;
  const auto* z = dynamic_cast<const VNError_ZLibCompressionError*>(e->causes[0].get());
  return z ? z->code : 2;
}

// ---------------------------------------------------------------- plain form

TEST(StoredTextPlain, BlankThenTextAndKeptOnDecode) {
  EXPECT_EQ(StoredTextCodec::encode("", 0).value(), Bytes{0x20});
  EXPECT_EQ(StoredTextCodec::decode(Bytes{0x20}).value(), " ");
  EXPECT_EQ(StoredTextCodec::encode("{}", 0).value(), (Bytes{0x20, '{', '}'}));
  const std::string text = random_text(10000, 1);
  EXPECT_EQ(StoredTextCodec::decode(StoredTextCodec::encode(text, 0).value()).value(), " " + text);
  EXPECT_EQ(StoredTextCodec::decode(Bytes{}).value(), "");
}

// ----------------------------------------------------------- compressed form

class StoredTextRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(StoredTextRoundTrip, TextComesBackExactly) {
  const std::string& text = GetParam();
  const Bytes file = StoredTextCodec::encode(text, 1).value();
  ASSERT_GE(file.size(), 10u);
  EXPECT_EQ(file[0], 0x01);
  EXPECT_EQ(StoredTextCodec::decode(file).value(), text);
  // Small zlib input pieces, as files beyond zlib's 32-bit counts are fed.
  const Bytes pieces = StoredTextCodec::deflate_and_scramble(text, 77, 7).value();
  EXPECT_EQ(StoredTextCodec::decode(pieces).value(), text);
  EXPECT_EQ(StoredTextCodec::unscramble_and_inflate(file, 5).value(), text);
}

std::string repeated_json(std::size_t n) {
  std::string s = "{\"elements\":[";
  while (s.size() < n) s += "{\"class\":\"GMeasure\",\"points\":[{\"x\":1.5,\"y\":2.5}]},";
  s.resize(n);
  return s;
}

INSTANTIATE_TEST_SUITE_P(Texts, StoredTextRoundTrip,
                         ::testing::Values(std::string(), std::string("x"), std::string("\0\1\2", 3),
                                           repeated_json(8192), repeated_json(16384), repeated_json(200000),
                                           random_text(8192, 2),     // zlib stream longer than one area
                                           random_text(100000, 3)));

TEST(StoredTextCompressed, EmptyTextIsTenBytes) {
  const Bytes file = StoredTextCodec::encode("", 1).value();
  ASSERT_EQ(file.size(), 10u);
  Bytes z(file.begin() + 2, file.end());
  EXPECT_EQ(reference_scramble(zlib_compress(""), file[1]), z);
}

TEST(StoredTextCompressed, PayloadIsTheScrambledZlibStream) {
  const std::string text = repeated_json(30000);
  for (int r : {0, 1, 5, 200, 255}) {
    const Bytes file = stored(text, static_cast<uint8_t>(r));
    EXPECT_EQ(file[1], r);
    EXPECT_EQ(Bytes(file.begin() + 2, file.end()), reference_scramble(zlib_compress(text), static_cast<uint8_t>(r)))
        << "r " << r;
  }
}

TEST(StoredTextCompressed, ScrambleMatchesTheFormatForEveryRotation) {
  for (std::size_t n : {1u, 2u, 3u, 255u, 256u, 257u, 1000u}) {
    const std::string t = random_text(n, static_cast<unsigned>(n));
    const Bytes z(t.begin(), t.end());
    for (int r = 0; r < 256; ++r) {
      Bytes s(n), back(n);
      StoredTextCodec::scramble(z.data(), n, static_cast<uint8_t>(r), s.data());
      ASSERT_EQ(s, reference_scramble(z, static_cast<uint8_t>(r))) << "n " << n << " r " << r;
      StoredTextCodec::unscramble(s.data(), n, static_cast<uint8_t>(r), back.data());
      ASSERT_EQ(back, z) << "n " << n << " r " << r;
    }
  }
}

// A file written once; whatever zlib version writes files later, this one
// must stay readable.
TEST(StoredTextCompressed, GoldenFileDecodes) {
  const Bytes golden = {0x01, 0xa7, 0x11, 0x2e, 0x4c, 0xd7, 0x76, 0x95, 0x38, 0x39, 0x06, 0x1a, 0xdb, 0x0c, 0x0d,
                        0x96, 0x97, 0x34, 0x5e, 0x18, 0x57, 0xdc, 0x1f, 0x74, 0xb8, 0xb1, 0xec, 0x97, 0x72, 0xdd,
                        0x21, 0x05, 0xc7, 0xa9, 0x8c, 0x05, 0xfe, 0xa7, 0x57, 0x0d, 0xed, 0x2e, 0x64};
  EXPECT_EQ(StoredTextCodec::decode(golden).value(), "{\"elements\":[{\"class\":\"GMeasure\"}]}");
  const Bytes golden_empty = {0x01, 0x00, 0x3f, 0xf8, 0x82, 0x9e, 0xbb, 0xd8, 0xf5, 0x13};
  EXPECT_EQ(StoredTextCodec::decode(golden_empty).value(), "");
}

TEST(StoredTextCompressed, RandomByteVariesAndBothDecode) {
  const std::string text = "{\"a\": 1}";
  const Bytes a = stored(text, 1), b = stored(text, 2);
  EXPECT_NE(a, b);
  EXPECT_EQ(StoredTextCodec::decode(a).value(), text);
  EXPECT_EQ(StoredTextCodec::decode(b).value(), text);
  std::set<uint8_t> drawn;
  for (int i = 0; i < 40; ++i) drawn.insert(StoredTextCodec::encode(text, 1).value()[1]);
  EXPECT_GT(drawn.size(), 1u) << "forty encodings drew the same random byte";
}

TEST(StoredTextCompressed, RandomByteAboveStreamLength) {
  const Bytes file = stored("", 200);  // 8 stream bytes
  EXPECT_EQ(StoredTextCodec::decode(file).value(), "");
  EXPECT_EQ(StoredTextCodec::decode(stored("ab", 251)).value(), "ab");
}

TEST(StoredTextCompressed, UnknownModeStillReadable) {
  CrashLogRecorder recorder;
  const Bytes file = StoredTextCodec::encode("t", 7).value();
  EXPECT_EQ(StoredTextCodec::decode(file).value(), "t");
  EXPECT_EQ(recorder.count(), 1u);
}

// --------------------------------------------------------------- bad files

TEST(StoredTextDamaged, ChecksumByteChanged) {
  Bytes file = stored(repeated_json(5000), 0);
  file.back() ^= 0x01;
  EXPECT_EQ(decode_failure(file), Z_DATA_ERROR);
  Bytes header = stored(repeated_json(5000), 0);
  header[2] ^= 0xff;  // first byte of the zlib header
  EXPECT_EQ(decode_failure(header), Z_DATA_ERROR);
}

TEST(StoredTextDamaged, CutFilesFailPromptly) {
  const Bytes whole = stored(random_text(20000, 4), 0);
  for (std::size_t len = 1; len < whole.size(); len += (len < 40 ? 1 : 97)) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(len));
    ASSERT_EQ(decode_failure(cut), Z_BUF_ERROR) << "length " << len;
  }
  const Bytes rotated = stored(random_text(20000, 5), 99);
  for (std::size_t len = 1; len < rotated.size(); len += 113) {
    const Bytes cut(rotated.begin(), rotated.begin() + static_cast<long>(len));
    const int code = decode_failure(cut);
    EXPECT_TRUE(code == Z_BUF_ERROR || code == Z_DATA_ERROR) << "length " << len << " code " << code;
  }
}

TEST(StoredTextDamaged, EveryFlippedByteIsCaughtOrHarmless) {
  const std::string text = repeated_json(3000);
  const Bytes whole = stored(text, 31);
  for (std::size_t i = 2; i < whole.size(); ++i) {
    Bytes file = whole;
    file[i] ^= 0x10;
    const VNResult<std::string> r = StoredTextCodec::decode(file);
    // Deflate may absorb a change only where the checksum still matches; a
    // wrong text must never come back as success.
    if (r.has_value()) {
      EXPECT_EQ(r.value(), text) << "byte " << i;
    }
  }
}

struct ForeignCase {
  Bytes file;
  int expected;  // decode_failure code: 1 no cause
};

class StoredTextForeign : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(StoredTextForeign, Rejected) { EXPECT_EQ(decode_failure(GetParam().file), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Files, StoredTextForeign,
                         ::testing::Values(ForeignCase{{0x02, 0x00, 0x78}, 1}, ForeignCase{{'{', '}'}, 1},
                                           ForeignCase{{0x00}, 1}, ForeignCase{{0xff, 0xfe}, 1},
                                           ForeignCase{{0x01}, Z_BUF_ERROR}, ForeignCase{{0x01, 0x00}, Z_BUF_ERROR},
                                           ForeignCase{{0x01, 0x00, 0x00, 0x00}, Z_DATA_ERROR}));

// The stored file of n zero bytes, compressed piecewise so that the text is never held.
Bytes stored_zeros(std::size_t n) {
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
  const Bytes zeros(1 << 16, 0);
  Bytes z;
  uint8_t out[1 << 14];
  for (std::size_t left = n;;) {
    const std::size_t piece = std::min(left, zeros.size());
    zs.next_in = const_cast<Bytef*>(zeros.data());
    zs.avail_in = static_cast<uInt>(piece);
    left -= piece;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      zs.next_out = out;
      zs.avail_out = sizeof out;
      rc = deflate(&zs, flush);
      z.insert(z.end(), out, out + (sizeof out - zs.avail_out));
    } while (zs.avail_out == 0);
    if (rc == Z_STREAM_END) break;
  }
  deflateEnd(&zs);
  Bytes file{StoredTextCodec::kCompressedMarker, 0};
  file.resize(2 + z.size());
  StoredTextCodec::scramble(z.data(), z.size(), 0, file.data() + 2);
  return file;
}

struct LimitCase {
  const char* name;
  std::size_t text_bytes;
  std::size_t max_text;
  int expected;  // decode_failure code, 0 when the text comes back
};

class StoredTextLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StoredTextLimit, InflatesUpToTheLimitOnly) {
  const LimitCase& c = GetParam();
  const Bytes file = stored_zeros(c.text_bytes);
  if (c.expected == 0) {
    const VNResult<std::string> r = StoredTextCodec::decode(file, c.max_text);
    ASSERT_TRUE(r.has_value()) << r.get_error()->get_full_message();
    EXPECT_EQ(r.value(), std::string(c.text_bytes, '\0'));
  } else {
    EXPECT_EQ(decode_failure(file, c.max_text), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, StoredTextLimit,
    ::testing::Values(LimitCase{"exactly_the_limit", 65536, 65536, 0},
                      LimitCase{"one_byte_beyond", 65537, 65536, Z_MEM_ERROR},
                      LimitCase{"limit_inside_the_first_area", 100, 99, Z_MEM_ERROR},
                      // About 32 KB of file standing for 32 MiB: refused after 1 MiB.
                      LimitCase{"small_file_huge_text", std::size_t{32} << 20, std::size_t{1} << 20, Z_MEM_ERROR}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoredTextDamaged, FullMessageNamesTheZlibCode) {
  ScopedTranslationPool texts;
  register_error_texts(texts.pool());
  Bytes file = stored("abc", 0);
  file.back() ^= 0x01;
  const VNResult<std::string> r = StoredTextCodec::decode(file);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.get_error()->get_full_message(), "File compression error.\nZLib error code: '-3'.");
  EXPECT_EQ(StoredTextCodec::decode(Bytes{'{'}).get_error()->get_full_message(), "File compression error.");
}

}  // namespace
