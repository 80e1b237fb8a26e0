// The live picture of a Daheng camera over the fake camera library: the
// start's calls, the capture thread's frames, pause, stop and restart, bad
// frames, and pictures that stay whole while later frames arrive.

#include "desktop/camera/TextureGenerator_Camera_Daheng.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/i18n/BuiltinErrorTexts.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Daheng.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/camera/VNError_CameraBackendMismatch.h"
#include "media/camera/daheng/VNError_Daheng_Camera.h"
#include "media/image/BitmapImage.h"
#include "media/support/FakeDahengApi.h"
#include "support/TestTranslations.h"
#include "support/TestTime.h"

namespace TextureGenerator_Camera_DahengTest {

using Generator = std::shared_ptr<TextureGenerator_Camera_Daheng>;
using Call = FakeDahengApi::Call;

// Polls cond for up to ten seconds, scaled to the machine (the capture
// thread's pace is not ours).
template <typename F>
bool wait_for(F cond) {
  return poll_until(cond, std::chrono::seconds(10));
}

// The name is made from the serial, A1 giving "Daheng - A1", which the mismatch test expects to
// find in its error.
std::shared_ptr<CameraSpec_Daheng> spec_of(const std::string& serial, int32_t width = 64, int32_t height = 48) {
  auto spec = std::make_shared<CameraSpec_Daheng>();
  spec->camera = {CameraBackendType::daheng, serial, "Daheng - " + serial};
  spec->width = width;
  spec->height = height;
  return spec;
}

// The fake camera puts the frame's number into the first eight bytes of the picture. memcpy reads
// them without asking for alignment; the picture must hold at least eight bytes.
int64_t frame_number(const BitmapImage& image) {
  int64_t n = -1;
  std::memcpy(&n, image.data, sizeof n);
  return n;
}

// Depends on the order of the pixels as well as their values: 1, 2 gives 33 and 2, 1 gives 63. It
// goes by row(), so padding between rows does not count, and it reads one byte a pixel, which fits
// grey pictures.
uint64_t checksum(const BitmapImage& image) {
  uint64_t sum = 0;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) sum = sum * 31 + image.row(y)[x];
  return sum;
}

// Gives 0 for a null error and for an error of another type, so a test expecting a real status
// fails in both cases.
int32_t daheng_status(const VNErrorPtr& error) {
  auto* daheng = dynamic_cast<const VNError_Daheng_Camera*>(error.get());
  return daheng ? daheng->get_status() : 0;
}

// The calls of the start itself: up to the capture thread's first.
std::vector<Call> start_calls(const FakeDahengApi& api) {
  std::vector<Call> out;
  for (const Call& c : api.calls()) {
    // The capture thread logs into the same list at its own pace. Cutting at its first call gives
    // the same result however far it has got.
    if (c.name == "stream_on" || c.name == "dq_buf") break;
    out.push_back(c);
  }
  return out;
}

// Records the uploads and the first byte of each.
class GreyUploads : public TextureRenderer {
 public:
  std::shared_ptr<GLTextureHandle> create_texture_handle(std::shared_ptr<TextureGenerator>) override { return nullptr; }
  void draw_texture(GLTextureHandle&, bool, double, double, float, float, float, float, float, float, float) override {}
  void delete_texture_tiles(GLTextureHandle&) override {}
  void upload_texture_image(const uint8_t* data, int32_t stride, uint32_t format, int32_t x, int32_t y,
                            int32_t width, int32_t height) override {
    formats.push_back(format);
    rects.push_back({x, y, width, height});
    uint64_t sum = 0;
    // Reads each byte of the rectangle, so an upload that claims more than the picture holds would
    // really touch that memory. The 64-bit offset keeps row times stride from overflowing.
    for (int32_t r = 0; r < height; ++r)
      for (int32_t c = 0; c < width; ++c) sum += data[int64_t(r) * stride + c];
    sums.push_back(sum);
  }
  std::vector<uint32_t> formats;
  std::vector<TextureRect> rects;
  std::vector<uint64_t> sums;
};

class DahengGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    register_error_texts(pool.pool());
    api.devices = {FakeDahengApi::Device{"Daheng", "MER", "A1", 1280, 1024}};
  }
  void TearDown() override {
    // The generator has to go before the balance is read, because its destruction ends the capture
    // and makes the last calls to the library.
    generator.reset();
    EXPECT_EQ(api.balance_problems(), "");
  }
  // Starts the generator on spec and waits until it dequeues.
  void start(std::shared_ptr<const CameraSpec> spec) {
    // Checks the result of start_camera and nothing more; tests that depend on the capture thread
    // wait for its calls or pictures themselves. A failed ASSERT here leaves this helper, not the
    // calling test.
    ASSERT_TRUE(generator->start_camera(std::move(spec)).ok());
  }

  ScopedTranslationPool pool;
  FakeDahengApi api;
  Generator generator = std::make_shared<TextureGenerator_Camera_Daheng>();
};

TEST_F(DahengGenerator, ASpecOfAnotherBackEndTouchesNothing) {
  auto spec = spec_of("A1");
  // The spec is still of the Daheng class, so what is refused is the back end named in it. The
  // check comes before the first library call, as the empty call list shows.
  spec->camera.backend = CameraBackendType::qt_linux;
  VNResult<void> started = generator->start_camera(spec);
  ASSERT_FALSE(started.ok());
  auto* mismatch = dynamic_cast<const VNError_CameraBackendMismatch*>(started.get_error().get());
  ASSERT_NE(mismatch, nullptr);
  EXPECT_EQ(mismatch->get_camera_name(), "Daheng - A1");
  EXPECT_TRUE(api.calls().empty());
  EXPECT_FALSE(generator->is_running());
}

// Each row breaks the start at another stage: the library's initialisation, the search for the
// serial, or the opening of the device.
struct FailCase {
  std::string name;
  std::string serial;
  std::string fail;  // the call that fails with -1
  int32_t status;
};

class DahengStartFailure : public DahengGenerator, public ::testing::WithParamInterface<FailCase> {};

TEST_P(DahengStartFailure, ReportsTheStatusAndStaysIdle) {
  if (!GetParam().fail.empty()) api.fail(GetParam().fail, -1);
  VNResult<void> started = generator->start_camera(spec_of(GetParam().serial));
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(daheng_status(started.get_error()), GetParam().status);
  EXPECT_FALSE(generator->is_running());
  // A start that fails must not reach the capture: the stream is never switched on.
  EXPECT_TRUE(api.calls_named("stream_on").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DahengStartFailure,
                         ::testing::Values(FailCase{"no_such_serial", "ZZ", "", DahengCameraApi::kDeviceNotFound},
                                           FailCase{"init_fails", "A1", "init_lib", -1},
                                           FailCase{"open_fails", "A1", "open_device", -1}),
                         [](const auto& info) { return info.param.name; });

// Uses no fake library, and so not the fixture either: the generator meets a library that cannot
// be found and has to return that as an error from the start.
TEST(DahengGeneratorStandIn, ReportsTheMissingLibraryWithoutWaiting) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  TextureGenerator_Camera_Daheng generator;
  VNResult<void> started = generator.start_camera(spec_of("A1"));
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.get_error()->get_message(), "Daheng camera error (2): 'Cannot find TL library'");
  EXPECT_FALSE(generator.is_running());
}

struct StartCase {
  std::string name;
  ExposureMode mode;
  double time;
  // Margins cut from the full picture, not the edges of the region: 8 on the left and 8 on the
  // right of 1280 leave a width of 1264.
  int32_t left, right, top, bottom;
  std::vector<Call> exposure;  // the calls between the open and the region of interest
  // The offsets appear twice because they are first set to zero and written for real after the
  // size. An old offset could otherwise leave too little room for the new width or height.
  std::vector<int64_t> region;  // offset x, offset y, width, height, offset x, offset y
};

class DahengStartCalls : public DahengGenerator, public ::testing::WithParamInterface<StartCase> {};

constexpr int64_t kAutoFeature = int64_t(DahengFeature::exposure_auto);
constexpr int64_t kTimeFeature = int64_t(DahengFeature::exposure_time);

