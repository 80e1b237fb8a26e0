#pragma once
// One change applied to a decoded image before it becomes a texture. Steps
// are immutable once made and shared between a request and its loader.

#include <cstdint>
#include <memory>
#include <utility>

#include "editcore/graphics/textures/TexturePixelCap.h"

struct BitmapImage;

class TextureProcessingStep {
 public:
  virtual ~TextureProcessingStep() = default;

  // The pixel size (width, height) an image of the given size has after this
  // step; the base returns it unchanged.
  virtual std::pair<int32_t, int32_t> adjust_size(std::pair<int32_t, int32_t> size) const { return size; }
  // The processed image, possibly image itself changed in place; empty when
  // image is empty or memory ran out. Runs on the loader thread.
  virtual std::shared_ptr<BitmapImage> process(const std::shared_ptr<BitmapImage>& image) const = 0;
};
