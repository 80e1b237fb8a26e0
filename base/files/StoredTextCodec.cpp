#include "base/files/StoredTextCodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "base/core/CrashLog.h"
#include "base/files/FileErrors.h"
#include "base/core/RandomGenerator.h"
#include "base/files/VNError_ZLibCompressionError.h"

namespace {

// K(j) depends on j mod 256 only, so one table serves every position.
const std::array<uint8_t, 256>& key_table() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned j = 0; j < 256; ++j)
      t[j] = static_cast<uint8_t>(StoredTextCodec::kKeyMultiplier * j + StoredTextCodec::kKeyAddend);
    return t;
  }();
  return table;
}

uint8_t draw_random_byte() {
  // The codec's own generator, seeded once from the system's random device.
  static RandomGenerator generator;
  return static_cast<uint8_t>(generator.uniform_int(0, 255));
}

VNErrorPtr zlib_error(int code) { return std::make_shared<VNError_ZLibCompressionError>(code); }

// Hands zlib the next piece of input once it has used up the last one.
template <typename Stream>
void feed(Stream& zs, const uint8_t*& next, std::size_t& remaining, std::size_t max_feed) {
  if (zs.avail_in != 0 || remaining == 0) return;
  const std::size_t piece = std::min({remaining, max_feed, std::size_t{UINT32_MAX}});
  zs.next_in = const_cast<Bytef*>(next);
  zs.avail_in = static_cast<uInt>(piece);
  next += piece;
  remaining -= piece;
}

struct DeflateEnd {
  z_stream* zs;
  ~DeflateEnd() { deflateEnd(zs); }
};
struct InflateEnd {
  z_stream* zs;
  ~InflateEnd() { inflateEnd(zs); }
};

}  // namespace

void StoredTextCodec::scramble(const uint8_t* z, std::size_t n, uint8_t r, uint8_t* s) {
  if (n == 0) return;
  const auto& key = key_table();
  const std::size_t rot = r % n;
  // S[j] = K(j) ^ Z[(j + rot) mod n], split where the rotation wraps.
  const std::size_t first = n - rot;
  for (std::size_t j = 0; j < first; ++j) s[j] = key[j & 255] ^ z[j + rot];
  for (std::size_t j = first; j < n; ++j) s[j] = key[j & 255] ^ z[j - first];
}

void StoredTextCodec::unscramble(const uint8_t* s, std::size_t n, uint8_t r, uint8_t* z) {
  if (n == 0) return;
  const auto& key = key_table();
  const std::size_t rot = r % n;
  const std::size_t first = n - rot;
  for (std::size_t j = 0; j < first; ++j) z[j + rot] = key[j & 255] ^ s[j];
  for (std::size_t j = first; j < n; ++j) z[j - first] = key[j & 255] ^ s[j];
}

VNResult<std::vector<uint8_t>> StoredTextCodec::encode(const std::string& text, int mode) {
  if (mode == 0) {
    std::vector<uint8_t> out;
    out.reserve(text.size() + 1);
    out.push_back(kPlainMarker);
    out.insert(out.end(), text.begin(), text.end());
    return out;
  }
  // Only 0 and 1 exist; any other mode still gives a readable file.
  soft_assert(mode == 1, "StoredTextCodec::encode unknown mode", "4061729385");
  return deflate_and_scramble(text);
}

VNResult<std::vector<uint8_t>> StoredTextCodec::deflate_and_scramble(const std::string& text) {
  return deflate_and_scramble(text, draw_random_byte());
}

