// Laid-out text drawn by the font manager through the OpenGL ES 2 renderer
// off-screen and read back: a right-aligned Arabic line, and a mixed line
// along a direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/TextLayout.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "editcore/graphics/text/FontFaces.h"
#include "media/image/BitmapImage.h"

namespace gl_text_layout_draw_test {

constexpr uint32_t kBlack = 0xff000000u;
constexpr int kViewW = 256, kViewH = 128;
// Arabic "marhaban".
const char* const kMarhaban = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";

TextStyle red(double size, double outline = 0.0) {
  TextStyle style;
  style.size = size;
  style.outline_width = outline;
  style.text_red = 1.0;
  style.text_alpha = 1.0;
  style.outline_green = 1.0;
  style.outline_alpha = 1.0;
  return style;
}

// The editor's four fonts in their order, from their Debian packages.
void add_editor_fonts(GLFontManager& manager) {
  const char* const cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  std::ifstream in(cjk, std::ios::binary);
  const FontBytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  manager.addFontFile("/usr/share/fonts/truetype/freefont/FreeSans.ttf", {});
  manager.addFontFile("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", {});
  manager.add_font_file(cjk, {}, std::max(find_face_by_family(bytes, "Noto Sans CJK SC"), 0));
  manager.addFontFile("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", {});
}

uint32_t opaque(uint32_t argb) { return argb | 0xff000000u; }
int red_of(uint32_t argb) { return (argb >> 16) & 0xff; }
int green_of(uint32_t argb) { return (argb >> 8) & 0xff; }

class TextLayoutDraw : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }

  // A frame drawn by draw with a manager holding the editor's fonts; the
  // drawing coordinates are the view's pixels, origin at the centre.
  std::shared_ptr<BitmapImage> frame(std::function<void(EditCoreGraphics_OpenGLES2&, GLFontManager&)> draw) {
    doc_.draw = [this, draw](EditCoreGraphics& g, uint64_t) {
      auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
      r.clear(kBlack);
      draw(r, *manager_);
      return 1;
    };
    if (!renderer_) {
      renderer_ = GLFixture::make_renderer(&doc_, kViewW, kViewH);
      manager_ = std::make_shared<GLFontManager>(std::shared_ptr<GlyphTextureHost>(renderer_));
      add_editor_fonts(*manager_);
    }
    GLFixture::Frame f = GLFixture::render(*renderer_);
    EXPECT_NE(f.image, nullptr);
    return f.image;
  }
  static int px(double x) { return int(std::floor(x + kViewW / 2.0)); }
  static int py(double y) { return int(std::floor(y + kViewH / 2.0)); }

  void TearDown() override {
    manager_.reset();
    doc_.draw = [](EditCoreGraphics&, uint64_t) { return 1; };
    if (renderer_) GLFixture::render(*renderer_);
  }

  FakeDrawnDocument doc_;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer_;
  std::shared_ptr<GLFontManager> manager_;
};

// Right-aligned, the line is the left-aligned one moved by the free width,
// pixel for pixel, and its ink ends at the box's right edge.
TEST_F(TextLayoutDraw, RightAlignedArabicLine) {
  const double size = 40.0, x0 = -120.0, y0 = -40.0, shift = 100.0;
  TextLayout left, right;
  auto left_image = frame([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    left = m.layoutText(kMarhaban, red(size), TextAlignment_Left, false, 1000.0);
    m.renderLayout(&r, left, red(size), 1, x0, y0, 1.0, 0.0);
  });
  ASSERT_NE(left_image, nullptr);
  ASSERT_EQ(left.lines.size(), 1u);
  const double width = left.lines[0].right + shift;
  auto right_image = frame([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    right = m.layoutText(kMarhaban, red(size), TextAlignment_Right, false, width);
    m.renderLayout(&r, right, red(size), 1, x0, y0, 1.0, 0.0);
  });
  ASSERT_NE(right_image, nullptr);
  ASSERT_EQ(right.lines.size(), 1u);
  ASSERT_NEAR(right.lines[0].x, shift, 1e-9);
  ASSERT_NEAR(right.lines[0].right, width, 1e-9);

  int ink_left = kViewW, ink_right = -1, differing = 0;
  for (int y = 0; y < kViewH; ++y)
    for (int x = 0; x < kViewW; ++x) {
      const uint32_t drawn = opaque(argb_at(*right_image, x, y));
      if (red_of(drawn) > 128) {
        ink_left = std::min(ink_left, x);
        ink_right = std::max(ink_right, x);
      }
      const uint32_t moved = x >= int(shift) ? opaque(argb_at(*left_image, x - int(shift), y)) : kBlack;
      if (!argb_near(drawn, moved)) ++differing;
    }
  EXPECT_EQ(differing, 0);
  ASSERT_GE(ink_right, 0) << "nothing drawn";
  // The last letter (the rightmost, read first) ends near the box's right edge.
  EXPECT_LE(ink_right, px(x0 + width) + 1);
  EXPECT_GE(ink_right, px(x0 + width) - 0.15 * size);
  EXPECT_GE(ink_left, px(x0 + shift) - 1);
  // The glyphs stand on the baseline: ink above it, little below.
  const int baseline = py(y0 + right.lines[0].y);
  int above = 0;
  for (int x = ink_left; x <= ink_right; ++x)
    if (red_of(opaque(argb_at(*right_image, x, baseline - int(0.2 * size)))) > 128) ++above;
  EXPECT_GT(above, 0);
}

// Along (0, 1) the text runs down the view and "up" is +x: the glyphs and
// their green rings lie right of the origin's column, nothing left of it.
TEST_F(TextLayoutDraw, MixedLineAlongADirection) {
  const double size = 32.0, x0 = -60.0, y0 = -60.0;
  TextLayout layout;
  auto image = frame([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    layout = m.layoutText((std::string("Ab ") + kMarhaban).c_str(), red(size, 3.0), TextAlignment_Left, false, 500.0);
    m.renderLayout(&r, layout, red(size, 3.0), 1, x0, y0, 0.0, 1.0);
  });
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(layout.lines.size(), 1u);
  const double baseline_x = x0 - layout.lines[0].y;  // the line's baseline column
  int red_pixels = 0, green_pixels = 0, beyond = 0;
  for (int y = 0; y < kViewH; ++y)
    for (int x = 0; x < kViewW; ++x) {
      const uint32_t c = opaque(argb_at(*image, x, y));
      if (c == kBlack) continue;
      if (red_of(c) > 200 && green_of(c) < 40) ++red_pixels;
      if (green_of(c) > 200 && red_of(c) < 40) ++green_pixels;
      // Glyphs rise towards +x from the baseline; only descenders and the
      // ring reach a little past it.
      if (x < px(baseline_x) - int(0.6 * size)) ++beyond;
      // Nothing before the pen start or past the line's end along the text.
      if (y < py(y0) - 8 || y > py(y0 + layout.lines[0].right) + 8) ++beyond;
    }
  EXPECT_GT(red_pixels, 100);
  EXPECT_GT(green_pixels, 50);
  EXPECT_EQ(beyond, 0);
}

}  // namespace gl_text_layout_draw_test
