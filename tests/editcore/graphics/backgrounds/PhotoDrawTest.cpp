// The photo drawn by the OpenGL ES 2 renderer off-screen and read back:
// its colour processing, the hidden mode and a quarter turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "BackgroundChecks.h"
#include "PhotoFixtures.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/BkgImageLoadMode.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace {

// A flat 16 x 8 JPEG is 1254 x 627 image units: 125 x 63 pixels at a tenth.
constexpr int kSize = 200;
constexpr double kPhotoScale = 0.1;
// Red, green and blue of the flat picture; kFlatArgb packs the same values behind full alpha (0x28
// = 40, 0x64 = 100, 0xa0 = 160), so the two must change together.
constexpr int kFlat[3] = {40, 100, 160};
constexpr uint32_t kFlatArgb = 0xff2864a0u;

// Gives each test a freshly loaded photo, which the test adjusts before calling render().
class PhotoDraw : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_NE(GLFixture::backend(), nullptr);
    files.jpeg("flat.jpg", 16, 8);
    auto made = GLBackgroundImage_Native::create_from_file(files / "flat.jpg", BkgImageLoadMode::FullImage);
    ASSERT_FALSE(made.get_error());
    photo = made.value();
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and photo is still null then.
    if (photo) photo->releaseGL();
  }

  // Draws the photo with a new renderer on each call. A function that returns a value cannot use
  // gtest's ASSERT macros, so a bad result is only recorded here and callers check the image for
  // null themselves.
  std::shared_ptr<BitmapImage> render() {
    doc.draw = [](EditCoreGraphics& g, uint64_t) {
      g.drawBackground();
      return 1;
    };
    auto r = GLFixture::make_renderer(&doc, kSize, kSize);
    r->setDisplayTransform_NoInteraction(AffineTransform::scaling(kPhotoScale));
    r->set_background(photo);
    GLFixture::Frame f = GLFixture::render(*r);
    EXPECT_EQ(f.result, 1);
    return f.image;
  }

  PhotoFixtures files;
  FakeDrawnDocument doc;
  std::shared_ptr<GLBackgroundImage_Native> photo;
};


TEST_F(PhotoDraw, ColourProcessingReachesThePixels) {
  struct Case {
    const char* name;
    std::function<void(GLBackgroundImage_Native&)> set;
  };
  const Case cases[] = {
      {"neutral", [](GLBackgroundImage_Native&) {}},
      {"brighter", [](GLBackgroundImage_Native& p) { p.set_brightness(0.2f); }},
      {"more_contrast", [](GLBackgroundImage_Native& p) { p.set_contrast(1.5f); }},
      {"both", [](GLBackgroundImage_Native& p) {
         p.set_brightness(-0.1f);
         p.set_contrast(1.3f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loads a new photo for every case, since a case sets only what it names: the brightness of
    // "brighter" would otherwise carry over into "more_contrast".
    SetUp();
    c.set(*photo);
    // The expected colour is computed from the parameters the photo reports, not from the numbers
    // passed to its setters.
    const GLBackgroundImage_Native::DrawParameters p = photo->get_draw_parameters();
    auto image = render();
    ASSERT_TRUE(image);
    const uint32_t got = argb_at(*image, kSize / 2, kSize / 2);
    for (int ch = 0; ch < 3; ++ch) {
      // Contrast scales around zero, then brightness is added. With contrast 1.5 and brightness 0,
      // red 40 becomes 60 and blue 160 becomes 240; a further brightness of 0.2 adds 51, so blue
      // would stop at 255.
      const double v = std::clamp(kFlat[ch] / 255.0 * p.contrast + p.brightness, 0.0, 1.0) * 255.0;
      EXPECT_NEAR(channel(got, ch), v, 5) << ch;
    }
  }
}

TEST_F(PhotoDraw, NoSaturationIsGrey) {
  photo->set_saturation(0.0f);
  auto image = render();
  ASSERT_TRUE(image);
  const uint32_t got = argb_at(*image, kSize / 2, kSize / 2);
  EXPECT_NEAR(channel(got, 0), channel(got, 1), 2);
  EXPECT_NEAR(channel(got, 1), channel(got, 2), 2);
  // Equal channels alone would also fit black or white; red above 50 and blue below 150 rule those
  // out, as well as the unchanged photo.
  EXPECT_GT(channel(got, 0), kFlat[0] + 10);
  EXPECT_LT(channel(got, 2), kFlat[2] - 10);
}

TEST_F(PhotoDraw, HiddenLeavesTheClearColour) {
  photo->set_drawing_mode(BkgDrawingMode::hide);
  auto image = render();
  ASSERT_TRUE(image);
  const uint32_t clear = 0xff666666u;
  // Samples every fifth pixel over the whole surface, including the middle, where a visible photo
  // would lie.
  for (int y = 0; y < kSize; y += 5)
    for (int x = 0; x < kSize; x += 5) ASSERT_TRUE(argb_near(argb_at(*image, x, y), clear, 1)) << x << "," << y;
}

TEST_F(PhotoDraw, QuarterTurnStandsThePictureUp) {
  struct Case {
    float rotation;
    bool wide;
  };
  for (const Case c : {Case{0.0f, true}, Case{90.0f, false}}) {
    SCOPED_TRACE(c.rotation);
    photo->set_rotation(c.rotation);
    auto image = render();
    ASSERT_TRUE(image);
    const uint32_t clear = 0xff666666u;
    EXPECT_TRUE(argb_near(argb_at(*image, kSize / 2, kSize / 2), kFlatArgb, 5));
    // 55 pixels off the centre: inside the long side, outside the short one.
    const uint32_t side = argb_at(*image, kSize / 2 - 55, kSize / 2);
    // The photo reaches about 62 pixels from the centre along its long side and 31 along its short
    // one, so a quarter turn swaps which of the two samples hits it.
    const uint32_t top = argb_at(*image, kSize / 2, kSize / 2 - 55);
    EXPECT_TRUE(argb_near(side, c.wide ? kFlatArgb : clear, 5)) << std::hex << side;
    EXPECT_TRUE(argb_near(top, c.wide ? clear : kFlatArgb, 5)) << std::hex << top;
  }
}

}  // namespace
