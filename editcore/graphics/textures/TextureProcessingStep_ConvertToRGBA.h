#pragma once
// Brings the image to four 8-bit channels: red, green, blue, alpha.

#include "editcore/graphics/textures/TextureProcessingStep.h"

class TextureProcessingStep_ConvertToRGBA : public TextureProcessingStep {
 public:
  // An RGBA image as it is, any other as a converted copy (grey v becomes
  // v, v, v, 255); empty when the copy cannot be allocated.
  std::shared_ptr<BitmapImage> process(const std::shared_ptr<BitmapImage>& image) const override;
};
