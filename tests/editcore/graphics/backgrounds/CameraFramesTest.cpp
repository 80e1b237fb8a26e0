// Frames of the synthetic camera reaching the camera background from the
// camera's own thread: redraw requests, pause and resume, stop, a released
// generator or background, and undo and redo while streaming. The thread
// hands its frames over through the generator's mutex only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/json/JsonParser.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/support/LiveBackgroundOwner.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/support/SyntheticCameraGenerator.h"
#include "media/image/BitmapImage.h"

namespace camera_frames_test {

using Json = nlohmann::json;

// An owner that does not hold the background, so that the background can go
// while it stays; it counts the redraw requests on any thread.
class CountingOwner : public BackgroundOwner {
 public:
  UndoOp begin_undo_step(const char*, bool, const void*) override;
  // Runs on the thread that delivers the frame and passes the request on to counter, which does
  // the counting and the waiting.
  void needsRedraw(int) override { counter.needsRedraw(1); }
  // With no implicit reference, the fixture's pointer decides how long the background lives, and
  // resetting it really destroys the background.
  bool has_implicit_reference() override { return false; }
  std::shared_ptr<GElement> add_implicit_reference() override { return nullptr; }
  void remove_implicit_reference() override {}
  void update_implicit_reference() override {}

  // Counts and waits; adopts a background of its own that is never drawn.
  LiveBackgroundOwner counter{std::make_shared<BkgImage_Camera>()};
};

// An empty operation: changes made under this owner leave nothing to undo.
UndoOp CountingOwner::begin_undo_step(const char*, bool, const void*) { return UndoOp(); }

// The parser starts at the root, so doc has to be the whole annotation with its "background" key,
// not just the camera part.
VNResult<void> read(BkgImage_Camera& b, const Json& doc) {
  JsonParser parser(doc, "[root]");
  return b.readJson(parser, Path(), BkgImageLoadMode::NoImage);
}

Json annotation(int32_t width, int32_t height) {
  // The JSON library turns a brace list of pairs that begin with a string into an object, so
  // dropping one pair of braces here would change the structure.
  return {{"background", {{"class", "camera"}, {"camera", SyntheticCamera::spec_json(width, height)}}}};
}

class CameraFrames : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_TRUE(bkg->set_camera_spec(SyntheticCamera::spec(16, 12))); }
  // The background may already be gone, as one test resets it. That test has to stop its generator
  // itself.
  void TearDown() override {
    if (bkg) bkg->stop_camera();
  }

  // After a restore or a second read this is the new generator. Keep a shared pointer, as several
  // tests do, to go on looking at an earlier one.
  SyntheticCameraGenerator& generator() { return *camera.newest(); }

  SyntheticCamera camera{200.0f};
  std::shared_ptr<BkgImage_Camera> bkg = std::make_shared<BkgImage_Camera>();
};

TEST_F(CameraFrames, EachFrameReachesTheOwnersRedrawRequest) {
  LiveBackgroundOwner owner(bkg);
  ASSERT_FALSE(bkg->start_camera().get_error());
  EXPECT_TRUE(bkg->is_streaming());
  ASSERT_TRUE(generator().wait_for_delivered(5));
  // A delivered frame and its redraw request are counted in different places, so each has its own
  // wait.
  ASSERT_TRUE(owner.wait_for_redraws(5));
  // The camera is stopped before the counters are read, so that they stand still while they are
  // compared.
  bkg->stop_camera();
  EXPECT_FALSE(generator().is_running());
  const int64_t delivered = generator().frames_delivered();
  EXPECT_GE(owner.redraws(), delivered) << "one request per delivered frame at least";
  EXPECT_FALSE(generator().shows_placeholder());
  const auto frame = bkg->get_current_image();
  ASSERT_NE(frame, nullptr);
  // Nothing was paused, so the last frame made is also the one the background holds.
  EXPECT_EQ(SyntheticCameraGenerator::frame_number(*frame), generator().frames_made());
}

