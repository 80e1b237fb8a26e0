#include "editcore/graphics/text/GLGlyph.h"

#include <algorithm>
#include <cmath>

#include "editcore/graphics/text/GLFontTexture.h"
#include "editcore/graphics/text/GLTexturePyramid.h"
#include "editcore/graphics/text/GlyphBitmaps.h"

namespace {
// Outline widths closer than this share one pyramid (single precision, as stored).
constexpr double kOutlineTolerance = static_cast<double>(0.005f);
}  // namespace

GLGlyph::GLGlyph(GLFontManager* manager, FT_Face face, uint32_t index, const FontMetrics& metrics)
    : manager(manager), face(face), index(index), metrics(metrics) {
  pyramids.push_back(std::make_shared<GLTexturePyramid>(manager, this, 0.0));
}

GLGlyph::~GLGlyph() {
  // Textures may outlive the glyph in a caller's hands; the pyramids must not point back.
  for (auto& pyramid : pyramids) pyramid->glyph = nullptr;
}

std::shared_ptr<GLFontTexture> GLGlyph::texture_for(int grow, double px, double outline) {
  // A width that is no number or not above 0 asks for no outline; a damaged
  // style's huge width is cut to one em.
  if (!(outline > 0.0)) outline = 0.0;
  outline = std::min(outline, kMaxRelativeOutline);
  std::shared_ptr<GLTexturePyramid> best;
  double best_difference = 0.0;
  for (const auto& pyramid : pyramids) {
    const double difference = std::fabs(pyramid->outline - outline);
    if (difference < kOutlineTolerance && (!best || difference < best_difference)) {
      best = pyramid;
      best_difference = difference;
      if (difference == 0.0) break;
    }
  }
  if (!best || best->levels.empty()) {
    if (!best) {
      best = std::make_shared<GLTexturePyramid>(manager, this, outline);
      pyramids.push_back(best);
    }
    best->outline = outline;
    best->build_levels(px);
  }
  return best->texture_for(grow, px);
}

bool GLGlyph::has_plain_level(double px) const {
  for (const auto& pyramid : pyramids)
    if (pyramid->outline == 0.0)
      for (const auto& level : pyramid->levels)
        if (level->pixel_size >= px) return true;
  return false;
}

void GLGlyph::add_plain_level(const std::shared_ptr<GLFontTexture>& texture) {
  for (auto& pyramid : pyramids)
    if (pyramid->outline == 0.0) pyramid->levels.push_back(texture);
}
