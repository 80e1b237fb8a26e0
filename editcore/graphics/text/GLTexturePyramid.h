#pragma once
// The textures of one glyph at one outline width, in ascending power-of-two
// pixel sizes from 16 to 512. Used under the manager's lock.

#include <memory>
#include <vector>

class GLFontManager;
class GLFontTexture;
class GLGlyph;

class GLTexturePyramid {
 public:
  GLTexturePyramid(GLFontManager* manager, GLGlyph* glyph, double outline) : manager(manager), glyph(glyph), outline(outline) {}

  // Renders the levels for a request of px pixels: 16, 32, ... up to px x
  // sqrt(2), px taken between 16 and 512; nothing for a px that is no number.
  void build_levels(double px);
  // Renders one level at px pixels: its outline texture, and the plain
  // texture when the glyph has no plain level of at least px yet.
  void render_level(double px);
  // The level to draw at px: the first whose size x sqrt(2) exceeds px, else
  // the largest; with grow, larger levels (up to 512) are rendered first when
  // px needs them. Empty, with a crash-log report, when there are no levels.
  std::shared_ptr<GLFontTexture> texture_for(int grow, double px);
  // The largest level; empty, with a crash-log report, when there are none.
  std::shared_ptr<GLFontTexture> get_highest_resolution_texture();

  GLFontManager* manager;  // owner of everything
  GLGlyph* glyph;          // the glyph this pyramid belongs to
  double outline;          // outline width as a fraction of the font size; 0 plain
  std::vector<std::shared_ptr<GLFontTexture>> levels;  // ascending pixel size
};
