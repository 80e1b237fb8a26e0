// The camera background drawn by the OpenGL ES 2 renderer off-screen and
// read back, with frames of the synthetic camera: the placeholder drawn
// untouched, frames mirrored, turned and grey, newer frames after a redraw,
// a frame of another size, a replaced generator after undo, the GL release,
// and the grabbed frame against the drawn one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "BackgroundChecks.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/textures/GLTextureHandle.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "editcore/support/LiveBackgroundOwner.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/support/SyntheticCameraGenerator.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"

namespace {

// A 16 x 12 camera has 1/64 pixels per unit: 1024 x 768 units, each camera
// pixel 64 units, 9.6 view pixels at the scale 0.15 of a 200 x 200 view.
constexpr int kView = 200;
constexpr double kFrameScale = 0.15;
constexpr int kFrameWidth = 16, kFrameHeight = 12;
constexpr uint32_t kClear = 0xff666666u;

// Shifting out the low byte drops the RGBA alpha, and the OR puts an opaque one on top: 0x11223344
// becomes 0xff112233.
uint32_t argb_of_rgba(uint32_t rgba) { return 0xff000000u | (rgba >> 8); }

// Where the centre of picture pixel (x, y) of a w x h picture lands in the
// view when the picture is drawn mirrored (flip) and turned by rotation degrees.
struct ViewPoint {
  int x, y;
};
// Camera pixel (4, 3) of 16 x 12 at 1/64 pixels per unit lies at (-224, -160) units from the
// centre, so upright it lands at view pixel (66, 76). Mirrored and turned by 90 degrees it moves
// to (160, 224) units and lands at (124, 133).
ViewPoint view_of(double x, double y, int w, int h, bool flip, double rotation, double ppu) {
  double u = (x + 0.5 - w / 2.0) / ppu;
  const double v = (y + 0.5 - h / 2.0) / ppu;
  // Mirroring comes before turning. The other order would send a quarter-turned pixel to the
  // opposite side.
  if (flip) u = -u;
  const double a = rotation * M_PI / 180.0;
  const double px = u * std::cos(a) - v * std::sin(a);
  const double py = u * std::sin(a) + v * std::cos(a);
  return {int(std::floor(kView / 2.0 + px * kFrameScale)), int(std::floor(kView / 2.0 + py * kFrameScale))};
}

// Neighbouring channels may differ by 3 to allow for rounding in the shader and the read-back, so
// channels 0 and 2 may be up to 6 apart.
bool is_grey(uint32_t argb) {
  return std::abs(channel(argb, 0) - channel(argb, 1)) <= 3 && std::abs(channel(argb, 1) - channel(argb, 2)) <= 3;
}

class CameraDraw : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_NE(GLFixture::backend(), nullptr);
    // The returned 1 is the result that render() expects back, so a draw that never got here shows
    // up there.
    doc.draw = [](EditCoreGraphics& g, uint64_t) {
      g.drawBackground();
      return 1;
    };
    renderer = GLFixture::make_renderer(&doc, kView, kView);
    renderer->setDisplayTransform_NoInteraction(AffineTransform::scaling(kFrameScale));
    renderer->set_background(bkg);
    // Setting the spec does not start the camera, so a test that renders before start_camera()
    // sees the placeholder.
    ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(kFrameWidth, kFrameHeight)));
  }
  // The camera stops first so that no frame arrives while the GL objects go. They are released
  // here because the renderer member, declared last, is destroyed before the background.
  void TearDown() override {
    bkg->stop_camera();
    bkg->releaseGL();
  }

  // A wrong result is recorded but does not end the test, so callers still check the image for
  // null before they sample it.
  std::shared_ptr<BitmapImage> render() {
    GLFixture::Frame f = GLFixture::render(*renderer);
    EXPECT_EQ(f.result, 1);
    return f.image;
  }
  // The scale is read from the background at each call. For a picture whose sides were swapped by
  // a turn, pass its own width and height, as the defaults are those of the unturned frame.
  uint32_t at(const BitmapImage& image, double x, double y, bool flip, double rotation, int w = kFrameWidth,
              int h = kFrameHeight) {
    const ViewPoint p = view_of(x, y, w, h, flip, rotation, bkg->get_pixels_per_unit());
    return argb_at(image, p.x, p.y);
  }
  // Looked up anew at each call: after an undo this is the generator made by the restore, not the
  // one the test began with.
  SyntheticCameraGenerator& generator() { return *camera.newest(); }
  // The number in the drawn pixel (0, 0) of an unturned, unmirrored frame.
  int64_t drawn_number(const BitmapImage& image) {
    // Channel 0 carries the low byte of the number and channel 1 the next, so frame 300 is drawn
    // as 44 and 1. Channel 2 near 255 shows that a picture was hit, as the clear colour has 102
    // there. The decoding needs unaltered colours, so brightness and saturation must be at their
    // defaults.
    const uint32_t p = at(image, 0, 0, false, 0);
    EXPECT_GT(channel(p, 2), 250) << std::hex << p;
    return channel(p, 0) + 256 * channel(p, 1);
  }

  SyntheticCamera camera{200.0f};
  std::shared_ptr<BkgImage_Camera> bkg = std::make_shared<BkgImage_Camera>();
  FakeDrawnDocument doc;
  // Declared after doc, whose address it was given, so that the fixture lets go of the renderer
  // first.
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
};

