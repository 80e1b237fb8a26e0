#pragma once
// A streamed photo's texture tiles as the early texture uploader makes them:
// allocated and filled with the rows on the uploader's GL thread while the
// editor's window and GL context are made, so that the decoded rows go into
// the texture as they come instead of waiting for the window. The renderer
// that first draws the photo takes the names; names nobody took go back to
// the uploader's thread to be deleted.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "editcore/graphics/textures/TextureGenerator.h"

class QOpenGLContextGroup;

class EarlyTextureTiles {
 public:
  // Tiles for a width x height texture; release deletes names nobody took
  // (called on any thread, names and quarter names together).
  EarlyTextureTiles(int32_t width, int32_t height, std::function<void(std::vector<uint32_t>)> release);
  // Hands names nobody took to release.
  ~EarlyTextureTiles();
  EarlyTextureTiles(const EarlyTextureTiles&) = delete;
  EarlyTextureTiles& operator=(const EarlyTextureTiles&) = delete;

  // The uploader's outcome: the tiles in group, none when it failed. Uploader
  // thread.
  void finish(UploadedTiles tiles, QOpenGLContextGroup* group);
  // The uploader began taking the photo's rows (they are no longer the
  // renderer's). Uploader thread.
  void mark_rows_taken() { rows_taken_ = true; }
  // Whether the uploader took the photo's rows.
  bool rows_taken() const { return rows_taken_; }
  // Nobody will draw the photo: the uploader stops taking its rows.
  void abandon() { abandoned_ = true; }
  bool abandoned() const { return abandoned_; }

  // Waits for the outcome; the tiles, which the caller then owns, when they
  // are tiles of tile_size pixels of a width x height texture and the
  // current context shares their group. Otherwise none (they stay here).
  UploadedTiles take(int32_t tile_size, int32_t width, int32_t height);

 private:
  const int32_t width_, height_;
  const std::function<void(std::vector<uint32_t>)> release_;
  std::atomic<bool> rows_taken_{false};
  std::atomic<bool> abandoned_{false};
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  UploadedTiles tiles_;
  QOpenGLContextGroup* group_ = nullptr;
};
