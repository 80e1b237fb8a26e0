// Self-loading textures drawn by the OpenGL ES 2 renderer off-screen and read
// back: the upload at the first draw, rotation, processed logos, tiles and the
// deletion of GL textures after invalidation and destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoRemoveBackground.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kWhite = 0xffffffffu;

QOpenGLFunctions* gl() { return QOpenGLContext::currentContext()->functions(); }

// A bitmap of the format whose pixel (x, y) is colour(x, y) as 0xAARRGGBB
// (grey images take the red byte).
std::shared_ptr<BitmapImage> make_image(int width, int height, const std::function<uint32_t(int, int)>& colour,
                                        PixelFormat format = PixelFormat::RGBA8) {
  auto image = std::make_shared<BitmapImage>();
  EXPECT_TRUE(image->allocate(width, height, format).ok());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      uint8_t* p = image->row(y) + bytes_per_pixel(format) * x;
      if (format == PixelFormat::Grey8) {
        p[0] = uint8_t(c >> 16);
        continue;
      }
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
    }
  return image;
}

std::shared_ptr<AutoTexture> ready_texture(const std::shared_ptr<BitmapImage>& image) {
  auto texture = std::make_shared<AutoTexture>();
  texture->set_image(image);
  return texture;
}

class AutoTextureDraw : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }

  // A w x h view in screen coordinates (origin at the centre, y down),
  // cleared green, that draws the current texture over the whole view turned
  // by angle_ and records draw's result.
  std::shared_ptr<EditCoreGraphics_OpenGLES2> make(int w, int h) {
    doc_.draw = [this, w, h](EditCoreGraphics& g, uint64_t) {
      auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
      r.clear(kGreen);
      if (texture_) {
        auto self = std::static_pointer_cast<EditCoreGraphics_OpenGLES2>(r.shared_from_this());
        drawn_ = texture_->draw(self, 0, 0, w, h, angle_, 1, 0, 1, 1) ? 1 : 0;
      }
      return 1;
    };
    return GLFixture::make_renderer(&doc_, w, h);
  }
  std::shared_ptr<BitmapImage> frame(EditCoreGraphics_OpenGLES2& r) {
    GLFixture::Frame f = GLFixture::render(r);
    EXPECT_NE(f.image, nullptr);
    return f.image;
  }
  // Whether every GL name of the tiles is a texture (is_texture) or none is.
  static void expect_textures(const std::vector<AutoTexture::Tile>& tiles, bool is_texture) {
    for (const AutoTexture::Tile& tile : tiles)
      EXPECT_EQ(gl()->glIsTexture(tile.texture) == GL_TRUE, is_texture) << tile.texture;
  }

  FakeDrawnDocument doc_;
  std::shared_ptr<AutoTexture> texture_;
  float angle_ = 0;
  int drawn_ = -1;
};

uint32_t halves(int x, int) { return x == 0 ? kRed : kBlue; }
// A red 4 x 4 square on white, 8 x 8.
uint32_t square_on_white(int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? kRed : kWhite; }
// A red 2 x 2 square on transparent black, 8 x 8.
uint32_t square_on_nothing(int x, int y) { return x >= 3 && x < 5 && y >= 3 && y < 5 ? kRed : 0u; }

struct LogoCase {
  const char* name;
  std::shared_ptr<BitmapImage> (*image)();
  std::vector<std::shared_ptr<TextureProcessingStep>> steps;
  float angle;
  std::vector<std::pair<std::pair<int, int>, uint32_t>> expected;  // view pixel (from top-left) -> colour
};

class AutoTextureLogos : public AutoTextureDraw, public testing::WithParamInterface<LogoCase> {};

