#pragma once
// Paints an outline of border_size pixels in border_color around everything
// in the image that is not fully transparent; with extend_canvas the image
// first gets transparent margins where its own are too narrow.

#include <cstdint>

#include "editcore/graphics/textures/TextureProcessingStep.h"

class TextureProcessingStep_AutoBorder : public TextureProcessingStep {
 public:
  TextureProcessingStep_AutoBorder(int32_t border_size, bool extend_canvas, uint32_t border_color)
      : border_size(border_size), extend_canvas(extend_canvas), border_color(border_color) {}

  const int32_t border_size;    // outline width in pixels
  const bool extend_canvas;     // make room with transparent margins first
  const uint32_t border_color;  // 0xRRGGBBAA
};
