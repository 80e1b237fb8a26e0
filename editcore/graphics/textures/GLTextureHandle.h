#pragma once
// The renderer's GL texture of one texture generator: a grid of tiles no
// larger than the GL allows, made at the first draw with an image, uploaded
// again when the generator has new pixels, and deleted with the handle (with
// the GL context current). All use is on the GL thread.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "editcore/graphics/textures/TextureGenerator.h"

class TextureRenderer;

// One tile's GL texture. A streamed photo's tile may hold only its full-size
// level, with the levels from a quarter of its sides down in a texture of
// their own: the half-size level, a quarter of the photo's bytes, is made
// only when a draw needs it.
struct GLTextureTile {
  uint32_t name = 0;     // GL texture name
  int32_t created = 0;   // 1 once the texture exists
  int32_t width = 0;     // pixels
  int32_t height = 0;    // pixels
  uint32_t quarter = 0;  // GL name of the levels from a quarter of the sides down; 0: name holds every level
};

class GLTextureHandle {
 public:
  // A handle without tiles over generator, drawn by graphics (empty when the
  // drawing interface is not a GL renderer).
  GLTextureHandle(std::shared_ptr<TextureGenerator> generator, std::weak_ptr<TextureRenderer> graphics);
  // Deletes the tiles' GL textures while the renderer exists.
  ~GLTextureHandle();
  GLTextureHandle(const GLTextureHandle&) = delete;
  GLTextureHandle& operator=(const GLTextureHandle&) = delete;

  // Draws the texture centred on (x, y) with the size width x height in the
  // current drawing coordinates, turned by angle radians, never mirrored;
  // saturation, brightness, contrast and opacity as the image program takes
  // them (neutral 1, 0, 1, 1). Nothing when the renderer is gone.
  void draw(double x, double y, float width, float height, float angle, float saturation, float brightness,
            float contrast, float opacity);

  // Lays out the grid for an image of size in tiles of tile_size pixels:
  // sets width, height, tile_size, columns and rows, resizes the tile vector
  // (new entries zero) and sets every tile's width and height. GL names are
  // left to the renderer.
  void make_grid(TextureSize size, int32_t tile_size);
  // The pixels that tile (row i, column j) covers.
  TextureRect tile_rect(int32_t i, int32_t j) const;
  // The four vertices (x, y pairs) of tile (i, j) when the texture is drawn
  // centred on (x, y) with size draw_width x draw_height turned by angle
  // radians: bottom left, bottom right, top left, top right of the tile.
  // Mirrored, the tile takes the place of its mirror image, so that the
  // whole picture (not each tile) is flipped left to right.
  std::array<float, 8> tile_vertices(int32_t i, int32_t j, double x, double y, float draw_width, float draw_height,
                                     float angle, bool mirror = false) const;

  int32_t width = 0;      // pixels, the generator's size when the grid was made
  int32_t height = 0;     // pixels
  int32_t tile_size = 0;  // largest tile side in pixels
  int32_t columns = 0;    // tiles across
  int32_t rows = 0;       // tiles down
  std::vector<GLTextureTile> tiles;  // row by row from the top, columns from the left
  std::shared_ptr<TextureGenerator> generator;
  std::weak_ptr<TextureRenderer> graphics;
};