// The start's calls fall into three parts: two to open, a middle that depends on the exposure
// mode, and six for the region. The middle is found by taking the fixed parts off both ends.
TEST_P(DahengStartCalls, WriteTheExposureThenTheRegionInOrder) {
  const StartCase& c = GetParam();
  auto spec = spec_of("A1", 1280, 1024);
  spec->exposure_mode = c.mode;
  spec->exposure_time = c.time;
  spec->target_grey_level = 200;
  spec->roi_left = c.left;
  spec->roi_right = c.right;
  spec->roi_top = c.top;
  spec->roi_bottom = c.bottom;
  start(spec);
  std::vector<Call> calls = start_calls(api);
  // Two opening calls and six region calls are the least there can be. With fewer, the range below
  // would end before it begins, so this has to be an ASSERT.
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(calls[0], (Call{"init_lib", "", 0, 0}));
  EXPECT_EQ(calls[1], (Call{"open_device", "A1", 0, 4}));
  // In timed mode there are 2 + 3 + 6 = 11 calls, which leaves three here; a mode outside the
  // table leaves none.
  const std::vector<Call> exposure(calls.begin() + 2, calls.end() - 6);
  EXPECT_EQ(exposure, c.exposure);
  const int64_t features[] = {int64_t(DahengFeature::offset_x), int64_t(DahengFeature::offset_y),
                              int64_t(DahengFeature::image_width), int64_t(DahengFeature::image_height),
                              int64_t(DahengFeature::offset_x), int64_t(DahengFeature::offset_y)};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(calls[calls.size() - 6 + i], (Call{"set_int", "A1", features[i], double(c.region[i])})) << i;
}

// A time outside the camera's range is moved to the nearer end: 5 becomes 20, and 1e7 becomes 1e6.
// In the huge case 1280 minus twice INT32_MIN is far above 32 bits and is held at INT32_MAX, while
// the height is held at INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, DahengStartCalls,
    ::testing::Values(
        StartCase{"timed_below_the_range", ExposureMode::timed, 5.0, 8, 8, 0, 0,
                  {{"set_enum", "A1", kAutoFeature, 0}, {"get_float_range", "A1", kTimeFeature, 0},
                   {"set_float", "A1", kTimeFeature, 20.0}},
                  {0, 0, 1264, 1024, 8, 0}},
        StartCase{"timed_above_the_range", ExposureMode::timed, 1e7, 0, 0, 0, 0,
                  {{"set_enum", "A1", kAutoFeature, 0}, {"get_float_range", "A1", kTimeFeature, 0},
                   {"set_float", "A1", kTimeFeature, 1e6}},
                  {0, 0, 1280, 1024, 0, 0}},
        StartCase{"automatic", ExposureMode::auto_grey_level, 0, 0, 0, 4, 6,
                  {{"set_enum", "A1", kAutoFeature, 1}, {"set_int", "A1", int64_t(DahengFeature::target_grey), 200}},
                  {0, 0, 1280, 1014, 0, 4}},
        StartCase{"mode_outside_the_table", ExposureMode(5), 0, 0, 0, 0, 0, {}, {0, 0, 1280, 1024, 0, 0}},
        // Margins from a file that would overflow 32 bits give a held size, not undefined arithmetic.
        StartCase{"huge_margins", ExposureMode(5), 0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, {},
                  {0, 0, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DahengGenerator, FramesReplaceThePlaceholderAsGreyPictures) {
  generator->create_placeholder({64, 48});
  ASSERT_TRUE(generator->shows_placeholder());
  // Atomic because the listener runs on the capture thread while the test polls the counter from
  // its own.
  std::atomic<int> heard{0};
  // Declared after the counter it captures, so at the end of the test this handle goes before the
  // counter does.
  auto listener = generator->listeners.subscribe([&] { ++heard; });
  start(spec_of("A1"));
  api.deliver(3);
  ASSERT_TRUE(wait_for([&] { return heard.load() >= 3; }));
  EXPECT_FALSE(generator->shows_placeholder());
  EXPECT_TRUE(generator->has_new_image());
  auto image = generator->get_current_image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format, PixelFormat::Grey8);
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 48);
  // Frames are numbered from 0, so the last of the three is number 2.
  EXPECT_EQ(frame_number(*image), 2);
  // The fake draws x + y into each pixel, modulo 256; here the last pixel is 63 + 47 = 110.
  EXPECT_EQ(image->row(47)[63], uint8_t(63 + 47));
  GreyUploads uploads;
  generator->begin_upload();
  // Beginning an upload takes the new image, so the flag falls here and not at the end of the
  // upload.
  EXPECT_FALSE(generator->has_new_image());
  // The tile is larger than the picture, and the upload is cut to the picture's 64 columns.
  generator->upload(uploads, {0, 0, 256, 256});
  generator->end_upload();
  ASSERT_EQ(uploads.formats, std::vector<uint32_t>{kTextureFormatLuminance});
  EXPECT_EQ(uploads.rects[0].width, 64);
  generator->stop_camera();
  EXPECT_FALSE(generator->is_running());
  EXPECT_EQ(api.calls_named("stream_off").size(), 1u);
  EXPECT_EQ(api.calls_named("close_device").size(), 1u);
}

