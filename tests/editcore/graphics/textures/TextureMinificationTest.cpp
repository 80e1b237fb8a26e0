// Photos drawn smaller than their pixels: one-pixel lines (ruler ticks, fine
// print) must stay visible as grey, the same in every tile of the grid and
// on both sides of each seam, through both ways a photo reaches the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "FakeTextureGenerator.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace {

// The view is 32 x 16 pixels for a 128 x 64 image, so each view pixel stands for 4 x 4 texels.
// Sampling just one texel of those would drop most lines or show them at full white.
constexpr int kImageWidth = 128, kImageHeight = 64, kTile = 32, kScale = 4;
constexpr int kViewWidth = kImageWidth / kScale, kViewHeight = kImageHeight / kScale;

// White one-pixel lines on black: a column at x = 7 mod 8 (so the last
// column of every tile carries one) and a row at y = 0 mod 8 (the first row
// of every tile).
bool line_at(int x, int y) { return x % 8 == 7 || y % 8 == 0; }

// The image is opaque throughout, so the grey read back comes from the lines alone and not from
// blending with the cleared background.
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
  // For view pixel (1, 0) the block is x 4..7, y 0..3: row 0 gives 4 lit texels and column 7 gives
  // 3 more, so 7 * 255 / 16 = 111. Pixel (0, 0) has just the row and gives 63, and (0, 1) touches
  // no line and gives 0.
  int lit = 0;
  for (int y = vy * kScale; y < (vy + 1) * kScale; ++y)
    for (int x = vx * kScale; x < (vx + 1) * kScale; ++x) lit += line_at(x, y) ? 1 : 0;
  return lit * 255 / (kScale * kScale);
}

// One way of putting the photo on screen. The outer function builds the texture state when the
// test body calls it, not when the cases are registered. The function it returns does the drawing
// and keeps that state alive through its captures.
struct MinifyCase {
  const char* name;
  // Draws the lines image over the whole view of the renderer.
  std::function<std::function<void(EditCoreGraphics_OpenGLES2&)>()> drawer;
};

