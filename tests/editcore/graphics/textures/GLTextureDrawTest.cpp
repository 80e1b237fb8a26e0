// Textures drawn by the OpenGL ES 2 renderer off-screen and read back: tile
// grids, uploads, mirroring, the image program's adjustments and masks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/graphics/textures/GLTexture_Reader.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "FakeTextureGenerator.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"
#include "media/support/TestImages.h"

namespace gl_texture_draw_test {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kBlack = 0xff000000u;

QOpenGLFunctions* gl() { return QOpenGLContext::currentContext()->functions(); }

// An RGBA bitmap (rows bytes_per_row apart, at least width * 4) whose pixel
// (x, y) is colour(x, y) as 0xAARRGGBB.
std::shared_ptr<BitmapImage> make_image(int width, int height, const std::function<uint32_t(int, int)>& colour,
                                        int extra_row_bytes = 0) {
  auto image = std::make_shared<BitmapImage>();
  EXPECT_TRUE(image->allocate(width + (extra_row_bytes + 3) / 4, height, PixelFormat::RGBA8).ok());
  image->width = width;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      uint8_t* p = image->row(y) + 4 * x;
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
    }
  return image;
}

class TextureDraw : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }

  // A renderer of a w x h view whose drawing coordinates are the screen's
  // (origin at the centre, y down), drawing with draw each frame.
  std::shared_ptr<EditCoreGraphics_OpenGLES2> make(int w, int h,
                                                   std::function<void(EditCoreGraphics_OpenGLES2&)> draw) {
    doc_.draw = [draw](EditCoreGraphics& g, uint64_t) {
      auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
      r.clear(kBlack);
      draw(r);
      return 1;
    };
    return GLFixture::make_renderer(&doc_, w, h);
  }
  std::shared_ptr<BitmapImage> frame(EditCoreGraphics_OpenGLES2& r) {
    GLFixture::Frame f = GLFixture::render(r);
    EXPECT_NE(f.image, nullptr);
    return f.image;
  }

  FakeDrawnDocument doc_;
};

// Whole-view draws of one picture: which colours land where.
struct PixelCase {
  const char* name;
  int image_w, image_h;
  std::function<uint32_t(int, int)> colour;
  bool mirror;
  float angle, saturation, brightness, contrast, opacity;
  std::vector<std::pair<std::pair<int, int>, uint32_t>> expected;  // view pixel (from top-left) -> colour
};

class TexturePixels : public TextureDraw, public testing::WithParamInterface<PixelCase> {};

TEST_P(TexturePixels, DrawsTheImageWithTheAdjustments) {
  const PixelCase& c = GetParam();
  auto generator = std::make_shared<FakeTextureGenerator>();
  generator->set_image(make_image(c.image_w, c.image_h, c.colour));
  std::shared_ptr<GLTextureHandle> handle;
  auto renderer = make(32, 16, [&](EditCoreGraphics_OpenGLES2& r) {
    if (!handle) handle = r.create_texture_handle(generator);
    r.draw_texture(*handle, c.mirror, 0, 0, 32, 16, c.angle, c.saturation, c.brightness, c.contrast, c.opacity);
  });
  auto image = frame(*renderer);
  ASSERT_NE(image, nullptr);
  for (const auto& e : c.expected) {
    // The frame's own alpha is the blend's business; the colour is what shows.
    const uint32_t got = argb_at(*image, e.first.first, e.first.second) | 0xff000000u;
    EXPECT_TRUE(argb_near(got, e.second)) << std::hex << got << " at " << std::dec << e.first.first << ","
                                          << e.first.second << " expected " << std::hex << e.second;
  }
  handle.reset();
}

uint32_t halves(int x, int) { return x == 0 ? kRed : kBlue; }

