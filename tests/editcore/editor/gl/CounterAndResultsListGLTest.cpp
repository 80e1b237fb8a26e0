// A circle counter and a results list of two rows drawn by the real
// renderer off-screen and read back: the mark's stroke in its colour, its
// inside in the contrast colour and the number's pixels at its centre; the
// list's frame on its border, its background inside and text in each line.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace CounterAndResultsListGLTest_ns {

constexpr const char* kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
constexpr int kView = 200;
constexpr uint32_t kBlack = 0xff000000u;

class CounterAndListGL : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(GLFixture::backend(), nullptr);
    renderer = GLFixture::make_renderer(&doc, kView, kView);
    fonts = std::make_shared<GLFontManager>(std::shared_ptr<GlyphTextureHost>(renderer));
    ASSERT_GT(fonts->addFontFile(kFreeSans, {}), 0);
    renderer->set_font_manager(fonts);
  }
  void TearDown() override {
    renderer->set_font_manager(nullptr);
    fonts.reset();
    doc.draw = [](EditCoreGraphics&, uint64_t) { return 1; };
    if (renderer) GLFixture::render(*renderer);
  }
  // One frame of element over black, after it rendered on this renderer.
  std::shared_ptr<BitmapImage> frame(GElement& element) {
    auto data = element.create_render_data();
    element.renderGraphics(*renderer, data, false);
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
  // Whether a pixel of colour argb lies in the square of half size r around (x, y).
  static bool any_near(const BitmapImage& image, int x, int y, int r, uint32_t argb) {
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i)
        if (argb_near(argb_at(image, i, j), argb, 8)) return true;
    return false;
  }

  FakeDrawnDocument doc;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
  std::shared_ptr<GLFontManager> fonts;
};

TEST_F(CounterAndListGL, ACircleCounter) {
  GCounter counter;
  const ElementColor red = ElementColor::from_argb(255, 255, 0, 0);
  counter.set_color(red);
  counter.set_font_base_size(40);
  counter.set_line_width(6);
  auto image = frame(counter);
  ASSERT_NE(image, nullptr);
  const uint32_t stroke = red.to_rgba(false, 0, false) | 0xff000000u;
  const uint32_t contrast = red.to_rgba(true, 0, false) | 0xff000000u;
  ASSERT_FALSE(argb_near(stroke, contrast, 8));
  // The stroke runs around radius 0.8 × 40 + 3 = 35.
  for (const auto& [x, y] : {std::pair{35, 0}, std::pair{-35, 0}, std::pair{0, 35}, std::pair{0, -35}})
    EXPECT_TRUE(argb_near(argb_at(*image, px(x), px(y)), stroke, 8)) << x << " " << y;
  // Inside, away from the number: the contrast colour.
  EXPECT_TRUE(argb_near(argb_at(*image, px(-24), px(-20)), contrast, 8)) << std::hex << argb_at(*image, px(-24), px(-20));
  // Outside: the black clear colour.
  EXPECT_TRUE(argb_near(argb_at(*image, px(60), px(60)), kBlack, 8));
  // The number "1" in the mark's colour around the centre.
  EXPECT_TRUE(any_near(*image, px(0), px(0), 8, stroke));
}

TEST_F(CounterAndListGL, AResultsListOfTwoRows) {
  auto core = std::make_shared<EditCore>();
  core->set_font_manager(fonts);
  for (const char* name : {"Alpha", "Beta"}) {
    auto c = std::make_shared<GCounter>();
    c->change_id({GCounter::kIdName, name, name});
    core->add_element(c);
    c->on_added();
  }
  auto list = std::make_shared<GResultsList>();
  list->setEditCore(core.get());
  const ElementColor blue = ElementColor::from_argb(255, 0, 0, 255);
  list->set_color(blue);
  list->set_background_color(ElementColor::from_argb(255, 0, 255, 0));
  list->set_font_base_size(24);
  list->set_line_width(4);
  list->set_show_symbols(false);
  list->set_anchor(GPoint(90, 60));
  core->add_element(list);
  ASSERT_EQ(list->get_rows().size(), 2u);
  auto image = frame(*list);
  ASSERT_NE(image, nullptr);
  const BoundingBox box = list->get_box();
  const GPoint p = list->get_point(0);
  const uint32_t frame_colour = blue.to_rgba(false, 0, false) | 0xff000000u;
  const uint32_t green = 0xff00ff00u;
  // The frame on the box's left and top edges.
  EXPECT_TRUE(argb_near(argb_at(*image, px(p.x + box.x), px(p.y)), frame_colour, 8));
  EXPECT_TRUE(argb_near(argb_at(*image, px(p.x), px(p.y + box.y)), frame_colour, 8));
  // The background just inside the frame.
  EXPECT_TRUE(argb_near(argb_at(*image, px(p.x + box.x + 5), px(p.y + box.y + 5)), green, 8));
  // Text pixels on each line: the list colour somewhere along the line.
  const double h = list->get_line_height();
  const double top = p.y + list->get_text_offset().y;
  for (int line = 0; line < 2; ++line) {
    bool text = false;
    const int y = px(top + line * h - 0.35 * 24);
    for (int x = px(p.x + box.x + 8); x < px(p.x + box.x + box.width - 8) && !text; ++x)
      text = argb_near(argb_at(*image, x, y), frame_colour, 40);
    EXPECT_TRUE(text) << "line " << line;
  }
}

}  // namespace CounterAndResultsListGLTest_ns
