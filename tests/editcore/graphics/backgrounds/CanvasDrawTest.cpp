// The blank canvas drawn by the OpenGL ES 2 renderer off-screen and read
// back: clear colour, coarse and fine grid lines at their columns, the
// density fading of editor views, and the border alone for pattern none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace {

constexpr int kWidth = 300, kHeight = 100;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kCoarse = 0xff404040u;
constexpr uint32_t kFine = 0xffb0b0b0u;

class CanvasDraw : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }

  // One frame of the canvas at scale pixels per image unit, 4 dots per mm.
  std::shared_ptr<BitmapImage> render(double scale, bool interactive, int width = kWidth, int height = kHeight) {
    doc.draw = [](EditCoreGraphics& g, uint64_t) {
      g.drawBackground();
      return 1;
    };
    auto r = GLFixture::make_renderer(&doc, width, height);
    r->set_dots_per_mm(4);
    r->set_interactive(interactive);
    r->setDisplayTransform_NoInteraction(AffineTransform::scaling(scale));
    r->set_background(canvas);
    GLFixture::Frame f = GLFixture::render(*r);
    EXPECT_EQ(f.result, 1);
    return f.image;
  }

  // The darkest pixel of row y in columns x - 1 and x: a line on the pixel
  // boundary x lights one of the two.
  static uint32_t line_at(const BitmapImage& image, int x, int y) {
    const uint32_t a = argb_at(image, x - 1, y), b = argb_at(image, x, y);
    return (a & 0xff) < (b & 0xff) ? a : b;
  }

  FakeDrawnDocument doc;
  std::shared_ptr<GLBackgroundImage_Canvas> canvas = std::make_shared<GLBackgroundImage_Canvas>();
};

// Over white, a grey g drawn with alpha a gives 255 - (255 - g) a / 255.
uint32_t over_white(uint32_t argb, int alpha) {
  const int g = int(argb & 0xff);
  const int v = 255 - (255 - g) * alpha / 255;
  return 0xff000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v);
}

TEST_F(CanvasDraw, CoarseAndFineLinesAtTheirColumns) {
  // One pixel per image unit: image x 0 is the boundary at column 150.
  auto image = render(1.0, false);
  ASSERT_TRUE(image);
  const int y = 30;  // between the horizontal lines at image y -25 and 0
  for (int x : {25, 150, 275}) EXPECT_TRUE(argb_near(line_at(*image, x, y), kCoarse)) << x;
  for (int x : {50, 75, 100, 125, 175, 200, 225, 250}) EXPECT_TRUE(argb_near(line_at(*image, x, y), kFine)) << x;
  for (int x : {12, 37, 140, 162, 288}) EXPECT_TRUE(argb_near(argb_at(*image, x, y), kWhite)) << x;
  EXPECT_TRUE(argb_near(argb_at(*image, 140, 50), kCoarse) || argb_near(argb_at(*image, 140, 49), kCoarse))
      << "the horizontal coarse line at image y 0";
}

TEST_F(CanvasDraw, EditorViewsFadeDenseLines) {
  // 0.12 pixels per unit: a fine cell is 3 pixels = 0.75 mm, 2 units 0.24 px.
  auto editor = render(0.12, true);
  auto exported = render(0.12, false);
  ASSERT_TRUE(editor && exported);
  const int y = 30;  // clear of the horizontal lines at row boundaries 29 and 32
  // Coarse lines every 15 pixels from column 150: opacity px2 alone in both.
  EXPECT_TRUE(argb_near(line_at(*editor, 150, y), over_white(kCoarse, 61), 4));
  EXPECT_TRUE(argb_near(line_at(*exported, 150, y), over_white(kCoarse, 61), 4));
  // Fine lines: faded further in the editor ((0.75 − 0.5) × 2 × 0.24).
  EXPECT_TRUE(argb_near(line_at(*editor, 156, y), over_white(kFine, 30), 3));
  EXPECT_TRUE(argb_near(line_at(*exported, 156, y), over_white(kFine, 61), 3));
}

TEST_F(CanvasDraw, PatternNoneShowsOnlyTheBorder) {
  canvas->set_pattern(CanvasPattern::none);
  // 0.01 pixels per unit: the canvas area is 200 pixels wide, its border at columns 50 and 250.
  auto image = render(0.01, false, 300, 300);
  ASSERT_TRUE(image);
  for (int x = 60; x < 240; ++x) ASSERT_EQ(argb_at(*image, x, 150), kWhite) << x;
  EXPECT_TRUE(argb_near(line_at(*image, 50, 150), kCoarse, 8));
  EXPECT_TRUE(argb_near(line_at(*image, 250, 150), kCoarse, 8));
  EXPECT_TRUE(argb_near(argb_at(*image, 20, 150), kWhite)) << "outside the canvas: still the clear colour";
}

}  // namespace
