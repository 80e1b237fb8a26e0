#pragma once
// A size in camera pixels.

#include <cstdint>

struct PixelSize {
  int32_t width = 0;   // pixels across
  int32_t height = 0;  // pixels down
  bool operator==(const PixelSize& o) const { return width == o.width && height == o.height; }
  bool operator!=(const PixelSize& o) const { return !(*this == o); }
};
