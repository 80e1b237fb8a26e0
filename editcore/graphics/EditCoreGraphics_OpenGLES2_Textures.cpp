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
#include "editcore/graphics/textures/MipmapCascade.h"
#include "editcore/graphics/textures/MipmapLevels.h"
#include "editcore/graphics/textures/TextureGenerator.h"

// Desktop GL and GL ES 3 know it; the ES 2 headers may not name it.
#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif

namespace {

int bytes_per_upload_pixel(uint32_t format) {
  switch (format) {
    case GL_RGBA: return 4;
    case GL_LUMINANCE:
    case GL_ALPHA: return 1;
    default: return 0;
  }
}

// Whether the current context takes GL_UNPACK_ROW_LENGTH: desktop GL and GL ES 3 do, GL ES 2 does not.
bool context_has_unpack_row_length() {
  const QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return false;
  return !context->isOpenGLES() || context->format().majorVersion() >= 3;
}

// Whether a streamed tile keeps its levels from a quarter of its sides down
// in a texture of their own. Only with sides divisible by four: that
// texture's base is then exactly a quarter of the tile across, so GL picks
// and weighs its levels as it would the tile's own, pixel for pixel.
bool splits_levels(const GLTextureTile& tile) {
  return tile.width >= 4 && tile.height >= 4 && tile.width % 4 == 0 && tile.height % 4 == 0;
}

// How many texels of a texture a step of one device pixel crosses, for a
// texture of texture_width x texture_height drawn draw_width x draw_height
// in drawing coordinates, turned by angle, through matrix (drawing
// coordinates to clip space) onto a viewport of viewport_width x
// viewport_height pixels. GL may measure it in any way between least (the
// largest single coordinate's step) and most (the larger sum of both).
struct TexelSteps {
  double least = 0;
  double most = 0;
};

TexelSteps texel_steps(const AffineTransform& matrix, double viewport_width, double viewport_height,
                       int32_t texture_width, int32_t texture_height, double draw_width, double draw_height,
                       double angle) {
  if (texture_width <= 0 || texture_height <= 0) return {};
  const double sx = draw_width / texture_width, sy = draw_height / texture_height;
  const double c = std::cos(angle), s = std::sin(angle);
  // Device pixels per texel along the texture's two axes.
  const GVector u = matrix.apply_linear(GVector(sx * c, sx * s));
  const GVector v = matrix.apply_linear(GVector(-sy * s, sy * c));
  const double hx = viewport_width / 2, hy = viewport_height / 2;
  const double j11 = u.x * hx, j21 = u.y * hy, j12 = v.x * hx, j22 = v.y * hy;
  const double det = j11 * j22 - j12 * j21;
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

void EditCoreGraphics_OpenGLES2::draw_texture(GLTextureHandle& handle, bool mirror, double x, double y, float width,
                                              float height, float angle, float saturation, float brightness,
                                              float contrast, float opacity) {
  TextureGenerator* generator = handle.generator.get();
  if (!generator) return;
  if (generator->has_image()) {
    // A generator whose size changed (a camera's first frame after its
    // placeholder) would have rectangles of the old grid uploaded, outside
    // its pixels: it gets a new grid.
    const TextureSize size = generator->get_size();
    if (!handle.tiles.empty() && (size.width != handle.width || size.height != handle.height)) {
      delete_texture_tiles(handle);
      handle.tiles.clear();
    }
    if (handle.tiles.empty()) {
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
  bool any_quarter = false;
  for (const GLTextureTile& tile : handle.tiles) any_quarter = any_quarter || tile.quarter != 0;
  if (any_quarter) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    steps = texel_steps(image_matrix(), viewport[2], viewport[3], handle.width, handle.height, width, height, angle);
    if (steps.least < kQuarterFrom && steps.most > 1.0)
      for (GLTextureTile& tile : handle.tiles) make_half_level(tile);
  }

  use_image_program(nullptr, saturation, brightness, contrast, opacity);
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
      const GLTextureTile& tile = handle.tiles[size_t(i) * size_t(handle.columns) + size_t(j)];
      if (!tile.created) continue;
      const std::array<float, 8> vertices = handle.tile_vertices(i, j, x, y, width, height, angle, mirror);
      glBindTexture(GL_TEXTURE_2D, tile.quarter && steps.least >= kQuarterFrom ? tile.quarter : tile.name);
      report_gl_error();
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
  if (maxTileSize_ > 0 && maxTileSize_ < tile_size) tile_size = maxTileSize_;
  return tile_size;
}

VNErrorPtr EditCoreGraphics_OpenGLES2::create_texture_tiles(GLTextureHandle& handle) {
  const int32_t tile_size = texture_tile_size();
  handle.make_grid(handle.generator ? handle.generator->get_size() : TextureSize{}, tile_size);
  if (handle.tiles.empty()) return {};
  std::vector<GLuint> names(handle.tiles.size());
  glGenTextures(GLsizei(names.size()), names.data());
  report_gl_error();
  for (size_t k = 0; k < handle.tiles.size(); ++k) {
    glBindTexture(GL_TEXTURE_2D, names[k]);
    // Zoomed out, the mipmaps keep one-pixel detail as grey instead of
    // dropping it; zoomed in, each pixel of the photo shows as it is.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLfloat(GL_LINEAR_MIPMAP_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLfloat(GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    report_gl_error();
    handle.tiles[k].name = names[k];
    handle.tiles[k].created = 1;
  }
  return {};
}

VNErrorPtr EditCoreGraphics_OpenGLES2::upload_texture_tiles(GLTextureHandle& handle) {
  TextureGenerator* generator = handle.generator.get();
  if (!generator) return {};
  const TextureSize size = generator->get_size();
  generator->begin_upload();
  if (generator->streams_rows()) {
    upload_streamed_tiles(handle);
  } else if (size.width > 0 && size.height > 0) {
    for (int32_t i = 0; i < handle.rows; ++i)
      for (int32_t j = 0; j < handle.columns; ++j) {
        GLTextureTile& tile = handle.tiles[size_t(i) * size_t(handle.columns) + size_t(j)];
        drop_quarter(tile);
        glBindTexture(GL_TEXTURE_2D, tile.name);
        report_gl_error();
        // Uploads of level 0 build the smaller levels from the same pixels;
        // GL makes them when the generator uploaded otherwise.
        buildMipmaps_ = true;
        mipmapsBuilt_ = false;
        generator->upload(*this, handle.tile_rect(i, j));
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

void EditCoreGraphics_OpenGLES2::upload_streamed_tiles(GLTextureHandle& handle) {
  TextureGenerator* generator = handle.generator.get();
  const size_t count = handle.tiles.size();
  std::vector<std::unique_ptr<MipmapCascade>> cascades(count);
  uint32_t format = 0;
  int bpp = 0;
  // Level 0 of every tile and its cascade, at the first rows (the format comes with them).
  auto prepare = [&](uint32_t rows_format) {
    format = rows_format;
    bpp = bytes_per_upload_pixel(format);
    for (size_t k = 0; k < count; ++k) {
      GLTextureTile& tile = handle.tiles[k];
      drop_quarter(tile);
      const bool split = splits_levels(tile);
      glBindTexture(GL_TEXTURE_2D, tile.name);
      // Without mipmap filtering GL allocates the one level alone.
      if (split) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), tile.width, tile.height, 0, format, GL_UNSIGNED_BYTE, nullptr);
      report_gl_error();
      if (split) {
        glGenTextures(1, &tile.quarter);
        glBindTexture(GL_TEXTURE_2D, tile.quarter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        // At the switch GL may find it a little magnified: linear then is the level's own sample.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        report_gl_error();
      }
      const GLuint name = tile.name, quarter = tile.quarter;
      cascades[k] = std::make_unique<MipmapCascade>(
          tile.width, tile.height, bpp,
          [this, name, quarter, format](int level, int32_t w, int32_t h, int32_t y, int32_t rows,
                                        const uint8_t* pixels) {
            if (!quarter) {
              glBindTexture(GL_TEXTURE_2D, name);
              upload_level_rows(format, level, w, h, y, rows, pixels);
            } else if (level >= 2) {
              glBindTexture(GL_TEXTURE_2D, quarter);
              upload_level_rows(format, level - 2, w, h, y, rows, pixels);
            }
          });
    }
  };
  // Rows [y, y + rows) of the image, rows stride bytes apart from data, into the tiles they cross.
  auto put_rows = [&](int32_t y, int32_t rows, const uint8_t* data, int64_t stride) {
    const int32_t end = y + rows;
    while (y < end) {
      const int32_t i = y / handle.tile_size;
      const int32_t tile_top = i * handle.tile_size;
      const int32_t n = std::min(end, tile_top + handle.tile_size) - y;
      for (int32_t j = 0; j < handle.columns; ++j) {
        const size_t k = size_t(i) * size_t(handle.columns) + size_t(j);
        const GLTextureTile& tile = handle.tiles[k];
        const uint8_t* first = data + int64_t(j) * handle.tile_size * bpp;
        glBindTexture(GL_TEXTURE_2D, tile.name);
        upload_texture_rows(first, stride, format, y - tile_top, tile.width, n);
        for (int32_t r = 0; r < n; ++r) cascades[k]->feed(first + int64_t(r) * stride, y - tile_top + r);
      }
      data += int64_t(n) * stride;
      y += n;
    }
  };
  TextureRows rows;
  int32_t done = 0;
  while (done < handle.height && generator->next_rows(&rows)) {
    if (rows.y != done || rows.rows <= 0 || !rows.data) break;
    if (!bpp) prepare(rows.format);
    if (rows.format != format || !bpp) break;
    const int32_t n = std::min(rows.rows, handle.height - done);
    put_rows(done, n, rows.data, rows.stride);
    done += n;
  }
  if (done >= handle.height) return;
  // A decode that failed part way: the rest is transparent, so that every
  // level is complete and nothing of an earlier picture shows.
  if (!bpp) prepare(kTextureFormatRGBA);
  const std::vector<uint8_t> blank(size_t(handle.width) * size_t(bpp), 0);
  for (; done < handle.height; ++done) put_rows(done, 1, blank.data(), 0);
}

void EditCoreGraphics_OpenGLES2::upload_texture_rows(const uint8_t* first, int64_t stride, uint32_t format, int32_t y,
                                                     int32_t width, int32_t rows) {
  const int bpp = bytes_per_upload_pixel(format);
  if (bpp == 0 || !first || width <= 0 || rows <= 0) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  report_gl_error();
  if (int64_t(width) * bpp == stride || rows == 1) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, format, GL_UNSIGNED_BYTE, first);
    report_gl_error();
    return;
  }
  if (useUnpackRowLength_ && stride % bpp == 0 && context_has_unpack_row_length()) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(stride / bpp));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, format, GL_UNSIGNED_BYTE, first);
    report_gl_error();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    report_gl_error();
    return;
  }
  for (int32_t r = 0; r < rows; ++r) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y + r, width, 1, format, GL_UNSIGNED_BYTE, first + int64_t(r) * stride);
    report_gl_error();
  }
}

