#pragma once
// Makes the live generators of system cameras, all on the process's one
// shared stream. GUI thread only.

#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"

class TextureGenerator_Camera_Factory_Qt : public TextureGenerator_Camera_Factory {
 public:
  // A new idle TextureGenerator_Camera_Qt for "qt-linux" and "qt-windows"; empty otherwise.
  std::shared_ptr<TextureGenerator_Camera> create(const CameraId& camera) override;
};
