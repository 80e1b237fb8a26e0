#pragma once
// The live picture of a system camera: a pale placeholder until the shared
// stream's first frame, then the stream's picture of each frame (shared, not
// copied), a frozen copy while paused. Started, stopped, paused and fed on
// the GUI thread.

#include <functional>
#include <memory>
#include <mutex>

#include "desktop/camera/CameraPictureGenerator.h"

class QtCameraBackend;

class TextureGenerator_Camera_Qt : public CameraPictureGenerator {
 public:
  // An idle generator on stream.
  explicit TextureGenerator_Camera_Qt(std::shared_ptr<QtCameraBackend> stream);
  // Stops a started generator.
  ~TextureGenerator_Camera_Qt() override;
  TextureGenerator_Camera_Qt(const TextureGenerator_Camera_Qt&) = delete;
  TextureGenerator_Camera_Qt& operator=(const TextureGenerator_Camera_Qt&) = delete;

  // Joins the shared stream for spec (a started generator is stopped
  // first). VNError_CameraBackendMismatch for a spec of the other system,
  // else the stream's error; the generator then stays stopped.
  VNResult<void> start_camera(std::shared_ptr<const CameraSpec> spec) override;
  // Leaves the stream; nothing when not started.
  void stop_camera() override;
  // Freezes a copy of the current picture; a generator not started only notes it.
  void pause() override;
  // Follows the stream again; the frozen copy stays until the next frame.
  void resume() override;
  bool is_paused() const override;
  // The picture shown: the stream's latest while following it, the frozen
  // copy while paused; none while the placeholder shows.
  std::shared_ptr<BitmapImage> get_current_image() const override;

  // Whether started.
  bool is_started() const { return started_; }

 private:
  void on_stream_frame();

  std::shared_ptr<QtCameraBackend> stream_;
  std::shared_ptr<std::function<void()>> frame_listener_;
  bool started_ = false;
  bool paused_ = false;
};
