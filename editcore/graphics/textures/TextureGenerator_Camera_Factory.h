#pragma once
// Makes the live texture generators of one camera back end, and the
// process's list of such factories that the live-camera background asks.
// The list is filled once at start-up (the desktop adds the system camera's
// and the Daheng factory) and read on the GUI thread afterwards.

#include <memory>
#include <vector>

class CameraId;
class TextureGenerator_Camera;

class TextureGenerator_Camera_Factory {
 public:
  virtual ~TextureGenerator_Camera_Factory() = default;
  // A new, idle generator for camera when its back end is this factory's;
  // empty otherwise.
  virtual std::shared_ptr<TextureGenerator_Camera> create(const CameraId& camera) = 0;
};

// The registered factories in the order they are asked (not owned).
std::vector<TextureGenerator_Camera_Factory*>& camera_texture_generator_factories();

// The first generator a registered factory makes for camera; empty when
// none accepts it.
std::shared_ptr<TextureGenerator_Camera> create_camera_texture_generator(const CameraId& camera);
