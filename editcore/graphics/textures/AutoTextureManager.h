#pragma once
// The document's texture loader, which elements ask for the textures of
// their auxiliary images.

#include <memory>
#include <string>
#include <vector>

class AutoTexture;
class TextureProcessingStep;

class AutoTextureManager {
 public:
  virtual ~AutoTextureManager() = default;

  // A texture for the image file at path, processed by steps in list order.
  // It is handed out at once and loads in the background; a failure is
  // carried by the texture.
  virtual std::shared_ptr<AutoTexture> request_texture(const std::string& path,
                                                       const std::vector<std::shared_ptr<TextureProcessingStep>>& steps) = 0;
};
