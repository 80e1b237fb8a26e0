#pragma once
// Every smaller level of a texture whose base level is in memory at once
// (see MipmapCascade for the rule).

#include <cstdint>

#include "editcore/graphics/textures/MipmapCascade.h"

// Builds every level below a width x height base of bytes_per_pixel (1 to 4)
// byte pixels, rows stride bytes apart, down to 1 x 1; nothing for a base of
// one pixel or of no pixels.
void build_mipmap_levels(const uint8_t* base, int32_t width, int32_t height, int64_t stride, int bytes_per_pixel,
                         const MipmapStripSink& sink);
