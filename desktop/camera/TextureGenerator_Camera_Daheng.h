#pragma once
// The live picture of a Daheng camera: a pale placeholder until the first
// frame, then grey pictures that a capture thread of the generator's own
// takes from the camera library's queue. Each frame is copied into a pooled
// picture that nobody else holds and published under the lock; a published
// picture is never written again, so an upload or a still keeps reading the
// picture it took. Started, stopped and paused on the GUI thread; listeners
// are called on the capture thread and must not stop the camera.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "desktop/camera/CameraPictureGenerator.h"
#include "media/camera/daheng/CameraSpec_Daheng.h"
#include "media/camera/daheng/DahengCameraApi.h"

class TextureGenerator_Camera_Daheng : public CameraPictureGenerator {
 public:
  // The dequeue's wait for a frame, which bounds how long a stop waits.
  static constexpr uint32_t kDequeueTimeoutMs = 500;

  TextureGenerator_Camera_Daheng() = default;
  // Stops capturing and closes a device still open.
  ~TextureGenerator_Camera_Daheng() override;
  TextureGenerator_Camera_Daheng(const TextureGenerator_Camera_Daheng&) = delete;
  TextureGenerator_Camera_Daheng& operator=(const TextureGenerator_Camera_Daheng&) = delete;

  // Opens the camera of spec, writes its exposure and region of interest and
  // starts the capture thread (a running capture is stopped first).
  // VNError_CameraBackendMismatch for a spec of another back end,
  // VNError_Daheng_Camera when the library cannot be initialised or the
  // camera not opened.
  VNResult<void> start_camera(std::shared_ptr<const CameraSpec> spec) override;
  // Ends the capture thread (within one dequeue wait) and closes the device;
  // nothing when not running.
  void stop_camera() override;
  // Frames are taken and given back at once; the picture stays.
  void pause() override { paused_ = true; }
  // Frames are shown again.
  void resume() override { paused_ = false; }
  bool is_paused() const override { return paused_; }
  // The current picture (placeholder or last frame).
  std::shared_ptr<BitmapImage> get_current_image() const override;

  // Whether a capture thread was started and not yet stopped.
  bool is_running() const { return running_; }

 private:
  void capture_loop();
  void take_frame(const DahengFrame& frame);
  // Fills the pool with pictures of size, ready to be copied into (GUI thread, before the capture starts).
  void prepare_pool(PixelSize size);
  std::shared_ptr<BitmapImage> pooled_picture(int32_t width, int32_t height);
  void close_device();

  DahengCameraApi* api_ = nullptr;          // the library of the last start
  DahengDeviceHandle device_ = nullptr;     // the capture thread's while it runs
  CameraSpec_Daheng spec_;
  bool running_ = false;                    // GUI thread only
  std::atomic<bool> paused_{false};
  std::atomic<bool> stop_requested_{true};
  std::thread capture_thread_;
  std::vector<std::shared_ptr<BitmapImage>> pool_;  // the capture thread's while it runs
};
