/*
 * Carries an image from a loader thread to the screen as a grid of GL textures. The loading side
 * stores an image or an error under the lock; the first draw after that cuts the image into tiles,
 * uploads them and keeps them for later draws. Invalidating makes no GL call: it moves the tiles
 * to a queue that the next draw empties before it uploads again. The image stays in memory after
 * the upload, which is what makes a second upload possible.
 */
#include "editcore/graphics/textures/AutoTexture.h"

#include <algorithm>
#include <cmath>

#include "base/core/ReportingDispatch.h"
#include "base/core/VNError_OutOfMemory.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "media/image/BitmapImage.h"

AutoTexture::~AutoTexture() {
  // GL names can only be deleted on the GL thread, with the context current:
  // the renderer runs the deletion at its next frame.
  std::vector<GLuint> names;
  // Tiles that were invalidated but not yet deleted by a draw still own GL names, so both lists
  // count.
  for (const std::vector<Tile>* list : {&tiles_, &tiles_to_delete_})
    for (const Tile& tile : *list)
      if (tile.valid) names.push_back(tile.texture);
  if (names.empty()) return;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer = renderer_.lock();
  if (!renderer) return;
  // The task captures a plain pointer, because a shared one stored in the renderer's own queue
  // would keep the renderer alive.
  EditCoreGraphics_OpenGLES2* gl = renderer.get();
  // The renderer owns its tasks: a task runs only while the renderer lives.
  renderer->post_gl_task([gl, names]() {
    gl->glDeleteTextures(GLsizei(names.size()), names.data());
    gl->report_gl_error();
  });
}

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

// The caller holds lock_, which is not recursive, so a listener must use the two states it is
// given instead of calling get_state(). Listeners are told even when both states are equal;
// release() therefore checks first.
void AutoTexture::change_state(State to) {
  const State from = state_;
  state_ = to;
  // Also called on loader threads, where nothing may escape.
  dispatch_reporting(state_listeners, "AutoTexture::change_state", from, to);
}

void AutoTexture::invalidate() {
  std::lock_guard<std::mutex> guard(lock_);
  // Without an image there is nothing to upload again, so a loading or failed texture keeps its
  // state.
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
  // The real size replaces the expected one, since the tile grid and the drawing scale are both
  // computed from it.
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
    // Rounds up: 1000 x 600 pixels with tile size 512 give 2 columns and 2 rows, the last column
    // 488 wide and the last row 88 high. The sums are 64-bit because a width near INT32_MAX plus
    // the tile size would overflow.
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

std::vector<AutoTexture::Tile> AutoTexture::get_tiles() const {
  std::lock_guard<std::mutex> guard(lock_);
  return tiles_;
}

void AutoTexture::delete_pending_tiles(EditCoreGraphics_OpenGLES2& graphics) {
  for (Tile& tile : tiles_to_delete_) {
    if (!tile.valid) continue;
    graphics.glDeleteTextures(1, &tile.texture);
    graphics.report_gl_error();
    tile.valid = false;
  }
  tiles_to_delete_.clear();
}

// Needs image_, which is set whenever the state is ImageReady. It ends in Uploaded even when no
// tile was made, so later draws do not try again each frame.
void AutoTexture::upload_tiles(EditCoreGraphics_OpenGLES2& graphics) {
  tile_size_ = graphics.texture_tile_size();
  tiles_ = layout_tiles(width_, height_, tile_size_, &tile_columns_, &tile_rows_);
  const BitmapImage& image = *image_;
  const uint32_t format = image.format == PixelFormat::Grey8 ? kTextureFormatLuminance : kTextureFormatRGBA;
  // An image smaller than its recorded size (never made by the loader) would
  // be read past its end: nothing is uploaded from it.
  const bool fits = image.width >= width_ && image.height >= height_ && bytes_per_pixel(image.format) > 0;
  if (!tiles_.empty() && fits) {
    std::vector<GLuint> names(tiles_.size());
    graphics.glGenTextures(GLsizei(names.size()), names.data());
    graphics.report_gl_error();
    for (size_t k = 0; k < tiles_.size(); ++k) {
      graphics.glBindTexture(GL_TEXTURE_2D, names[k]);
      graphics.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLfloat(GL_LINEAR_MIPMAP_LINEAR));
      graphics.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLfloat(GL_NEAREST));
      // Clamping keeps linear filtering from mixing in the opposite edge of a tile, which would
      // show as lines where tiles meet.
      graphics.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      graphics.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      graphics.report_gl_error();
      tiles_[k].texture = names[k];
      tiles_[k].valid = true;
    }
    for (int32_t j = 0; j < tile_rows_; ++j)
      for (int32_t i = 0; i < tile_columns_; ++i) {
        const Tile& tile = tiles_[size_t(j) * size_t(tile_columns_) + size_t(i)];
        graphics.glBindTexture(GL_TEXTURE_2D, tile.texture);
        graphics.upload_texture_image(image.data, image.bytes_per_row, format, i * tile_size_, j * tile_size_,
                                      tile.width, tile.height);
        // Drawn smaller than its pixels, the tile minifies through these.
        graphics.glGenerateMipmap(GL_TEXTURE_2D);
        graphics.report_gl_error();
      }
  } else {
    tiles_.clear();
    tile_columns_ = tile_rows_ = 0;
  }
  change_state(Uploaded);
}

