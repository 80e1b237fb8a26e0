#pragma once
// A live camera as a texture's pixel source. It is made idle by its back
// end's factory, shows a placeholder picture once it is given the size of
// the frames to come, delivers frames between start_camera and stop_camera
// and stops capturing when it is destroyed. Frames may arrive on a thread
// of the camera's own: a generator announces each one to its listeners on
// that thread (unless paused) and keeps its state behind a lock of its own,
// because the renderer reads it on the GL thread meanwhile. The answers
// below are the defaults for a back end that does not override them.

#include <memory>

#include "base/core/VNResult.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "media/camera/PixelSize.h"

class CameraSpec;
struct BitmapImage;

class TextureGenerator_Camera : public TextureGenerator {
 public:
  // A live source.
  bool is_live_source() const override;

  // Shows a placeholder picture of size until the first frame arrives; the
  // default shows none.
  virtual void create_placeholder(PixelSize size);
  // Starts delivering frames as the settings ask; an error when the camera cannot be
  // opened or started.
  virtual VNResult<void> start_camera(std::shared_ptr<const CameraSpec> spec) = 0;
  // Stops delivering and returns once capture has ended; no listener is
  // called by the camera afterwards.
  virtual void stop_camera() = 0;
  // Keeps the current picture and ignores new frames; the default ignores the request.
  virtual void pause();
  // Lets new frames through again; the default ignores the request.
  virtual void resume();
  // Whether paused; the default: never.
  virtual bool is_paused() const;
  // Whether the current picture is the placeholder (drawn without colour
  // processing, flip or rotation); the default: no.
  virtual bool shows_placeholder() const;
  // The current picture (placeholder or last frame); it is never changed
  // afterwards, a new frame is a new picture. The default: none.
  virtual std::shared_ptr<BitmapImage> get_current_image() const;
};
