#pragma once
// One glyph of one font: its advance, its font's metrics and its texture
// pyramids, one per outline width asked for. Used under the manager's lock.

#include <cstdint>
#include <memory>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

class GLFontManager;
class GLFontTexture;
class GLTexturePyramid;

// A font's vertical metrics, in ems.
struct FontMetrics {
  double ascender = 0.0;
  double descender = 0.0;  // negative below the baseline
  double line_height = 0.0;
};

class GLGlyph {
 public:
  GLGlyph(GLFontManager* manager, FT_Face face, uint32_t index, const FontMetrics& metrics);
  ~GLGlyph();

  // The texture to draw at px pixels with outline (a fraction of the font
  // size, 0 for none, cut to one em); grow lets the pyramid gain levels.
  std::shared_ptr<GLFontTexture> texture_for(int grow, double px, double outline);
  // Whether a plain pyramid holds a level of at least px pixels.
  bool has_plain_level(double px) const;
  // Appends a plain texture to every plain pyramid.
  void add_plain_level(const std::shared_ptr<GLFontTexture>& texture);

  GLFontManager* manager;
  std::vector<std::shared_ptr<GLTexturePyramid>> pyramids;  // the plain one first
  FT_Face face;
  uint32_t index;          // glyph index in the face
  double advance = 0.0;    // horizontal advance in ems
  FontMetrics metrics;     // of the glyph's font
};
