#pragma once
// Checks the background tests share: the error a background gives for an
// image it cannot read, and one channel of a drawn pixel.

#include <cstdint>

#include "base/core/VNError.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"

// Whether e is the error of a background image that cannot be read.
inline bool is_cannot_read(const VNErrorPtr& e) {
  return dynamic_cast<const VNError_EditCore_CannotReadBackgroundImage*>(e.get()) != nullptr;
}

// Channel c of an ARGB pixel: 0 red, 1 green, 2 blue (0..255).
inline int channel(uint32_t argb, int c) { return int(argb >> (16 - 8 * c)) & 0xff; }
