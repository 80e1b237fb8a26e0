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

bool is_edge(const AlphaBitmap& plain, int x, int y) {
  return plain.at(x, y) != 0 && (plain.at(x - 1, y) == 0 || plain.at(x + 1, y) == 0 ||
                                  plain.at(x, y - 1) == 0 || plain.at(x, y + 1) == 0);
}

// Clears the ring where the glyph is fully covered, so that it is no plate under it.
void cut_interior(const AlphaBitmap& plain, int n, AlphaBitmap* ring) {
  const int w = plain.width;
  for (int y = 1; y + 1 < plain.height; ++y) {
    const unsigned char* p = &plain.pixels[static_cast<size_t>(y) * w];
    unsigned char* out = &ring->pixels[static_cast<size_t>(y + n) * ring->width + n];
    for (int x = 1; x + 1 < w; ++x)
      if ((p[x] & p[x - 1] & p[x + 1] & p[x - w] & p[x + w]) == 255) out[x] = 0;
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
  // nearest edge pixel, which an exact distance transform finds in linear time.
  const long long window = 2LL * n * n;
  std::vector<unsigned char> by_squared(static_cast<size_t>(window) + 1);
  for (long long s = 0; s <= window; ++s) {
    by_squared[s] = kernel_value(offset_distance(s), r);
    if (s > 0 && by_squared[s] > by_squared[s - 1]) {
      *out = outline_ring_by_stamping(plain, r);
      return;
    }
  }
  AlphaBitmap& ring = *out;
  clear_ring(plain, n, &ring);
  const int pw = plain.width, ph = plain.height;
  if (pw < 3 || ph < 3) return;  // only the transparent border: no edge pixels
  // Edge pixels of the plain bitmap; its border is transparent, so only inner pixels can be edges.
  // Scratch space kept per thread: glyph levels are built one after another.
  thread_local std::vector<unsigned char> edge;
  thread_local std::vector<int> column;
  edge.assign(static_cast<size_t>(pw) * ph, 0);
  bool any = false;
  for (int y = 1; y + 1 < ph; ++y) {
    const unsigned char* row = &plain.pixels[static_cast<size_t>(y) * pw];
    for (int x = 1; x + 1 < pw; ++x)
      if (row[x] && (!row[x - 1] || !row[x + 1] || !row[x - pw] || !row[x + pw])) {
        edge[static_cast<size_t>(y) * pw + x] = 1;
        any = true;
      }
  }
  if (!any) return;
  // Per column of the plain bitmap, the vertical distance on the ring's rows
  // to the nearest edge pixel of that column; farther than the window counts as none.
  const int h = ring.height, w = ring.width;
  const int far = static_cast<int>(std::sqrt(static_cast<double>(window))) + 2;
  constexpr int kNone = std::numeric_limits<int>::max() / 4;
  column.resize(static_cast<size_t>(pw) * h);
  thread_local std::vector<int> nearest;
  // Row by row, top down and then bottom up, so that memory is read in order.
  // Raw pointers, so that the byte stores below cannot be taken to move the vectors' data.
  const unsigned char* const edges = edge.data();
  int* const columns = column.data();
  nearest.assign(pw, -kNone);
  int* const nearest_row = nearest.data();
  // The loops are kept free of branches and of possible aliasing, so that they vectorise.
  for (int y = 0; y < h; ++y) {
    const int py = y - n;
    int* __restrict c = columns + static_cast<size_t>(y) * pw;
    int* __restrict nr = nearest_row;
    if (py >= 0 && py < ph) {
      const unsigned char* __restrict e = edges + static_cast<size_t>(py) * pw;
      for (int x = 0; x < pw; ++x) nr[x] = e[x] ? y : nr[x];
    }
    for (int x = 0; x < pw; ++x) {
      const int d = y - nr[x];
      c[x] = d <= far ? d : kNone;
    }
  }
  std::fill(nearest_row, nearest_row + pw, kNone);
  for (int y = h - 1; y >= 0; --y) {
    const int py = y - n;
    int* __restrict c = columns + static_cast<size_t>(y) * pw;
    int* __restrict nr = nearest_row;
    if (py >= 0 && py < ph) {
      const unsigned char* __restrict e = edges + static_cast<size_t>(py) * pw;
      for (int x = 0; x < pw; ++x) nr[x] = e[x] ? y : nr[x];
    }
    for (int x = 0; x < pw; ++x) {
      const int d = nr[x] - y;
      c[x] = (d <= far && d < c[x]) ? d : c[x];
    }
  }
  // Per ring row, the lower envelope of the parabolas of the columns with a
  // site (Felzenszwalb and Huttenlocher). The intersections are kept as
  // fractions and compared by cross-multiplying, so everything is exact.
  thread_local std::vector<int> sites;
  thread_local std::vector<long long> heights, bound_num, bound_den;
  sites.resize(pw);
  heights.resize(pw);
  bound_num.resize(pw + 1);
  bound_den.resize(pw + 1);
  int* const site = sites.data();
  long long* const height = heights.data();
  long long* const bnum = bound_num.data();
  long long* const bden = bound_den.data();
  const unsigned char* const kernel = by_squared.data();
  for (int y = 0; y < h; ++y) {
    const int* g = columns + static_cast<size_t>(y) * pw;
    int k = -1;
    for (int q = 0; q < pw; ++q) {
      if (g[q] == kNone) continue;
      const long long fq = static_cast<long long>(g[q]) * g[q] + static_cast<long long>(q) * q;
      long long num = 0, den = 1;
      while (k >= 0) {
        // The intersection with the top parabola, num / den with den > 0.
        num = fq - height[k];
        den = 2LL * (q - site[k]);
        // Popped when it lies at or before the top parabola's own start.
        if (k > 0 && num * bden[k] <= bnum[k] * den) {
          --k;
        } else {
          break;
        }
      }
      ++k;
      site[k] = q;
      height[k] = fq;
      bnum[k] = num;
      bden[k] = den;
    }
    if (k < 0) continue;
    unsigned char* out = ring.pixels.data() + static_cast<size_t>(y) * w;
    int j = 0;
    // Columns farther than the window from every site stay clear.
    const int from = std::max(0, site[0] + n - far), to = std::min(w, site[k] + n + far + 1);
    for (int x = from; x < to; ++x) {
      const int q = x - n;  // the ring column in plain coordinates
      while (j < k && bnum[j + 1] < static_cast<long long>(q) * bden[j + 1]) ++j;
      const long long dx = q - site[j];
      const long long squared = dx * dx + height[j] - static_cast<long long>(site[j]) * site[j];
      if (squared <= window) out[x] = kernel[static_cast<size_t>(squared)];
    }
  }
  cut_interior(plain, n, &ring);
}
