#pragma once
// The pixel layouts of a BitmapImage.

#include <cstdint>

enum class PixelFormat : int32_t {
  RGBA8 = 1,  // 4 bytes: red, green, blue, alpha (255 = opaque)
  Grey8 = 2,  // 1 byte: grey level
};

// Bytes per pixel: 4 for RGBA8, 1 for Grey8, 0 for any other value.
inline int bytes_per_pixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::RGBA8: return 4;
    case PixelFormat::Grey8: return 1;
  }
  return 0;
}
