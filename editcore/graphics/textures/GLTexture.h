#pragma once
// An image the canvas can draw: a pixel source paired with the renderer's GL
// texture handle, which is made at the first draw and kept until the GL
// resources are released. No lock: drawn and released on the GL thread, and
// never loaded while it is drawn.

#include <cstdint>
#include <functional>
#include <memory>

class GLTextureHandle;
class TextureGenerator;
class TextureRenderer;

class GLTexture {
 public:
  GLTexture();
  virtual ~GLTexture();
  GLTexture(const GLTexture&) = delete;
  GLTexture& operator=(const GLTexture&) = delete;

  // The generator's width and height in pixels; 0 without a generator.
  int32_t get_width() const;
  int32_t get_height() const;
  // Draws the texture through graphics (the GL renderer) centred on (x, y)
  // with size width x height in the current drawing coordinates, turned by
  // angle radians, with the image program's adjustments (neutral 1, 0, 1, 1);
  // never mirrored. Makes the GL texture handle first when there is none.
  // Nothing is drawn while the generator has no image.
  void draw(TextureRenderer& graphics, double x, double y, float width, float height, float angle, float saturation,
            float brightness, float contrast, float opacity);
  // Drops the GL texture (deleted with the last reference to the handle, with
  // the context current); the pixels are kept for the next draw.
  void release_gl_texture();
  // Registers listener on the generator; it stays registered while the
  // returned pointer is kept.
  std::shared_ptr<std::function<void()>> add_listener(const std::function<void()>& listener);

  // The handle, empty before the first draw and after a release.
  const std::shared_ptr<GLTextureHandle>& get_handle() const { return handle_; }
  // The pixel source.
  const std::shared_ptr<TextureGenerator>& get_generator() const { return generator_; }

 protected:
  std::shared_ptr<GLTextureHandle> handle_;
  std::shared_ptr<TextureGenerator> generator_;
};
