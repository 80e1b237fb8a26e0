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
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x)
      if (plain.at(x, y) == 255 && plain.at(x - 1, y) == 255 && plain.at(x + 1, y) == 255 &&
          plain.at(x, y - 1) == 255 && plain.at(x, y + 1) == 255)
        ring->pixels[static_cast<size_t>(y + n) * ring->width + (x + n)] = 0;
}

AlphaBitmap empty_ring(const AlphaBitmap& plain, int n) {
  AlphaBitmap ring;
  ring.width = plain.width + 2 * n;
  ring.height = plain.height + 2 * n;
  ring.pixels.assign(static_cast<size_t>(ring.width) * ring.height, 0);
  return ring;
}

// Squared distances along one line to the nearest site (f: squared distance
// of each position's own column feature, inf for none), by the lower
// envelope of parabolas; exact for integer inputs.
void distance_1d(const std::vector<double>& f, std::vector<double>* d, std::vector<int>* v,
                 std::vector<double>* z) {
  const int count = static_cast<int>(f.size());
  constexpr double kInf = std::numeric_limits<double>::infinity();
  int k = -1;
  for (int q = 0; q < count; ++q) {
    if (f[q] == kInf) continue;
    while (k >= 0) {
      const int p = (*v)[k];
      const double s = ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
      if (s <= (*z)[k]) {
        --k;
      } else {
        break;
      }
    }
    ++k;
    (*v)[k] = q;
    (*z)[k] = k == 0 ? -kInf : ((f[q] + double(q) * q) - (f[(*v)[k - 1]] + double((*v)[k - 1]) * (*v)[k - 1])) /
                                      (2.0 * q - 2.0 * (*v)[k - 1]);
  }
  if (k < 0) {
    std::fill(d->begin(), d->end(), kInf);
    return;
  }
  int j = 0;
  for (int q = 0; q < count; ++q) {
    while (j < k && (*z)[j + 1] < q) ++j;
    const int p = (*v)[j];
    (*d)[q] = double(q - p) * (q - p) + f[p];
  }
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
  AlphaBitmap& plain = out->plain;
  plain.width = out->bitmap_width + 2;
  plain.height = out->bitmap_rows + 2;
  plain.pixels.assign(static_cast<size_t>(plain.width) * plain.height, 0);
  const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int row = 0; row < out->bitmap_rows; ++row) {
    // A negative pitch means the rows are stored bottom first.
    const unsigned char* src =
        bm.pitch < 0 ? bm.buffer + static_cast<size_t>(out->bitmap_rows - 1 - row) * pitch
                     : bm.buffer + static_cast<size_t>(row) * pitch;
    std::memcpy(&plain.pixels[static_cast<size_t>(row + 1) * plain.width + 1], src, out->bitmap_width);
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
  AlphaBitmap ring = empty_ring(plain, n);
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
  const int n = outline_kernel_extent(r);
  // The kernel is a function of the squared offset. When it never grows
  // with the distance, the maximum over all stamps is the value at the
  // nearest edge pixel, which an exact distance transform finds in linear time.
  const long long window = 2LL * n * n;
  std::vector<unsigned char> by_squared(static_cast<size_t>(window) + 1);
  for (long long s = 0; s <= window; ++s) {
    by_squared[s] = kernel_value(offset_distance(s), r);
    if (s > 0 && by_squared[s] > by_squared[s - 1]) return outline_ring_by_stamping(plain, r);
  }
  AlphaBitmap ring = empty_ring(plain, n);
  const int w = ring.width, h = ring.height;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Columns: squared distance to the nearest edge pixel in the same column.
  std::vector<double> column(static_cast<size_t>(w) * h, kInf);
  for (int x = 0; x < w; ++x) {
    const int px = x - n;
    double last = -1.0;
    for (int y = 0; y < h; ++y) {
      if (px >= 0 && px < plain.width && is_edge(plain, px, y - n)) last = y;
      if (last >= 0.0) column[static_cast<size_t>(y) * w + x] = (y - last) * (y - last);
    }
    last = -1.0;
    for (int y = h - 1; y >= 0; --y) {
      if (px >= 0 && px < plain.width && is_edge(plain, px, y - n)) last = y;
      if (last >= 0.0) {
        double& c = column[static_cast<size_t>(y) * w + x];
        c = std::min(c, (last - y) * (last - y));
      }
    }
  }
  std::vector<double> f(w), d(w), z(w + 1);
  std::vector<int> v(w);
  for (int y = 0; y < h; ++y) {
    std::copy(column.begin() + static_cast<std::ptrdiff_t>(y) * w,
              column.begin() + static_cast<std::ptrdiff_t>(y + 1) * w, f.begin());
    distance_1d(f, &d, &v, &z);
    unsigned char* row = &ring.pixels[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x)
      if (d[x] <= static_cast<double>(window)) row[x] = by_squared[static_cast<size_t>(d[x])];
  }
  cut_interior(plain, n, &ring);
  return ring;
}
