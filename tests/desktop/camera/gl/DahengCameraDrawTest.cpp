// A live-camera background over the Daheng generator and the fake camera
// library, drawn by the OpenGL ES 2 renderer off-screen and read back: the
// pale placeholder first, then the grey frames through the luminance upload.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

#include "desktop/camera/TextureGenerator_Camera_Factory_Daheng.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/camera/daheng/CameraSpec_Daheng.h"
#include "media/image/BitmapImage.h"
#include "media/support/FakeDahengApi.h"

namespace DahengCameraDrawTest {

// A 64 x 48 camera covers 1024 x 768 units: 153.6 x 115.2 view pixels at
// the scale 0.15, centred in the 200 x 200 view.
constexpr int kView = 200;
constexpr double kScale = 0.15;
constexpr int kWidth = 64, kHeight = 48;

int grey_channel(uint32_t argb, int c) { return int(argb >> (16 - 8 * c)) & 0xff; }

// The view pixel of picture pixel (x, y), drawn unturned and unmirrored.
uint32_t view_pixel(const BitmapImage& image, double x, double y) {
  const double units = 1024.0 / kWidth;
  const double vx = kView / 2.0 + (x + 0.5 - kWidth / 2.0) * units * kScale;
  const double vy = kView / 2.0 + (y + 0.5 - kHeight / 2.0) * units * kScale;
  return argb_at(image, int(std::floor(vx)), int(std::floor(vy)));
}

class DahengCameraDraw : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_NE(GLFixture::backend(), nullptr);
    api.devices = {FakeDahengApi::Device{"Daheng", "MER", "GX1", kWidth, kHeight}};
    camera_texture_generator_factories().push_back(&factory);
    doc.draw = [](EditCoreGraphics& g, uint64_t) {
      g.drawBackground();
      return 1;
    };
    renderer = GLFixture::make_renderer(&doc, kView, kView);
    renderer->setDisplayTransform_NoInteraction(AffineTransform::scaling(kScale));
    renderer->set_background(bkg);
    auto spec = std::make_shared<CameraSpec_Daheng>();
    spec->camera = {CameraBackendType::daheng, "GX1", "Daheng - MER"};
    spec->width = kWidth;
    spec->height = kHeight;
    ASSERT_TRUE(bkg->set_camera_spec(spec));
  }
  void TearDown() override {
    bkg->stop_camera();
    bkg->releaseGL();
    camera_texture_generator_factories().pop_back();
  }

  std::shared_ptr<BitmapImage> render() {
    GLFixture::Frame f = GLFixture::render(*renderer);
    EXPECT_EQ(f.result, 1);
    return f.image;
  }

  FakeDahengApi api;
  TextureGenerator_Camera_Factory_Daheng factory;
  std::shared_ptr<BkgImage_Camera> bkg = std::make_shared<BkgImage_Camera>();
  FakeDrawnDocument doc;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
};

TEST_F(DahengCameraDraw, ThePalePlaceholderThenTheGreyFrames) {
  auto placeholder = render();
  ASSERT_TRUE(placeholder);
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4)
      for (int c = 0; c < 3; ++c)
        ASSERT_GE(grey_channel(view_pixel(*placeholder, x, y), c), 189) << "paled, at " << x << "," << y;

  ASSERT_FALSE(bkg->start_camera().get_error());
  api.deliver(2);
  bool drawn = false;
  for (int i = 0; i < 1000 && !drawn; ++i) {
    auto frame = render();
    ASSERT_TRUE(frame);
    // The fake's gradient: x + y in every channel.
    const uint32_t low = view_pixel(*frame, 10, 20);
    const uint32_t high = view_pixel(*frame, 40, 30);
    drawn = std::abs(grey_channel(high, 0) - 70) <= 6 && std::abs(grey_channel(low, 0) - 30) <= 6;
    if (drawn) {
      for (int c = 1; c < 3; ++c) EXPECT_EQ(grey_channel(high, c), grey_channel(high, 0)) << "grey";
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_TRUE(drawn);
}

}  // namespace DahengCameraDrawTest
