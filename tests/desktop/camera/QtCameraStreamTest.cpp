// The shared system-camera stream and its generators against the synthetic
// Qt camera: one camera for equal specs, the counts as state, the pause
// copies, the frames as they arrive, and the errors of starting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QCamera>
#include <QCoreApplication>
#include <QRegularExpression>

#include "base/i18n/BuiltinErrorTexts.h"
#include "desktop/camera/QtCameraBackend.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"
#include "desktop/camera/TextureGenerator_Camera_Qt.h"
#include "editcore/graphics/textures/TextureRenderer.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/VNError_CameraBackendMismatch.h"
#include "media/camera/VNError_QtCamera_MultipleDifferentStreams.h"
#include "media/camera/VNError_QtCamera_NotFound.h"
#include "media/image/BitmapImage.h"
#include "media/support/SyntheticQtCameras.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace QtCameraStreamTest {

using nlohmann::json;
using Generator = std::shared_ptr<TextureGenerator_Camera_Qt>;

// Without a rate the spec leaves framerate unset, which the settings log shows as the range 0-0.
// The device id gets the synthetic prefix, so it can match a scripted camera.
std::shared_ptr<const CameraSpec> spec_of(const std::string& device, const std::string& name, int width, int height,
                                          std::optional<float> rate = std::nullopt,
                                          CameraBackendType backend = CameraBackendType::qt_linux) {
  auto spec = std::make_shared<CameraSpec>();
  spec->camera = {backend, SyntheticQtCameras::kPrefix + device, name};
  spec->width = width;
  spec->height = height;
  spec->framerate = rate;
  return spec;
}

// An object passed to deleteLater goes when its DeferredDelete event is handled. Sending those
// events by hand, with nullptr for all receivers, ends such objects at a known point instead of at
// some later turn of the event loop.
void flush_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A failed cast is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value; the caller then gets the null pointer.
Generator make_generator() {
  TextureGenerator_Camera_Factory_Qt factory;
  auto made = std::dynamic_pointer_cast<TextureGenerator_Camera_Qt>(
      factory.create({CameraBackendType::qt_linux, "x", "x"}));
  EXPECT_NE(made, nullptr);
  return made;
}

// The frame number modulo 8 that the synthetic camera drew into the
// top-left block of a converted picture; -1 when it is not such a picture.
int frame_mod8(const std::shared_ptr<BitmapImage>& picture) {
  if (!picture) return -1;
  // Byte 4 of a row is the red value of its second pixel, at four bytes a pixel. Row 1, pixel 1
  // lies inside the block rather than on the picture's edge.
  const double grey = picture->row(1)[4];
  // Undoes the expansion of video luma to full-range grey. Frame 3 has luma 40 + 3 * 25 = 115,
  // converted to grey 115; back again that is 114.8, and (114.8 - 40) / 25 rounds to 3.
  const double luma = grey / 1.164383 + 16;
  const long n = std::lround((luma - 40) / 25);
  // Black gives (16 - 40) / 25, rounded to -1, and white gives 195 / 25, rounded to 8. Both fall
  // outside 0 to 7, so neither passes for a frame number.
  return n >= 0 && n < 8 ? int(n) : -1;
}

class Stream : public ::testing::Test {
 protected:
  void SetUp() override {
    cameras.script(json::array({SyntheticQtCameras::device("cam", "Synthetic camera", 64, 48, "yuyv", 200),
                                SyntheticQtCameras::device("other", "Other camera", 64, 48, "yuyv", 200)}));
  }
  // Runs after the generators local to a test are gone but before the cameras member is destroyed,
  // so deferred deletions still happen while the synthetic cameras exist.
  void TearDown() override { flush_deletions(); }

  // Waits, bounded, for the camera to have pushed n more frames.
  bool frames(int n) {
    // The target counts from the frames already logged: with 5 in the log and n = 2 the wait ends
    // at 7. Frames pushed before the call therefore never satisfy it.
    const int target = SyntheticQtCameras::log("frame").size() + n;
    return spin_until([&] { return SyntheticQtCameras::log("frame").size() >= target; }, 10000);
  }

  SyntheticQtCameras cameras;
  std::shared_ptr<const CameraSpec> cam = spec_of("cam", "Synthetic camera", 64, 48);
};

