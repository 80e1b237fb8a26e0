#include "editcore/graphics/text/GlyphBitmaps.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Coverage of a disc of radius 0.75 cut by an edge at w from its centre.
double cut_disc_fraction(double w) {
  constexpr double kPi = 3.14159265358979323846;
  return (0.5625 * std::acos(w / 0.75) - w * std::sqrt(0.5625 - w * w)) / (kPi * 0.5625);
}

// The kernel byte of a cell at distance d from the centre, radius r.
unsigned char kernel_value(float d, double r) {
  if (d < r - 0.75) return 255;
  if (d > r + 0.75) return 0;
  if (d <= r) return static_cast<unsigned char>(255.0 * cut_disc_fraction(d - r));
  return static_cast<unsigned char>(255.0 * (1.0 - cut_disc_fraction(r - d)));
}

float offset_distance(long long squared) { return std::sqrt(static_cast<float>(squared)); }

// The kernel of one radius as the ring needs it: by squared offset, with
// where it stops being opaque and where it ends, and integer square roots.
struct RingKernel {
  double r = -1.0;
  bool monotone = false;             // never grows with the distance
  std::vector<unsigned char> value;  // by squared offset, up to limit (which holds 0)
  long long opaque = 0;              // squared offsets below this give 255
  long long limit = 0;               // squared offsets from this on give 0
  int far = 0;                       // the largest offset whose square is below limit
  // By a squared vertical distance G up to limit: the largest horizontal
  // offset d with d^2 + G below opaque (below limit), or -1 for none.
  std::vector<int16_t> full_reach, some_reach;
  std::vector<int> squares;          // d^2 for d from -far to far
};

// The kernel for radius r, whose stamp is (2 n + 1) pixels square; not
// monotone when it grows somewhere with the distance (or is too wide for
// the fast form). The last few radii are kept per thread: the glyphs of one
// level size share them.
const RingKernel& ring_kernel(double r, int n) {
  constexpr int kKept = 8;
  thread_local RingKernel kept[kKept];
  thread_local int next = 0;
  for (const RingKernel& entry : kept)
    if (entry.r == r) return entry;
  RingKernel& k = kept[next];
  next = (next + 1) % kKept;
  k.r = r;
  k.monotone = true;
  k.value.clear();
  // Beyond the square's corner, 2 n^2, the stamp gives nothing.
  const long long window = 2LL * n * n;
  for (long long s = 0; s <= window; ++s) {
    const unsigned char v = kernel_value(offset_distance(s), r);
    if (s > 0 && v > k.value.back()) {
      k.monotone = false;
      return k;
    }
    if (v == 0) break;
    k.value.push_back(v);
  }
  k.limit = static_cast<long long>(k.value.size());
  k.value.push_back(0);
  k.opaque = 0;
  while (k.opaque < k.limit && k.value[k.opaque] == 255) ++k.opaque;
  // floor(sqrt(t)) for t below limit.
  std::vector<int> root(k.limit);
  int root_of = 0;
  for (long long t = 0; t < k.limit; ++t) {
    while (static_cast<long long>(root_of + 1) * (root_of + 1) <= t) ++root_of;
    root[t] = root_of;
  }
  k.far = k.limit > 0 ? root[k.limit - 1] : 0;
  // The reaches are kept in 16 bits; never beyond them for the pyramid's sizes.
  if (k.far > std::numeric_limits<int16_t>::max() - 1) {
    k.monotone = false;
    return k;
  }
  k.full_reach.resize(k.limit + 1);
  k.some_reach.resize(k.limit + 1);
  for (long long g = 0; g <= k.limit; ++g) {
    k.full_reach[g] = static_cast<int16_t>(g < k.opaque ? root[k.opaque - 1 - g] : -1);
    k.some_reach[g] = static_cast<int16_t>(g < k.limit ? root[k.limit - 1 - g] : -1);
  }
  k.squares.resize(2 * k.far + 1);
  for (int d = -k.far; d <= k.far; ++d) k.squares[d + k.far] = d * d;
  return k;
}

bool is_edge(const AlphaBitmap& plain, int x, int y) {
  return plain.at(x, y) != 0 && (plain.at(x - 1, y) == 0 || plain.at(x + 1, y) == 0 ||
                                  plain.at(x, y - 1) == 0 || plain.at(x, y + 1) == 0);
}

