#pragma once
// The upload of a photo whose rows arrive while it is decoded: each band
// goes into the tiles it crosses and on into their smaller levels. It runs
// on whichever GL thread has the tiles' context current: the window's, or
// the early texture uploader's, which shares the windows' objects.
//
// A tile whose sides divide by four keeps only its full-size level in its
// own texture and its levels from a quarter of its sides down in a quarter
// texture; the half-size level, a quarter of the photo's bytes, is made by
// the renderer only when a draw needs it.

#include <cstdint>
#include <functional>

class GLTextureHandle;
class QOpenGLFunctions;
struct GLTextureTile;
struct TextureRows;
struct UploadedTiles;

class StreamedTileUpload {
 public:
  // The next rows, top down; false once every row came or the decode failed.
  using RowSource = std::function<bool(TextureRows* rows)>;

  // Over gl, the current context's functions, into the tiles of grid (their
  // GL names made); row_length: strided rows go in one call where the
  // context has GL_UNPACK_ROW_LENGTH.
  StreamedTileUpload(QOpenGLFunctions& gl, GLTextureHandle& grid, bool row_length);

  // Allocates every tile's levels at the first rows and takes the rows from
  // source; a decode that ends early leaves the rest transparent, so that
  // every level is complete and nothing of an earlier picture shows.
  void run(const RowSource& source);

  // Makes the GL textures of grid's tiles (its grid laid out), with the
  // filters and edges of every photo tile, whoever uploads into them.
  static void create_tile_textures(QOpenGLFunctions& gl, GLTextureHandle& grid);
  // Deletes the tiles' textures and their quarter textures.
  static void delete_tile_textures(QOpenGLFunctions& gl, const UploadedTiles& tiles);
  // Whether the tile keeps its far levels in a quarter texture: only with
  // sides divisible by four, so that its base is exactly a quarter of the
  // tile across and GL picks and weighs its levels as the tile's own.
  static bool splits_levels(const GLTextureTile& tile);
  // Deletes the tile's quarter texture, and lets the tile's own texture
  // filter through its levels again (it is left bound); nothing without one.
  static void drop_quarter(QOpenGLFunctions& gl, GLTextureTile& tile);
  // Rows y.. of level 0 of the bound texture, width pixels each, from first
  // with rows stride bytes apart.
  static void upload_rows(QOpenGLFunctions& gl, const uint8_t* first, int64_t stride, uint32_t format, int32_t y,
                          int32_t width, int32_t rows, bool row_length);
  // Rows y.. of a smaller level of the bound texture, allocating the level at
  // its first rows.
  static void upload_level_rows(QOpenGLFunctions& gl, uint32_t format, int level, int32_t width, int32_t height,
                                int32_t y, int32_t rows, const uint8_t* pixels);
  // Bytes of one pixel of an upload format; 0 for one this upload does not
  // take.
  static int bytes_per_pixel(uint32_t format);

 private:
  QOpenGLFunctions& gl_;
  GLTextureHandle& grid_;
  const bool row_length_;
};
