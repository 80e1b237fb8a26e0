// The renderer's texture operations: tiled images through the image program
// and single-channel masks through the mask program.
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/MipmapLevels.h"
#include "editcore/graphics/textures/StreamedTileUpload.h"
#include "editcore/graphics/textures/TextureGenerator.h"

namespace {

// How many texels of a texture a step of one device pixel crosses, for a
// texture of texture_width x texture_height drawn draw_width x draw_height
// in drawing coordinates, turned by angle, through matrix (drawing
// coordinates to clip space) onto a viewport of viewport_width x
// viewport_height pixels. GL may measure it in any way between least (the
// largest single coordinate's step) and most (the larger sum of both).
struct TexelSteps {
  // Both stay 0 when no scale can be worked out. draw_texture then neither builds a half level nor
  // picks a quarter texture.
  double least = 0;
  double most = 0;
};

// Builds the 2 x 2 matrix from texels to device pixels and inverts it. 4000 texels drawn 2 units
// wide and high through the identity onto 1000 x 1000 pixels give 0.25 pixels per texel, so least
// and most are both 4. Turned by 45 degrees, each entry of the inverse is about 2.83 in size, so
// least is 2.83 and most 5.66.
TexelSteps texel_steps(const AffineTransform& matrix, double viewport_width, double viewport_height,
                       int32_t texture_width, int32_t texture_height, double draw_width, double draw_height,
                       double angle) {
  if (texture_width <= 0 || texture_height <= 0) return {};
  // Drawing units per texel; the test above keeps the divisors from being zero.
  const double sx = draw_width / texture_width, sy = draw_height / texture_height;
  const double c = std::cos(angle), s = std::sin(angle);
  // Device pixels per texel along the texture's two axes.
  const GVector u = matrix.apply_linear(GVector(sx * c, sx * s));
  // The second axis is the first one's direction turned by a quarter. Only the linear part of the
  // matrix applies, as a shift does not change the size of a step.
  const GVector v = matrix.apply_linear(GVector(-sy * s, sy * c));
  // Clip space runs from -1 to 1, two units across the viewport, so one unit is half its size in
  // pixels.
  const double hx = viewport_width / 2, hy = viewport_height / 2;
  const double j11 = u.x * hx, j21 = u.y * hy, j12 = v.x * hx, j22 = v.y * hy;
  const double det = j11 * j22 - j12 * j21;
  // Written as a negated comparison so that a NaN determinant is caught along with zero, which a
  // picture squashed to a line gives.
  if (!(std::fabs(det) > 0)) return {};
  // Texels per device pixel: the inverse, a column per screen axis.
  const double dudx = j22 / det, dvdx = -j21 / det, dudy = -j12 / det, dvdy = j11 / det;
  TexelSteps steps;
  steps.least = std::max({std::fabs(dudx), std::fabs(dvdx), std::fabs(dudy), std::fabs(dvdy)});
  steps.most = std::max(std::fabs(dudx) + std::fabs(dvdx), std::fabs(dudy) + std::fabs(dvdy));
  return steps;
}

}  // namespace

std::shared_ptr<GLTextureHandle> EditCoreGraphics_OpenGLES2::create_texture_handle(
    std::shared_ptr<TextureGenerator> generator) {
  // Throws std::bad_weak_ptr when the renderer is not owned by a shared pointer.
  std::shared_ptr<TextureRenderer> self = std::static_pointer_cast<EditCoreGraphics_OpenGLES2>(shared_from_this());
  return std::make_shared<GLTextureHandle>(std::move(generator), self);
}

