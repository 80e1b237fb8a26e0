#pragma once
// A texture that loads itself in the background; it becomes usable once its
// load has finished. Always held by shared pointer. One lock guards every
// member; the state listeners run while it is held and must not call back.

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/core/EventDispatcher.h"
#include "base/core/VNError.h"

class EditCoreGraphics_OpenGLES2;
struct BitmapImage;

class AutoTexture {
 public:
  enum State : int32_t { Loading = 0, ImageReady = 1, Uploaded = 2, Failed = 3, Released = 4 };

  // One GL texture of the tile grid; only the last column and row may be
  // smaller than the tile size.
  struct Tile {
    uint32_t texture = 0;  // GL texture name
    bool valid = false;    // the name was generated and not yet deleted
    int32_t width = 0;     // pixels
    int32_t height = 0;    // pixels
  };

  AutoTexture() = default;
  // Tiles still on the GPU are deleted by a GL task of the renderer of the
  // last draw, while that renderer lives.
  ~AutoTexture();
  AutoTexture(const AutoTexture&) = delete;
  AutoTexture& operator=(const AutoTexture&) = delete;

  // The state now.
  State get_state() const;
  // Width and height in pixels: the expected size until the image arrives,
  // then the final image's size.
  std::pair<int32_t, int32_t> get_size() const;
  // Why loading failed; empty otherwise.
  VNErrorPtr get_error() const;
  // The decoded and processed image; empty before and after a failure.
  std::shared_ptr<BitmapImage> get_image() const;

  // Draws the image centred on (x, y), width x height in drawing
  // coordinates, turned by angle radians, through the renderer's image program
  // with its saturation, brightness, contrast and opacity (neutral 1, 0, 1, 1).
  // The first draw of a ready image uploads it in tiles. False while loading,
  // true otherwise. GL thread only.
  bool draw(const std::shared_ptr<EditCoreGraphics_OpenGLES2>& graphics, double x, double y, double width,
            double height, float angle, float saturation, float brightness, float contrast, float opacity);
  // The uploaded tiles, rows from the top, left to right.
  std::vector<Tile> get_tiles() const;

  // With an image: queues every tile for deletion and goes back to
  // ImageReady, so that the next draw uploads afresh. Any thread.
  void invalidate();
  // Sets Released (notifying only on a change); frees nothing.
  void release();

  // Stores the image and its size and sets ImageReady; an empty image sets
  // Failed with VNError_OutOfMemory instead.
  void set_image(const std::shared_ptr<BitmapImage>& image);
  // Stores the error and sets Failed.
  void set_error(const VNErrorPtr& error);
  // The expected size, before the loader thread exists (no lock taken).
  void set_expected_size(int32_t width, int32_t height);

  // The tiles of an image of width x height pixels cut by tile_size, rows
  // from the top, left to right (not yet valid); columns and rows receive
  // the grid's size.
  static std::vector<Tile> layout_tiles(int32_t width, int32_t height, int32_t tile_size, int32_t* columns,
                                        int32_t* rows);

  // Called with (old state, new state) on every change, lock held.
  EventDispatcher<void(int, int)> state_listeners;

 private:
  void change_state(State to);
  // Both with the lock held, on the GL thread.
  void upload_tiles(EditCoreGraphics_OpenGLES2& graphics);
  void delete_pending_tiles(EditCoreGraphics_OpenGLES2& graphics);

  mutable std::mutex lock_;
  State state_ = Loading;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::shared_ptr<BitmapImage> image_;
  int32_t tile_size_ = 0;
  int32_t tile_columns_ = 0;
  int32_t tile_rows_ = 0;
  std::vector<Tile> tiles_;
  std::vector<Tile> tiles_to_delete_;
  VNErrorPtr error_;
  std::weak_ptr<EditCoreGraphics_OpenGLES2> renderer_;  // of the last draw
};
