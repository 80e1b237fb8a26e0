// Text drawn by the font manager through the OpenGL ES 2 renderer off-screen
// and read back: glyph colour, outline ring, background, and the order of
// outlines and glyphs.
#include <gtest/gtest.h>

#include <QOpenGLContext>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/GLFontTexture.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlack = 0xff000000u;
const char* const kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";

constexpr int kViewW = 256, kViewH = 128;

// Red text with a green halo of outline_width drawing units.
TextStyle red_on_green(double size, double outline_width) {
  TextStyle style;
  style.size = size;
  style.outline_width = outline_width;
  style.text_red = 1.0;
  style.text_alpha = 1.0;
  style.outline_green = 1.0;
  style.outline_alpha = 1.0;
  return style;
}

uint32_t opaque(uint32_t argb) { return argb | 0xff000000u; }

class TextDraw : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }

  // A renderer whose drawing coordinates are the view's pixels (origin at
  // the centre, y down) and a manager with FreeSans drawing through it.
  void make(std::function<void(EditCoreGraphics_OpenGLES2&, GLFontManager&)> draw) {
    doc_.draw = [this, draw](EditCoreGraphics& g, uint64_t) {
      auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
      r.clear(kBlack);
      draw(r, *manager_);
      return 1;
    };
    renderer_ = GLFixture::make_renderer(&doc_, kViewW, kViewH);
    manager_ = std::make_shared<GLFontManager>(std::shared_ptr<GlyphTextureHost>(renderer_));
    ASSERT_GT(manager_->addFontFile(kFreeSans, {}), 0);
  }
  std::shared_ptr<BitmapImage> frame() {
    GLFixture::Frame f = GLFixture::render(*renderer_);
    EXPECT_NE(f.image, nullptr);
    return f.image;
  }
  // The view pixel of a drawing point.
  static int px(double x) { return int(std::floor(x + kViewW / 2.0)); }
  static int py(double y) { return int(std::floor(y + kViewH / 2.0)); }

  void TearDown() override {
    // Textures go while the renderer is still there; their deletion waits for its next frame.
    manager_.reset();
    doc_.draw = [](EditCoreGraphics&, uint64_t) { return 1; };
    if (renderer_) GLFixture::render(*renderer_);
  }

  FakeDrawnDocument doc_;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer_;
  std::shared_ptr<GLFontManager> manager_;
};

TEST_F(TextDraw, RendererScaleIsTheViewScale) {
  make([](EditCoreGraphics_OpenGLES2&, GLFontManager&) {});
  EXPECT_DOUBLE_EQ(renderer_->glyph_display_scale(), renderer_->getDisplayScale());
}

// One "I": red in the stem, green just outside its edges, black beyond the halo.
TEST_F(TextDraw, GlyphStemOutlineAndBackground) {
  const double size = 80.0, outline = 8.0, x0 = -40.0, baseline = 30.0;
  const TextStyle style = red_on_green(size, outline);
  BoundingBox box;
  make([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    box = m.getBoundingBox(&r, "I", red_on_green(size, 0.0));
    m.renderString(&r, "I", style, 1, x0, baseline, 1.0, 0.0);
  });
  auto image = frame();
  ASSERT_NE(image, nullptr);
  ASSERT_GT(box.width, 4.0);
  // Half way up the capital, across the stem.
  const int row = py(baseline - 0.35 * size);
  const int centre = px(x0 + box.x + box.width / 2.0);
  ASSERT_EQ(opaque(argb_at(*image, centre, row)), kRed) << std::hex << argb_at(*image, centre, row);
  int left = centre, right = centre;
  while (left > 0 && opaque(argb_at(*image, left - 1, row)) == kRed) --left;
  while (right < kViewW - 1 && opaque(argb_at(*image, right + 1, row)) == kRed) ++right;
  // Pure red spans the glyph's bitmap less its filtered edge pixels.
  EXPECT_LE(right - left + 1, box.width);
  EXPECT_GE(right - left + 1, box.width - 5.0);
  // The ring starts past the filtered edge pixels and ends about one outline width out.
  for (int x : {left - 5, right + 5})
    EXPECT_TRUE(argb_near(opaque(argb_at(*image, x, row)), kGreen, 8))
        << std::hex << argb_at(*image, x, row) << " at " << std::dec << x;
  for (int x : {left - int(outline) - 8, right + int(outline) + 8})
    EXPECT_TRUE(argb_near(opaque(argb_at(*image, x, row)), kBlack))
        << std::hex << argb_at(*image, x, row) << " at " << std::dec << x;
  // Above the glyph, beyond the halo: background.
  EXPECT_EQ(opaque(argb_at(*image, centre, py(baseline - 0.75 * size - outline - 6))), kBlack);
}