// Works in three stages: bring the tiles up to date with the generator, choose between each tile's
// own texture and its quarter, then draw each tile as a strip of two triangles. The GL context
// must be current throughout.
void EditCoreGraphics_OpenGLES2::draw_texture(GLTextureHandle& handle, bool mirror, double x, double y, float width,
                                              float height, float angle, float saturation, float brightness,
                                              float contrast, float opacity) {
  TextureGenerator* generator = handle.generator.get();
  if (!generator) return;
  // Without an image the update is skipped, but tiles from an earlier draw are still drawn.
  if (generator->has_image()) {
    // A generator whose size changed (a camera's first frame after its
    // placeholder) would have rectangles of the old grid uploaded, outside
    // its pixels: it gets a new grid.
    const TextureSize size = generator->get_size();
    if (!handle.tiles.empty() && (size.width != handle.width || size.height != handle.height)) {
      // The texture names live in the tiles, so they are deleted before the list is cleared; the
      // other way round the textures would leak.
      delete_texture_tiles(handle);
      handle.tiles.clear();
    }
    // Adopting is tried first, and new textures are made only when it fails. After a successful
    // adoption control goes on to the else branch, so a generator that then still reports a new
    // image is uploaded in this same draw.
    if (handle.tiles.empty() && !adopt_uploaded_tiles(handle)) {
      (void)create_texture_tiles(handle);
      (void)upload_texture_tiles(handle);
    } else if (generator->has_new_image()) {
      (void)upload_texture_tiles(handle);
    }
  }
  if (handle.tiles.empty()) return;

  // Far out, tiles without their half-size level draw from their quarter
  // texture; nearer, that level is made once and the quarter let go.
  TexelSteps steps;
  // The viewport query and the scale are needed only if some tile still has a quarter texture;
  // otherwise steps stays at zero and is not used.
  bool any_quarter = false;
  for (const GLTextureTile& tile : handle.tiles) any_quarter = any_quarter || tile.quarter != 0;
  if (any_quarter) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The whole picture's size serves for all tiles, since they share one scale.
    steps = texel_steps(image_matrix(), viewport[2], viewport[3], handle.width, handle.height, width, height, angle);
    // Three cases: from 4 texels a pixel the quarter is used; below that but possibly above 1 the
    // picture is shrunk and needs the half level; at 1 or less only level 0 is sampled, so the
    // quarter can stay for later.
    if (steps.least < kQuarterFrom && steps.most > 1.0)
      for (GLTextureTile& tile : handle.tiles) make_half_level(tile);
  }

  use_image_program(nullptr, saturation, brightness, contrast, opacity);
  // In strip order, the first two vertices take the texture's last row and the other two its
  // first. The mirrored table swaps only the horizontal coordinate. Both are static, as GL reads
  // them at each draw call.
  static const GLfloat kTexCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
  static const GLfloat kMirroredTexCoords[8] = {1, 1, 0, 1, 1, 0, 0, 0};
  glEnable(GL_BLEND);
  report_gl_error();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  report_gl_error();
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, mirror ? kMirroredTexCoords : kTexCoords);
  report_gl_error();
  for (int32_t i = 0; i < handle.rows; ++i)
    for (int32_t j = 0; j < handle.columns; ++j) {
      // Tiles are stored row by row: with 3 columns, row 1 column 2 is tile 5.
      const GLTextureTile& tile = handle.tiles[size_t(i) * size_t(handle.columns) + size_t(j)];
      if (!tile.created) continue;
      const std::array<float, 8> vertices = handle.tile_vertices(i, j, x, y, width, height, angle, mirror);
      // make_half_level has set quarter to 0 where it ran, so those tiles take their own texture
      // here.
      glBindTexture(GL_TEXTURE_2D, tile.quarter && steps.least >= kQuarterFrom ? tile.quarter : tile.name);
      report_gl_error();
      // The vertices are a local of this iteration, which is enough because the draw call below
      // reads them before it ends.
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, vertices.data());
      report_gl_error();
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      report_gl_error();
    }
  glDisable(GL_BLEND);
  report_gl_error();
}

int32_t EditCoreGraphics_OpenGLES2::texture_tile_size() {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  report_gl_error();
  int32_t tile_size = max_size;
  // The cap can only shrink the side: with a GL limit of 4096, a cap of 256 gives 256 and one of
  // 8192 still 4096.
  if (maxTileSize_ > 0 && maxTileSize_ < tile_size) tile_size = maxTileSize_;
  return tile_size;
}

