#include "desktop/camera/CameraPictureGenerator.h"

#include <algorithm>
#include <utility>

#include "desktop/camera/CameraPlaceholder.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/image/BitmapImage.h"

TextureSize CameraPictureGenerator::get_size() const {
  std::lock_guard<std::mutex> lock(picture_mutex_);
  return {size_.width, size_.height};
}

bool CameraPictureGenerator::has_image() const {
  std::lock_guard<std::mutex> lock(picture_mutex_);
  return picture_ != nullptr;
}

bool CameraPictureGenerator::has_new_image() const {
  std::lock_guard<std::mutex> lock(picture_mutex_);
  return new_frame_;
}

void CameraPictureGenerator::begin_upload() {
  std::lock_guard<std::mutex> lock(picture_mutex_);
  new_frame_ = false;
  uploading_ = picture_;
}

void CameraPictureGenerator::upload(TextureRenderer& renderer, const TextureRect& rect) {
  std::shared_ptr<BitmapImage> image;
  {
    std::lock_guard<std::mutex> lock(picture_mutex_);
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

void CameraPictureGenerator::end_upload() {
  {
    std::lock_guard<std::mutex> lock(picture_mutex_);
    uploading_.reset();
  }
  listeners.dispatch();
}

void CameraPictureGenerator::create_placeholder(PixelSize size) {
  std::shared_ptr<BitmapImage> placeholder = CameraPlaceholder::make(size);
  std::lock_guard<std::mutex> lock(picture_mutex_);
  size_ = size;
  if (!placeholder) return;
  picture_ = std::move(placeholder);
  shows_placeholder_ = true;
}

bool CameraPictureGenerator::shows_placeholder() const {
  std::lock_guard<std::mutex> lock(picture_mutex_);
  return shows_placeholder_;
}

void CameraPictureGenerator::publish_frame(std::shared_ptr<BitmapImage> picture) {
  {
    std::lock_guard<std::mutex> lock(picture_mutex_);
    if (picture) {
      picture_ = std::move(picture);
      shows_placeholder_ = false;
    }
    new_frame_ = true;
  }
  listeners.dispatch();
}