TEST_F(Stream, EqualSpecsShareOneCameraThatGoesWithTheLastUser) {
  Generator a = make_generator(), b = make_generator();
  a->create_placeholder({64, 48});
  b->create_placeholder({64, 48});
  // Holding the stream here lets the test read its counts and its camera directly, before and
  // after the generators stop.
  const auto stream = QtCameraBackend::get_shared();
  ASSERT_TRUE(a->start_camera(cam).ok());
  // The second spec differs in name and in rate and still joins the running camera, so neither of
  // them takes part in the comparison of streams.
  ASSERT_TRUE(b->start_camera(spec_of("cam", "Renamed", 64, 48, 12.5f)).ok()) << "the frame rate is not compared";
  EXPECT_EQ(SyntheticQtCameras::log("start").size(), 1);
  // One settings entry for two starts shows that the 12.5 of the second spec never reached the
  // camera. Whoever starts first decides the settings.
  EXPECT_EQ(SyntheticQtCameras::log("settings"), QStringList({"settings 64x48 none 0-0"}))
      << "the first spec's settings: no rate, and the format left to Qt";
  EXPECT_EQ(stream->user_count(), 2);
  ASSERT_TRUE(frames(2));
  EXPECT_TRUE(spin_until([&] { return !a->shows_placeholder() && !b->shows_placeholder(); }));
  EXPECT_EQ(a->get_current_image(), b->get_current_image()) << "one picture, shared";

  // With two users the first stop only lowers the count. The camera must stay loaded for b, and
  // goes when the second stop takes the count to zero.
  a->stop_camera();
  EXPECT_NE(stream->get_camera(), nullptr);
  EXPECT_TRUE(SyntheticQtCameras::log("unload").isEmpty());
  b->stop_camera();
  EXPECT_EQ(stream->get_camera(), nullptr);
  EXPECT_EQ(SyntheticQtCameras::log("unload").size(), 1);
  // The stream has already let go of its camera, but the object itself may wait for a deferred
  // deletion, so those are run before the release is counted.
  flush_deletions();
  EXPECT_EQ(SyntheticQtCameras::log("release").size(), 1) << "the camera object went";
}

// A given rate becomes both ends of the range, 25.0 giving 25-25, so that Qt has no other rate to
// choose from.
TEST_F(Stream, ARateIsAppliedAsItsOwnRange) {
  Generator a = make_generator();
  ASSERT_TRUE(a->start_camera(spec_of("cam", "Synthetic camera", 64, 48, 25.0f)).ok());
  EXPECT_EQ(SyntheticQtCameras::log("settings"), QStringList({"settings 64x48 none 25-25"}));
}

TEST_F(Stream, StartErrorsLeaveTheRunningStreamAlone) {
  // The rows compare whole messages, so the built-in error texts are registered before the first
  // error is made.
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  Generator running = make_generator();
  ASSERT_TRUE(running->start_camera(cam).ok());
  // A null message means that the row asks for a failure but does not fix its wording.
  struct Row {
    const char* name;
    std::shared_ptr<const CameraSpec> spec;
    const char* message;
  };
  // The running stream is cam at 64 x 48. A different device or size conflicts with it, while a
  // spec of the other system is told apart from a conflict and gets its own message, even with the
  // same camera and size.
  const Row rows[] = {
      {"another camera", spec_of("other", "Other camera", 64, 48),
       "Cannot start video because another stream with different settings is active."},
      {"another size", spec_of("cam", "Synthetic camera", 32, 24),
       "Cannot start video because another stream with different settings is active."},
      {"the other system", spec_of("cam", "Synthetic camera", 64, 48, std::nullopt, CameraBackendType::qt_windows),
       "Camera 'Synthetic camera' was configured on a different system."},
      {"no such camera", spec_of("gone", "Gone camera", 64, 48), nullptr},
  };
  for (const Row& r : rows) {
    Generator g = make_generator();
    g->create_placeholder({64, 48});
    VNResult<void> started = g->start_camera(r.spec);
    ASSERT_FALSE(started.ok()) << r.name;
    if (r.message) {
      EXPECT_EQ(started.get_error()->get_message(), r.message) << r.name;
    }
    EXPECT_FALSE(g->is_started()) << r.name;
    EXPECT_TRUE(g->shows_placeholder()) << r.name;
    g->stop_camera();  // nothing to stop
  }
  // Four failed starts, each followed by a stop, must leave no trace: one start logged, no stop,
  // and one user. A stop that lowered the count without a successful start would take the camera
  // from the running generator.
  EXPECT_EQ(SyntheticQtCameras::log("start").size(), 1);
  EXPECT_TRUE(SyntheticQtCameras::log("stop").isEmpty());
  EXPECT_EQ(QtCameraBackend::get_shared()->user_count(), 1);
  EXPECT_TRUE(frames(2)) << "still streaming";
}