VNResult<std::vector<uint8_t>> StoredTextCodec::deflate_and_scramble(const std::string& text, uint8_t random_byte,
                                                                     std::size_t max_feed) {
  if (max_feed == 0) max_feed = kMaxZlibFeed;
  try {
    z_stream zs{};
    const int init = deflateInit(&zs, Z_DEFAULT_COMPRESSION);
    if (init != Z_OK) return zlib_error(init);
    DeflateEnd end{&zs};

    std::vector<uint8_t> z;
    z.reserve(std::min<std::size_t>(deflateBound(&zs, static_cast<uLong>(std::min<std::size_t>(text.size(), ULONG_MAX))),
                                     std::size_t{64} << 20));
    const uint8_t* next = reinterpret_cast<const uint8_t*>(text.data());
    std::size_t remaining = text.size();
    for (;;) {
      feed(zs, next, remaining, max_feed);
      const std::size_t used = z.size();
      z.resize(used + kOutputChunk);
      zs.next_out = z.data() + used;
      zs.avail_out = static_cast<uInt>(kOutputChunk);
      const uInt in_before = zs.avail_in;
      const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
      const int rc = deflate(&zs, flush);
      const std::size_t produced = kOutputChunk - zs.avail_out;
      z.resize(used + produced);
      if (rc == Z_STREAM_END) break;
      if (rc == Z_STREAM_ERROR) return zlib_error(rc);
      // Any other code goes on, but a call that did nothing would do nothing again.
      if (produced == 0 && zs.avail_in == in_before) return zlib_error(rc);
    }

    std::vector<uint8_t> out(z.size() + 2);
    out[0] = kCompressedMarker;
    out[1] = random_byte;
    scramble(z.data(), z.size(), random_byte, out.data() + 2);
    return out;
  } catch (const std::bad_alloc&) {
    return zlib_error(Z_MEM_ERROR);
  }
}

VNResult<std::string> StoredTextCodec::unscramble_and_inflate(const std::vector<uint8_t>& bytes, std::size_t max_feed,
                                                             std::size_t max_text) {
  if (max_feed == 0) max_feed = kMaxZlibFeed;
  max_text = std::min(max_text, kMaxTextBytes);
  try {
    const uint8_t r = bytes.size() > 1 ? bytes[1] : 0;
    const std::size_t n = bytes.size() > 2 ? bytes.size() - 2 : 0;
    std::unique_ptr<uint8_t[]> z(new uint8_t[n ? n : 1]);
    unscramble(bytes.data() + 2 * (n != 0), n, r, z.get());

    z_stream zs{};
    const int init = inflateInit(&zs);
    if (init != Z_OK) return zlib_error(init);
    InflateEnd end{&zs};

    std::string text;
    const uint8_t* next = z.get();
    std::size_t remaining = n;
    // One byte beyond the limit is room enough to see that the text is too long.
    const std::size_t most = max_text + 1;
    for (;;) {
      feed(zs, next, remaining, max_feed);
      const std::size_t used = text.size();
      const std::size_t area = std::min(kOutputChunk, most - used);
      if (text.capacity() - used < area)
        text.reserve(std::min(std::max(2 * text.capacity(), used + kOutputChunk), most));
      text.resize(used + area);
      zs.next_out = reinterpret_cast<Bytef*>(&text[used]);
      zs.avail_out = static_cast<uInt>(area);
      const uInt in_before = zs.avail_in;
      const int rc = inflate(&zs, Z_FINISH);
      const std::size_t produced = area - zs.avail_out;
      text.resize(used + produced);
      if (text.size() > max_text) return zlib_error(Z_MEM_ERROR);
      if (rc == Z_STREAM_END) break;
      if (rc == Z_OK) continue;
      if (rc == Z_BUF_ERROR && (produced != 0 || zs.avail_in != in_before)) continue;
      // A cut stream (Z_BUF_ERROR without progress), damaged data and every other code.
      return zlib_error(rc);
    }
    return text;
  } catch (const std::bad_alloc&) {
    return zlib_error(Z_MEM_ERROR);
  }
}

VNResult<std::string> StoredTextCodec::decode(const std::vector<uint8_t>& bytes, std::size_t max_text) {
  if (bytes.empty()) return std::string();
  if (bytes[0] == kPlainMarker) {
    try {
      return std::string(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
      auto error = std::make_shared<VNError_Files_CorruptedFileCompression>();
      error->set_cause(zlib_error(Z_MEM_ERROR));
      return VNErrorPtr(error);
    }
  }
  if (bytes[0] == kCompressedMarker) {
    VNResult<std::string> text = unscramble_and_inflate(bytes, kMaxZlibFeed, max_text);
    if (text.has_value()) return text;
    auto error = std::make_shared<VNError_Files_CorruptedFileCompression>();
    error->set_cause(text.get_error());
    return VNErrorPtr(error);
  }
  return VNErrorPtr(std::make_shared<VNError_Files_CorruptedFileCompression>());
}
