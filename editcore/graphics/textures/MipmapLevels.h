#pragma once
// The smaller levels of a texture, built on the processor in one pass over
// its base level, instead of glGenerateMipmap: the software renderer
// compiles a blit for that in every new GL context and fills the levels in
// a second pass. Each level samples the one above bilinearly at its own
// pixel centres, the weights rounded to 1/256, along the row first, so the
// bytes are those of Mesa's software renderer.

#include <cstdint>
#include <functional>

// Receives rows of level (1 is half the base) of width x height pixels:
// rows from y on, tight, bytes_per_pixel bytes a pixel. The rows of each
// level come top down, and level n's first rows before level n + 1's.
using MipmapStripSink =
    std::function<void(int level, int32_t width, int32_t height, int32_t y, int32_t rows, const uint8_t* pixels)>;

// Builds every level below a width x height base of bytes_per_pixel (1 to 4)
// byte pixels, rows stride bytes apart, down to 1 x 1; nothing for a base of
// one pixel or of no pixels.
void build_mipmap_levels(const uint8_t* base, int32_t width, int32_t height, int64_t stride, int bytes_per_pixel,
                         const MipmapStripSink& sink);
