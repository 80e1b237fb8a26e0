// Photos drawn smaller than their pixels: one-pixel lines (ruler ticks, fine
// print) must stay visible as grey, the same in every tile of the grid and
// on both sides of each seam, through both ways a photo reaches the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "FakeTextureGenerator.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace {

constexpr int kImageWidth = 128, kImageHeight = 64, kTile = 32, kScale = 4;
constexpr int kViewWidth = kImageWidth / kScale, kViewHeight = kImageHeight / kScale;

// White one-pixel lines on black: a column at x = 7 mod 8 (so the last
// column of every tile carries one) and a row at y = 0 mod 8 (the first row
// of every tile).
bool line_at(int x, int y) { return x % 8 == 7 || y % 8 == 0; }

std::shared_ptr<BitmapImage> lines_image() {
  auto image = std::make_shared<BitmapImage>();
  EXPECT_TRUE(image->allocate(kImageWidth, kImageHeight, PixelFormat::RGBA8).ok());
  for (int y = 0; y < kImageHeight; ++y)
    for (int x = 0; x < kImageWidth; ++x) {
      uint8_t* p = image->row(y) + 4 * x;
      const uint8_t v = line_at(x, y) ? 255 : 0;
      p[0] = p[1] = p[2] = v, p[3] = 255;
    }
  return image;
}

// The grey a view pixel shows when it averages the kScale x kScale pixels it covers.
int expected_grey(int vx, int vy) {
  int lit = 0;
  for (int y = vy * kScale; y < (vy + 1) * kScale; ++y)
    for (int x = vx * kScale; x < (vx + 1) * kScale; ++x) lit += line_at(x, y) ? 1 : 0;
  return lit * 255 / (kScale * kScale);
}

struct MinifyCase {
  const char* name;
  // Draws the lines image over the whole view of the renderer.
  std::function<std::function<void(EditCoreGraphics_OpenGLES2&)>()> drawer;
};

class TextureMinification : public testing::TestWithParam<MinifyCase> {
 protected:
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }
  FakeDrawnDocument doc_;
};

TEST_P(TextureMinification, OnePixelLinesStayGreyInEveryTile) {
  auto draw = GetParam().drawer();
  doc_.draw = [&](EditCoreGraphics& g, uint64_t) {
    auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
    r.clear(0xff000000u);
    draw(r);
    return 1;
  };
  auto renderer = GLFixture::make_renderer(&doc_, kViewWidth, kViewHeight);
  renderer->set_max_tile_size(kTile);
  GLFixture::Frame shown = GLFixture::render(*renderer);
  ASSERT_NE(shown.image, nullptr);
  constexpr int kTileInView = kTile / kScale;
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) {
      const uint32_t got = argb_at(*shown.image, x, y);
      const int grey = expected_grey(x, y);
      const uint32_t want = 0xff000000u | uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
      EXPECT_TRUE(argb_near(got | 0xff000000u, want, 16))
          << std::hex << got << " at " << std::dec << x << "," << y << " expected grey " << grey;
      // The same place of the neighbouring tile shows the same grey.
      if (x + kTileInView < kViewWidth) {
        EXPECT_TRUE(argb_near(got, argb_at(*shown.image, x + kTileInView, y), 2)) << x << "," << y;
      }
      if (y + kTileInView < kViewHeight) {
        EXPECT_TRUE(argb_near(got, argb_at(*shown.image, x, y + kTileInView), 2)) << x << "," << y;
      }
    }
  draw = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureMinification,
    testing::Values(
        MinifyCase{"PhotoThroughItsTextureHandle",
                   [] {
                     auto generator = std::make_shared<FakeTextureGenerator>();
                     generator->set_image(lines_image());
                     auto handle = std::make_shared<std::shared_ptr<GLTextureHandle>>();
                     return std::function<void(EditCoreGraphics_OpenGLES2&)>(
                         [generator, handle](EditCoreGraphics_OpenGLES2& r) {
                           if (!*handle) *handle = r.create_texture_handle(generator);
                           r.draw_texture(**handle, false, 0, 0, kViewWidth, kViewHeight, 0, 1, 0, 1, 1);
                         });
                   }},
        MinifyCase{"SelfLoadingTexture",
                   [] {
                     auto texture = std::make_shared<AutoTexture>();
                     texture->set_image(lines_image());
                     return std::function<void(EditCoreGraphics_OpenGLES2&)>([texture](EditCoreGraphics_OpenGLES2& r) {
                       auto self = std::static_pointer_cast<EditCoreGraphics_OpenGLES2>(r.shared_from_this());
                       texture->draw(self, 0, 0, kViewWidth, kViewHeight, 0, 1, 0, 1, 1);
                     });
                   }}),
    [](const testing::TestParamInfo<MinifyCase>& info) { return std::string(info.param.name); });

}  // namespace
