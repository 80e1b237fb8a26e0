#include "editcore/graphics/textures/MipmapCascade.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {

// Rows handed to the sink at once.
constexpr int32_t kStripRows = 32;

// Where a pixel of a level of n pixels samples the level above of source
// pixels: the two neighbours and the weight of the second in 1/256.
struct Tap {
  int32_t first = 0;
  int32_t second = 0;
  int32_t weight = 0;
};

std::vector<Tap> taps(int32_t n, int32_t source) {
  std::vector<Tap> out(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // Single precision, as the renderer interpolates its coordinates.
    const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) * static_cast<float>(source) - 0.5f;
    const float whole = std::floor(u);
    const int32_t at = static_cast<int32_t>(whole);
    out[i].first = std::clamp(at, 0, source - 1);
    out[i].second = std::clamp(at + 1, 0, source - 1);
    out[i].weight = static_cast<int32_t>((u - whole) * 256.0f + 0.5f);
  }
  return out;
}

// Whether every tap halves exactly: pixels 2 i and 2 i + 1, equal weights.
bool halves(const std::vector<Tap>& t) {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].first != static_cast<int32_t>(2 * i) || t[i].second != static_cast<int32_t>(2 * i + 1) ||
        t[i].weight != 128)
      return false;
  return true;
}

inline int lerp(int a, int b, int weight) { return (a * (256 - weight) + b * weight + 128) >> 8; }

}  // namespace

class MipmapCascade::Impl {
 public:
  Impl(int32_t width, int32_t height, int bpp, MipmapStripSink sink) : bpp_(bpp), sink_(std::move(sink)) {
    int32_t w = width, h = height;
    while (w > 1 || h > 1) {
      Level level;
      level.source_width = w;
      level.source_height = h;
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
      level.width = w;
      level.height = h;
      level.columns = taps(w, level.source_width);
      level.rows = taps(h, level.source_height);
      level.halves_columns = halves(level.columns);
      const size_t row_bytes = static_cast<size_t>(w) * bpp;
      level.own[0].resize(row_bytes);
      level.own[1].resize(row_bytes);
      level.strip.resize(row_bytes * std::min(kStripRows, h));
      levels_.push_back(std::move(level));
    }
  }

  // Row r of the level above level number index + 1 has arrived.
  void feed(size_t index, const uint8_t* row, int32_t r) {
    if (index >= levels_.size()) return;
    Level& level = levels_[index];
    level.input[r & 1] = row;
    while (level.next < level.height && level.rows[level.next].second <= r) {
      const int32_t k = level.next++;
      const Tap& tap = level.rows[k];
      // Both rows are the newest two of the level above (r - 1 and r).
      make_row(level, level.input[tap.first & 1], level.input[tap.second & 1], tap.weight, level.own[k & 1].data());
      const size_t row_bytes = static_cast<size_t>(level.width) * bpp_;
      std::copy_n(level.own[k & 1].data(), row_bytes, level.strip.data() + row_bytes * level.strip_rows);
      if (++level.strip_rows == static_cast<int32_t>(level.strip.size() / row_bytes) || k + 1 == level.height) {
        sink_(static_cast<int>(index) + 1, level.width, level.height, k + 1 - level.strip_rows, level.strip_rows,
              level.strip.data());
        level.strip_rows = 0;
      }
      feed(index + 1, level.own[k & 1].data(), k);
    }
  }

 private:
  struct Level {
    int32_t width = 0, height = 0, source_width = 0, source_height = 0;
    std::vector<Tap> columns, rows;
    bool halves_columns = false;
    const uint8_t* input[2] = {nullptr, nullptr};  // the newest rows above, by parity of their index
    int32_t next = 0;                              // the next row to make
    std::vector<uint8_t> own[2];                   // this level's newest rows, by parity
    std::vector<uint8_t> strip;                    // rows not yet handed to the sink
    int32_t strip_rows = 0;
  };

  // Along the two rows first, then between them.
  void make_row(const Level& level, const uint8_t* top, const uint8_t* bottom, int wy, uint8_t* out) const {
    switch (bpp_) {
      case 1: return make_row_of<1>(level, top, bottom, wy, out);
      case 2: return make_row_of<2>(level, top, bottom, wy, out);
      case 3: return make_row_of<3>(level, top, bottom, wy, out);
      default: return make_row_of<4>(level, top, bottom, wy, out);
    }
  }

  // Both axes halve exactly (the common case): each byte is the rounded-up
  // mean of the rounded-up means along each row, which is what the bilinear
  // rule gives at weights of 128. Sixteen bytes at a time where the processor has it.
  static void average_quads(const uint8_t* top, const uint8_t* bottom, int32_t width, uint8_t* out) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) {
      const __m128 t0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 8 * x)));
      const __m128 t1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 8 * x + 16)));
      const __m128 b0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 8 * x)));
      const __m128 b1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 8 * x + 16)));
      // Even and odd pixels of each row, then their means.
      const __m128i upper = _mm_avg_epu8(_mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0))),
                                         _mm_castps_si128(_mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1))));
      const __m128i lower = _mm_avg_epu8(_mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0))),
                                         _mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_avg_epu8(upper, lower));
    }
#endif
    for (; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        const int upper = (top[8 * x + c] + top[8 * x + 4 + c] + 1) >> 1;
        const int lower = (bottom[8 * x + c] + bottom[8 * x + 4 + c] + 1) >> 1;
        out[4 * x + c] = static_cast<uint8_t>((upper + lower + 1) >> 1);
      }
  }

  template <int kBpp>
  static void make_row_of(const Level& level, const uint8_t* top, const uint8_t* bottom, int wy, uint8_t* out) {
    const int32_t width = level.width;
    if (level.halves_columns && wy == 128 && kBpp == 4) return average_quads(top, bottom, width, out);
    if (level.halves_columns) {
      for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < kBpp; ++c) {
          const int upper = (top[2 * kBpp * x + c] + top[2 * kBpp * x + kBpp + c] + 1) >> 1;
          const int lower = (bottom[2 * kBpp * x + c] + bottom[2 * kBpp * x + kBpp + c] + 1) >> 1;
          out[kBpp * x + c] = static_cast<uint8_t>(lerp(upper, lower, wy));
        }
      return;
    }
    for (int32_t x = 0; x < width; ++x) {
      const Tap& tap = level.columns[x];
      const size_t first = static_cast<size_t>(tap.first) * kBpp, second = static_cast<size_t>(tap.second) * kBpp;
      for (int c = 0; c < kBpp; ++c)
        out[kBpp * x + c] = static_cast<uint8_t>(lerp(lerp(top[first + c], top[second + c], tap.weight),
                                                      lerp(bottom[first + c], bottom[second + c], tap.weight), wy));
    }
  }

  int bpp_;
  MipmapStripSink sink_;
  std::vector<Level> levels_;
};

MipmapCascade::MipmapCascade(int32_t width, int32_t height, int bytes_per_pixel, MipmapStripSink sink) {
  if (width <= 0 || height <= 0 || bytes_per_pixel < 1 || bytes_per_pixel > 4) return;
  if (width == 1 && height == 1) return;
  impl_ = std::make_unique<Impl>(width, height, bytes_per_pixel, std::move(sink));
}

MipmapCascade::~MipmapCascade() = default;

void MipmapCascade::feed(const uint8_t* row, int32_t r) {
  if (impl_ && row) impl_->feed(0, row, r);
}