// Rings wide enough to cover the neighbouring stem: with every outline
// beneath every glyph, both stems stay red and only the gap is green.
TEST_F(TextDraw, OutlinesLieBeneathEveryGlyph) {
  const double size = 60.0, x0 = -60.0, baseline = 30.0;
  const TextStyle style = red_on_green(size, 0.4 * size);
  std::vector<double> stems;
  make([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    double advance = 0.0;
    const BoundingBox one = m.getBoundingBox(&r, "I", style, &advance);
    stems = {x0 + one.x + one.width / 2.0, x0 + advance + one.x + one.width / 2.0};
    m.renderString(&r, "II", style, 1, x0, baseline, 1.0, 0.0);
  });
  auto image = frame();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(stems.size(), 2u);
  const int row = py(baseline - 0.35 * size);
  for (double stem : stems)
    EXPECT_EQ(opaque(argb_at(*image, px(stem), row)), kRed)
        << std::hex << argb_at(*image, px(stem), row) << " at " << std::dec << px(stem);
  const int gap = px((stems[0] + stems[1]) / 2.0);
  EXPECT_TRUE(argb_near(opaque(argb_at(*image, gap, row)), kGreen, 8)) << std::hex << argb_at(*image, gap, row);
}

// Text running down the view: the stem of an "I" lies across the rows.
TEST_F(TextDraw, TextAlongADirection) {
  const double size = 80.0, x0 = 20.0, y0 = -50.0;
  const TextStyle style = red_on_green(size, 0.0);
  BoundingBox box;
  make([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    box = m.getBoundingBox(&r, "I", style);
    m.renderString(&r, "I", style, 1, x0, y0, 0.0, 1.0);
  });
  auto image = frame();
  ASSERT_NE(image, nullptr);
  // Along (0, 1) "up" is (1, 0): the capital reaches to the right of the baseline.
  const int column = px(x0 + 0.35 * size);
  const int row = py(y0 + box.x + box.width / 2.0);
  EXPECT_EQ(opaque(argb_at(*image, column, row)), kRed) << std::hex << argb_at(*image, column, row);
  EXPECT_EQ(opaque(argb_at(*image, px(x0 - 0.35 * size), row)), kBlack);
}

// Glyph textures are GL textures of the renderer; releasing the cache deletes them.
TEST_F(TextDraw, ReleaseDeletesTheGlyphTextures) {
  const TextStyle style = red_on_green(40.0, 4.0);
  uint32_t plain = 0, ring = 0;
  bool live_before = false, live_after = true;
  make([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    m.renderString(&r, "I", style, 1, 0.0, 0.0, 1.0, 0.0);
    std::shared_ptr<GLGlyph> glyph = m.getGlyph('I');
    if (!glyph) return;
    plain = glyph->texture_for(0, 40.0, 0.0)->name;
    ring = glyph->texture_for(0, 40.0, 0.1)->name;
    glyph.reset();
    live_before = r.glIsTexture(plain) && r.glIsTexture(ring);
    m.release_gl_resources();
    live_after = r.glIsTexture(plain) || r.glIsTexture(ring);
  });
  ASSERT_NE(frame(), nullptr);
  EXPECT_NE(plain, 0u);
  EXPECT_NE(ring, 0u);
  EXPECT_TRUE(live_before);
  EXPECT_FALSE(live_after);
}

// A manager dropped without a current context leaves its textures to the renderer's next frame.
TEST_F(TextDraw, TexturesReleasedOffTheGLThreadGoAtTheNextFrame) {
  uint32_t plain = 0;
  bool live_after = true;
  make([&](EditCoreGraphics_OpenGLES2& r, GLFontManager& m) {
    m.renderString(&r, "I", red_on_green(40.0, 0.0), 1, 0.0, 0.0, 1.0, 0.0);
    if (std::shared_ptr<GLGlyph> glyph = m.getGlyph('I')) plain = glyph->texture_for(0, 40.0, 0.0)->name;
  });
  ASSERT_NE(frame(), nullptr);
  ASSERT_NE(plain, 0u);
  ASSERT_NE(QOpenGLContext::currentContext(), nullptr);
  QOpenGLContext::currentContext()->doneCurrent();
  manager_.reset();
  doc_.draw = [&](EditCoreGraphics& g, uint64_t) {
    live_after = static_cast<EditCoreGraphics_OpenGLES2&>(g).glIsTexture(plain);
    return 1;
  };
  ASSERT_NE(frame(), nullptr);
  EXPECT_FALSE(live_after);
}

}  // namespace
