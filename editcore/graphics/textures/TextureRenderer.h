#pragma once
// What textures need of the renderer that draws them: handles, the drawing
// and deletion of their tiles, and the upload of pixel rectangles into the
// bound GL texture. The OpenGL ES 2 renderer implements it; textures hold it
// weakly, so a texture outliving its renderer draws and deletes nothing.
// Tests give a renderer that records the calls. GL thread only.

#include <cstdint>
#include <memory>

class GLTextureHandle;
class TextureGenerator;

// Pixel formats of an upload (the GL enumerators, without the GL headers).
constexpr uint32_t kTextureFormatRGBA = 0x1908;       // GL_RGBA: 4 bytes R, G, B, A
constexpr uint32_t kTextureFormatLuminance = 0x1909;  // GL_LUMINANCE: 1 byte grey

class TextureRenderer {
 public:
  virtual ~TextureRenderer() = default;

  // A new handle without tiles over generator, bound to this renderer.
  virtual std::shared_ptr<GLTextureHandle> create_texture_handle(std::shared_ptr<TextureGenerator> generator) = 0;
  // Draws the handle centred on (x, y), width x height in the current drawing
  // coordinates, turned by angle radians, mirrored left to right when asked,
  // with the image program's saturation, brightness, contrast and opacity.
  // Makes and uploads the tiles when needed.
  virtual void draw_texture(GLTextureHandle& handle, bool mirror, double x, double y, float width, float height,
                            float angle, float saturation, float brightness, float contrast, float opacity) = 0;
  // Deletes the GL textures of the handle's tiles that exist.
  virtual void delete_texture_tiles(GLTextureHandle& handle) = 0;
  // Fills level 0 of the bound texture with the pixels x..x+width-1,
  // y..y+height-1 of an image whose first row starts at data and whose rows
  // are stride bytes apart; format is kTextureFormatRGBA or
  // kTextureFormatLuminance.
  virtual void upload_texture_image(const uint8_t* data, int32_t stride, uint32_t format, int32_t x, int32_t y,
                                    int32_t width, int32_t height) = 0;
};