// Clears the ring where the glyph is fully covered, so that it is no plate under it.
void cut_interior(const AlphaBitmap& plain, int n, AlphaBitmap* ring) {
  const int w = plain.width;
  for (int y = 1; y + 1 < plain.height; ++y) {
    const unsigned char* __restrict p = &plain.pixels[static_cast<size_t>(y) * w];
    unsigned char* __restrict out = &ring->pixels[static_cast<size_t>(y + n) * ring->width + n];
    for (int x = 1; x + 1 < w; ++x)
      out[x] = (p[x] & p[x - 1] & p[x + 1] & p[x - w] & p[x + w]) == 255 ? 0 : out[x];
  }
}

void clear_ring(const AlphaBitmap& plain, int n, AlphaBitmap* ring) {
  ring->width = plain.width + 2 * n;
  ring->height = plain.height + 2 * n;
  ring->pixels.assign(static_cast<size_t>(ring->width) * ring->height, 0);
}

}  // namespace

bool rasterise_glyph(FT_Face face, uint32_t glyph_index, double px, GlyphRaster* out) {
  if (!face || !(px >= 0.0) || px > 4096.0) return false;
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(px * 64.0), 72, 72)) return false;
  if (FT_Load_Glyph(face, glyph_index, FT_LOAD_DEFAULT)) return false;
  FT_GlyphSlot slot = face->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out->bitmap_width = static_cast<int>(bm.width);
  out->bitmap_rows = static_cast<int>(bm.rows);
  out->bitmap_left = slot->bitmap_left;
  out->bitmap_top = slot->bitmap_top;
  out->advance_x = slot->advance.x / 64.0;
  out->advance_y = slot->advance.y / 64.0;
  // Only the border is cleared: the rows are copied over everything else.
  AlphaBitmap& plain = out->plain;
  plain.width = out->bitmap_width + 2;
  plain.height = out->bitmap_rows + 2;
  plain.pixels.resize(static_cast<size_t>(plain.width) * plain.height);
  unsigned char* dst = plain.pixels.data();
  std::memset(dst, 0, plain.width);
  std::memset(dst + static_cast<size_t>(plain.height - 1) * plain.width, 0, plain.width);
  const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int row = 0; row < out->bitmap_rows; ++row) {
    // A negative pitch means the rows are stored bottom first.
    const unsigned char* src =
        bm.pitch < 0 ? bm.buffer + static_cast<size_t>(out->bitmap_rows - 1 - row) * pitch
                     : bm.buffer + static_cast<size_t>(row) * pitch;
    unsigned char* line = dst + static_cast<size_t>(row + 1) * plain.width;
    line[0] = 0;
    if (out->bitmap_width) std::memcpy(line + 1, src, out->bitmap_width);
    line[plain.width - 1] = 0;
  }
  return true;
}

int outline_kernel_extent(double r) {
  if (!(r > 0.0)) return 0;
  return static_cast<int>(std::ceil(r));
}

std::vector<unsigned char> outline_kernel(double r) {
  const int n = outline_kernel_extent(r);
  const int side = 2 * n + 1;
  std::vector<unsigned char> kernel(static_cast<size_t>(side) * side);
  for (int dy = -n; dy <= n; ++dy)
    for (int dx = -n; dx <= n; ++dx)
      kernel[static_cast<size_t>(dy + n) * side + (dx + n)] =
          kernel_value(offset_distance(static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy), r);
  return kernel;
}

AlphaBitmap outline_ring_by_stamping(const AlphaBitmap& plain, double r) {
  const int n = outline_kernel_extent(r);
  AlphaBitmap ring;
  clear_ring(plain, n, &ring);
  const std::vector<unsigned char> kernel = outline_kernel(r);
  const int side = 2 * n + 1;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) {
      if (!is_edge(plain, x, y)) continue;
      // Centred on the pixel's place in the ring, which is shifted by n.
      for (int ky = 0; ky < side; ++ky) {
        unsigned char* row = &ring.pixels[static_cast<size_t>(y + ky) * ring.width + x];
        const unsigned char* krow = &kernel[static_cast<size_t>(ky) * side];
        for (int kx = 0; kx < side; ++kx) row[kx] = std::max(row[kx], krow[kx]);
      }
    }
  cut_interior(plain, n, &ring);
  return ring;
}

AlphaBitmap outline_ring(const AlphaBitmap& plain, double r) {
  AlphaBitmap ring;
  outline_ring(plain, r, &ring);
  return ring;
}