TEST_F(CameraFrames, NoFramesAfterStop) {
  LiveBackgroundOwner owner(bkg);
  ASSERT_FALSE(bkg->start_camera().get_error());
  ASSERT_TRUE(generator().wait_for_delivered(2));
  bkg->stop_camera();
  EXPECT_FALSE(bkg->is_streaming());
  // Both counts are taken after the stop and must not move while the second stream runs.
  const int64_t made = generator().frames_made();
  const int64_t redraws = owner.redraws();
  // Started again elsewhere, a second stream of the same camera would be
  // refused while the first still ran: the stop has ended capture.
  SyntheticCameraGenerator other(generator().get_camera(), 200.0f);
  ASSERT_FALSE(other.start_camera(bkg->get_camera_spec()).get_error());
  // Making three frames elsewhere gives a first stream that still ran the time to make more of its
  // own.
  ASSERT_TRUE(other.wait_for_made(3));
  other.stop_camera();
  EXPECT_EQ(generator().frames_made(), made);
  EXPECT_EQ(owner.redraws(), redraws);
}

TEST_F(CameraFrames, PauseKeepsTheFrameAndResumeLetsNewOnesThrough) {
  LiveBackgroundOwner owner(bkg);
  ASSERT_FALSE(bkg->start_camera().get_error());
  ASSERT_TRUE(generator().wait_for_delivered(2));
  EXPECT_FALSE(bkg->is_still_image());
  bkg->set_paused(true);
  EXPECT_TRUE(bkg->is_still_image());
  // Read after the pause has taken effect, so this count is final until the resume.
  const int64_t delivered = generator().frames_delivered();
  const auto kept = bkg->get_current_image();
  // The last frame before the pause may still be on its way to the owner.
  ASSERT_TRUE(owner.wait_for_redraws(delivered));
  // Taken after the late request has come in. Read earlier, that request would look like one
  // caused by an ignored frame.
  const int64_t redraws = owner.redraws();
  // Capture goes on during the pause: frames are still made, but they are neither delivered nor
  // shown.
  ASSERT_TRUE(generator().wait_for_made(generator().frames_made() + 3));
  EXPECT_EQ(generator().frames_delivered(), delivered);
  // Compares the pointers, so a new image with the same pixels would fail too.
  EXPECT_EQ(bkg->get_current_image(), kept);
  EXPECT_EQ(owner.redraws(), redraws) << "an ignored frame asks for nothing";

  bkg->set_paused(false);
  EXPECT_FALSE(bkg->is_still_image());
  ASSERT_TRUE(generator().wait_for_delivered(delivered + 1));
  ASSERT_TRUE(owner.wait_for_redraws(redraws + 1));
  EXPECT_NE(bkg->get_current_image(), kept);
  // Frames are numbered as they are made, so the number jumps over those ignored during the pause.
  EXPECT_GT(SyntheticCameraGenerator::frame_number(*bkg->get_current_image()),
            SyntheticCameraGenerator::frame_number(*kept));
}

TEST_F(CameraFrames, NoListenerRunsOnceTheBackgroundIsGone) {
  CountingOwner owner;
  // The owner is local to the test while the background belongs to the fixture, so the reset below
  // also ends the background's use of it before it goes out of scope.
  bkg->set_owner(&owner);
  ASSERT_FALSE(bkg->start_camera().get_error());
  std::shared_ptr<SyntheticCameraGenerator> kept = camera.newest();
  ASSERT_TRUE(owner.counter.wait_for_redraws(2));
  bkg.reset();  // the generator runs on: kept holds it
  const int64_t redraws = owner.counter.redraws();
  // Four more frames give a listener left behind several chances to ask for a redraw.
  ASSERT_TRUE(kept->wait_for_made(kept->frames_made() + 4));
  EXPECT_EQ(owner.counter.redraws(), redraws);
  EXPECT_EQ(kept->listeners.size(), 0u) << "the expired listener was swept";
  // TearDown() can't do this, as the background is gone by then.
  kept->stop_camera();
}