TEST_F(DahengGenerator, PausedFramesAreTakenAndGivenBackAtOnce) {
  std::atomic<int> heard{0};
  auto listener = generator->listeners.subscribe([&] { ++heard; });
  start(spec_of("A1"));
  api.deliver(1);
  ASSERT_TRUE(wait_for([&] { return heard.load() == 1; }));
  auto shown = generator->get_current_image();
  generator->pause();
  EXPECT_TRUE(generator->is_paused());
  api.deliver(3);
  // One buffer from before the pause and three from during it. Buffers must go back even when
  // their frames are not shown, or the camera would run out of them.
  ASSERT_TRUE(wait_for([&] { return api.calls_named("q_buf").size() == 4; }));
  EXPECT_EQ(heard.load(), 1);
  EXPECT_EQ(generator->get_current_image(), shown);
  EXPECT_EQ(frame_number(*shown), 0);
  generator->resume();
  api.deliver(1);
  ASSERT_TRUE(wait_for([&] { return heard.load() == 2; }));
  // The paused frames 1 to 3 were used up rather than kept for later, so the first frame after the
  // resume is number 4.
  EXPECT_EQ(frame_number(*generator->get_current_image()), 4);
}

struct BadFrameCase {
  std::string name;
  int32_t width, height;
  bool without_data;
};

class DahengBadFrames : public DahengGenerator, public ::testing::WithParamInterface<BadFrameCase> {};

TEST_P(DahengBadFrames, AreSkippedAndGivenBack) {
  const BadFrameCase& c = GetParam();
  api.shape_frame = [&](int64_t n, DahengFrame& f) {
    // Frame 0 is good and gives a picture to compare with; only frame 1 is spoilt, and frame 2
    // shows that the capture goes on after it.
    if (n == 1) {
      f.width = c.width;
      f.height = c.height;
    }
  };
  if (c.without_data) api.frames_without_data = {1};
  std::atomic<int> heard{0};
  auto listener = generator->listeners.subscribe([&] { ++heard; });
  start(spec_of("A1"));
  api.deliver(2);
  // Both buffers are back, yet one picture was announced: the bad frame is dropped without a word
  // to the listeners and the picture of frame 0 stays.
  ASSERT_TRUE(wait_for([&] { return api.calls_named("q_buf").size() == 2; }));
  EXPECT_EQ(heard.load(), 1);
  EXPECT_EQ(frame_number(*generator->get_current_image()), 0);
  api.deliver(1);
  ASSERT_TRUE(wait_for([&] { return heard.load() == 2; }));
  EXPECT_EQ(frame_number(*generator->get_current_image()), 2);
}

