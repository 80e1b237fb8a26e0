/*
 * Pulls bands of rows from a source, cuts each band at the tile borders, writes every piece into
 * level 0 of its tile and feeds the same rows to that tile's MipmapCascade, whose sink uploads the
 * smaller levels. The pixel format comes with the first band, so storage and cascades are made
 * only then. Uploads go to whatever texture is bound and the sinks bind textures of their own, so
 * the binding is renewed before each piece. Rows that never come are filled in with zeros through
 * the same path.
 */
#include "editcore/graphics/textures/StreamedTileUpload.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <algorithm>
#include <memory>
#include <vector>

#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/MipmapCascade.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "editcore/graphics/textures/TextureRenderer.h"

// Desktop GL and GL ES 3 know it; the ES 2 headers may not name it.
#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif

namespace {

// Whether the current context takes GL_UNPACK_ROW_LENGTH: desktop GL and GL ES
// 3 do, GL ES 2 does not.
bool context_has_unpack_row_length() {
  const QOpenGLContext* context = QOpenGLContext::currentContext();
  // Without a current context the answer is no, which leaves upload_rows its row by row path.
  if (!context) return false;
  return !context->isOpenGLES() || context->format().majorVersion() >= 3;
}

}  // namespace

StreamedTileUpload::StreamedTileUpload(QOpenGLFunctions& gl, GLTextureHandle& grid, bool row_length)
    : gl_(gl), grid_(grid), row_length_(row_length) {}

// The 0 for an unknown format is relied on: upload_rows returns on it and run stops taking rows.
int StreamedTileUpload::bytes_per_pixel(uint32_t format) {
  switch (format) {
    case GL_RGBA:
      return 4;
    case GL_LUMINANCE:
    case GL_ALPHA:
      return 1;
    default:
      return 0;
  }
}

void StreamedTileUpload::create_tile_textures(QOpenGLFunctions& gl, GLTextureHandle& grid) {
  if (grid.tiles.empty()) return;
  std::vector<GLuint> names(grid.tiles.size());
  gl.glGenTextures(GLsizei(names.size()), names.data());
  for (size_t k = 0; k < names.size(); ++k) {
    gl.glBindTexture(GL_TEXTURE_2D, names[k]);
    // Zoomed out, the mipmaps keep one-pixel detail as grey instead of
    // dropping it; zoomed in, each pixel of the photo shows as it is.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    grid.tiles[k].name = names[k];
    grid.tiles[k].created = 1;
  }
}

void StreamedTileUpload::delete_tile_textures(QOpenGLFunctions& gl, const UploadedTiles& tiles) {
  std::vector<GLuint> names = tiles.names;
  // A 0 marks a tile without a quarter texture, so only real names join the list for the single
  // delete call.
  for (GLuint quarter : tiles.quarters)
    if (quarter) names.push_back(quarter);
  if (!names.empty()) gl.glDeleteTextures(GLsizei(names.size()), names.data());
}

bool StreamedTileUpload::splits_levels(const GLTextureTile& tile) {
  // A 512 x 256 tile splits, its quarter base being 128 x 64; 510 x 256 does not, since 510 leaves
  // 2 over. The lower bound keeps out a side of 0, which the remainder test alone would let
  // through.
  return tile.width >= 4 && tile.height >= 4 && tile.width % 4 == 0 && tile.height % 4 == 0;
}

void StreamedTileUpload::drop_quarter(QOpenGLFunctions& gl, GLTextureTile& tile) {
  if (!tile.quarter) return;
  gl.glDeleteTextures(1, &tile.quarter);
  tile.quarter = 0;
  gl.glBindTexture(GL_TEXTURE_2D, tile.name);
  // run set this filter to GL_LINEAR when it split the tile, because the tile's own texture then
  // had level 0 alone.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

void StreamedTileUpload::upload_rows(QOpenGLFunctions& gl, const uint8_t* first, int64_t stride, uint32_t format,
                                     int32_t y, int32_t width, int32_t rows, bool row_length) {
  const int bpp = bytes_per_pixel(format);
  if (bpp == 0 || !first || width <= 0 || rows <= 0) return;
  // Rows are packed by the byte: at GL's default alignment of 4, a tight 3-byte row would be read
  // as if it took 4.
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // For a single row the stride plays no part, so the blank rows that run passes with stride 0 go
  // up here.
  if (int64_t(width) * bpp == stride || rows == 1) {
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, format, GL_UNSIGNED_BYTE, first);
    return;
  }
  // GL counts the row length in pixels, so the stride must be a whole number of them: 4096 bytes
  // at 4 a pixel make 1024.
  if (row_length && stride % bpp == 0 && context_has_unpack_row_length()) {
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(stride / bpp));
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, format, GL_UNSIGNED_BYTE, first);
    // This is context state; left set, it would skew the tight strips that upload_level_rows sends
    // next.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return;
  }
  for (int32_t r = 0; r < rows; ++r)
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y + r, width, 1, format, GL_UNSIGNED_BYTE, first + int64_t(r) * stride);
}

