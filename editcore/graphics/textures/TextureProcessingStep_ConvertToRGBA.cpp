#include "editcore/graphics/textures/TextureProcessingStep_ConvertToRGBA.h"

#include "media/image/BitmapImage.h"

std::shared_ptr<BitmapImage> TextureProcessingStep_ConvertToRGBA::process(
    const std::shared_ptr<BitmapImage>& image) const {
  if (!image || image->format == PixelFormat::RGBA8) return image;
  VNResult<std::shared_ptr<BitmapImage>> copy = image->converted(PixelFormat::RGBA8);
  // The conversion's out-of-memory error is dropped: an empty image says it.
  if (!copy.ok()) return nullptr;
  return copy.value();
}
