#pragma once
// The pixel source behind a GL texture: its size, whether it holds an image
// and whether that changed since the last upload, and the upload of any
// rectangle of it into the bound texture. Always held by shared pointer;
// the renderer's texture handle drives it on the GL thread.

#include <cstdint>
#include <vector>

#include "base/core/EventDispatcher.h"

class TextureRenderer;

// A size in pixels.
struct TextureSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TextureSize& o) const { return width == o.width && height == o.height; }
  bool operator!=(const TextureSize& o) const { return !(*this == o); }
};

// A rectangle of pixels: top-left corner and size.
struct TextureRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TextureRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Rows of an image that arrive while it is still being decoded.
struct TextureRows {
  int32_t y = 0;                   // the first row's index
  int32_t rows = 0;                // how many rows
  const uint8_t* data = nullptr;   // row y's first pixel
  int32_t stride = 0;              // bytes from one row to the next
  uint32_t format = 0;             // kTextureFormatRGBA or kTextureFormatLuminance
};

// Tiles that a generator's pixels were uploaded into before the first draw.
struct UploadedTiles {
  int32_t tile_size = 0;           // pixels, the largest tile side
  std::vector<uint32_t> names;     // GL names, row by row from the top
  std::vector<uint32_t> quarters;  // each tile's quarter texture (0: none)
};

class TextureGenerator {
 public:
  virtual ~TextureGenerator();

  // The image size in pixels.
  virtual TextureSize get_size() const = 0;
  // Whether there are pixels to draw; the base has none.
  virtual bool has_image() const;
  // Whether the pixels changed since the last complete upload; the base: no.
  virtual bool has_new_image() const;
  // Called once before the tiles of one upload; the base does nothing.
  virtual void begin_upload();
  // Uploads the rectangle of the image into the texture bound now.
  virtual void upload(TextureRenderer& renderer, const TextureRect& rect) = 0;
  // Called once after the tiles of one upload; the base does nothing.
  virtual void end_upload();
  // Whether the next upload takes its pixels row by row from next_rows
  // instead of upload; the base: no.
  virtual bool streams_rows() const;
  // Waits for the next rows, top down; false once every row came, or when
  // the decode failed. The rows stay readable until the call after the
  // next one. The base: false.
  virtual bool next_rows(TextureRows* rows);
  // Whether the pixels come from a live source (a camera); the base: no.
  virtual bool is_live_source() const;
  // Tiles of tile_size pixels, in the current context's share group, that
  // already hold the pixels of the next upload; the caller owns them and
  // ends the upload. No names when there are none; the base: none.
  virtual UploadedTiles take_early_tiles(int32_t tile_size);

  // Owners that redraw when the pixels change; held weakly, the owner keeps
  // the strong reference.
  EventDispatcher<void()> listeners;
};