void StreamedTileUpload::upload_level_rows(QOpenGLFunctions& gl, uint32_t format, int level, int32_t width,
                                           int32_t height, int32_t y, int32_t rows, const uint8_t* pixels) {
  // A cascade delivers each level top down, so y is 0 just once per level and the storage is
  // allocated once, before any of its rows.
  if (y == 0) gl.glTexImage2D(GL_TEXTURE_2D, level, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  gl.glTexSubImage2D(GL_TEXTURE_2D, level, 0, y, width, rows, format, GL_UNSIGNED_BYTE, pixels);
}

void StreamedTileUpload::run(const RowSource& source) {
  GLTextureHandle& handle = grid_;
  QOpenGLFunctions& gl = gl_;
  const size_t count = handle.tiles.size();
  // One per tile, kept across bands because a tile's rows may span several. A cascade holds on to
  // the pointer of the row fed last, so the band before must stay readable while the next one is
  // fed.
  std::vector<std::unique_ptr<MipmapCascade>> cascades(count);
  uint32_t format = 0;
  int bpp = 0;
  // Level 0 of every tile and its cascade, at the first rows (the format comes
  // with them).
  auto prepare = [&](uint32_t rows_format) {
    format = rows_format;
    bpp = bytes_per_pixel(format);
    for (size_t k = 0; k < count; ++k) {
      GLTextureTile& tile = handle.tiles[k];
      // A quarter texture from an earlier upload goes first, since its name would be overwritten
      // below and lost.
      drop_quarter(gl, tile);
      const bool split = splits_levels(tile);
      gl.glBindTexture(GL_TEXTURE_2D, tile.name);
      // Without mipmap filtering GL allocates the one level alone.
      if (split) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), tile.width, tile.height, 0, format, GL_UNSIGNED_BYTE, nullptr);
      if (split) {
        gl.glGenTextures(1, &tile.quarter);
        gl.glBindTexture(GL_TEXTURE_2D, tile.quarter);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        // At the switch GL may find it a little magnified: linear then is the
        // level's own sample.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
      const GLuint name = tile.name, quarter = tile.quarter;
      cascades[k] =
          std::make_unique<MipmapCascade>(tile.width, tile.height, bpp,
                                          [&gl, name, quarter, format](int level, int32_t w, int32_t h, int32_t y,
                                                                       int32_t rows, const uint8_t* pixels) {
                                            if (!quarter) {
                                              gl.glBindTexture(GL_TEXTURE_2D, name);
                                              upload_level_rows(gl, format, level, w, h, y, rows, pixels);
                                            } else if (level >= 2) {
                                              // Level 1 is dropped and level 2 becomes the
                                              // quarter's level 0: for a 512 pixel tile, 256 is
                                              // skipped, 128 goes to level 0 and 64 to level 1.
                                              gl.glBindTexture(GL_TEXTURE_2D, quarter);
                                              upload_level_rows(gl, format, level - 2, w, h, y, rows, pixels);
                                            }
                                          });
    }
  };
  // Rows [y, y + rows) of the image, rows stride bytes apart from data, into
  // the tiles they cross.
  auto put_rows = [&](int32_t y, int32_t rows, const uint8_t* data, int64_t stride) {
    const int32_t end = y + rows;
    while (y < end) {
      const int32_t i = y / handle.tile_size;
      const int32_t tile_top = i * handle.tile_size;
      // Stops at the tile's lower border: with tiles of 512, rows 500 to 599 go as 12 rows into
      // the first tile row, then 88 into the second.
      const int32_t n = std::min(end, tile_top + handle.tile_size) - y;
      for (int32_t j = 0; j < handle.columns; ++j) {
        const size_t k = size_t(i) * size_t(handle.columns) + size_t(j);
        const GLTextureTile& tile = handle.tiles[k];
        const uint8_t* first = data + int64_t(j) * handle.tile_size * bpp;
        // Needed for each piece, as the cascade fed before may have left another tile's or a
        // quarter texture bound.
        gl.glBindTexture(GL_TEXTURE_2D, tile.name);
        upload_rows(gl, first, stride, format, y - tile_top, tile.width, n, row_length_);
        // Fed only after the level 0 upload, because a sink may change the binding. Row numbers
        // restart at 0 in each tile.
        for (int32_t r = 0; r < n; ++r) cascades[k]->feed(first + int64_t(r) * stride, y - tile_top + r);
      }
      data += int64_t(n) * stride;
      y += n;
    }
  };
  TextureRows rows;
  int32_t done = 0;
  while (done < handle.height && source(&rows)) {
    // A band must start exactly where the last one ended; a gap, an overlap or an empty band ends
    // the reading, and the rest is blanked below.
    if (rows.y != done || rows.rows <= 0 || !rows.data) break;
    // bpp doubles as the mark that the tiles are prepared. A format not taken leaves it 0, so the
    // next test ends the loop.
    if (!bpp) prepare(rows.format);
    if (rows.format != format || !bpp) break;
    const int32_t n = std::min(rows.rows, handle.height - done);
    put_rows(done, n, rows.data, rows.stride);
    done += n;
  }
  if (done >= handle.height) return;
  // Reached with bpp still 0 when no usable band came; the tiles then get RGBA storage so that the
  // blank rows have somewhere to go.
  if (!bpp) prepare(kTextureFormatRGBA);
  const std::vector<uint8_t> blank(size_t(handle.width) * size_t(bpp), 0);
  // The same zeroed row serves every missing line, one at a time, and passes through the cascades
  // too, which completes the smaller levels.
  for (; done < handle.height; ++done) put_rows(done, 1, blank.data(), 0);
}
