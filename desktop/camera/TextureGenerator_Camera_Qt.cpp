#include "desktop/camera/TextureGenerator_Camera_Qt.h"

#include <utility>

#include "desktop/camera/QtCameraBackend.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/NativeQtCameraBackend.h"
#include "media/camera/VNError_CameraBackendMismatch.h"
#include "media/camera/VNError_QtCamera_NotFound.h"
#include "media/image/BitmapImage.h"

TextureGenerator_Camera_Qt::TextureGenerator_Camera_Qt(std::shared_ptr<QtCameraBackend> stream)
    : stream_(std::move(stream)) {}

TextureGenerator_Camera_Qt::~TextureGenerator_Camera_Qt() { stop_camera(); }

VNResult<void> TextureGenerator_Camera_Qt::start_camera(std::shared_ptr<const CameraSpec> spec) {
  if (started_) stop_camera();
  if (!spec) return VNErrorPtr(std::make_shared<VNError_QtCamera_NotFound>(std::string()));
  if (spec->camera.backend != get_native_qt_camera_backend())
    return VNErrorPtr(std::make_shared<VNError_CameraBackendMismatch>(spec->camera.name));
  if (VNResult<void> opened = stream_->open_stream(spec, this); !opened.ok()) return opened;
  started_ = true;
  stream_->set_active(this, !paused_);
  // The stream holds it weakly: a replaced or released handler goes stale.
  frame_listener_ = stream_->frame_listeners.subscribe([this] { on_stream_frame(); });
  return {};
}

void TextureGenerator_Camera_Qt::stop_camera() {
  if (!started_) return;
  stream_->release_stream(this);
  started_ = false;
}

void TextureGenerator_Camera_Qt::pause() {
  if (paused_) return;
  paused_ = true;
  if (!started_) return;
  stream_->set_active(this, false);
  std::lock_guard<std::mutex> lock(picture_mutex_);
  if (picture_ && !shows_placeholder_) picture_ = picture_->clone();
}

void TextureGenerator_Camera_Qt::resume() {
  paused_ = false;
  if (started_) stream_->set_active(this, true);
}

bool TextureGenerator_Camera_Qt::is_paused() const { return paused_; }

std::shared_ptr<BitmapImage> TextureGenerator_Camera_Qt::get_current_image() const {
  std::lock_guard<std::mutex> lock(picture_mutex_);
  return shows_placeholder_ ? nullptr : picture_;
}

void TextureGenerator_Camera_Qt::on_stream_frame() {
  if (paused_) return;
  // Before the stream's first picture the placeholder stays.
  publish_frame(stream_->get_picture());
}