INSTANTIATE_TEST_SUITE_P(
    Cases, TexturePixels,
    testing::Values(
        PixelCase{"HalvesOfTwoColours", 2, 1, halves, false, 0, 1, 0, 1, 1, {{{1, 8}, kRed}, {{30, 8}, kBlue}}},
        PixelCase{"MirroredFlipsLeftToRight", 2, 1, halves, true, 0, 1, 0, 1, 1, {{{1, 8}, kBlue}, {{30, 8}, kRed}}},
        // 0.2989 * 200 + 0.5870 * 100 + 0.1140 * 50 = 124.2
        PixelCase{"SaturationZeroIsGreyByTheShaderWeights", 1, 1, [](int, int) { return 0xffc86432u; }, false, 0, 0,
                  0, 1, 1, {{{16, 8}, 0xff7c7c7cu}}},
        PixelCase{"HalfOpacityOverBlack", 1, 1, [](int, int) { return kRed; }, false, 0, 1, 0, 1, 0.5f,
                  {{{16, 8}, 0xff800000u}}},
        // A 32 x 16 picture turned a half turn about the centre.
        PixelCase{"HalfTurn", 2, 1, halves, false, float(M_PI), 1, 0, 1, 1, {{{1, 8}, kBlue}, {{30, 8}, kRed}}},
        // A quarter turn stands the 32 x 16 rectangle upright: 16 wide, 32 high,
        // its left half (red) at the top.
        PixelCase{"QuarterTurn", 2, 1, halves, false, float(M_PI / 2), 1, 0, 1, 1,
                  {{{16, 1}, kRed}, {{16, 14}, kBlue}, {{4, 8}, kBlack}, {{27, 8}, kBlack}}}),
    [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// A picture of distinct columns drawn one texel per view pixel: every view
// pixel shows its own texel, across the tile borders too.
uint32_t column_colour(int x, int y) { return 0xff000000u | uint32_t(x * 9) << 16 | uint32_t(y * 40) << 8 | 0x30u; }

struct TileCase {
  const char* name;
  int32_t tile_cap;     // 0: the GL's own maximum
  bool row_length;      // strided tiles through GL_UNPACK_ROW_LENGTH
  int extra_row_bytes;  // padding after each image row
  int32_t columns, rows;
};

class TextureTiles : public TextureDraw, public testing::WithParamInterface<TileCase> {};

TEST_P(TextureTiles, TilesMeetWithoutASeam) {
  const TileCase& c = GetParam();
  auto generator = std::make_shared<FakeTextureGenerator>();
  generator->set_image(make_image(20, 6, column_colour, c.extra_row_bytes));
  std::shared_ptr<GLTextureHandle> handle;
  auto renderer = make(20, 6, [&](EditCoreGraphics_OpenGLES2& r) {
    if (!handle) handle = r.create_texture_handle(generator);
    r.draw_texture(*handle, false, 0, 0, 20, 6, 0, 1, 0, 1, 1);
  });
  renderer->set_max_tile_size(c.tile_cap);
  renderer->set_unpack_row_length_enabled(c.row_length);
  auto image = frame(*renderer);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(handle->columns, c.columns);
  EXPECT_EQ(handle->rows, c.rows);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_TRUE(argb_near(argb_at(*image, x, y), column_colour(x, y), 1)) << x << "," << y;
  EXPECT_EQ(generator->begins, 1);
  EXPECT_EQ(generator->uploads, c.columns * c.rows);
  EXPECT_EQ(generator->ends, 1);
  handle.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureTiles,
    testing::Values(TileCase{"OneTightTile", 0, true, 0, 1, 1}, TileCase{"OnePaddedTile", 0, true, 12, 1, 1},
                    TileCase{"PaddedTileRowByRow", 0, false, 12, 1, 1},
                    TileCase{"StridedTilesByRowLength", 8, true, 0, 3, 1},
                    TileCase{"StridedTilesRowByRow", 8, false, 0, 3, 1},
                    TileCase{"GridOfSix", 4, true, 4, 5, 2}),
    [](const testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

TEST_F(TextureDraw, TheExampleOfTheTileLimitDrawsTwoProportionalQuads) {
  // 5000 x 3000 with tiles of 4096: 4096 x 3000 and 904 x 3000, drawn 50 wide.
  auto generator = std::make_shared<FakeTextureGenerator>();
  generator->set_image(make_image(5000, 30, [](int x, int) { return x < 4096 ? kRed : kBlue; }));
  std::shared_ptr<GLTextureHandle> handle;
  auto renderer = make(50, 10, [&](EditCoreGraphics_OpenGLES2& r) {
    if (!handle) handle = r.create_texture_handle(generator);
    r.draw_texture(*handle, false, 0, 0, 50, 10, 0, 1, 0, 1, 1);
  });
  renderer->set_max_tile_size(4096);
  auto image = frame(*renderer);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(handle->tiles.size(), 2u);
  EXPECT_EQ(handle->tiles[1].width, 904);
  // The border lies at 40.96 of 50 pixels.
  EXPECT_TRUE(argb_near(argb_at(*image, 40, 5), kRed));
  EXPECT_TRUE(argb_near(argb_at(*image, 41, 5), kBlue));
  handle.reset();
}

TEST_F(TextureDraw, OneColumnOverTheRealLimitMakesASecondTile) {
  GLint max_size = 0;
  gl()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  ASSERT_GT(max_size, 0);
  const int width = max_size + 1;
  auto generator = std::make_shared<FakeTextureGenerator>();
  generator->set_image(make_image(width, 2, [&](int x, int) { return x == width - 1 ? kBlue : kRed; }));
  std::shared_ptr<GLTextureHandle> handle;
  // Drawn one texel per pixel, shifted so that the image's last 16 columns fill the view.
  auto renderer = make(16, 2, [&](EditCoreGraphics_OpenGLES2& r) {
    if (!handle) handle = r.create_texture_handle(generator);
    r.draw_texture(*handle, false, 8.0 - width / 2.0, 0, float(width), 2, 0, 1, 0, 1, 1);
  });
  auto image = frame(*renderer);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(handle->columns, 2);
  EXPECT_EQ(handle->tile_size, max_size);
  EXPECT_TRUE(argb_near(argb_at(*image, 15, 1), kBlue));
  EXPECT_TRUE(argb_near(argb_at(*image, 14, 1), kRed));
  handle.reset();
}

TEST_F(TextureDraw, AGeneratorWhoseSizeChangesGetsANewGrid) {
  auto generator = std::make_shared<FakeTextureGenerator>();
  generator->set_image(make_image(4, 4, [](int, int) { return kRed; }));
  std::shared_ptr<GLTextureHandle> handle;
  auto renderer = make(16, 8, [&](EditCoreGraphics_OpenGLES2& r) {
    if (!handle) handle = r.create_texture_handle(generator);
    r.draw_texture(*handle, false, 0, 0, 16, 8, 0, 1, 0, 1, 1);
  });
  renderer->set_max_tile_size(4);
  ASSERT_NE(frame(*renderer), nullptr);
  EXPECT_EQ(handle->tiles.size(), 1u);
  // The first camera frame differs from its placeholder.
  generator->set_image(make_image(16, 8, [](int x, int) { return x < 8 ? kBlue : kRed; }));
  auto image = frame(*renderer);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(handle->width, 16);
  EXPECT_EQ(handle->columns, 4);
  EXPECT_EQ(handle->rows, 2);
  EXPECT_TRUE(argb_near(argb_at(*image, 1, 1), kBlue));
  EXPECT_TRUE(argb_near(argb_at(*image, 14, 6), kRed));
  handle.reset();
}

TEST_F(TextureDraw, NoImageOrAnEmptyImageMakesNoTexture) {
  struct Case {
    const char* name;
    std::shared_ptr<BitmapImage> image;
    TextureSize size;
  } cases[] = {{"NoImage", nullptr, {0, 0}}, {"ZeroSize", std::make_shared<BitmapImage>(), {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto generator = std::make_shared<FakeTextureGenerator>();
    generator->image = c.image;
    generator->size = c.size;
    std::shared_ptr<GLTextureHandle> handle;
    auto renderer = make(8, 8, [&](EditCoreGraphics_OpenGLES2& r) {
      if (!handle) handle = r.create_texture_handle(generator);
      r.draw_texture(*handle, false, 0, 0, 8, 8, 0, 1, 0, 1, 1);
    });
    auto image = frame(*renderer);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(handle->tiles.empty());
    EXPECT_EQ(generator->uploads, 0);
    EXPECT_TRUE(argb_near(argb_at(*image, 4, 4), kBlack));
    handle.reset();
  }
}

TEST_F(TextureDraw, MaskQuadInAColour) {
  GLuint texture = 0;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
  renderer = make(16, 16, [&](EditCoreGraphics_OpenGLES2& r) {
    if (!texture) {
      // Opaque left column, clear right column.
      const uint8_t alpha[4] = {255, 0, 255, 0};
      r.glGenTextures(1, &texture);
      r.glBindTexture(GL_TEXTURE_2D, texture);
      r.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      r.glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 2, 2, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
      r.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      r.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // From the baseline point (-8, -8), text running to the right and the
    // quad's top on the baseline: it reaches 16 down, so it fills the view
    // with texture row 0 at the top. Half-transparent orange.
    r.draw_mask_quad(texture, 0, 0, 16, 16, -8, -8, 1, 0, 1.0f, 0.5f, 0.0f, 0.5f);
  });
  auto image = frame(*renderer);
  ASSERT_NE(image, nullptr);
  renderer->glDeleteTextures(1, &texture);
  // Premultiplied over black: (1, 0.5, 0) x 0.5 where the mask is set.
  EXPECT_TRUE(argb_near(argb_at(*image, 2, 2), 0xff804000u)) << std::hex << argb_at(*image, 2, 2);
  EXPECT_TRUE(argb_near(argb_at(*image, 5, 13), 0xff804000u));
  EXPECT_TRUE(argb_near(argb_at(*image, 10, 2), kBlack));
  EXPECT_TRUE(argb_near(argb_at(*image, 13, 13), kBlack));
}

TEST_F(TextureDraw, PhotoFromAFileDrawnThroughItsTexture) {
  GLTexture_Reader texture;
  const Bytes png = [] {
    PngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.colour_type = 2;
    return make_test_png(spec);
  }();
  ASSERT_EQ(texture.load(png), nullptr);
  const auto bitmap = texture.get_image();
  auto renderer = make(8, 4, [&](EditCoreGraphics_OpenGLES2& r) { texture.draw(r, 0, 0, 8, 4, 0, 1, 0, 1, 1); });
  auto image = frame(*renderer);
  ASSERT_NE(image, nullptr);
  const uint8_t* right = bitmap->row(0) + 4;
  const uint32_t expected = 0xff000000u | uint32_t(right[0]) << 16 | uint32_t(right[1]) << 8 | right[2];
  EXPECT_TRUE(argb_near(argb_at(*image, 6, 2), expected));
  texture.release_gl_texture();
}

}  // namespace gl_texture_draw_test