// The row without data keeps a valid size, so the missing data alone must cause the skip. 20000 x
// 20000 is 400 million pixels, which has to be refused before anything is copied.
INSTANTIATE_TEST_SUITE_P(Cases, DahengBadFrames,
                         ::testing::Values(BadFrameCase{"no_data", 64, 48, true},
                                           BadFrameCase{"zero_width", 0, 48, false},
                                           BadFrameCase{"zero_height", 64, 0, false},
                                           BadFrameCase{"negative", -4, 48, false},
                                           BadFrameCase{"above_the_pixel_cap", 20000, 20000, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DahengGenerator, AFrameOfAnotherSizeIsANewPictureAndTheSizeStays) {
  generator->create_placeholder({64, 48});
  api.shape_frame = [](int64_t n, DahengFrame& f) {
    if (n >= 1) {
      f.width = 32;
      f.height = 16;
    }
  };
  std::atomic<int> heard{0};
  auto listener = generator->listeners.subscribe([&] { ++heard; });
  start(spec_of("A1"));
  api.deliver(1);
  ASSERT_TRUE(wait_for([&] { return heard.load() == 1; }));
  auto first = generator->get_current_image();
  const uint64_t first_sum = checksum(*first);
  api.deliver(1);
  ASSERT_TRUE(wait_for([&] { return heard.load() == 2; }));
  auto second = generator->get_current_image();
  // A picture of the old size cannot take the new frame, so it gets one of its own, while the
  // texture size set by the placeholder stays at 64 x 48.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->width, 32);
  EXPECT_EQ(second->height, 16);
  EXPECT_EQ(checksum(*first), first_sum);  // the earlier picture was not written again
  EXPECT_EQ(generator->get_size(), (TextureSize{64, 48}));
}

// Frames that the capture copies in several bands, a short one last, or row by row.
struct WholeFrameCase {
  std::string name;
  int32_t width, height;
};

class DahengWholeFrames : public DahengGenerator, public ::testing::WithParamInterface<WholeFrameCase> {};

TEST_P(DahengWholeFrames, ArriveWithEveryRow) {
  const WholeFrameCase& c = GetParam();
  std::atomic<int> heard{0};
  auto listener = generator->listeners.subscribe([&] { ++heard; });
  // The spec asks for the row's size, and the frames that arrive are checked to have it too.
  start(spec_of("A1", c.width, c.height));
  api.deliver(2);
  ASSERT_TRUE(wait_for([&] { return heard.load() == 2; }));
  auto image = generator->get_current_image();
  ASSERT_EQ(image->width, c.width);
  ASSERT_EQ(image->height, c.height);
  EXPECT_EQ(frame_number(*image), 1);
  // Wrong pixels are counted and checked once; an EXPECT for each of up to 1.3 million pixels
  // would be slow and could flood the output.
  int64_t wrong = 0;
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = y == 0 ? 8 : 0; x < c.width; ++x) wrong += image->row(y)[x] != uint8_t(x + y);
  EXPECT_EQ(wrong, 0);
}

// The sizes reach different ways through the copy: many rows that do not divide evenly into bands,
// rows too long to share a band, and a picture small enough to be copied in one go.
INSTANTIATE_TEST_SUITE_P(Cases, DahengWholeFrames,
                         ::testing::Values(WholeFrameCase{"bands_with_a_short_last_one", 1280, 1024},
                                           WholeFrameCase{"rows_wider_than_a_band", 300000, 3},
                                           WholeFrameCase{"one_band", 64, 48}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DahengGenerator, APictureHeldAcrossARestartIsNotWrittenAgain) {
  std::atomic<int> heard{0};
  auto listener = generator->listeners.subscribe([&] { ++heard; });
  start(spec_of("A1"));
  api.deliver(1);
  ASSERT_TRUE(wait_for([&] { return heard.load() == 1; }));
  // Holding this reference is what forbids the generator to write into the picture again, even
  // after a stop and a new start.
  auto held = generator->get_current_image();
  const uint64_t sum = checksum(*held);
  generator->stop_camera();
  start(spec_of("A1"));
  api.deliver(3);
  // The listener stays subscribed across the restart, so its count goes on: 1 from the first run
  // and 3 from the second.
  ASSERT_TRUE(wait_for([&] { return heard.load() == 4; }));
  EXPECT_NE(generator->get_current_image(), held);
  EXPECT_EQ(checksum(*held), sum);
  EXPECT_EQ(frame_number(*held), 0);
}

// Once frames come in another size, two pictures take turns again instead
// of a new one for every frame.
TEST_F(DahengGenerator, AfterASizeChangeTwoPicturesTakeTurnsAgain) {
  api.shape_frame = [](int64_t n, DahengFrame& f) {
    if (n >= 1) {
      f.width = 32;
      f.height = 16;
    }
  };
  std::atomic<int> heard{0};
  auto listener = generator->listeners.subscribe([&] { ++heard; });
  start(spec_of("A1"));
  // Weak references only: a picture held here would not be reused.
  std::vector<std::weak_ptr<BitmapImage>> shown;
  // Frames are delivered one at a time, so each picture is seen before the next one replaces it.
  for (int n = 1; n <= 6; ++n) {
    api.deliver(1);
    ASSERT_TRUE(wait_for([&] { return heard.load() == n; }));
    // The strong reference from the call ends with this statement, which leaves the generator free
    // to use the picture again.
    shown.push_back(generator->get_current_image());
  }
  // shown[0] has the old size and the small pictures begin at shown[1]. From then on they
  // alternate, so 3 and 5 are the same picture and 4 is the other.
  const std::shared_ptr<BitmapImage> third = shown[3].lock();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(shown[5].lock(), third);
  EXPECT_NE(shown[4].lock(), third);
  EXPECT_EQ(third->width, 32);
}

TEST_F(DahengGenerator, AFailedStreamStartKeepsThePlaceholderAndAStopFreesTheCamera) {
  generator->create_placeholder({64, 48});
  // The failure applies to one call, so the second start further down can succeed.
  api.fail("stream_on", -1, 1);
  // The start still reports success, because the stream is switched on later, by the capture
  // thread. Such a failure shows itself only in the placeholder staying.
  start(spec_of("A1"));
  ASSERT_TRUE(wait_for([&] { return api.calls_named("stream_on").size() == 1; }));
  EXPECT_TRUE(generator->shows_placeholder());
  // A stop is needed even though no frame ever came: the device is still open and must be closed
  // before it can be opened again.
  generator->stop_camera();
  EXPECT_EQ(api.calls_named("close_device").size(), 1u);
  // The exclusive open succeeds again.
  start(spec_of("A1"));
  api.deliver(1);
  ASSERT_TRUE(wait_for([&] { return !generator->shows_placeholder(); }));
}

TEST_F(DahengGenerator, StartingARunningGeneratorStopsTheCaptureFirst) {
  start(spec_of("A1"));
  // The second start ends the first capture by itself: one stream_off, then a second open, without
  // a stop by the caller.
  start(spec_of("A1"));
  EXPECT_EQ(api.calls_named("stream_off").size(), 1u);
  EXPECT_EQ(api.calls_named("open_device").size(), 2u);
  EXPECT_TRUE(generator->is_running());
}

TEST_F(DahengGenerator, AStopWhileNoFramesComeEndsWithinOneDequeueWait) {
  start(spec_of("A1"));
  ASSERT_TRUE(wait_for([&] { return !api.dequeue_timeouts().empty(); }));
  generator->stop_camera();
  // A second stop finds nothing to do; the single stream_off below shows that it made no further
  // call.
  generator->stop_camera();
  EXPECT_FALSE(generator->is_running());
  // The capture thread can notice a stop only between two dequeues, so this timeout limits how
  // long a stop may have to wait for it.
  for (uint32_t timeout : api.dequeue_timeouts()) EXPECT_EQ(timeout, 500u);
  EXPECT_EQ(api.calls_named("stream_off").size(), 1u);
  const size_t calls = api.calls().size();
  api.deliver(2);  // frames after the stop are never taken
  // Gives a thread that was still running the time to make a call, which the unchanged count would
  // then reveal.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(api.calls().size(), calls);
}

TEST_F(DahengGenerator, EveryDequeueFailingIsRetriedUntilTheStop) {
  api.fail("dq_buf", DahengCameraApi::kTimeout);
  start(spec_of("A1"));
  api.deliver(-1);
  ASSERT_TRUE(wait_for([&] { return api.calls_named("dq_buf").size() >= 3; }));
  EXPECT_FALSE(generator->has_image());
  // A dequeue that fails hands out no buffer, so there must be none to give back. TearDown then
  // ends the capture while the failures still go on.
  EXPECT_TRUE(api.calls_named("q_buf").empty());
}

TEST_F(DahengGenerator, DestroyingARunningGeneratorWithASlowListenerEndsEverything) {
  std::atomic<int> heard{0};
  auto listener = generator->listeners.subscribe([&] {
    ++heard;
    // The delay makes it likely that the capture thread is inside the listener when the generator
    // is destroyed. The destruction then has to wait for the listener to return.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  start(spec_of("A1"));
  api.deliver(-1);
  ASSERT_TRUE(wait_for([&] { return heard.load() >= 2; }));
  generator.reset();
  const size_t calls = api.calls().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(api.calls().size(), calls);  // no call outlives the generator
}

// Frames of alternating sizes arrive while the GUI side uploads, grabs
// stills, pauses and resumes: an upload reads one picture throughout, and a
// grabbed picture never changes afterwards.
TEST_F(DahengGenerator, PicturesStayWholeWhileLaterFramesArrive) {
  api.shape_frame = [](int64_t n, DahengFrame& f) {
    // Even frames are 64 x 48 and odd ones 48 x 40, so a mix of two frames in one upload shows up
    // as rectangles that do not fit together.
    f.width = n % 2 ? 48 : 64;
    f.height = n % 2 ? 40 : 48;
  };
  start(spec_of("A1"));
  api.deliver(-1);
  // The loop uses the current picture without a null check, so it may not begin before the first
  // one is there.
  ASSERT_TRUE(wait_for([&] { return generator->has_image(); }));
  struct Still {
    std::shared_ptr<BitmapImage> picture;
    uint64_t sum;
  };
  std::vector<Still> stills;
  for (int round = 0; round < 200; ++round) {
    GreyUploads uploads;
    // Between begin and end the generator stays with one picture, although the capture thread may
    // bring new ones between the two tiles.
    generator->begin_upload();
    generator->upload(uploads, {0, 0, 32, 48});
    generator->upload(uploads, {32, 0, 32, 48});
    std::shared_ptr<BitmapImage> taken = generator->get_current_image();
    generator->end_upload();
    // Both tiles came from one picture: 64 x 48, or 48 x 40 (its second tile 16 wide).
    ASSERT_EQ(uploads.rects.size(), 2u);
    EXPECT_EQ(uploads.rects[1].height, uploads.rects[0].height);
    // The second tile begins at column 32, so the picture of 48 columns has 48 - 32 = 16 left for
    // it.
    EXPECT_EQ(uploads.rects[1].width, uploads.rects[0].height == 48 ? 32 : 16);
    // Keeps ten pictures, from rounds 0 to 180, each with its checksum at the time it was taken.
    if (round % 20 == 0) stills.push_back({taken, checksum(*taken)});
    // The pause takes effect after this round's upload, so rounds 101 to 110 run paused and check
    // that uploads from a paused picture stay whole too.
    if (round == 100) generator->pause();
    if (round == 110) generator->resume();
  }
  // The capture is ended before the stills are summed again, so each has had the whole run in
  // which a later frame could have overwritten it.
  generator->stop_camera();
  for (const Still& s : stills) EXPECT_EQ(checksum(*s.picture), s.sum);
  EXPECT_GT(api.frames_served(), 1);
}

TEST(DahengFactory, MakesGeneratorsForDahengCamerasOnly) {
  TextureGenerator_Camera_Factory_Daheng factory;
  EXPECT_NE(std::dynamic_pointer_cast<TextureGenerator_Camera_Daheng>(
                factory.create({CameraBackendType::daheng, "A1", "n"})),
            nullptr);
  // For a camera of another back end the factory gives a null pointer instead of a generator that
  // would fail at its start.
  for (CameraBackendType t : {CameraBackendType::qt_linux, CameraBackendType::qt_windows, CameraBackendType::basler,
                              CameraBackendType::undefined})
    EXPECT_EQ(factory.create({t, "A1", "n"}), nullptr);
}

}  // namespace TextureGenerator_Camera_DahengTest
