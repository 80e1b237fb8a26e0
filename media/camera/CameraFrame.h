#pragma once
// One mapped video frame as a camera delivered it: its pixel layout, size
// and the bytes it holds. The bytes belong to the caller.

#include <cstddef>
#include <cstdint>

struct CameraFrame {
  // The layouts the live view converts; any other is `other`.
  enum class Format { yuyv, jpeg, other };

  Format format = Format::other;
  int32_t width = 0;            // pixels across
  int32_t height = 0;           // rows
  int32_t bytes_per_line = 0;   // bytes from one row start to the next (YUYV)
  const uint8_t* data = nullptr;
  size_t size = 0;  // bytes readable at data
};
