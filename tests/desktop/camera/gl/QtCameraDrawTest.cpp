// Live-camera backgrounds drawn by the OpenGL ES 2 renderer off-screen and
// read back: over the system camera's generator, fed by the synthetic Qt
// camera, the pale placeholder first, then the camera's four blocks upright;
// over the Daheng generator and the fake camera library, the placeholder,
// then the grey frames through the luminance upload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <chrono>
#include <memory>
#include <thread>

#include <QCoreApplication>

#include "desktop/camera/TextureGenerator_Camera_Factory_Daheng.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/textures/TextureGenerator_Camera.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/daheng/CameraSpec_Daheng.h"
#include "media/image/BitmapImage.h"
#include "media/support/FakeDahengApi.h"
#include "media/support/SyntheticQtCameras.h"
#include "support/QtSpin.h"
#include "support/TestTime.h"

namespace QtCameraDrawTest {

// A 64 x 48 camera covers 1024 x 768 units: 153.6 x 115.2 view pixels at
// the scale 0.15, centred in the 200 x 200 view.
constexpr int kView = 200;
constexpr double kScale = 0.15;
constexpr int kWidth = 64, kHeight = 48;

// Channel 0 is red, 1 green and 2 blue: each step shifts eight bits less. For 0xff204060, c = 1
// shifts by 8 and the mask leaves 0x40.
int channel(uint32_t argb, int c) { return int(argb >> (16 - 8 * c)) & 0xff; }

// The view pixel of picture pixel (x, y), drawn unturned and unmirrored.
uint32_t at(const BitmapImage& image, double x, double y) {
  // The picture is 1024 units wide whatever the camera's resolution, so one camera pixel covers
  // 1024 / 64 = 16 units, or 2.4 view pixels at the scale 0.15.
  const double units = 1024.0 / kWidth;
  // The added 0.5 aims at the middle of the camera pixel, away from its filtered edges. Picture
  // pixel (10, 20) gives 100 - 21.5 * 2.4 = 48.4 and 100 - 3.5 * 2.4 = 91.6, so view pixel (48,
  // 91) is read.
  const double vx = kView / 2.0 + (x + 0.5 - kWidth / 2.0) * units * kScale;
  const double vy = kView / 2.0 + (y + 0.5 - kHeight / 2.0) * units * kScale;
  return argb_at(image, int(std::floor(vx)), int(std::floor(vy)));
}

// The view, its renderer and the background over the generator that factory makes for spec.
class CameraDraw : public ::testing::Test {
 public:
  // Derived fixtures call this as the last step of SetUp, since a failed ASSERT here returns from
  // attach only. It overwrites the spec's size, so callers need not set one. The factory is kept
  // as a raw pointer and stays owned by the derived fixture.
  void attach(TextureGenerator_Camera_Factory* factory, std::shared_ptr<CameraSpec> spec) {
    ASSERT_NE(GLFixture::backend(), nullptr);
    // Set only once the backend check has passed and right before the push, so a non-null factory_
    // tells TearDown that there is an entry to remove.
    factory_ = factory;
    camera_texture_generator_factories().push_back(factory);
    doc.draw = [](EditCoreGraphics& g, uint64_t) {
      g.drawBackground();
      return 1;
    };
    renderer = GLFixture::make_renderer(&doc, kView, kView);
    renderer->setDisplayTransform_NoInteraction(AffineTransform::scaling(kScale));
    renderer->set_background(bkg);
    spec->width = kWidth;
    spec->height = kHeight;
    ASSERT_TRUE(bkg->set_camera_spec(spec));
  }
  // The cameras and factories are members of the derived fixtures and are destroyed before bkg, a
  // member of this base. The camera therefore has to stop here, while they all still exist.
  void TearDown() override {
    bkg->stop_camera();
    bkg->releaseGL();
    // Removes the last entry of the shared list, which is this fixture's own as long as nothing
    // else was pushed after attach.
    if (factory_) camera_texture_generator_factories().pop_back();
    // Objects passed to deleteLater normally wait for an event loop to run. Asking for this event
    // type with a null receiver deletes them now, rather than during a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A result other than the 1 that doc.draw returns marks the test as failed but still hands back
  // the image, so callers check that for null themselves.
  std::shared_ptr<BitmapImage> render() {
    GLFixture::Frame f = GLFixture::render(*renderer);
    EXPECT_EQ(f.result, 1);
    return f.image;
  }

  std::shared_ptr<BkgImage_Camera> bkg = std::make_shared<BkgImage_Camera>();
  FakeDrawnDocument doc;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;

 private:
  TextureGenerator_Camera_Factory* factory_ = nullptr;
};

class QtCameraDraw : public CameraDraw {
 public:
  void SetUp() override {
    cameras.script(nlohmann::json::array({SyntheticQtCameras::device("cam", "Synthetic camera", kWidth, kHeight)}));
    auto spec = std::make_shared<CameraSpec>();
    // The identifier must be the prefix followed by the same "cam" that the scripted device
    // carries.
    spec->camera = {CameraBackendType::qt_linux, std::string(SyntheticQtCameras::kPrefix) + "cam", "Synthetic camera"};
    attach(&factory, spec);
  }

