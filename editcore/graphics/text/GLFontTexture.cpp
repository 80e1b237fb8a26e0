/*
 * Hands a nonzero texture name back to the host if it still lives.
 */
#include "editcore/graphics/text/GLFontTexture.h"

#include "editcore/graphics/text/GlyphTextureHost.h"

GLFontTexture::~GLFontTexture() {
  if (name == 0) return;
  if (auto host = host_.lock()) host->delete_glyph_texture(name);
}
