#pragma once
// The bitmaps of one glyph level, built before any GL upload: the plain
// coverage bitmap with a transparent one-pixel border, and the outline ring
// made by stamping a disc kernel on the plain bitmap's edge pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

// A single-channel bitmap, rows top first, no padding.
struct AlphaBitmap {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // width x height bytes

  // The byte at (x, y); 0 outside the bitmap.
  unsigned char at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// A glyph rendered at one pixel size.
struct GlyphRaster {
  AlphaBitmap plain;          // (bitmap width + 2) x (rows + 2), border transparent
  int bitmap_width = 0;       // FreeType's bitmap, in pixels
  int bitmap_rows = 0;
  int bitmap_left = 0;        // bearings from the pen, in pixels (top upwards)
  int bitmap_top = 0;
  double advance_x = 0.0;     // advance in pixels
  double advance_y = 0.0;
};

// Relative outlines above one em are cut to it, so that a damaged style
// cannot ask for kernels and buffers of gigabytes.
constexpr double kMaxRelativeOutline = 1.0;

// Loads glyph_index at px pixels per em and renders it into an anti-aliased
// coverage bitmap with a one-pixel border; false when FreeType fails. The
// memory of out's bitmap is reused.
bool rasterise_glyph(FT_Face face, uint32_t glyph_index, double px, GlyphRaster* out);

// The outline radius in whole pixels for radius r: the smallest integer not below r.
int outline_kernel_extent(double r);
// The disc kernel of (2n + 1) x (2n + 1) bytes for radius r, n = outline_kernel_extent(r).
std::vector<unsigned char> outline_kernel(double r);
// The outline ring of a bordered plain bitmap for radius r: the kernel
// stamped on every edge pixel (maximum kept), then cleared where the plain
// pixel and its four neighbours are all opaque. (width + 2n) x (height + 2n).
AlphaBitmap outline_ring(const AlphaBitmap& plain, double r);
// The same into out, whose memory is reused.
void outline_ring(const AlphaBitmap& plain, double r, AlphaBitmap* out);
// The same ring by literal stamping; the reference the fast form must match.
AlphaBitmap outline_ring_by_stamping(const AlphaBitmap& plain, double r);
