/*
 * Rasterises a glyph at doubling pixel sizes, uploads the bitmaps and picks the level nearest to a
 * requested size. Levels must exist before a texture is asked for, so build_levels runs first and
 * texture_for can then add larger ones. Plain textures go through the glyph into its plain
 * pyramids, while an outlined pyramid appends its rings to its own levels.
 */
#include "editcore/graphics/text/GLTexturePyramid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/core/CrashLog.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/GLFontTexture.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "editcore/graphics/text/GlyphBitmaps.h"
#include "editcore/graphics/text/GlyphTextureHost.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSmallestLevel = 16.0;
constexpr double kLargestLevel = 512.0;

std::shared_ptr<GLFontTexture> upload(const std::shared_ptr<GlyphTextureHost>& host, const AlphaBitmap& bitmap) {
  auto texture = std::make_shared<GLFontTexture>(host);
  texture->name = host->upload_glyph_texture(bitmap.width, bitmap.height, bitmap.pixels.data());
  texture->width = static_cast<uint16_t>(bitmap.width);
  texture->height = static_cast<uint16_t>(bitmap.height);
  return texture;
}

}  // namespace

void GLTexturePyramid::build_levels(double px) {
  if (std::isnan(px)) return;
  // A request of 100 gives 141.4 and so levels 16, 32, 64 and 128; the lower clamp ensures that 16
  // is tried even for tiny requests.
  const double target = std::clamp(px, kSmallestLevel, kLargestLevel) * kSqrt2;
  for (double size = kSmallestLevel; size <= target; size *= 2.0) render_level(size);
}

void GLTexturePyramid::render_level(double px) {
  std::shared_ptr<GlyphTextureHost> host = manager->host();
  // The glyph's destructor clears the back pointer, so a pyramid that outlives it renders nothing
  // more.
  if (!host || !glyph) return;
  const double relative = std::min(outline, kMaxRelativeOutline);
  const double r = relative > 0.0 ? relative * px : 0.0;
  // The ring grows by whole pixels on each side: an outline of 0.05 at 64 pixels gives r = 3.2 and
  // n = 4.
  const int n = outline_kernel_extent(r);
  // Kept per thread so that building levels does not allocate (and return to
  // the system) large buffers again and again.
  thread_local GlyphRaster raster;
  thread_local AlphaBitmap ring_bitmap;
  if (!rasterise_glyph(glyph->face, glyph->index, px, &raster)) return;

  // Appending only when all plain levels are smaller than px keeps them ascending and free of
  // duplicates, even when several outlined pyramids render the same size.
  if (!glyph->has_plain_level(px)) {
    auto plain = upload(host, raster.plain);
    plain->pixel_size = px;
    // The extra pixel is the bitmap's transparent border.
    plain->left_offset = static_cast<int16_t>(raster.bitmap_left - 1);
    plain->top_offset = static_cast<int16_t>(raster.bitmap_top + 1);
    plain->bitmap_width = static_cast<uint16_t>(raster.bitmap_width);
    plain->bitmap_rows = static_cast<uint16_t>(raster.bitmap_rows);
    plain->bitmap_left = static_cast<int16_t>(raster.bitmap_left);
    plain->bitmap_top = static_cast<int16_t>(raster.bitmap_top);
    plain->advance_x = raster.advance_x;
    plain->advance_y = raster.advance_y;
    glyph->add_plain_level(plain);
  }
  if (n > 0) {
    outline_ring(raster.plain, r, &ring_bitmap);
    auto ring = upload(host, ring_bitmap);
    ring->pixel_size = px;
    // With bitmap_left 2 and n 4 the quad starts at -3: four pixels of outline and one of border.
    ring->left_offset = static_cast<int16_t>(raster.bitmap_left - n - 1);
    ring->top_offset = static_cast<int16_t>(raster.bitmap_top + n + 1);
    ring->bitmap_width = static_cast<uint16_t>(raster.bitmap_width + 2 * n);
    ring->bitmap_rows = static_cast<uint16_t>(raster.bitmap_rows + 2 * n);
    ring->bitmap_left = static_cast<int16_t>(raster.bitmap_left - n);
    ring->bitmap_top = static_cast<int16_t>(raster.bitmap_top + n);
    ring->advance_x = raster.advance_x;
    ring->advance_y = raster.advance_y;
    levels.push_back(std::move(ring));
  }
}

std::shared_ptr<GLFontTexture> GLTexturePyramid::texture_for(int grow, double px) {
  if (levels.empty()) {
    char size_text[64];
    std::snprintf(size_text, sizeof size_text, "%f", px);
    const int depth = crash_log_push_context(std::string("font size: ") + size_text) ;
    crash_log_push_context(glyph ? "glyph: " + std::to_string(glyph->index) : std::string("glyph: null"));
    soft_warn(false, "GLTexturePyramid", "mipmap stack empty");
    crash_log_pop_context(depth);
    return nullptr;
  }
  if (grow) {
    // At px 100 with 64 as the largest level, 100 exceeds 90.5, so 128 is rendered and growth
    // stops.
    while (px > kSqrt2 * levels.back()->pixel_size && 2.0 * levels.back()->pixel_size <= kLargestLevel) {
      const size_t before = levels.size();
      render_level(2.0 * levels.back()->pixel_size);
      // A level that cannot be rendered (renderer gone, FreeType failing) ends the growth.
      if (levels.size() == before) break;
    }
  }
  std::shared_ptr<GLFontTexture> chosen = levels.back();
  // The ascending order makes the first match the smallest sufficient level: px 90 takes 64, px
  // 100 takes 128.
  for (const auto& level : levels)
    if (level->pixel_size * kSqrt2 > px) {
      chosen = level;
      break;
    }
  chosen->use_stamp = manager->use_stamp();
  return chosen;
}

std::shared_ptr<GLFontTexture> GLTexturePyramid::get_highest_resolution_texture() {
  if (levels.empty()) {
    soft_warn(false, "GLTexturePyramid", "get_highest_resolution_texture() -> mipmap stack empty");
    return nullptr;
  }
  // Relies on the ascending order; unlike texture_for, it leaves the use stamp alone.
  return levels.back();
}