TEST_F(CameraDraw, PlaceholderUprightAndUntouchedThenTheFrameMirroredTurnedAndGrey) {
  // These three settings are made before the first draw, so the placeholder has to ignore them
  // while the later frame has to follow them.
  bkg->set_hflip(true);
  bkg->set_rotation(90);
  bkg->set_saturation(0);

  auto placeholder = render();
  ASSERT_TRUE(placeholder);
  const uint32_t mark = argb_of_rgba(SyntheticCameraGenerator::kPlaceholderMarkColour);
  EXPECT_TRUE(argb_near(at(*placeholder, 4, 3, false, 0), mark, 4)) << "the mark stays top left, in colour";
  // These points lie in the other three quarters of the picture, where a mirrored or turned mark
  // would show up.
  for (const auto& q : {ViewPoint{12, 3}, ViewPoint{4, 9}, ViewPoint{12, 9}})
    EXPECT_TRUE(argb_near(at(*placeholder, q.x, q.y, false, 0), 0xffffffffu, 4)) << q.x << "," << q.y;
  // Upright: 1024 units wide, 768 high; a quarter turn would swap them.
  EXPECT_TRUE(argb_near(argb_at(*placeholder, kView / 2 - 70, kView / 2 + 20), 0xffffffffu, 4));
  // At the scale 0.15 the picture reaches 76.8 view pixels to each side of the centre and 57.6 up
  // and down. A point 70 away is therefore inside sideways and outside upwards.
  EXPECT_TRUE(argb_near(argb_at(*placeholder, kView / 2, kView / 2 - 70), kClear, 2));

  ASSERT_FALSE(bkg->start_camera().get_error());
  ASSERT_TRUE(generator().wait_for_delivered(1));
  auto frame = render();
  ASSERT_TRUE(frame);
  const uint32_t drawn_mark = at(*frame, 4, 3, true, 90);
  EXPECT_TRUE(is_grey(drawn_mark)) << std::hex << drawn_mark;
  for (const auto& q : {ViewPoint{12, 3}, ViewPoint{4, 9}, ViewPoint{12, 9}}) {
    const uint32_t p = at(*frame, q.x, q.y, true, 90);
    EXPECT_TRUE(is_grey(p)) << std::hex << p;
    // With saturation 0 the mark can't be told by its hue, so it is found by being clearly
    // brighter than the other three points.
    EXPECT_GT(channel(drawn_mark, 0), channel(p, 0) + 60) << "the mark lies where mirroring and turning put it";
  }
  // Turned: now 768 units wide and 1024 high.
  EXPECT_TRUE(argb_near(argb_at(*frame, kView / 2 - 70, kView / 2 + 20), kClear, 2));
  EXPECT_FALSE(argb_near(argb_at(*frame, kView / 2, kView / 2 - 70), kClear, 2));
}

TEST_F(CameraDraw, ARedrawShowsANewerFrame) {
  ASSERT_FALSE(bkg->start_camera().get_error());
  ASSERT_TRUE(generator().wait_for_delivered(1));
  auto first = render();
  ASSERT_TRUE(first);
  const int64_t n1 = drawn_number(*first);
  EXPECT_GE(n1, 1);
  // The wait counts from the frames made by now, so newer frames exist before the second draw. A
  // redraw that kept the first texture would fail the strict comparison below.
  ASSERT_TRUE(generator().wait_for_made(generator().frames_made() + 3));
  auto second = render();
  ASSERT_TRUE(second);
  EXPECT_GT(drawn_number(*second), n1);
}

TEST_F(CameraDraw, AFrameOfAnotherSizeGetsNewTiles) {
  // This draw builds the handle at the placeholder's size, which gives the later frame something
  // of another size to replace.
  ASSERT_TRUE(render());
  ASSERT_NE(bkg->get_texture_handle(), nullptr);
  EXPECT_EQ(bkg->get_texture_handle()->width, kFrameWidth);
  ASSERT_FALSE(bkg->start_camera().get_error());
  generator().set_frame_size(PixelSize{8, 12});
  // Two frames are awaited because the one under way when the size changes may still have the old
  // size.
  ASSERT_TRUE(generator().wait_for_made(generator().frames_made() + 2));
  auto image = render();
  ASSERT_TRUE(image);
  EXPECT_EQ(bkg->get_texture_handle()->width, 8);
  // 8 pixels are 512 units, 77 view pixels: 60 pixels off the centre is outside.
  EXPECT_TRUE(argb_near(argb_at(*image, kView / 2 - 60, kView / 2), kClear, 2));
  // Half of the 77 view pixels is about 38, so 30 off the centre is still inside the narrower
  // frame.
  EXPECT_FALSE(argb_near(argb_at(*image, kView / 2 - 30, kView / 2), kClear, 2));
}

