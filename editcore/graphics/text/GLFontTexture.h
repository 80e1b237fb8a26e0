#pragma once
// One uploaded glyph bitmap at one pixel size. Deletes its GL texture when
// it goes, while the renderer that made it still exists.

#include <cstdint>
#include <memory>
#include <utility>

class GlyphTextureHost;

class GLFontTexture {
 public:
  explicit GLFontTexture(std::weak_ptr<GlyphTextureHost> host) : host_(std::move(host)) {}
  ~GLFontTexture();
  GLFontTexture(const GLFontTexture&) = delete;
  GLFontTexture& operator=(const GLFontTexture&) = delete;

  uint32_t name = 0;          // GL texture name
  double pixel_size = 0.0;    // pixels per em it was rendered at
  uint16_t width = 0;         // texture size in pixels, border included
  uint16_t height = 0;
  int16_t left_offset = 0;    // quad's left edge from the pen, in texture pixels
  int16_t top_offset = 0;     // quad's top edge above the baseline, in texture pixels
  uint16_t bitmap_width = 0;  // the glyph's bitmap (grown by the outline for an outline texture)
  uint16_t bitmap_rows = 0;
  int16_t bitmap_left = 0;    // bearings, in pixels
  int16_t bitmap_top = 0;
  double advance_x = 0.0;     // advance in pixels
  double advance_y = 0.0;
  int32_t use_stamp = 0;      // the manager's stamp when last handed out

 private:
  std::weak_ptr<GlyphTextureHost> host_;
};