TEST_P(AutoTextureLogos, FirstDrawUploadsAndDrawsTheProcessedLogo) {
  const LogoCase& c = GetParam();
  std::shared_ptr<BitmapImage> image = c.image();
  for (const auto& step : c.steps) image = step->process(image);
  ASSERT_NE(image, nullptr);
  texture_ = ready_texture(image);
  angle_ = c.angle;
  auto renderer = make(32, 32);
  auto shown = frame(*renderer);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(drawn_, 1);
  EXPECT_EQ(texture_->get_state(), AutoTexture::Uploaded);
  for (const auto& e : c.expected) {
    const uint32_t got = argb_at(*shown, e.first.first, e.first.second) | 0xff000000u;
    EXPECT_TRUE(argb_near(got, e.second)) << std::hex << got << " at " << std::dec << e.first.first << ","
                                          << e.first.second << " expected " << std::hex << e.second;
  }
  texture_.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoTextureLogos,
    testing::Values(
        LogoCase{"Upright", [] { return make_image(2, 1, halves); }, {}, 0, {{{4, 16}, kRed}, {{28, 16}, kBlue}}},
        // A quarter turn about the centre brings the left half (red) to the top;
        // the 32 x 32 rectangle keeps covering the view.
        LogoCase{"QuarterTurn", [] { return make_image(2, 1, halves); }, {}, float(M_PI / 2),
                 {{{16, 4}, kRed}, {{16, 28}, kBlue}}},
        LogoCase{"HalfTurn", [] { return make_image(2, 1, halves); }, {}, float(M_PI),
                 {{{4, 16}, kBlue}, {{28, 16}, kRed}}},
        // The white background becomes transparent: the clear colour shows.
        LogoCase{"BackgroundRemoved",
                 [] { return make_image(8, 8, square_on_white); },
                 {std::make_shared<TextureProcessingStep_AutoRemoveBackground>()},
                 0,
                 {{{2, 2}, kGreen}, {{29, 29}, kGreen}, {{16, 16}, kRed}}},
        LogoCase{"WhiteKeptWithoutTheStep", [] { return make_image(8, 8, square_on_white); }, {}, 0,
                 {{{2, 2}, kWhite}, {{16, 16}, kRed}}},
        // Four view pixels per texel: the one-texel border around the square
        // (texels 2 and 5) is blue, farther out the clear colour shows.
        LogoCase{"BorderColour",
                 [] { return make_image(8, 8, square_on_nothing); },
                 {std::make_shared<TextureProcessingStep_AutoBorder>(1, false, 0x0000ffffu)},
                 0,
                 {{{10, 14}, kBlue}, {{22, 14}, kBlue}, {{14, 10}, kBlue}, {{10, 10}, kGreen}, {{2, 2}, kGreen},
                  {{16, 16}, kRed}}},
        LogoCase{"GreyImage", [] { return make_image(2, 2, [](int, int) { return 0xff808080u; }, PixelFormat::Grey8); },
                 {}, 0, {{{8, 8}, 0xff808080u}, {{24, 24}, 0xff808080u}}}),
    [](const testing::TestParamInfo<LogoCase>& info) { return std::string(info.param.name); });

TEST_F(AutoTextureDraw, LoadingDrawsNothingUntilTheImageArrives) {
  texture_ = std::make_shared<AutoTexture>();
  auto renderer = make(16, 16);
  auto shown = frame(*renderer);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(drawn_, 0);
  EXPECT_EQ(argb_at(*shown, 8, 8) | 0xff000000u, kGreen);

  texture_->set_image(make_image(1, 1, [](int, int) { return kRed; }));
  shown = frame(*renderer);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(drawn_, 1);
  EXPECT_TRUE(argb_near(argb_at(*shown, 8, 8) | 0xff000000u, kRed));
  texture_.reset();
}

TEST_F(AutoTextureDraw, FailedTextureDrawsNothingButIsNotLoading) {
  texture_ = std::make_shared<AutoTexture>();
  texture_->set_image(nullptr);
  auto renderer = make(16, 16);
  auto shown = frame(*renderer);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(drawn_, 1);
  EXPECT_EQ(argb_at(*shown, 8, 8) | 0xff000000u, kGreen);
  EXPECT_TRUE(texture_->get_tiles().empty());
}

