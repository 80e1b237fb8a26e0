#pragma once
// The live texture generator of the synthetic test camera. Between
// start_camera and stop_camera a thread of its own makes RGBA frames at the
// the settings' frame rate (or the one it was made with), in the size of the settings'
// delivered picture or a size set later, and announces each delivered frame
// to the listeners on that thread. Every frame is a dark blue picture with a
// yellow top-left quadrant, and its pixel (0, 0) holds the frame's number
// (red = low byte, green = high byte, blue 255), counted from 1 over all
// frames made. The placeholder is white with a blue top-left quadrant, so
// that an upright, unmirrored, full-colour picture can be told from pixels.
// While paused, frames are made and counted but not delivered. State is
// behind one mutex; the frames are never changed once made.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "media/camera/CameraId.h"

class SyntheticCameraGenerator : public TextureGenerator_Camera {
 public:
  // Colours as 0xRRGGBBAA.
  static constexpr uint32_t kFrameColour = 0x142878ffu;      // dark blue
  static constexpr uint32_t kFrameMarkColour = 0xf0c828ffu;  // yellow, the top-left quadrant
  static constexpr uint32_t kPlaceholderColour = 0xffffffffu;
  static constexpr uint32_t kPlaceholderMarkColour = 0x1e3cdcffu;  // blue, the top-left quadrant

  // An idle generator for camera; frames_per_second is used when the settings have no rate.
  SyntheticCameraGenerator(CameraId camera, float frames_per_second);
  // Stops the thread.
  ~SyntheticCameraGenerator() override;

  TextureSize get_size() const override;
  bool has_image() const override;
  bool has_new_image() const override;
  // Takes the current picture for the tiles of this upload.
  void begin_upload() override;
  // Uploads the part of rect inside the picture taken by begin_upload.
  void upload(TextureRenderer& renderer, const TextureRect& rect) override;
  // Announces the upload to the listeners.
  void end_upload() override;

  // White with the blue mark, size (nothing when it cannot be allocated).
  void create_placeholder(PixelSize size) override;
  // Starts the thread; a running thread is stopped first. An error when
  // fail_start is set or when another generator streams the same camera id
  // (a device opens once).
  VNResult<void> start_camera(std::shared_ptr<const CameraSpec> spec) override;
  void stop_camera() override;
  void pause() override;
  void resume() override;
  bool is_paused() const override;
  bool shows_placeholder() const override;
  std::shared_ptr<BitmapImage> get_current_image() const override;

  // Frames made from now on have this size.
  void set_frame_size(PixelSize size);
  // Frames made / delivered so far (a paused generator makes without delivering).
  int64_t frames_made() const;
  int64_t frames_delivered() const;
  // Waits until at least n frames were made / delivered; false after 30
  // seconds without (a hung camera, not a speed limit).
  bool wait_for_made(int64_t n) const;
  bool wait_for_delivered(int64_t n) const;
  // Starts and stops so far.
  int starts() const;
  int stops() const;
  // Whether the thread runs.
  bool is_running() const;
  const CameraId& get_camera() const { return camera_; }

  // The error start_camera returns (none: it starts).
  VNErrorPtr fail_start;

  // The number a frame of the synthetic camera carries in pixel (0, 0); -1
  // when image is no such frame.
  static int64_t frame_number(const BitmapImage& image);
  // A frame as the thread makes it.
  static std::shared_ptr<BitmapImage> make_frame(PixelSize size, int64_t number);

 private:
  void run();

  const CameraId camera_;
  const float default_rate_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::shared_ptr<BitmapImage> current_;
  std::shared_ptr<BitmapImage> uploading_;
  bool new_image_ = false;
  bool placeholder_ = false;
  bool paused_ = false;
  bool stop_ = false;
  PixelSize frame_size_;
  float rate_ = 0;
  int64_t made_ = 0;
  int64_t delivered_ = 0;
  int starts_ = 0;
  int stops_ = 0;
  std::thread thread_;
};
