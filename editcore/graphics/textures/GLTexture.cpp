/*
 * Pairs a pixel source with a GL handle that draw makes on demand. The constructor leaves both
 * empty and a derived class sets generator_; until then the sizes are 0 and draw does nothing.
 */
#include "editcore/graphics/textures/GLTexture.h"

#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/TextureGenerator.h"
#include "editcore/graphics/textures/TextureRenderer.h"

GLTexture::GLTexture() = default;

GLTexture::~GLTexture() {
  generator_.reset();
  handle_.reset();
}

int32_t GLTexture::get_width() const { return generator_ ? generator_->get_size().width : 0; }

int32_t GLTexture::get_height() const { return generator_ ? generator_->get_size().height : 0; }

void GLTexture::draw(TextureRenderer& graphics, double x, double y, float width, float height, float angle,
                     float saturation, float brightness, float contrast, float opacity) {
  if (!generator_) return;
  if (!handle_) handle_ = graphics.create_texture_handle(generator_);
  // No handle is remembered as a failure, so the next draw asks the renderer again.
  if (!handle_) return;
  graphics.draw_texture(*handle_, false, x, y, width, height, angle, saturation, brightness, contrast, opacity);
}

void GLTexture::release_gl_texture() { handle_.reset(); }

std::shared_ptr<std::function<void()>> GLTexture::add_listener(const std::function<void()>& listener) {
  auto stored = std::make_shared<std::function<void()>>(listener);
  // Without a generator the pointer is still returned, but nothing is registered.
  if (generator_) generator_->listeners.add_listener(stored);
  return stored;
}
