#pragma once
// Makes the live generators of Daheng cameras. GUI thread only.

#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"

class TextureGenerator_Camera_Factory_Daheng : public TextureGenerator_Camera_Factory {
 public:
  // A new idle TextureGenerator_Camera_Daheng for "daheng"; empty otherwise.
  std::shared_ptr<TextureGenerator_Camera> create(const CameraId& camera) override;
};
