#pragma once
// The smaller levels of a texture, built on the processor from its base
// level fed row by row, instead of glGenerateMipmap: the software renderer
// compiles a blit for that in every new GL context and fills the levels in
// a second pass. Each level samples the one above bilinearly at its own
// pixel centres, the weights rounded to 1/256, along the row first, so the
// bytes are those of Mesa's software renderer. Rows may come while the base
// is still being decoded.

#include <cstdint>
#include <functional>
#include <memory>

// Receives rows of level (1 is half the base) of width x height pixels:
// rows from y on, tight, bytes_per_pixel bytes a pixel. The rows of each
// level come top down, and level n's first rows before level n + 1's.
using MipmapStripSink =
    std::function<void(int level, int32_t width, int32_t height, int32_t y, int32_t rows, const uint8_t* pixels)>;

class MipmapCascade {
 public:
  // The levels below a width x height base of bytes_per_pixel (1 to 4) byte
  // pixels, down to 1 x 1; none for a base of one pixel or of no pixels.
  MipmapCascade(int32_t width, int32_t height, int bytes_per_pixel, MipmapStripSink sink);
  ~MipmapCascade();

  // Base row r (width pixels), the rows in order from 0. The row fed before
  // it must still be readable: a level's row can need both.
  void feed(const uint8_t* row, int32_t r);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};