class TextureMinification : public testing::TestWithParam<MinifyCase> {
 protected:
  // A fatal failure here keeps the test body from running without a GL backend.
  void SetUp() override { ASSERT_NE(GLFixture::backend(), nullptr); }
  // A fixture member, so it outlives the renderer that the test body creates with a pointer to it.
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
  // Set before the first frame, because the texture handle is created during that frame. With a
  // limit of 32 the 128 x 64 image needs several tiles, which gives the test its seams.
  renderer->set_max_tile_size(kTile);
  GLFixture::Frame shown = GLFixture::render(*renderer);
  ASSERT_NE(shown.image, nullptr);
  // A tile covers 8 view pixels. The line pattern repeats every 8 texels, or 2 view pixels, so a
  // step of one tile lands on the same phase of the pattern.
  constexpr int kTileInView = kTile / kScale;
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) {
      const uint32_t got = argb_at(*shown.image, x, y);
      const int grey = expected_grey(x, y);
      const uint32_t want = 0xff000000u | uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
      // Alpha is forced to opaque so that colour alone is judged. The expected greys are 0, 63 and
      // 111, far enough apart that a tolerance of 16 cannot mistake one for another.
      EXPECT_TRUE(argb_near(got | 0xff000000u, want, 16))
          << std::hex << got << " at " << std::dec << x << "," << y << " expected grey " << grey;
      // The same place of the neighbouring tile shows the same grey.
      if (x + kTileInView < kViewWidth) {
        // Much stricter than the check against the computed grey: filtering may shift the shade a
        // little, but it has to shift it equally in both tiles. The bound leaves out the last tile
        // column, which has no right neighbour.
        EXPECT_TRUE(argb_near(got, argb_at(*shown.image, x + kTileInView, y), 2)) << x << "," << y;
      }
      if (y + kTileInView < kViewHeight) {
        EXPECT_TRUE(argb_near(got, argb_at(*shown.image, x, y + kTileInView), 2)) << x << "," << y;
      }
    }
  // Drops the captured texture state while the renderer still exists. Declared before the
  // renderer, this local would otherwise be destroyed after it.
  draw = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureMinification,
    testing::Values(
        MinifyCase{"PhotoThroughItsTextureHandle",
                   [] {
                     auto generator = std::make_shared<FakeTextureGenerator>();
                     generator->set_image(lines_image());
                     // A shared slot for the handle: the lambda's captures are const and
                     // std::function may copy it, yet the handle made on the first draw has to be
                     // found again by later ones.
                     auto handle = std::make_shared<std::shared_ptr<GLTextureHandle>>();
                     return std::function<void(EditCoreGraphics_OpenGLES2&)>(
                         [generator, handle](EditCoreGraphics_OpenGLES2& r) {
                           // Creation waits for the first draw because it needs the renderer,
                           // which does not exist yet when the drawer is built.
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

// The levels the renderer builds from an upload hold the bytes GL's own
// glGenerateMipmap makes of the same pixels: even and odd sides, grey and
// RGBA, whole images and strided tiles of a larger one.
TEST(TextureMipmaps, BuiltLevelsAreTheBytesOfGeneratedOnes) {
  ASSERT_NE(GLFixture::backend(), nullptr);
  struct Case {
    int width, height;
    PixelFormat format;
    int tile;  // 0: one tile
  };
  // 45 x 23 halves to 22 x 11, 11 x 5, 5 x 2, 2 x 1 and 1 x 1, so odd sides turn up at several
  // levels. 1 x 9 shrinks along one axis only. 70 x 41 with a limit of 32 has tiles whose rows are
  // shorter than the image's.
  const Case cases[] = {{64, 32, PixelFormat::RGBA8, 0},
                        {45, 23, PixelFormat::RGBA8, 0},
                        {37, 19, PixelFormat::Grey8, 0},
                        {1, 9, PixelFormat::RGBA8, 0},
                        {70, 41, PixelFormat::RGBA8, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " tile " + std::to_string(c.tile));
    auto image = std::make_shared<BitmapImage>();
    ASSERT_TRUE(image->allocate(c.width, c.height, c.format).ok());
    const int bpp = c.format == PixelFormat::Grey8 ? 1 : 4;
    // A fixed seed gives the same noise on every run. The byte is taken from bit 16 upwards
    // because the low bits of such a generator repeat in short cycles.
    uint32_t seed = 61;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width * bpp; ++x) image->row(y)[x] = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    auto generator = std::make_shared<FakeTextureGenerator>();
    generator->set_image(image);
    // Counts the compared levels so that a draw callback that never ran, or returned early, cannot
    // pass as a success.
    int compared = 0;
    FakeDrawnDocument doc;
    // All GL work sits inside the draw callback, where the renderer's context is current.
    doc.draw = [&](EditCoreGraphics& g, uint64_t) {
      auto& r = static_cast<EditCoreGraphics_OpenGLES2&>(g);
      std::shared_ptr<GLTextureHandle> handle = r.create_texture_handle(generator);
      r.draw_texture(*handle, false, 0, 0, 8, 8, 0, 1, 0, 1, 1);
      QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
      using GetTexImage = void (*)(GLenum, GLint, GLenum, GLenum, void*);
      // Looked up by name because QOpenGLFunctions offers the OpenGL ES 2.0 calls, and
      // glGetTexImage is not one of them.
      auto get_tex_image =
          reinterpret_cast<GetTexImage>(QOpenGLContext::currentContext()->getProcAddress("glGetTexImage"));
      // EXPECT with an explicit return, since the ASSERT macros do not compile in a lambda that
      // returns a value.
      EXPECT_NE(get_tex_image, nullptr);
      if (!get_tex_image) return 1;
      const GLenum format = bpp == 1 ? GL_LUMINANCE : GL_RGBA;
      // The default alignment of 4 would pad a grey row of 37 bytes to 40 and write past the
      // tightly sized vectors below. The unpack setting does the same for the reference upload.
      f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
      f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      for (int32_t i = 0; i < handle->rows; ++i)
        for (int32_t j = 0; j < handle->columns; ++j) {
          const TextureRect rect = handle->tile_rect(i, j);
          // The tile's pixels are packed without gaps, skipping the rest of each image row, so
          // that the reference texture holds exactly this tile.
          std::vector<uint8_t> pixels(size_t(rect.width) * rect.height * bpp);
          for (int y = 0; y < rect.height; ++y)
            std::copy_n(image->row(rect.y + y) + size_t(rect.x) * bpp, size_t(rect.width) * bpp,
                        pixels.data() + size_t(y) * rect.width * bpp);
          GLuint reference = 0;
          f->glGenTextures(1, &reference);
          f->glBindTexture(GL_TEXTURE_2D, reference);
          f->glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), rect.width, rect.height, 0, format, GL_UNSIGNED_BYTE,
                          pixels.data());
          f->glGenerateMipmap(GL_TEXTURE_2D);
          // Tiles are stored row by row.
          const GLuint built = handle->tiles[size_t(i) * handle->columns + j].name;
          int w = rect.width, h = rect.height;
          // Starts at level 1, the first generated one, and ends once the 1 x 1 level has been
          // compared.
          for (int level = 1; w > 1 || h > 1; ++level) {
            w = std::max(1, w / 2), h = std::max(1, h / 2);
            // Filling one buffer with 0xA5 and the other with zeros keeps two reads that write
            // nothing from looking equal.
            std::vector<uint8_t> want(size_t(w) * h * bpp), got(want.size(), 0xA5);
            f->glBindTexture(GL_TEXTURE_2D, reference);
            get_tex_image(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, want.data());
            f->glBindTexture(GL_TEXTURE_2D, built);
            get_tex_image(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, got.data());
            EXPECT_TRUE(got == want) << "tile " << i << "," << j << " level " << level << " (" << w << "x" << h << ")";
            ++compared;
          }
          f->glDeleteTextures(1, &reference);
        }
      r.delete_texture_tiles(*handle);
      return 1;
    };
    auto renderer = GLFixture::make_renderer(&doc, 8, 8);
    if (c.tile) renderer->set_max_tile_size(c.tile);
    GLFixture::render(*renderer);
    EXPECT_GT(compared, 0);
  }
}

}  // namespace