bool AutoTexture::draw(const std::shared_ptr<EditCoreGraphics_OpenGLES2>& graphics, double x, double y,
                       double width, double height, float angle, float saturation, float brightness,
                       float contrast, float opacity) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!graphics) return state_ != Loading;
  // Held weakly, so the texture does not keep the renderer alive; the destructor needs it to
  // delete the tiles.
  renderer_ = graphics;
  EditCoreGraphics_OpenGLES2& g = *graphics;
  // Comes before the upload, so that the old tiles' memory can be freed before new ones are made.
  delete_pending_tiles(g);
  if (state_ == Loading) return false;
  if (state_ == ImageReady) upload_tiles(g);
  // Reached without tiles after a failed load, for example. Beyond this point width_ and height_
  // are above zero, so the divisions below are valid.
  if (tiles_.empty()) return true;

  g.use_image_program(nullptr, saturation, brightness, contrast, opacity);
  g.glEnable(GL_BLEND);
  g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  g.report_gl_error();
  // Same corner order as local below: (x0, y1), (x1, y1), (x0, y0), (x1, y0), with v = 0 at y0.
  static const GLfloat kTexCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
  g.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
  const double c = std::cos(double(angle)), s = std::sin(double(angle));
  // Image pixels to drawing units: 1000 pixels drawn 500 wide give 0.5, so tiles of 512 and 488
  // pixels span -250 to 6 and 6 to 250.
  const double sx = width / double(width_), sy = height / double(height_);
  double y0 = -height / 2;
  for (int32_t j = 0; j < tile_rows_; ++j) {
    const double y1 = y0 + tiles_[size_t(j) * size_t(tile_columns_)].height * sy;
    double x0 = -width / 2;
    for (int32_t i = 0; i < tile_columns_; ++i) {
      const Tile& tile = tiles_[size_t(j) * size_t(tile_columns_) + size_t(i)];
      const double x1 = x0 + tile.width * sx;
      const double local[8] = {x0, y1, x1, y1, x0, y0, x1, y0};
      GLfloat vertices[8];
      for (int k = 0; k < 4; ++k) {
        const double u = local[2 * k], v = local[2 * k + 1];
        // Turns the corner about the image's centre, the origin of u and v, and only then moves it
        // to (x, y).
        vertices[2 * k] = GLfloat(x + u * c - v * s);
        vertices[2 * k + 1] = GLfloat(y + u * s + v * c);
      }
      if (tile.valid) {
        g.glBindTexture(GL_TEXTURE_2D, tile.texture);
        // GL keeps just the pointer and reads the array during glDrawArrays, so a local array
        // lives long enough.
        g.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        g.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        g.report_gl_error();
      }
      // The next tile starts at the very value this one ended with, so rounding opens no gap
      // between them.
      x0 = x1;
    }
    y0 = y1;
  }
  g.glDisable(GL_BLEND);
  g.report_gl_error();
  return true;
}
