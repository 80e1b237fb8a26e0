#pragma once
// The one camera stream that every system-camera generator of the process
// shares: the running QCamera with the spec it was opened with, its
// viewfinder surface, and the RGBA picture of the latest frame. Generators
// join it by identity: the user count is the number of started generators,
// the active count the number of started, unpaused ones, so repeated or
// stray calls never move a count. Frames are converted only while one is
// active; the frame listeners hear of every mapped frame. The camera is
// unloaded and released when the last user goes. GUI thread only.
//
// The rest of this folder: the viewfinder surface MyVideoSurface;
// TextureGenerator_Camera_Qt and TextureGenerator_Camera_Daheng (the latter
// with its own capture thread) with their factories; CameraPlaceholder, the
// pale picture shown for live cameras; and CameraBackends, the process-wide
// camera back ends with their start-up registration.

#include <cstdint>
#include <memory>
#include <set>

#include <QVideoFrame>

#include "base/core/EventDispatcher.h"
#include "base/core/VNResult.h"
#include "media/camera/CameraFrameConverter.h"

struct BitmapImage;
class CameraSpec;
class MyVideoSurface;
class QCamera;

class QtCameraBackend {
 public:
  QtCameraBackend();
  // Releases a camera it still has.
  ~QtCameraBackend();
  QtCameraBackend(const QtCameraBackend&) = delete;
  QtCameraBackend& operator=(const QtCameraBackend&) = delete;

  // The process's stream while a generator holds one; otherwise a new one.
  static std::shared_ptr<QtCameraBackend> get_shared();

  // Joins user to the stream of spec: the running one when its spec equals
  // spec (the frame rate is not compared), else a new one on the present
  // camera that matches best. VNError_QtCamera_MultipleDifferentStreams
  // while another spec streams (undisturbed); VNError_QtCamera_NotFound
  // when no camera matches. A user already joined is joined once.
  VNResult<void> open_stream(const std::shared_ptr<const CameraSpec>& spec, const void* user);
  // Lets user go; with the last one the camera is unloaded and released.
  void release_stream(const void* user);
  // Whether user (joined) wants frames converted.
  void set_active(const void* user, bool active);
  // Converts a frame while a user is active and tells the frame listeners.
  void on_frame(const QVideoFrame& frame);

  // The picture of the latest converted frame; none before the first. Never
  // written once handed out.
  std::shared_ptr<BitmapImage> get_picture() const { return picture_; }
  // Joined users / active users.
  int user_count() const { return static_cast<int>(users_.size()); }
  int active_count() const { return static_cast<int>(active_.size()); }
  // The running camera; none while idle.
  QCamera* get_camera() const { return camera_; }
  // Frames converted so far.
  int64_t conversions() const { return conversions_; }

  // Called after every mapped frame, converted or not.
  EventDispatcher<void()> frame_listeners;

 private:
  void release_camera();

  QCamera* camera_ = nullptr;
  std::shared_ptr<const CameraSpec> spec_;
  std::unique_ptr<MyVideoSurface> surface_;
  std::set<const void*> users_;
  std::set<const void*> active_;
  std::shared_ptr<BitmapImage> picture_;
  CameraFrameConverter converter_;
  int64_t conversions_ = 0;
};
