#pragma once
// Makes the most frequent colour of the image's outer rows and columns fully
// transparent everywhere in the image.

#include "editcore/graphics/textures/TextureProcessingStep.h"

class TextureProcessingStep_AutoRemoveBackground : public TextureProcessingStep {
 public:
  // Sets alpha 0 on every pixel whose colour (all four bytes) is the edge's
  // most frequent one (the smallest 0xRRGGBBAA value among equal counts), in
  // place; returns image. RGBA images only: others come back unchanged.
  std::shared_ptr<BitmapImage> process(const std::shared_ptr<BitmapImage>& image) const override;

  // The colour 0xRRGGBBAA that dominates the edge of an RGBA image: top and
  // bottom rows, then the first and last pixel of the rows between; a pixel
  // in two of these sets counts twice. 0 for an empty image.
  static uint32_t edge_colour(const BitmapImage& image);
};
