#pragma once
// One of the four corner places where a magnifier can be shown.

#include <cstdint>

struct Magnifier;

struct MagnifierPlacement {
  int16_t cornerX = 0;          // -1 left, +1 right
  int16_t cornerY = 0;          // -1 top, +1 bottom (screen sense)
  double x = 0.0;               // lower-left corner in GL window coordinates (pixels)
  double y = 0.0;
  double width = 0.0;           // device pixels
  double height = 0.0;
  Magnifier* holder = nullptr;  // the magnifier shown here, not owned
};