VNErrorPtr EditCoreGraphics_OpenGLES2::create_texture_tiles(GLTextureHandle& handle) {
  const int32_t tile_size = texture_tile_size();
  // A handle without a generator gets the grid of a default TextureSize.
  handle.make_grid(handle.generator ? handle.generator->get_size() : TextureSize{}, tile_size);
  StreamedTileUpload::create_tile_textures(*this, handle);
  report_gl_error();
  return {};
}

VNErrorPtr EditCoreGraphics_OpenGLES2::upload_texture_tiles(GLTextureHandle& handle) {
  TextureGenerator* generator = handle.generator.get();
  if (!generator) return {};
  const TextureSize size = generator->get_size();
  // Paired with the end_upload at the bottom, which is reached for streamed, plain and empty
  // pictures alike.
  generator->begin_upload();
  if (generator->streams_rows()) {
    upload_streamed_tiles(handle);
  } else if (size.width > 0 && size.height > 0) {
    for (int32_t i = 0; i < handle.rows; ++i)
      for (int32_t j = 0; j < handle.columns; ++j) {
        GLTextureTile& tile = handle.tiles[size_t(i) * size_t(handle.columns) + size_t(j)];
        drop_quarter(tile);
        // Bound after drop_quarter, so the upload goes to this tile's texture whatever that call
        // leaves bound.
        glBindTexture(GL_TEXTURE_2D, tile.name);
        report_gl_error();
        // Uploads of level 0 build the smaller levels from the same pixels;
        // GL makes them when the generator uploaded otherwise.
        buildMipmaps_ = true;
        // Cleared for each tile: a true left over from the previous one would suppress
        // glGenerateMipmap for a tile whose upload built no levels.
        mipmapsBuilt_ = false;
        generator->upload(*this, handle.tile_rect(i, j));
        // Switched off again at once, because glyph uploads also go through upload_texture_image
        // and must not get smaller levels.
        buildMipmaps_ = false;
        if (!mipmapsBuilt_) {
          glGenerateMipmap(GL_TEXTURE_2D);
          report_gl_error();
        }
      }
  }
  generator->end_upload();
  return {};
}

bool EditCoreGraphics_OpenGLES2::adopt_uploaded_tiles(GLTextureHandle& handle) {
  TextureGenerator* generator = handle.generator.get();
  if (!generator) return false;
  const int32_t tile_size = texture_tile_size();
  // From here on the textures are this method's to look after: each ends up in a tile or is
  // deleted below. The tile side is passed along because the names only fit a grid cut the same
  // way.
  UploadedTiles uploaded = generator->take_early_tiles(tile_size);
  if (uploaded.names.empty()) return false;
  handle.make_grid(generator->get_size(), tile_size);
  // On a mismatch the list is emptied, so that draw_texture goes on to make its own tiles. The
  // tiles hold no names yet, so clearing them loses none.
  if (uploaded.names.size() != handle.tiles.size() || uploaded.quarters.size() != handle.tiles.size()) {
    handle.tiles.clear();
    StreamedTileUpload::delete_tile_textures(*this, uploaded);
    report_gl_error();
    return false;
  }
  for (size_t k = 0; k < handle.tiles.size(); ++k) {
    handle.tiles[k].name = uploaded.names[k];
    handle.tiles[k].quarter = uploaded.quarters[k];
    // Marks the texture as the tile's own; without it draw_texture would skip the tile and
    // delete_texture_tiles would not free its name.
    handle.tiles[k].created = 1;
  }
  generator->end_upload();
  return true;
}