void outline_ring(const AlphaBitmap& plain, double r, AlphaBitmap* out) {
  const int n = outline_kernel_extent(r);
  // The kernel is a function of the squared offset. When it never grows
  // with the distance, the maximum over all stamps is the value at the
  // nearest edge pixel, so an exact distance transform gives the ring.
  const RingKernel& kernel = ring_kernel(r, n);
  // A kernel that ends within the stamp's square reaches at most n pixels
  // across, which the ring's margin holds; the fast form relies on both.
  if (!kernel.monotone || kernel.far > n) {
    *out = outline_ring_by_stamping(plain, r);
    return;
  }
  const long long limit = kernel.limit;
  const int far = kernel.far;
  AlphaBitmap& ring = *out;
  const int pw = plain.width, ph = plain.height;
  ring.width = pw + 2 * n;
  ring.height = ph + 2 * n;
  const int h = ring.height, w = ring.width;
  // Every row is written below, so the memory needs no clearing first.
  ring.pixels.resize(static_cast<size_t>(w) * h);
  unsigned char* const ring_pixels = ring.pixels.data();
  auto clear = [&] { std::memset(ring_pixels, 0, ring.pixels.size()); };
  if (pw < 3 || ph < 3 || limit == 0) return clear();  // only the transparent border: no edge pixels
  // Scratch space kept per thread: glyph levels are built one after another.
  thread_local std::vector<unsigned char> edge;
  thread_local std::vector<int16_t> below, above, column;
  edge.resize(static_cast<size_t>(pw) * ph);
  below.resize(static_cast<size_t>(pw) * ph);
  above.resize(pw);
  column.resize(pw);
  // Edge pixels of the plain bitmap; its border is transparent, so only inner pixels can be edges.
  // The loops are kept free of branches and of possible aliasing, so that they vectorise.
  unsigned char* const edges = edge.data();
  std::memset(edges, 0, pw);
  std::memset(edges + static_cast<size_t>(ph - 1) * pw, 0, pw);
  unsigned char any = 0;
  for (int y = 1; y + 1 < ph; ++y) {
    const unsigned char* __restrict p = plain.pixels.data() + static_cast<size_t>(y) * pw;
    unsigned char* __restrict e = edges + static_cast<size_t>(y) * pw;
    e[0] = 0;
    e[pw - 1] = 0;
    unsigned char row_any = 0;
    for (int x = 1; x + 1 < pw; ++x) {
      const unsigned char is =
          (p[x] != 0) & ((p[x - 1] == 0) | (p[x + 1] == 0) | (p[x - pw] == 0) | (p[x + pw] == 0));
      e[x] = is;
      row_any |= is;
    }
    any |= row_any;
  }
  if (!any) return clear();
  // Vertical distances in rows to the nearest edge pixel of the same column,
  // capped at none: a site farther than far gives no pixel anything.
  const int16_t none = static_cast<int16_t>(far + 1);
  // First, per plain row, to the nearest edge pixel at or below it.
  int16_t* const belows = below.data();
  {
    const unsigned char* __restrict e = edges + static_cast<size_t>(ph - 1) * pw;
    int16_t* __restrict b = belows + static_cast<size_t>(ph - 1) * pw;
    for (int x = 0; x < pw; ++x) b[x] = e[x] ? 0 : none;
  }
  for (int py = ph - 2; py >= 0; --py) {
    const unsigned char* __restrict e = edges + static_cast<size_t>(py) * pw;
    const int16_t* __restrict next = belows + static_cast<size_t>(py + 1) * pw;
    int16_t* __restrict b = belows + static_cast<size_t>(py) * pw;
    for (int x = 0; x < pw; ++x) {
      const int16_t grown = static_cast<int16_t>(std::min<int>(next[x] + 1, none));
      b[x] = e[x] ? 0 : grown;
    }
  }
  // Then row by row of the ring. The squared distance of ring pixel x is
  // s(x) = min over columns q of (x - q)^2 + G(q), G the squared vertical
  // distance of column q. The pixel is opaque where some column's disc
  // |x - q| <= full_reach(G(q)) reaches it, clear where no column's disc
  // |x - q| <= some_reach(G(q)) reaches it, and only between the two, on a
  // thin band, is s(x) worked out. The discs of a row are merged into runs.
  const int pad = n + far;  // the columns the band's search may look at beyond the ring
  thread_local std::vector<int> squared_columns;
  struct Run {
    int from, to;  // plain columns, inclusive
  };
  thread_local std::vector<Run> full_runs, some_runs;
  squared_columns.assign(static_cast<size_t>(pw) + 2 * pad, static_cast<int>(limit));
  full_runs.resize(pw + 2);
  some_runs.resize(pw + 2);
  int* const G = squared_columns.data() + pad;  // G[q] for q from -pad to pw + pad - 1
  const int16_t* const full_reach = kernel.full_reach.data();
  const int16_t* const some_reach = kernel.some_reach.data();
  const int* const squares = kernel.squares.data();
  const unsigned char* const value = kernel.value.data();
  const int limit_i = static_cast<int>(limit);
  int16_t* const up = above.data();
  int16_t* const g = column.data();
  std::fill(up, up + pw, none);
  // Discs merged into runs left to right: the open run in registers, the
  // closed ones stored after a sentinel far left.
  struct Runs {
    Run* closed;
    int count;
    int from, to;  // the open run
    void add(int q, int d) {
      if (d < 0) return;
      const int first = q - d, last = q + d;
      if (first <= to + 1) {
        if (first < from) {
          from = first;
          // Discs are centred left to right, yet a wide one may reach back over closed runs.
          while (from <= closed[count - 1].to + 1) from = std::min(from, closed[--count].from);
        }
        to = std::max(to, last);
      } else {
        closed[count++] = Run{from, to};
        from = first;
        to = last;
      }
    }
    // Closes the open run; the runs are closed[1 .. count - 1] then.
    void finish() { closed[count++] = Run{from, to}; }
  };
  for (int y = 0; y < h; ++y) {
    const int py = y - n;
    {
      int16_t* __restrict a = up;
      int16_t* __restrict c = g;
      if (py >= 0 && py < ph) {
        const unsigned char* __restrict e = edges + static_cast<size_t>(py) * pw;
        const int16_t* __restrict b = belows + static_cast<size_t>(py) * pw;
        for (int x = 0; x < pw; ++x) {
          const int16_t grown = static_cast<int16_t>(std::min<int>(a[x] + 1, none));
          a[x] = e[x] ? 0 : grown;
          c[x] = std::min(a[x], b[x]);
        }
      } else if (py < 0) {
        const int16_t* __restrict b = belows;
        for (int x = 0; x < pw; ++x) c[x] = static_cast<int16_t>(std::min<int>(b[x] - py, none));
      } else {
        for (int x = 0; x < pw; ++x) {
          a[x] = static_cast<int16_t>(std::min<int>(a[x] + 1, none));
          c[x] = a[x];
        }
      }
      int* __restrict s = G;
      for (int x = 0; x < pw; ++x) s[x] = std::min(static_cast<int>(c[x]) * c[x], limit_i);
    }
    // Both start with an empty open run far left, which the first disc closes as the sentinel.
    constexpr int kFarLeft = std::numeric_limits<int>::min() / 2;
    Runs full{full_runs.data(), 0, kFarLeft, kFarLeft}, some{some_runs.data(), 0, kFarLeft, kFarLeft};
    for (int q = 0; q < pw; ++q) {
      const int gq = G[q];
      full.add(q, full_reach[gq]);
      some.add(q, some_reach[gq]);
    }
    full.finish();
    some.finish();
    const int fulls = full.count, somes = some.count;
    unsigned char* const row = ring_pixels + static_cast<size_t>(y) * w;
    std::memset(row, 0, w);
    // Runs reach at most far <= n beyond their columns, within the ring's margin.
    for (int i = 1; i < fulls; ++i) {
      const Run& run = full_runs[i];
      std::memset(row + run.from + n, 255, run.to - run.from + 1);
    }
    // The band: pixels of some runs outside the full runs, s(x) from the
    // columns within far, since none farther can reach.
    int next_full = 1;
    for (int i = 1; i < somes; ++i) {
      const Run& run = some_runs[i];
      for (int x = run.from; x <= run.to; ++x) {
        while (next_full < fulls && full_runs[next_full].to < x) ++next_full;
        if (next_full < fulls && full_runs[next_full].from <= x) {
          x = full_runs[next_full].to;
          continue;
        }
        const int* __restrict gs = G + x - far;
        int best = limit_i;
        for (int d = 0; d <= 2 * far; ++d) best = std::min(best, squares[d] + gs[d]);
        row[x + n] = value[best];
      }
    }
  }
  cut_interior(plain, n, &ring);
}