// Zero, negative and huge sizes are passed on unchanged and do not make the start fail. Anyone
// adding a clamp or a check of the size changes what these rows expect.
TEST_F(Stream, SizesAreAskedOfQtAsTheyAre) {
  struct Row {
    int width, height;
    const char* applied;
  };
  for (const Row& r : {Row{0, 0, "settings 0x0 none 0-0"}, Row{-4, 48, "settings -4x48 none 0-0"},
                       Row{100000, 100000, "settings 100000x100000 none 0-0"}}) {
    // The log is cleared for each row, so the settings and the single unload below belong to this
    // row alone.
    SyntheticQtCameras::clear_log();
    Generator g = make_generator();
    ASSERT_TRUE(g->start_camera(spec_of("cam", "Synthetic camera", r.width, r.height)).ok()) << r.applied;
    EXPECT_EQ(SyntheticQtCameras::log("settings"), QStringList({r.applied}));
    // Destroying the generator without a stop must unload the camera as well. If it stayed loaded,
    // the next row's different size would be refused as a second stream.
    g.reset();
    EXPECT_EQ(SyntheticQtCameras::log("unload").size(), 1) << r.applied;
  }
}

TEST_F(Stream, ACameraIsFoundByItsDescriptionWhenItsDeviceMoved) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  struct Row {
    const char* name;
    std::shared_ptr<const CameraSpec> spec;
    bool starts;
  };
  // The description decides, not the device: an unknown device with the known description starts,
  // while the right device under a changed description is reported as not connected.
  const Row rows[] = {
      {"same device and description", spec_of("cam", "Synthetic camera", 64, 48), true},
      {"device moved, description kept", spec_of("video7", "Synthetic camera", 64, 48), true},
      {"description changed", spec_of("cam", "Renamed camera", 64, 48), false},
  };
  for (const Row& r : rows) {
    // The generator lives for one turn of the loop, so its camera is gone before the next row and
    // each successful row logs a start of its own.
    Generator g = make_generator();
    VNResult<void> started = g->start_camera(r.spec);
    EXPECT_EQ(started.ok(), r.starts) << r.name;
    if (!r.starts) {
      EXPECT_EQ(started.get_error()->get_message(), "Camera with name 'Renamed camera' is not connected.");
      EXPECT_NE(dynamic_cast<const VNError_QtCamera_NotFound*>(started.get_error().get()), nullptr);
    }
  }
  // The moved device appears here under the id of the camera that is present, not under the id in
  // its spec.
  EXPECT_EQ(SyntheticQtCameras::log("start"),
            QStringList({"start vindral-test:cam 64x48 yuyv 0-0", "start vindral-test:cam 64x48 yuyv 0-0"}));
}

// One step of a generator's life.
enum class Op { start, pause, resume, stop, destroy };

// The name is a bare pointer, so whatever it points to must outlive the test run; sequences()
// takes care of that for the names it builds.
struct Sequence {
  const char* name;
  std::vector<std::pair<int, Op>> steps;  // (generator 0 or 1, step)
};

class StreamCounts : public Stream, public ::testing::WithParamInterface<Sequence> {};

