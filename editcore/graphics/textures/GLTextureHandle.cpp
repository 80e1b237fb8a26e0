/*
 * Splits an image into tiles and works out where each is drawn. make_grid comes first, since
 * tile_rect and tile_vertices read the sizes it stores. Drawing and deletion go to the renderer
 * through a weak pointer, so both do nothing once it is gone.
 */
#include "editcore/graphics/textures/GLTextureHandle.h"

#include <algorithm>
#include <cmath>

#include "editcore/graphics/textures/TextureRenderer.h"

namespace {

int32_t tiles_for(int32_t length, int32_t tile_size) {
  if (length <= 0 || tile_size <= 0) return 0;
  // Rounds up: 6000 pixels in tiles of 4096 give (6000 + 4095) / 4096 = 2. The 64-bit sum cannot
  // overflow for lengths near the int32_t limit.
  return int32_t((int64_t(length) + tile_size - 1) / tile_size);
}

}  // namespace

GLTextureHandle::GLTextureHandle(std::shared_ptr<TextureGenerator> generator_,
                                 std::weak_ptr<TextureRenderer> graphics_)
    : generator(std::move(generator_)), graphics(std::move(graphics_)) {}

GLTextureHandle::~GLTextureHandle() {
  if (auto renderer = graphics.lock()) renderer->delete_texture_tiles(*this);
}

void GLTextureHandle::draw(double x, double y, float width_, float height_, float angle, float saturation,
                           float brightness, float contrast, float opacity) {
  if (auto renderer = graphics.lock())
    renderer->draw_texture(*this, false, x, y, width_, height_, angle, saturation, brightness, contrast, opacity);
}

void GLTextureHandle::make_grid(TextureSize size, int32_t tile_size_) {
  width = std::max(0, size.width);
  height = std::max(0, size.height);
  tile_size = tile_size_;
  columns = tiles_for(width, tile_size);
  rows = tiles_for(height, tile_size);
  // Shrinking drops entries together with their GL names and deletes no texture, so the caller
  // must have dealt with those names before.
  tiles.resize(size_t(columns) * size_t(rows));
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      const TextureRect r = tile_rect(i, j);
      GLTextureTile& tile = tiles[size_t(i) * columns + j];
      tile.width = r.width;
      tile.height = r.height;
    }
}

TextureRect GLTextureHandle::tile_rect(int32_t i, int32_t j) const {
  TextureRect r;
  r.x = j * tile_size;
  r.y = i * tile_size;
  // The last column takes what remains: for width 6000 and tiles of 4096, column 1 starts at 4096
  // and is 1904 wide.
  r.width = std::min(tile_size, width - r.x);
  r.height = std::min(tile_size, height - r.y);
  return r;
}

std::array<float, 8> GLTextureHandle::tile_vertices(int32_t i, int32_t j, double x, double y, float draw_width,
                                                    float draw_height, float angle, bool mirror) const {
  const TextureRect r = tile_rect(i, j);
  // Every tile left of or above this one is a full tile.
  const double sx = width > 0 ? double(draw_width) / width : 0.0;
  const double sy = height > 0 ? double(draw_height) / height : 0.0;
  double x0 = -draw_width / 2.0 + r.x * sx;
  double x1 = x0 + r.width * sx;
  if (mirror) {
    // Negating and swapping the edges keeps x0 on the left: a tile from -50 to 20 moves to -20 to
    // 50.
    const double left = -x1;
    x1 = -x0;
    x0 = left;
  }
  const double y0 = -draw_height / 2.0 + r.y * sy;
  const double y1 = y0 + r.height * sy;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  auto put = [&](std::array<float, 8>& v, int k, double px, double py) {
    // The corners are relative to the picture's centre, so all tiles turn about that one point
    // before the shift to (x, y).
    v[2 * k] = float(px * c - py * s + x);
    v[2 * k + 1] = float(px * s + py * c + y);
  };
  std::array<float, 8> v{};
  put(v, 0, x0, y1);
  put(v, 1, x1, y1);
  put(v, 2, x0, y0);
  put(v, 3, x1, y0);
  return v;
}
