#pragma once
// Paints an outline of border_size pixels in border_color around everything
// in the image that is not fully transparent; with extend_canvas the image
// first gets transparent margins where its own are too narrow.

#include <cstdint>

#include "base/core/VNResult.h"
#include "editcore/graphics/textures/TextureProcessingStep.h"

class TextureProcessingStep_AutoBorder : public TextureProcessingStep {
 public:
  TextureProcessingStep_AutoBorder(int32_t border_size, bool extend_canvas, uint32_t border_color)
      : border_size(border_size), extend_canvas(extend_canvas), border_color(border_color) {}

  // Every pixel with alpha 0 within city-block distance border_size of a
  // pixel with alpha other than 0 takes border_color (a colour with alpha 0
  // reaches distance 1 only, as painted pixels never become content). A
  // border size of 0 or below, or an image that is not RGBA, comes back
  // unchanged; empty when the extended canvas or the working memory cannot
  // be had, or the canvas would exceed kMaxDecodePixels.
  std::shared_ptr<BitmapImage> process(const std::shared_ptr<BitmapImage>& image) const override;

  // A copy of image with transparent black margins of the given widths in
  // pixels, in image's format. VNError_OutOfMemory with the byte count when
  // the canvas exceeds kMaxDecodePixels or cannot be allocated.
  static VNResult<std::shared_ptr<BitmapImage>> add_transparent_margins(const BitmapImage& image, int32_t left,
                                                                        int32_t top, int32_t right,
                                                                        int32_t bottom);

  const int32_t border_size;    // outline width in pixels
  const bool extend_canvas;     // make room with transparent margins first
  const uint32_t border_color;  // 0xRRGGBBAA
};