// Runs a small model beside the real stream. After each step the model's flags give the expected
// counts, so a failure names the first step at which the two part.
TEST_P(StreamCounts, AreTheStartedAndTheActiveGenerators) {
  const auto stream = QtCameraBackend::get_shared();
  Generator g[2] = {make_generator(), make_generator()};
  // The two flags are independent: a pause before the start is remembered, and a stop does not
  // clear it. A generator paused first and started later is therefore a user but not active.
  bool started[2] = {false, false}, paused[2] = {false, false};
  int step = 0;
  for (const auto& [i, op] : GetParam().steps) {
    ++step;
    switch (op) {
      case Op::start:
        if (g[i]) started[i] = g[i]->start_camera(cam).ok();
        break;
      case Op::pause:
        if (g[i]) g[i]->pause();
        paused[i] = true;
        break;
      case Op::resume:
        if (g[i]) g[i]->resume();
        paused[i] = false;
        break;
      case Op::stop:
        if (g[i]) g[i]->stop_camera();
        started[i] = false;
        break;
      case Op::destroy:
        g[i].reset();
        started[i] = false;
        break;
    }
    const int users = int(started[0]) + int(started[1]);
    // Active means started and not paused. With both started and generator 0 paused, there are 2
    // users and 1 active.
    const int active = int(started[0] && !paused[0]) + int(started[1] && !paused[1]);
    ASSERT_EQ(stream->user_count(), users) << "after step " << step;
    ASSERT_EQ(stream->active_count(), active) << "after step " << step;
    // The camera depends on the users, not on the active ones: it stays loaded while all of its
    // users are paused.
    ASSERT_EQ(stream->get_camera() != nullptr, users > 0) << "after step " << step;
  }
  // Some sequences end with a generator still started. Destroying both must bring the count to
  // zero and leave as many unloads as loads.
  g[0].reset();
  g[1].reset();
  EXPECT_EQ(stream->user_count(), 0);
  EXPECT_EQ(stream->get_camera(), nullptr);
  EXPECT_EQ(SyntheticQtCameras::log("load").size(), SyntheticQtCameras::log("unload").size());
}