void EditCoreGraphics_OpenGLES2::upload_streamed_tiles(GLTextureHandle& handle) {
  TextureGenerator* generator = handle.generator.get();
  // The generator is used unchecked and must already be between begin_upload and end_upload;
  // upload_texture_tiles sees to both.
  StreamedTileUpload(*this, handle, useUnpackRowLength_).run([generator](TextureRows* rows) {
    return generator->next_rows(rows);
  });
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::upload_texture_rows(const uint8_t* first, int64_t stride, uint32_t format, int32_t y,
                                                     int32_t width, int32_t rows) {
  // Level 0 must already have its storage, which upload_texture_image allocates just before
  // calling this.
  StreamedTileUpload::upload_rows(*this, first, stride, format, y, width, rows, useUnpackRowLength_);
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::make_half_level(GLTextureTile& tile) {
  if (!tile.quarter) return;
  glBindTexture(GL_TEXTURE_2D, tile.name);
  // With all levels about to exist, the texture may blend between them. The filter belongs to the
  // texture object, so setting it once is enough.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  // The same bytes as the levels built on upload (the mipmap cascade's aim).
  glGenerateMipmap(GL_TEXTURE_2D);
  report_gl_error();
  glDeleteTextures(1, &tile.quarter);
  report_gl_error();
  // A zero makes a second call do nothing and keeps delete_texture_tiles from deleting a name GL
  // may have handed out again.
  tile.quarter = 0;
}

void EditCoreGraphics_OpenGLES2::drop_quarter(GLTextureTile& tile) {
  StreamedTileUpload::drop_quarter(*this, tile);
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::delete_texture_tiles(GLTextureHandle& handle) {
  for (GLTextureTile& tile : handle.tiles) {
    // Comes before the created test, so a quarter is freed even where the tile's own texture does
    // not exist. Names and flags are zeroed, so calling this twice is harmless; the list itself
    // stays for the caller to clear.
    if (tile.quarter) glDeleteTextures(1, &tile.quarter);
    tile.quarter = 0;
    if (!tile.created) continue;
    glDeleteTextures(1, &tile.name);
    report_gl_error();
    tile.created = 0;
    tile.name = 0;
  }
}

void EditCoreGraphics_OpenGLES2::upload_texture_image(const uint8_t* data, int32_t stride, uint32_t format, int32_t x,
                                                      int32_t y, int32_t width, int32_t height) {
  const int bpp = StreamedTileUpload::bytes_per_pixel(format);
  // Zero bytes per pixel stands for a format that cannot be uploaded here; such a call leaves the
  // bound texture as it was.
  if (bpp == 0 || !data || width <= 0 || height <= 0) return;
  // GL's default alignment of 4 would expect padded rows: a GL_ALPHA row 5 pixels wide would be
  // read as 8 bytes and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  report_gl_error();
  // Widened to 64 bits before multiplying, so large pictures do not overflow. With GL_RGBA, stride
  // 4000, x = 10 and y = 2 the offset is 8000 + 40 = 8040.
  const uint8_t* first = data + int64_t(y) * stride + int64_t(x) * bpp;
  // Also true for a tile as wide as the whole picture: 100 GL_RGBA pixels at a stride of 400 go up
  // in one call.
  if (int64_t(width) * bpp == stride) {
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, first);
    report_gl_error();
    upload_mipmap_levels(first, stride, format, width, height);
    return;
  }
  // A strided rectangle: the level is allocated without data, then filled.
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  report_gl_error();
  upload_texture_rows(first, stride, format, 0, width, height);
  upload_mipmap_levels(first, stride, format, width, height);
}

void EditCoreGraphics_OpenGLES2::upload_mipmap_levels(const uint8_t* first, int32_t stride, uint32_t format,
                                                      int32_t width, int32_t height) {
  if (!buildMipmaps_) return;
  // The levels come from the caller's pixels and arrive as bands of rows, each passed straight on
  // to the bound texture.
  build_mipmap_levels(first, width, height, stride, StreamedTileUpload::bytes_per_pixel(format),
                      [&](int level, int32_t w, int32_t h, int32_t y, int32_t rows, const uint8_t* pixels) {
                        upload_level_rows(format, level, w, h, y, rows, pixels);
                      });
  // Tells upload_texture_tiles that GL need not generate the levels.
  mipmapsBuilt_ = true;
}

void EditCoreGraphics_OpenGLES2::upload_level_rows(uint32_t format, int level, int32_t width, int32_t height,
                                                   int32_t y, int32_t rows, const uint8_t* pixels) {
  StreamedTileUpload::upload_level_rows(*this, format, level, width, height, y, rows, pixels);
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::draw_mask_quad(uint32_t texture, float left, float top, float width, float height,
                                                double x, double y, double dx, double dy, float r, float g, float b,
                                                float a) {
  // d runs along the text, up is a quarter turn against it.
  const double ux = dy, uy = -dx;
  const double q1x = x + left * dx + top * ux, q1y = y + left * dy + top * uy;
  const double q2x = q1x + width * dx, q2y = q1y + width * dy;
  const double q3x = q1x - height * ux, q3y = q1y - height * uy;
  const double q4x = q3x + width * dx, q4y = q3y + width * dy;
  // Top left, top right, bottom left, bottom right, matching the texture coordinates below corner
  // by corner.
  const GLfloat positions[8] = {GLfloat(q1x), GLfloat(q1y), GLfloat(q2x), GLfloat(q2y),
                                GLfloat(q3x), GLfloat(q3y), GLfloat(q4x), GLfloat(q4y)};
  static const GLfloat kTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  use_mask_program();
  // The colour is multiplied by its alpha to suit the GL_ONE source factor: red at 0.8 is sent as
  // (0.8, 0, 0, 0.8). glUniform4f acts on the program in use, so this has to follow
  // use_mask_program.
  if (maskProgram_) glUniform4f(glGetUniformLocation(maskProgram_, "uColor"), r * a, g * a, b * a, a);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisable(GL_BLEND);
  // The colour program takes attribute 1 as a constant, which an array left enabled would
  // override.
  glDisableVertexAttribArray(1);
  report_gl_error();
}

uint32_t EditCoreGraphics_OpenGLES2::upload_glyph_texture(int width, int height, const unsigned char* alpha) {
  // A result of 0 means no texture, and delete_glyph_texture accepts it without doing anything.
  if (!glInitialized_ || !QOpenGLContext::currentContext() || !alpha || width <= 0 || height <= 0) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  report_gl_error();
  if (name == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, name);
  // Tightly packed at one byte a pixel, so the stride equals the width.
  upload_texture_image(alpha, width, GL_ALPHA, 0, 0, width, height);
  // The default minifying filter wants mipmaps; with level 0 alone the texture would be incomplete
  // and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // ES 2 requires clamping for sides that are not powers of two, which glyph bitmaps may well
  // have.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  report_gl_error();
  return name;
}

void EditCoreGraphics_OpenGLES2::delete_glyph_texture(uint32_t name) {
  if (name == 0) return;
  if (glInitialized_ && QOpenGLContext::currentContext()) {
    GLuint n = name;
    glDeleteTextures(1, &n);
    report_gl_error();
    return;
  }
  // Released off the GL thread (a manager dropped elsewhere): the next frame deletes it.
  post_gl_task([this, name] {
    GLuint n = name;
    glDeleteTextures(1, &n);
    report_gl_error();
  });
}

void EditCoreGraphics_OpenGLES2::draw_glyph_quad(uint32_t texture, float left, float top, float width, float height,
                                                 double x, double y, double dx, double dy, float r, float g, float b,
                                                 float a) {
  draw_mask_quad(texture, left, top, width, height, x, y, dx, dy, r, g, b, a);
}

void EditCoreGraphics_OpenGLES2::draw_frame(const std::vector<GPoint>& points, uint32_t argb) {
  // Closed, so the last point is joined to the first and need not repeat it.
  drawPolyline(points, true, argb);
}
