#pragma once
// A rectangle in camera pixels.

#include <cstdint>

struct PixelRect {
  int32_t x = 0;       // left edge, pixels from the frame's left
  int32_t y = 0;       // top edge, pixels from the frame's top
  int32_t width = 0;   // pixels across
  int32_t height = 0;  // pixels down
  bool operator==(const PixelRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(const PixelRect& o) const { return !(*this == o); }
};