TEST_F(CameraDraw, AfterUndoTheNextDrawFollowsTheNewGenerator) {
  LiveBackgroundOwner owner(bkg);
  ASSERT_FALSE(bkg->start_camera().get_error());
  ASSERT_TRUE(generator().wait_for_delivered(1));
  ASSERT_TRUE(render());
  // A weak pointer, since a shared one would keep the old generator alive and the expiry check
  // below could never pass.
  std::weak_ptr<SyntheticCameraGenerator> old = camera.newest();
  // This change gives undo a step to take back. Undoing it also restores the brightness that
  // drawn_number() relies on.
  bkg->set_brightness(0.2f);
  ASSERT_TRUE(owner.undo());
  // generator() is already the new one here, so the old handle is out of date before the next
  // draw.
  ASSERT_TRUE(generator().wait_for_delivered(2));
  EXPECT_FALSE(old.expired()) << "the old handle still holds it until a draw";
  auto image = render();
  ASSERT_TRUE(image);
  EXPECT_EQ(bkg->get_texture_handle()->generator, bkg->get_generator());
  EXPECT_TRUE(old.expired()) << "the draw dropped the old handle";
  EXPECT_GE(drawn_number(*image), 1);
}

TEST_F(CameraDraw, ReleaseGLDropsTheHandleAndTheNextDrawMakesOne) {
  ASSERT_TRUE(render());
  ASSERT_NE(bkg->get_texture_handle(), nullptr);
  bkg->releaseGL();
  EXPECT_EQ(bkg->get_texture_handle(), nullptr);
  auto image = render();
  ASSERT_TRUE(image);
  ASSERT_NE(bkg->get_texture_handle(), nullptr);
  EXPECT_TRUE(argb_near(at(*image, 12, 9, false, 0), 0xffffffffu, 4));
  // initGL() also leaves the background without a handle, even though the draw before it had just
  // made one.
  ASSERT_FALSE(bkg->initGL().get_error());
  EXPECT_EQ(bkg->get_texture_handle(), nullptr);
}

TEST_F(CameraDraw, WithoutAGeneratorNothingIsDrawn) {
  // No factory makes generators for this back end.
  auto other = SyntheticCamera::spec(kFrameWidth, kFrameHeight);
  // The spec is accepted all the same, and the generator made in SetUp() is replaced by none.
  other->camera.backend = CameraBackendType::daheng;
  ASSERT_TRUE(bkg->set_camera_spec(other));
  ASSERT_EQ(bkg->get_generator(), nullptr);
  auto image = render();
  ASSERT_TRUE(image);
  // Samples 10 pixels apart cannot miss a picture about 153 x 115 view pixels in size, so a
  // placeholder drawn by mistake would be hit.
  for (int y = 0; y < kView; y += 10)
    for (int x = 0; x < kView; x += 10) ASSERT_TRUE(argb_near(argb_at(*image, x, y), kClear, 1)) << x << "," << y;
}

TEST_F(CameraDraw, TheGrabbedFrameIsWhatIsDrawn) {
  struct Case {
    bool flip;
    float rotation;
  };
  ASSERT_FALSE(bkg->start_camera().get_error());
  ASSERT_TRUE(generator().wait_for_delivered(1));
  // Pausing holds one frame for the whole loop. Otherwise a newer frame could arrive between the
  // draw and the grab, and the two would differ by their numbers.
  bkg->set_paused(true);
  // The cases cover each quarter turn, and mirroring with and without a turn, so a wrong order of
  // the two steps shows up at 90 and 270.
  for (const Case c : {Case{false, 0}, Case{true, 0}, Case{false, 90}, Case{true, 90}, Case{false, 180},
                       Case{true, 270}}) {
    SCOPED_TRACE(::testing::Message() << c.flip << " " << c.rotation);
    bkg->set_hflip(c.flip);
    bkg->set_rotation(c.rotation);
    auto image = render();
    ASSERT_TRUE(image);
    const std::shared_ptr<BitmapImage> grabbed = bkg->grab_frame();
    ASSERT_NE(grabbed, nullptr);
    for (int y = 0; y < grabbed->height; ++y)
      for (int x = 0; x < grabbed->width; ++x) {
        const uint8_t* p = grabbed->row(y) + x * 4;
        // The grabbed bytes are packed in the order of argb_at(), with an opaque alpha in place of
        // the fourth byte.
        const uint32_t want = 0xff000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        // The grabbed picture is already mirrored and turned, so it is looked up as an upright one
        // of its own size. At 90 degrees that is 12 x 16, and its pixel (0, 0) lies at view pixel
        // (47, 28).
        const uint32_t got = at(*image, x, y, false, 0, grabbed->width, grabbed->height);
        ASSERT_TRUE(argb_near(got, want, 4)) << x << "," << y << std::hex << " " << got << " " << want;
      }
  }
}

}  // namespace