// Every order of the four operations on one generator, then the same with
// a second generator streaming throughout, and hand-picked two-window cases.
std::vector<Sequence> sequences() {
  // The sequences keep pointers into these strings after the function returns, hence static
  // storage.
  static std::vector<std::string> names;
  std::vector<Sequence> all;
  std::vector<Op> ops = {Op::start, Op::pause, Op::resume, Op::stop};
  // next_permutation stops after the highest order, so all 24 orders come up only when it starts
  // from the lowest one.
  std::sort(ops.begin(), ops.end());
  // Growth of the vector would move the strings, and a short string moves its characters with it,
  // leaving the stored c_str() pointers dangling. The loop adds 24 * 2 = 48 names, well below the
  // reserve.
  names.reserve(200);
  do {
    std::string name;
    std::vector<std::pair<int, Op>> steps;
    for (Op op : ops) {
      // Indexed by the value of the operation, so the words must stay in the order of the
      // enumerators of Op.
      const char* word[] = {"start", "pause", "resume", "stop", "destroy"};
      name += std::string(name.empty() ? "" : "_") + word[int(op)];
      steps.push_back({0, op});
    }
    // Generator 1 starts first and is not stopped by any later step, so the user count never
    // reaches zero while generator 0 goes through its order.
    std::vector<std::pair<int, Op>> with_other = {{1, Op::start}};
    with_other.insert(with_other.end(), steps.begin(), steps.end());
    steps.push_back({0, Op::destroy});
    with_other.push_back({0, Op::destroy});
    names.push_back(name);
    all.push_back({names.back().c_str(), steps});
    names.push_back(name + "_beside_another");
    all.push_back({names.back().c_str(), with_other});
  } while (std::next_permutation(ops.begin(), ops.end()));
  // A second start of the same generator counts once: the users go 1, 1, 0.
  all.push_back({"started_twice", {{0, Op::start}, {0, Op::start}, {0, Op::stop}}});
  // Pauses do not nest: one resume undoes two pauses, and the active count goes 1, 0, 0, 1.
  all.push_back({"paused_twice_resumed_once", {{0, Op::start}, {0, Op::pause}, {0, Op::pause}, {0, Op::resume}}});
  // Generator 0 is never started here, so its pauses and its resume must leave the other's active
  // count at 1.
  all.push_back({"failed_window_paused_while_another_streams",
                 {{1, Op::start}, {0, Op::pause}, {0, Op::resume}, {0, Op::pause}, {1, Op::stop}}});
  all.push_back({"paused_then_started_then_resumed", {{0, Op::pause}, {0, Op::start}, {0, Op::resume}}});
  all.push_back({"destroyed_while_paused", {{0, Op::start}, {1, Op::start}, {0, Op::pause}, {0, Op::destroy}}});
  all.push_back({"restart_after_stop", {{0, Op::start}, {0, Op::stop}, {0, Op::start}, {1, Op::start}}});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Table, StreamCounts, ::testing::ValuesIn(sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// A pause gives the generator a picture of its own, apart from the stream's. The second, unpaused
// generator shows that frames go on arriving meanwhile.
TEST_F(Stream, APausedWindowKeepsAndGivesItsFrozenPicture) {
  Generator a = make_generator(), b = make_generator();
  a->create_placeholder({64, 48});
  b->create_placeholder({64, 48});
  EXPECT_EQ(a->get_current_image(), nullptr) << "nothing to capture while the placeholder shows";
  ASSERT_TRUE(a->start_camera(cam).ok());
  ASSERT_TRUE(b->start_camera(cam).ok());
  ASSERT_TRUE(spin_until([&] { return !a->shows_placeholder(); }));
  a->pause();
  const std::shared_ptr<BitmapImage> frozen = a->get_current_image();
  ASSERT_NE(frozen, nullptr);
  const int frozen_number = frame_mod8(frozen);
  ASSERT_GE(frozen_number, 0);
  // Waits until b shows another frame number; without that, an unchanged picture in a would prove
  // nothing.
  ASSERT_TRUE(spin_until([&] { return frame_mod8(b->get_current_image()) != frozen_number; }));
  EXPECT_EQ(a->get_current_image(), frozen) << "the capture is what the paused window shows";
  EXPECT_EQ(frame_mod8(a->get_current_image()), frozen_number);
  EXPECT_NE(a->get_current_image(), QtCameraBackend::get_shared()->get_picture());

  a->resume();
  // Resuming does not swap the picture by itself. The frozen one stays until a new frame arrives,
  // and from then on a gives the stream's shared picture again.
  EXPECT_EQ(a->get_current_image(), frozen) << "until the next frame";
  ASSERT_TRUE(spin_until([&] { return a->get_current_image() != frozen; }));
  EXPECT_EQ(a->get_current_image(), QtCameraBackend::get_shared()->get_picture());
}

TEST_F(Stream, NothingIsConvertedWhileNoGeneratorIsActive) {
  const auto stream = QtCameraBackend::get_shared();
  Generator a = make_generator(), b = make_generator();
  ASSERT_TRUE(a->start_camera(cam).ok());
  ASSERT_TRUE(b->start_camera(cam).ok());
  ASSERT_TRUE(frames(2));
  a->pause();
  b->pause();
  // Read after both pauses, so from here on the counter may not move although the camera goes on
  // pushing frames.
  const int64_t converted = stream->conversions();
  EXPECT_GT(converted, 0);
  ASSERT_TRUE(frames(3));
  EXPECT_EQ(stream->conversions(), converted) << "both paused";
  // One active generator is enough for the conversions to start again, even while a stays paused.
  b->resume();
  ASSERT_TRUE(frames(2));
  EXPECT_GT(stream->conversions(), converted);
}

// Records the regions uploaded.
class Uploads : public TextureRenderer {
 public:
  std::shared_ptr<GLTextureHandle> create_texture_handle(std::shared_ptr<TextureGenerator>) override { return nullptr; }
  void draw_texture(GLTextureHandle&, bool, double, double, float, float, float, float, float, float, float) override {}
  void delete_texture_tiles(GLTextureHandle&) override {}
  void upload_texture_image(const uint8_t*, int32_t, uint32_t format, int32_t x, int32_t y, int32_t width,
                            int32_t height) override {
    rects.push_back({x, y, width, height});
    formats.push_back(format);
  }
  std::vector<TextureRect> rects;
  std::vector<uint32_t> formats;
};

TEST_F(Stream, FramesOfAnotherSizeAreTheirOwnPicturesAndUploadOnlyWhatTheyHold) {
  json device = SyntheticQtCameras::device("cam", "Synthetic camera", 64, 48, "yuyv", 200);
  // Frame 3 has another size, 4 is invalid and 5 is short. This script replaces the one from SetUp
  // and has to be in place before the start.
  device["specials"] = {{"3", "other-size"}, {"4", "invalid"}, {"5", "short"}};
  cameras.script(json::array({device}));
  Generator a = make_generator();
  a->create_placeholder({64, 48});
  ASSERT_TRUE(a->start_camera(cam).ok());
  std::shared_ptr<BitmapImage> small;
  ASSERT_TRUE(spin_until([&] {
    auto picture = a->get_current_image();
    // The odd-sized picture is current only until the next good frame, so each poll looks for it
    // and keeps a reference.
    if (picture && picture->width == 32) small = picture;
    return SyntheticQtCameras::log("frame").size() >= 7;
  }));
  ASSERT_NE(small, nullptr) << "the half-size frame was shown at its own size";
  EXPECT_EQ(small->height, 24);
  EXPECT_EQ(QtCameraBackend::get_shared()->get_picture()->width, 64) << "the later frames are full size again";
  EXPECT_EQ(a->get_size(), (TextureSize{64, 48})) << "the texture keeps the placeholder's size";
  // The pattern ends right after the size, so log entries with anything behind it are left out.
  // What remains is one entry for each frame that should have been converted.
  const QStringList whole = SyntheticQtCameras::log().filter(QRegularExpression("^frame \\d+ \\d+x\\d+$"));
  EXPECT_EQ(QtCameraBackend::get_shared()->conversions(), whole.size()) << "the invalid and the short frame were not converted: "
      << SyntheticQtCameras::log().join("; ").toStdString();
  EXPECT_LT(whole.size(), SyntheticQtCameras::log("frame").size());

  // The texture tiles of 64 x 48 over the small picture: only what it holds.
  a->pause();
  a->resume();
  Uploads uploads;
  a->begin_upload();
  std::shared_ptr<BitmapImage> shown = a->get_current_image();
  // One tile covers the full frame, one is a part of it and one reaches far beyond. Each upload
  // has to be cut to the picture shown, or it would read past its rows.
  for (const TextureRect& tile : {TextureRect{0, 0, 64, 48}, TextureRect{32, 0, 32, 24}, TextureRect{0, 0, 1000, 1000}})
    a->upload(uploads, tile);
  a->end_upload();
  for (const TextureRect& r : uploads.rects) {
    EXPECT_LE(r.x + r.width, shown->width);
    EXPECT_LE(r.y + r.height, shown->height);
  }
  EXPECT_EQ(uploads.formats, std::vector<uint32_t>(uploads.rects.size(), kTextureFormatRGBA));
}

TEST_F(Stream, FramesOfAnotherFormatAreAnnouncedButNotConverted) {
  cameras.script(json::array({SyntheticQtCameras::device("cam", "Synthetic camera", 64, 48, "rgb32", 200)}));
  Generator a = make_generator();
  a->create_placeholder({64, 48});
  ASSERT_TRUE(a->start_camera(cam).ok());
  ASSERT_TRUE(frames(3));
  a->begin_upload();
  // A frame counts as new even if it could not be converted, so a new image alone does not mean
  // that there is a picture to show.
  ASSERT_TRUE(spin_until([&] { return a->has_new_image(); }));
  EXPECT_TRUE(a->shows_placeholder()) << "nothing converted: the placeholder stays";
  EXPECT_EQ(QtCameraBackend::get_shared()->conversions(), 0);
}

TEST_F(Stream, JpegFramesAreShown) {
  cameras.script(json::array({SyntheticQtCameras::device("cam", "Synthetic camera", 64, 48, "jpeg", 200)}));
  Generator a = make_generator();
  a->create_placeholder({64, 48});
  ASSERT_TRUE(a->start_camera(cam).ok());
  ASSERT_TRUE(spin_until([&] { return !a->shows_placeholder(); }));
  const auto picture = a->get_current_image();
  ASSERT_GE(frame_mod8(picture), 0);
  // Pixel 50 of 64 lies in the right part of the row. The limits are wide because JPEG does not
  // keep colours exactly.
  const uint8_t* red = picture->row(10) + 50 * 4;  // the top-right block
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[1], 60);
}

TEST(StreamObject, IsSharedWhileHeldAndFreshAfterwards) {
  TextureGenerator_Camera_Factory_Qt factory;
  struct Row {
    CameraBackendType type;
    bool made;
  };
  // Both Qt types get a generator whatever the system; a spec of the wrong system is refused
  // later, by start_camera.
  for (const Row& r : {Row{CameraBackendType::qt_linux, true}, Row{CameraBackendType::qt_windows, true},
                       Row{CameraBackendType::daheng, false}, Row{CameraBackendType::basler, false},
                       Row{CameraBackendType::undefined, false}})
    EXPECT_EQ(factory.create({r.type, "id", "name"}) != nullptr, r.made) << static_cast<int>(r.type);
  // A weak pointer, so that the test itself does not keep the stream alive. In the block below the
  // two generators are what holds it.
  std::weak_ptr<QtCameraBackend> first;
  {
    Generator a = make_generator(), b = make_generator();
    first = QtCameraBackend::get_shared();
    EXPECT_FALSE(first.expired());
  }
  EXPECT_TRUE(first.expired()) << "the last generator took the stream with it";
}

}  // namespace QtCameraStreamTest
