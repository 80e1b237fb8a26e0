#pragma once
// The live picture of a system camera: a pale placeholder until the shared
// stream's first frame, then the stream's picture of each frame (shared, not
// copied), a frozen copy while paused. Started, stopped, paused and fed on
// the GUI thread; the picture and flags sit behind a lock of their own
// because the renderer reads them on the document's GL thread.

#include <functional>
#include <memory>
#include <mutex>

#include "editcore/graphics/textures/TextureGenerator_Camera.h"

class QtCameraBackend;

class TextureGenerator_Camera_Qt : public TextureGenerator_Camera {
 public:
  // An idle generator on stream.
  explicit TextureGenerator_Camera_Qt(std::shared_ptr<QtCameraBackend> stream);
  // Stops a started generator.
  ~TextureGenerator_Camera_Qt() override;
  TextureGenerator_Camera_Qt(const TextureGenerator_Camera_Qt&) = delete;
  TextureGenerator_Camera_Qt& operator=(const TextureGenerator_Camera_Qt&) = delete;

  // The size given to create_placeholder; 0 x 0 before.
  TextureSize get_size() const override;
  bool has_image() const override;
  // A picture arrived since the last begin_upload.
  bool has_new_image() const override;
  // Clears the new-picture flag and takes the picture for this upload's tiles.
  void begin_upload() override;
  // Uploads the part of rect inside the picture taken; a picture of another
  // size than the texture is never read outside.
  void upload(TextureRenderer& renderer, const TextureRect& rect) override;
  // Tells the listeners.
  void end_upload() override;

  // Stores size and shows the pale live-video icon fitted into it.
  void create_placeholder(PixelSize size) override;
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
  bool shows_placeholder() const override;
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
  mutable std::mutex mutex_;  // guards the members below
  PixelSize size_;
  std::shared_ptr<BitmapImage> picture_;
  std::shared_ptr<BitmapImage> uploading_;
  bool shows_placeholder_ = false;
  bool new_frame_ = false;
};
