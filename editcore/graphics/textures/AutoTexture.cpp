#include "editcore/graphics/textures/AutoTexture.h"

#include <algorithm>

#include "base/core/VNError_OutOfMemory.h"
#include "media/image/BitmapImage.h"

AutoTexture::State AutoTexture::get_state() const {
  std::lock_guard<std::mutex> guard(lock_);
  return state_;
}

std::pair<int32_t, int32_t> AutoTexture::get_size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return {width_, height_};
}

VNErrorPtr AutoTexture::get_error() const {
  std::lock_guard<std::mutex> guard(lock_);
  return error_;
}

std::shared_ptr<BitmapImage> AutoTexture::get_image() const {
  std::lock_guard<std::mutex> guard(lock_);
  return image_;
}

void AutoTexture::change_state(State to) {
  const State from = state_;
  state_ = to;
  state_listeners.dispatch(from, to);
}

void AutoTexture::invalidate() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!image_) return;
  tiles_to_delete_.insert(tiles_to_delete_.end(), tiles_.begin(), tiles_.end());
  tiles_.clear();
  tile_columns_ = tile_rows_ = 0;
  change_state(ImageReady);
}

void AutoTexture::release() {
  std::lock_guard<std::mutex> guard(lock_);
  if (state_ == Released) return;
  change_state(Released);
}

void AutoTexture::set_image(const std::shared_ptr<BitmapImage>& image) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!image) {
    // Steps yield no image only when memory ran out.
    error_ = std::make_shared<VNError_OutOfMemory>(0, false);
    change_state(Failed);
    return;
  }
  image_ = image;
  width_ = image->width;
  height_ = image->height;
  change_state(ImageReady);
}

void AutoTexture::set_error(const VNErrorPtr& error) {
  std::lock_guard<std::mutex> guard(lock_);
  error_ = error;
  change_state(Failed);
}

void AutoTexture::set_expected_size(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

std::vector<AutoTexture::Tile> AutoTexture::layout_tiles(int32_t width, int32_t height, int32_t tile_size,
                                                         int32_t* columns, int32_t* rows) {
  std::vector<Tile> tiles;
  int32_t c = 0, r = 0;
  if (width > 0 && height > 0 && tile_size > 0) {
    c = int32_t((int64_t(width) + tile_size - 1) / tile_size);
    r = int32_t((int64_t(height) + tile_size - 1) / tile_size);
    tiles.reserve(size_t(c) * size_t(r));
    for (int32_t j = 0; j < r; ++j)
      for (int32_t i = 0; i < c; ++i) {
        Tile tile;
        tile.width = int32_t(std::min<int64_t>(tile_size, int64_t(width) - int64_t(i) * tile_size));
        tile.height = int32_t(std::min<int64_t>(tile_size, int64_t(height) - int64_t(j) * tile_size));
        tiles.push_back(tile);
      }
  }
  if (columns) *columns = c;
  if (rows) *rows = r;
  return tiles;
}