  SyntheticQtCameras cameras;
  TextureGenerator_Camera_Factory_Qt factory;
};

TEST_F(QtCameraDraw, ThePalePlaceholderThenTheFramesUpright) {
  auto placeholder = render();
  ASSERT_TRUE(placeholder);
  // The darkest sample over all three channels. Every sample must be at least 189, and one must
  // fall below 240, so a plain white picture fails too.
  int darkest = 255;
  for (int y = 0; y < kHeight; y += 2) {
    for (int x = 0; x < kWidth; x += 2) {
      const uint32_t p = at(*placeholder, x, y);
      for (int c = 0; c < 3; ++c) {
        ASSERT_GE(channel(p, c), 189) << "paled everywhere, at " << x << "," << y;
        darkest = std::min(darkest, channel(p, c));
      }
    }
  }
  EXPECT_LT(darkest, 240) << "the icon shows";
  EXPECT_GT(channel(at(*placeholder, 1, 1), 0), 250) << "white beside the icon";

  ASSERT_FALSE(bkg->start_camera().get_error());
  // Waits for three logged frames, so that the next draw has camera content to show instead of the
  // placeholder.
  ASSERT_TRUE(spin_until([&] { return SyntheticQtCameras::log("frame").size() >= 3; }));
  auto frame = render();
  ASSERT_TRUE(frame);
  // Each block is 32 x 24 camera pixels, and these points lie at the block centres, clear of
  // blending at the borders. As the four colours differ, a mirrored or upside-down picture puts a
  // wrong colour under at least one point.
  const uint32_t top_left = at(*frame, 16, 12), top_right = at(*frame, 48, 12);
  const uint32_t bottom_left = at(*frame, 16, 36), bottom_right = at(*frame, 48, 36);
  // Only the balance of red and blue is checked here, because the grey level itself changes from
  // frame to frame.
  EXPECT_LE(std::abs(channel(top_left, 0) - channel(top_left, 2)), 6) << std::hex << top_left << " grey";
  EXPECT_GT(channel(top_right, 0), 200) << std::hex << top_right << " red";
  EXPECT_LT(channel(top_right, 2), 60);
  EXPECT_GT(channel(bottom_left, 2), 200) << std::hex << bottom_left << " blue";
  EXPECT_LT(channel(bottom_left, 0), 60);
  EXPECT_GT(channel(bottom_right, 1), 200) << std::hex << bottom_right << " green";
  EXPECT_LT(channel(bottom_right, 0), 60);

  // A later frame is drawn at the next draw: the grey block counts the frames.
  const int before = channel(top_left, 0);
  // Each poll draws again, since a new frame becomes visible only through a draw. The level must
  // move by more than 10, well beyond small rounding differences.
  ASSERT_TRUE(spin_until([&] {
    auto later = render();
    return later && std::abs(channel(at(*later, 16, 12), 0) - before) > 10;
  }));
}

class DahengCameraDraw : public CameraDraw {
 public:
  void SetUp() override {
    // "GX1" appears both in this device and in the spec below; the two must stay the same for the
    // spec to name this camera.
    api.devices = {FakeDahengApi::Device{"Daheng", "MER", "GX1", kWidth, kHeight}};
    auto spec = std::make_shared<CameraSpec_Daheng>();
    spec->camera = {CameraBackendType::daheng, "GX1", "Daheng - MER"};
    attach(&factory, spec);
  }

  FakeDahengApi api;
  TextureGenerator_Camera_Factory_Daheng factory;
};

TEST_F(DahengCameraDraw, ThePalePlaceholderThenTheGreyFrames) {
  auto placeholder = render();
  ASSERT_TRUE(placeholder);
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4)
      for (int c = 0; c < 3; ++c)
        ASSERT_GE(channel(at(*placeholder, x, y), c), 189) << "paled, at " << x << "," << y;

  ASSERT_FALSE(bkg->start_camera().get_error());
  api.deliver(2);
  bool drawn = false;
  // The steady clock keeps the limit unaffected by changes of the system time. If it runs out,
  // drawn stays false and the final check fails.
  const auto give_up = std::chrono::steady_clock::now() + scaled(std::chrono::seconds(10));
  while (!drawn && std::chrono::steady_clock::now() < give_up) {
    auto frame = render();
    ASSERT_TRUE(frame);
    // The fake's gradient: x + y in every channel.
    const uint32_t low = at(*frame, 10, 20);
    // The expected levels are 40 + 30 = 70 here and 10 + 20 = 30 at the other point. Requiring
    // both within 6 keeps an evenly coloured picture, such as the pale placeholder, from passing.
    const uint32_t high = at(*frame, 40, 30);
    drawn = std::abs(channel(high, 0) - 70) <= 6 && std::abs(channel(low, 0) - 30) <= 6;
    if (drawn) {
      // Compared without tolerance: a luminance texture supplies one value for red, green and blue
      // alike.
      for (int c = 1; c < 3; ++c) EXPECT_EQ(channel(high, c), channel(high, 0)) << "grey";
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_TRUE(drawn);
}

}  // namespace QtCameraDrawTest