TEST_F(CameraFrames, AFrameOfTheReleasedGeneratorNoLongerReachesTheBackground) {
  const Json doc = annotation(16, 12);
  // The first read gives the background a generator that came from the document, and the second
  // read below uses the same text.
  ASSERT_FALSE(read(*bkg, doc).get_error());
  LiveBackgroundOwner owner(bkg);
  // Started by someone else, so that reading again does not stop it.
  std::shared_ptr<SyntheticCameraGenerator> old = camera.newest();
  ASSERT_FALSE(old->start_camera(bkg->get_camera_spec()).get_error());
  ASSERT_TRUE(owner.wait_for_redraws(2));
  // Reading an unchanged document still makes a new generator, and the old one runs on because the
  // background did not start it.
  ASSERT_FALSE(read(*bkg, doc).get_error());
  EXPECT_NE(bkg->get_generator(), old);
  const int64_t redraws = owner.redraws();
  ASSERT_TRUE(old->wait_for_made(old->frames_made() + 4));
  EXPECT_EQ(owner.redraws(), redraws);
  // The background now holds another generator, so stopping the camera in TearDown() would not
  // reach this one.
  old->stop_camera();
}

TEST_F(CameraFrames, UndoAndRedoWhileStreamingFollowTheNewCamera) {
  LiveBackgroundOwner owner(bkg);
  ASSERT_FALSE(bkg->start_camera().get_error());
  std::shared_ptr<SyntheticCameraGenerator> first = camera.newest();
  ASSERT_TRUE(first->wait_for_delivered(1));
  // The change is made while streaming and is the one step that the loop undoes, redoes and undoes
  // again, between saturation 1.0 and 0.5.
  bkg->set_saturation(0.5f);

  struct Step {
    const char* name;
    // A pointer to a member function lets one loop body drive both undo and redo.
    bool (LiveBackgroundOwner::*go)();
    float saturation;
  };
  std::shared_ptr<SyntheticCameraGenerator> previous = first;
  for (const Step& s : {Step{"undo", &LiveBackgroundOwner::undo, 1.0f}, Step{"redo", &LiveBackgroundOwner::redo, 0.5f},
                        Step{"undo again", &LiveBackgroundOwner::undo, 1.0f}}) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE((owner.*s.go)());
    EXPECT_EQ(bkg->get_saturation(), s.saturation);
    std::shared_ptr<SyntheticCameraGenerator> now = camera.newest();
    ASSERT_NE(now, previous) << "the restore made a new generator";
    EXPECT_EQ(bkg->get_generator(), now);
    EXPECT_FALSE(previous->is_running()) << "the old camera was stopped";
    // Exactly one stop: a second would mean that the restore and the release of the old generator
    // both closed the camera.
    EXPECT_EQ(previous->stops(), 1);
    EXPECT_EQ(now->starts(), 1) << "the new one started, after the old one closed the device";
    EXPECT_TRUE(bkg->is_streaming());
    // Counted from after the restore, so the two requests awaited below come on top of those the
    // restore itself made.
    const int64_t redraws = owner.redraws();
    ASSERT_TRUE(now->wait_for_delivered(2));
    ASSERT_TRUE(owner.wait_for_redraws(redraws + 2));
    // Holding the generator keeps it alive after the background drops it, so the next round can
    // still ask whether it was stopped.
    previous = now;
  }
  EXPECT_TRUE(owner.restore_errors.empty());
}

TEST_F(CameraFrames, ACameraThatNeverDeliversKeepsItsPlaceholder) {
  LiveBackgroundOwner owner(bkg);
  // The error is planted before the start, which must hand it back to the caller and leave the
  // background as it was.
  generator().fail_start = std::make_shared<VNError_InternalError>("no such device");
  VNResult<void> started = bkg->start_camera();
  ASSERT_TRUE(started.get_error());
  EXPECT_FALSE(bkg->is_streaming());
  EXPECT_TRUE(generator().shows_placeholder());
  EXPECT_EQ(generator().frames_made(), 0);
  EXPECT_EQ(owner.redraws(), 0);
}

TEST_F(CameraFrames, AFrameOfAnotherSizeReplacesThePlaceholderSize) {
  LiveBackgroundOwner owner(bkg);
  ASSERT_FALSE(bkg->start_camera().get_error());
  ASSERT_TRUE(generator().wait_for_delivered(1));
  // The new size is wider and lower than 16 x 12, so both sides have to change.
  generator().set_frame_size(PixelSize{20, 10});
  ASSERT_TRUE(generator().wait_for_made(generator().frames_made() + 2));
  // The generator's size follows the latest frame, although the camera spec still says 16 x 12.
  EXPECT_EQ(generator().get_size(), (TextureSize{20, 10}));
  EXPECT_EQ(bkg->get_current_image()->width, 20);
}

}  // namespace camera_frames_test
