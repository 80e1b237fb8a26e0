#include "desktop/camera/TextureGenerator_Camera_Qt.h"

#include <algorithm>
#include <utility>

#include "desktop/camera/CameraPlaceholder.h"
#include "desktop/camera/QtCameraBackend.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/NativeQtCameraBackend.h"
#include "media/camera/VNError_CameraBackendMismatch.h"
#include "media/camera/VNError_QtCamera_NotFound.h"
#include "media/image/BitmapImage.h"

TextureGenerator_Camera_Qt::TextureGenerator_Camera_Qt(std::shared_ptr<QtCameraBackend> stream)
    : stream_(std::move(stream)) {}

TextureGenerator_Camera_Qt::~TextureGenerator_Camera_Qt() { stop_camera(); }

TextureSize TextureGenerator_Camera_Qt::get_size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {size_.width, size_.height};
}

bool TextureGenerator_Camera_Qt::has_image() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return picture_ != nullptr;
}

bool TextureGenerator_Camera_Qt::has_new_image() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return new_frame_;
}

void TextureGenerator_Camera_Qt::begin_upload() {
  std::lock_guard<std::mutex> lock(mutex_);
  new_frame_ = false;
  uploading_ = picture_;
}

void TextureGenerator_Camera_Qt::upload(TextureRenderer& renderer, const TextureRect& rect) {
  std::shared_ptr<BitmapImage> image;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    image = uploading_ ? uploading_ : picture_;
  }
  if (!image || !image->data) return;
  const int32_t x0 = std::max(rect.x, 0);
  const int32_t y0 = std::max(rect.y, 0);
  const int32_t x1 = std::min(int64_t(rect.x) + rect.width, int64_t(image->width));
  const int32_t y1 = std::min(int64_t(rect.y) + rect.height, int64_t(image->height));
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t format = image->format == PixelFormat::RGBA8 ? kTextureFormatRGBA : kTextureFormatLuminance;
  renderer.upload_texture_image(image->data, image->bytes_per_row, format, x0, y0, x1 - x0, y1 - y0);
}

void TextureGenerator_Camera_Qt::end_upload() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    uploading_.reset();
  }
  listeners.dispatch();
}

void TextureGenerator_Camera_Qt::create_placeholder(PixelSize size) {
  std::shared_ptr<BitmapImage> placeholder = CameraPlaceholder::make(size);
  std::lock_guard<std::mutex> lock(mutex_);
  size_ = size;
  if (!placeholder) return;
  picture_ = std::move(placeholder);
  shows_placeholder_ = true;
}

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
  std::lock_guard<std::mutex> lock(mutex_);
  if (picture_ && !shows_placeholder_) picture_ = picture_->clone();
}

void TextureGenerator_Camera_Qt::resume() {
  paused_ = false;
  if (started_) stream_->set_active(this, true);
}

bool TextureGenerator_Camera_Qt::is_paused() const { return paused_; }

bool TextureGenerator_Camera_Qt::shows_placeholder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shows_placeholder_;
}

std::shared_ptr<BitmapImage> TextureGenerator_Camera_Qt::get_current_image() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shows_placeholder_ ? nullptr : picture_;
}

void TextureGenerator_Camera_Qt::on_stream_frame() {
  if (paused_) return;
  std::shared_ptr<BitmapImage> picture = stream_->get_picture();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Before the stream's first picture the placeholder stays.
    if (picture) {
      picture_ = std::move(picture);
      shows_placeholder_ = false;
    }
    new_frame_ = true;
  }
  listeners.dispatch();
}