void EditCoreGraphics_OpenGLES2::make_half_level(GLTextureTile& tile) {
  if (!tile.quarter) return;
  glBindTexture(GL_TEXTURE_2D, tile.name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  // The same bytes as the levels built on upload (the mipmap cascade's aim).
  glGenerateMipmap(GL_TEXTURE_2D);
  report_gl_error();
  glDeleteTextures(1, &tile.quarter);
  report_gl_error();
  tile.quarter = 0;
}

void EditCoreGraphics_OpenGLES2::drop_quarter(GLTextureTile& tile) {
  if (!tile.quarter) return;
  glDeleteTextures(1, &tile.quarter);
  tile.quarter = 0;
  glBindTexture(GL_TEXTURE_2D, tile.name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  report_gl_error();
}

void EditCoreGraphics_OpenGLES2::delete_texture_tiles(GLTextureHandle& handle) {
  for (GLTextureTile& tile : handle.tiles) {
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
  const int bpp = bytes_per_upload_pixel(format);
  if (bpp == 0 || !data || width <= 0 || height <= 0) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  report_gl_error();
  const uint8_t* first = data + int64_t(y) * stride + int64_t(x) * bpp;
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
  build_mipmap_levels(first, width, height, stride, bytes_per_upload_pixel(format),
                      [&](int level, int32_t w, int32_t h, int32_t y, int32_t rows, const uint8_t* pixels) {
                        upload_level_rows(format, level, w, h, y, rows, pixels);
                      });
  mipmapsBuilt_ = true;
}

void EditCoreGraphics_OpenGLES2::upload_level_rows(uint32_t format, int level, int32_t width, int32_t height,
                                                   int32_t y, int32_t rows, const uint8_t* pixels) {
  if (y == 0) {
    glTexImage2D(GL_TEXTURE_2D, level, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    report_gl_error();
  }
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, y, width, rows, format, GL_UNSIGNED_BYTE, pixels);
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
  const GLfloat positions[8] = {GLfloat(q1x), GLfloat(q1y), GLfloat(q2x), GLfloat(q2y),
                                GLfloat(q3x), GLfloat(q3y), GLfloat(q4x), GLfloat(q4y)};
  static const GLfloat kTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  use_mask_program();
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
  glDisableVertexAttribArray(1);
  report_gl_error();
}

uint32_t EditCoreGraphics_OpenGLES2::upload_glyph_texture(int width, int height, const unsigned char* alpha) {
  if (!glInitialized_ || !QOpenGLContext::currentContext() || !alpha || width <= 0 || height <= 0) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  report_gl_error();
  if (name == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, name);
  upload_texture_image(alpha, width, GL_ALPHA, 0, 0, width, height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
  drawPolyline(points, true, argb);
}