// Distinct colours per pixel, so that a misplaced tile shows.
uint32_t pixel_colour(int x, int y) { return 0xff000000u | uint32_t(x * 6) << 16 | uint32_t(y * 12) << 8 | 0x30u; }

TEST_F(AutoTextureDraw, LargeLogoIsCutIntoTilesThatMeetWithoutASeam) {
  texture_ = ready_texture(make_image(40, 20, pixel_colour));
  auto renderer = make(40, 20);
  renderer->set_max_tile_size(16);
  auto shown = frame(*renderer);
  ASSERT_NE(shown, nullptr);
  const std::vector<AutoTexture::Tile> tiles = texture_->get_tiles();
  ASSERT_EQ(tiles.size(), 6u);
  const int widths[6] = {16, 16, 8, 16, 16, 8}, heights[6] = {16, 16, 16, 4, 4, 4};
  for (size_t k = 0; k < tiles.size(); ++k) {
    EXPECT_TRUE(tiles[k].valid);
    EXPECT_EQ(tiles[k].width, widths[k]) << k;
    EXPECT_EQ(tiles[k].height, heights[k]) << k;
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_TRUE(argb_near(argb_at(*shown, x, y), pixel_colour(x, y), 1)) << x << "," << y;
  texture_.reset();
}

TEST_F(AutoTextureDraw, InvalidatedTextureDeletesItsTilesAndUploadsAfresh) {
  texture_ = ready_texture(make_image(2, 1, halves));
  auto renderer = make(16, 16);
  ASSERT_NE(frame(*renderer), nullptr);
  const std::vector<AutoTexture::Tile> old_tiles = texture_->get_tiles();
  ASSERT_FALSE(old_tiles.empty());
  expect_textures(old_tiles, true);

  texture_->invalidate();
  EXPECT_EQ(texture_->get_state(), AutoTexture::ImageReady);
  EXPECT_TRUE(texture_->get_tiles().empty());
  // The GL may hand a deleted name out again: only names not reused must be gone.
  auto shown = frame(*renderer);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(texture_->get_state(), AutoTexture::Uploaded);
  const std::vector<AutoTexture::Tile> new_tiles = texture_->get_tiles();
  ASSERT_EQ(new_tiles.size(), old_tiles.size());
  expect_textures(new_tiles, true);
  for (const AutoTexture::Tile& old_tile : old_tiles) {
    bool reused = false;
    for (const AutoTexture::Tile& tile : new_tiles) reused = reused || tile.texture == old_tile.texture;
    if (!reused) EXPECT_FALSE(gl()->glIsTexture(old_tile.texture)) << old_tile.texture;
  }
  EXPECT_TRUE(argb_near(argb_at(*shown, 2, 8) | 0xff000000u, kRed));
  texture_.reset();
}

TEST_F(AutoTextureDraw, DestroyedTextureHasItsTilesDeletedAtTheNextFrame) {
  texture_ = ready_texture(make_image(4, 4, pixel_colour));
  auto renderer = make(16, 16);
  renderer->set_max_tile_size(2);
  ASSERT_NE(frame(*renderer), nullptr);
  const std::vector<AutoTexture::Tile> tiles = texture_->get_tiles();
  ASSERT_EQ(tiles.size(), 4u);
  expect_textures(tiles, true);

  texture_.reset();
  // Destruction may happen on any thread: the names go at the next frame.
  expect_textures(tiles, true);
  ASSERT_NE(frame(*renderer), nullptr);
  expect_textures(tiles, false);
}

TEST_F(AutoTextureDraw, TextureOutlivingItsRendererDeletesNothing) {
  texture_ = ready_texture(make_image(2, 1, halves));
  auto renderer = make(16, 16);
  ASSERT_NE(frame(*renderer), nullptr);
  std::shared_ptr<AutoTexture> kept = texture_;
  texture_.reset();
  renderer.reset();
  EXPECT_EQ(kept->get_state(), AutoTexture::Uploaded);
  kept.reset();  // nothing to post to: must not touch the gone renderer
}

}  // namespace
