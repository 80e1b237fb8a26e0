#pragma once
// One layer of polygon draw data: its triangles, its colour and the GL
// buffer they are drawn from in the editor.

#include <cstdint>
#include <vector>

struct DrawDataLayer {
  std::vector<float> vertices;  // (x, y) pairs in image coordinates, three pairs a triangle
  uint32_t color = 0;           // 0xAARRGGBB
  uint32_t buffer = 0;          // GL buffer name; 0 = none yet
  bool dirty = false;           // the buffer no longer holds vertices
};
