// A dashed free-hand stroke drawn by the real renderer off-screen and read
// back after each render pass: the quick pass shows it solid, at half
// opacity and without its outline; the full pass brings the dashes and the
// outline at full opacity.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/style/StandardLinePatterns.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace FreehandGLTest_ns {

constexpr int kView = 200;
constexpr uint32_t kBlack = 0xff000000u;

class FreehandGL : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GLFixture::backend(), nullptr);
    renderer = GLFixture::make_renderer(&doc, kView, kView);
  }
  void TearDown() override {
    doc.draw = [](EditCoreGraphics&, uint64_t) { return 1; };
    if (renderer) GLFixture::render(*renderer);
  }
  // One frame of the element over black after a render pass of this kind.
  std::shared_ptr<BitmapImage> frame_after(GFreehand& element, bool quick) {
    auto data = element.create_render_data();
    element.renderGraphics(*renderer, data, quick);
    element.take_render_results(data);
    doc.draw = [&element](EditCoreGraphics& g, uint64_t) {
      g.clear(kBlack);
      element.draw(g, 0);
      return 1;
    };
    GLFixture::Frame f = GLFixture::render(*renderer);
    EXPECT_NE(f.image, nullptr);
    return f.image;
  }
  // The view pixel of a drawing point (origin at the centre, y down).
  static int px(double v) { return int(std::floor(v + kView / 2.0)); }
  // The colour at half opacity over black.
  static uint32_t half_over_black(uint32_t argb) {
    uint32_t out = kBlack;
    for (int shift : {0, 8, 16}) out |= (((argb >> shift) & 0xffu) * 128 / 255) << shift;
    return out;
  }

  FakeDrawnDocument doc;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
};

TEST_F(FreehandGL, TheQuickPassShowsTheStrokeAtOnceTheFullPassInFull) {
  GFreehand f;
  const ElementColor red = ElementColor::from_argb(255, 255, 0, 0);
  // Without a document a new stroke takes the element's own current style.
  f.set_color(red);
  f.set_line_width(true, 8);    // dashes 32, gaps 20
  f.set_outline_width(true, 3);  // a ring from 4 to 7 off the line
  f.set_line_pattern(getStandardLinePattern(2), true);
  f.add_stroke({{GPoint(-70, 0), GPoint(-70.0 / 3, 0), GPoint(70.0 / 3, 0), GPoint(70, 0)}});
  const uint32_t stroke = red.to_rgba(false, 0, false) | 0xff000000u;
  const uint32_t contrast = red.to_rgba(true, 0, false) | 0xff000000u;
  ASSERT_FALSE(argb_near(stroke, contrast, 8));
  const int first_dash = px(-60), first_gap = px(-28), ring = px(5.5), line = px(0);

  auto quick = frame_after(f, true);
  ASSERT_NE(quick, nullptr);
  // Solid along the whole line, at half opacity; no ring.
  for (int x = px(-60); x <= px(60); x += 4)
    EXPECT_TRUE(argb_near(argb_at(*quick, x, line), half_over_black(stroke), 8))
        << x << " " << std::hex << argb_at(*quick, x, line);
  EXPECT_TRUE(argb_near(argb_at(*quick, first_dash, ring), kBlack, 8));

  auto full = frame_after(f, false);
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(argb_near(argb_at(*full, first_dash, line), stroke, 8)) << std::hex << argb_at(*full, first_dash, line);
  EXPECT_TRUE(argb_near(argb_at(*full, first_gap, line), kBlack, 8)) << std::hex << argb_at(*full, first_gap, line);
  EXPECT_TRUE(argb_near(argb_at(*full, first_dash, ring), contrast, 8)) << std::hex << argb_at(*full, first_dash, ring);
}

}  // namespace FreehandGLTest_ns
