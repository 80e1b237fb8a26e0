/*
 * Keeps one process-wide list of factories and asks them in list order until one makes a
 * generator, so registration order decides between factories that accept the same camera.
 */
#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"

#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "media/camera/CameraId.h"

std::vector<TextureGenerator_Camera_Factory*>& camera_texture_generator_factories() {
  // Built on the first call, so code that registers during static initialisation finds a
  // constructed list.
  static std::vector<TextureGenerator_Camera_Factory*> factories;
  return factories;
}

std::shared_ptr<TextureGenerator_Camera> create_camera_texture_generator(const CameraId& camera) {
  for (TextureGenerator_Camera_Factory* factory : camera_texture_generator_factories())
    if (factory)
      if (auto generator = factory->create(camera)) return generator;
  return nullptr;
}
