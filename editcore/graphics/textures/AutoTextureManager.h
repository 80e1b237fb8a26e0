#pragma once
// The document's texture loader, which elements ask for the textures of
// their auxiliary images.

class AutoTextureManager {
 public:
  virtual ~AutoTextureManager() = default;
};
