#pragma once
// Turns the text of a stored document into the bytes of its file and back.
// Two forms, told apart by the first byte:
//   plain:      0x20, then the text unchanged;
//   compressed: 0x01, a random byte R, then the zlib stream (RFC 1950) of the
//               text, scrambled: stored byte j = K(j) XOR Z[(j + R) mod N],
//               with the key byte K(j) = low 8 bits of (kKeyMultiplier * j + kKeyAddend).
// An empty file stands for the empty text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/VNResult.h"

class StoredTextCodec {
 public:
  static constexpr uint8_t kPlainMarker = 0x20;
  static constexpr uint8_t kCompressedMarker = 0x01;

  // The key of the scramble. These two numbers are part of the file format:
  // every compressed file ever written depends on them, so they never change.
  // 29 is odd, so the key runs through all 256 byte values before repeating.
  static constexpr unsigned kKeyMultiplier = 29;
  static constexpr unsigned kKeyAddend = 71;

  // Size of one zlib output area in bytes.
  static constexpr std::size_t kOutputChunk = 8192;
  // Largest input piece handed to zlib at once (zlib counts in 32 bits), so
  // that texts and files of any size are taken whole instead of cut short.
  static constexpr std::size_t kMaxZlibFeed = std::size_t{1} << 30;

  // Largest text, in bytes, that a compressed file may inflate to; far above
  // any real document, it keeps a small damaged or hostile file from asking
  // for gigabytes.
  static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 30;

  // The bytes to store: mode 0 the plain form, mode 1 the compressed form.
  static VNResult<std::vector<uint8_t>> encode(const std::string& text, int mode);
  // The text of a whole stored file in either form; a plain file keeps its
  // leading blank. Damaged or foreign bytes, and compressed files whose text
  // would exceed max_text bytes, give VNError_Files_CorruptedFileCompression.
  static VNResult<std::string> decode(const std::vector<uint8_t>& bytes, std::size_t max_text = kMaxTextBytes);

  // The whole compressed form (both header bytes included), R drawn at random.
  static VNResult<std::vector<uint8_t>> deflate_and_scramble(const std::string& text);
  // The same with a given random byte and largest zlib input piece.
  static VNResult<std::vector<uint8_t>> deflate_and_scramble(const std::string& text, uint8_t random_byte,
                                                             std::size_t max_feed = kMaxZlibFeed);
  // The text of a stored file whose first byte is 0x01; errors are
  // VNError_ZLibCompressionError with zlib's code, Z_MEM_ERROR for a text
  // longer than max_text bytes (inflating stops there).
  static VNResult<std::string> unscramble_and_inflate(const std::vector<uint8_t>& bytes,
                                                      std::size_t max_feed = kMaxZlibFeed,
                                                      std::size_t max_text = kMaxTextBytes);

  // Scrambles the n bytes of z into s (n bytes) with rotation r.
  static void scramble(const uint8_t* z, std::size_t n, uint8_t r, uint8_t* s);
  // The reverse: the n stored bytes of s back into z.
  static void unscramble(const uint8_t* s, std::size_t n, uint8_t r, uint8_t* z);
};
