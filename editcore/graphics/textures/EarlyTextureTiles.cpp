/*
 * Passes one set of GL texture names from the thread that makes them to the one that draws them.
 * finish stores the outcome under the mutex and wakes take, which blocks until then and moves the
 * names out only for a matching request. The destructor gives whatever is left to release.
 */
#include "editcore/graphics/textures/EarlyTextureTiles.h"

#include <QOpenGLContext>
#include <utility>

EarlyTextureTiles::EarlyTextureTiles(int32_t width, int32_t height, std::function<void(std::vector<uint32_t>)> release)
    : width_(width), height_(height), release_(std::move(release)) {}

EarlyTextureTiles::~EarlyTextureTiles() {
  // The uploader's job holds the tiles until it has finished them.
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<uint32_t> names = std::move(tiles_.names);
  for (uint32_t quarter : tiles_.quarters)
    if (quarter) names.push_back(quarter);
  if (!names.empty() && release_) release_(std::move(names));
}

void EarlyTextureTiles::finish(UploadedTiles tiles, QOpenGLContextGroup* group) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tiles_ = std::move(tiles);
    group_ = group;
    done_ = true;
  }
  finished_.notify_all();
}

UploadedTiles EarlyTextureTiles::take(int32_t tile_size, int32_t width, int32_t height) {
  std::unique_lock<std::mutex> lock(mutex_);
  // done_ is set for a failed upload too, so the wait ends and the empty names below yield none.
  finished_.wait(lock, [&] { return done_; });
  const QOpenGLContext* current = QOpenGLContext::currentContext();
  if (tiles_.names.empty() || !current || current->shareGroup() != group_ || tile_size != tiles_.tile_size ||
      width != width_ || height != height_)
    return {};
  return std::move(tiles_);
}
