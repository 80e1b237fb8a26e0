#pragma once
// What the font manager needs of the renderer: glyph textures made and
// deleted on the GL thread, glyph quads and frames drawn, and the display
// scale. The manager holds its host weakly and never keeps it alive.

#include <cstdint>
#include <vector>

#include "editcore/geometry/GPoint.h"

class GlyphTextureHost {
 public:
  virtual ~GlyphTextureHost() = default;
  // Device pixels per drawing unit.
  virtual double glyph_display_scale() = 0;
  // Uploads a single-channel bitmap of width x height bytes (rows top first,
  // no padding) as a linear, edge-clamped texture without mipmaps; its name.
  virtual uint32_t upload_glyph_texture(int width, int height, const unsigned char* alpha) = 0;
  // Deletes a texture made by upload_glyph_texture.
  virtual void delete_glyph_texture(uint32_t name) = 0;
  // Draws texture as a coverage mask in colour (r, g, b, a from 0 to 1): a
  // quad of width x height whose top-left corner lies left along the unit
  // direction (dx, dy) and top against the downward perpendicular from (x, y).
  virtual void draw_glyph_quad(uint32_t texture, float left, float top, float width, float height, double x,
                               double y, double dx, double dy, float r, float g, float b, float a) = 0;
  // Draws a closed outline through points in colour (AARRGGBB).
  virtual void draw_frame(const std::vector<GPoint>& points, uint32_t argb) = 0;
};
