// The editing core's call-backs in the Qt editor: render passes gathered
// per core, repaints moved to the GUI thread, timers, audio notes, and no
// posted call that outlives its canvas.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <thread>

#include <QDateTime>
#include <filesystem>
#include <fstream>

#include "desktop/audio/VNError_AudioPlayer_QMediaPlayer.h"
#include "desktop/audio/AudioPlayer.h"
#include "desktop/editor/EditCoreUIControl_QT.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/support/FakeAudioPlayer.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TestElement.h"
#include "support/FsScratch.h"

namespace {

// Exercises the link between an editing core and its Qt canvas using real widgets and a real event
// loop, with counters and logs in place of drawing and sound. The base fixture builds two cores,
// each with its own canvas and control, so that a test can see whether one window's requests
// disturb the other's. Requests made on a control take effect when the event loop turns, so tests
// issue them, process events and then compare counts. A derived fixture adds a bundle folder and
// fake players for the audio calls. The last test covers the conversion from pointer to view
// coordinates, which needs no fixture.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Remembers which audio notes it was told about.
class AudioElement : public TestElement {
 public:
  std::vector<std::string> stopped;
  void on_audio_playback_stopped(const std::string& name) override { stopped.push_back(name); }
};

using FakePlayer = FakeAudioPlayer;

// Returns when done holds or the time is up and does not say which, so callers check the condition
// again. With a condition that is never true it simply waits, which the tests use to show that
// nothing arrives.
void spin_until(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class UIControl : public testing::Test {
 protected:
  void SetUp() override {
    register_test_element_classes();
    for (int i = 0; i < 2; ++i) {
      cores[i] = std::make_shared<EditCore>();
      canvases[i] = new PaintCounter();
      canvases[i]->resize(50, 50);
      canvases[i]->show();
      controls[i].attach(canvases[i], cores[i], nullptr);
      // Replaces the drawing with a counter, so a pass can be counted without a graphics context.
      controls[i].set_render_pass([this, i](EditCore&) { ++passes[i]; });
    }
    // Handles the events caused by showing the canvases before a test takes its first counts.
    QApplication::processEvents();
  }
  void TearDown() override {
    // A test that deletes a canvas itself sets the pointer to null, and deleting null does
    // nothing. The controls are members and outlive the canvases here.
    for (auto* c : canvases) delete c;
  }

  // Declared before the controls, so the cores are destroyed after them.
  std::shared_ptr<EditCore> cores[2];
  PaintCounter* canvases[2] = {nullptr, nullptr};
  EditCoreUIControl_QT controls[2];
  int passes[2] = {0, 0};
};

TEST_F(UIControl, RenderRequestsGatherPerCoreUntilTheEventLoopTurns) {
  controls[0].issueRendering();
  controls[0].issueRendering();
  controls[1].issueRendering();  // another window's request is not dropped
  EXPECT_EQ(passes[0], 0);       // always through the event loop
  QApplication::processEvents();
  EXPECT_EQ(passes[0], 1);
  EXPECT_EQ(passes[1], 1);
  // A request made after a pass starts a new one, so the gathering lasts no longer than one turn
  // of the event loop.
  controls[0].issueRendering();
  QApplication::processEvents();
  EXPECT_EQ(passes[0], 2);
}

TEST_F(UIControl, RequestsFromAWorkerThreadRepaintOnTheGuiThread) {
  const int before = canvases[0]->paints;
  std::thread worker([this] {
    controls[0].needsRedraw(1);
    controls[0].issueRendering();
  });
  // The worker has ended before any event is processed, so the repaint and the pass must come from
  // the calls it left for the GUI thread.
  worker.join();
  spin_until([&] { return canvases[0]->paints > before && passes[0] == 1; });
  EXPECT_GT(canvases[0]->paints, before);
  EXPECT_EQ(passes[0], 1);
}

TEST_F(UIControl, PostedCallsAndTimersDieWithTheCanvas) {
  auto timer = std::make_shared<ScriptedInteraction>("timer");
  cores[0]->add_global_interaction(timer);
  controls[0].issueRendering();
  controls[0].start_timer(0.01);
  // No event is processed between the requests and this delete, so the posted pass and the timer
  // are both still pending when the canvas goes.
  delete canvases[0];
  canvases[0] = nullptr;
  // Waits 100 ms, ten times the timer's interval, to give a surviving timer ample time to fire.
  spin_until([] { return false; }, 100);
  EXPECT_EQ(passes[0], 0);
  EXPECT_TRUE(timer->calls_of(ScriptedInteraction::Event::timer).empty());
}

TEST_F(UIControl, ADetachedControlReachesNoCore) {
  auto timer = std::make_shared<ScriptedInteraction>("timer");
  cores[1]->add_global_interaction(timer);
  controls[1].issueRendering();
  controls[1].start_timer(0.01);
  // Here the canvas stays alive, so it is the detaching alone that must cancel the pending pass
  // and the timer.
  controls[1].detach();
  spin_until([] { return false; }, 100);
  EXPECT_EQ(passes[1], 0);
  EXPECT_TRUE(timer->calls_of(ScriptedInteraction::Event::timer).empty());
}

TEST_F(UIControl, TimersCallTheCoreWithTheTimeOfDay) {
  auto timer = std::make_shared<ScriptedInteraction>("timer");
  cores[0]->add_global_interaction(timer);
  controls[0].start_timer(0.05);
  spin_until([&] { return !timer->calls_of(ScriptedInteraction::Event::timer).empty(); });
  auto calls = timer->calls_of(ScriptedInteraction::Event::timer);
  ASSERT_EQ(calls.size(), 1u);
  // The core gets seconds since the epoch, not time since the timer's start. The 5 s tolerance
  // leaves room for a slow machine.
  EXPECT_NEAR(calls[0].time, static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 5.0);
}

class Audio : public UIControl {
 protected:
  void SetUp() override {
    // Runs first because the lines below use the cores and controls that it creates.
    UIControl::SetUp();
    // The bundle is a subfolder of the scratch folder, so tests can place files beside it that are
    // still removed with the scratch folder.
    bundle = std::make_shared<FakeAnnotationBundle>(dir / "bundle");
    std::filesystem::create_directories((dir / "bundle").to_string());
    cores[0]->set_data_bundle(bundle);
    element = std::make_shared<AudioElement>();
    cores[0]->add_element(element);
    controls[0].set_player_factory([this] {
      auto player = std::make_unique<FakePlayer>(&log, refuse);
      // Nothing here resets this pointer, so it may be used only while the control still holds the
      // player.
      last_player = player.get();
      return player;
    });
    controls[0].set_error_reporter([this](VNErrorPtr e) { errors.push_back(e); });
  }
  // The players log into this fixture, which ends before the controls.
  void TearDown() override {
    controls[0].stop_audio("");
    UIControl::TearDown();
  }
  void touch(const std::string& name) { write(dir / "bundle" / name); }
  // The content does not matter, as the fake players read nothing. The temporary stream closes the
  // file at the end of the statement.
  static void write(const Path& path) { std::ofstream(path.to_string()) << "x"; }

  FsScratchDir dir;
  std::shared_ptr<FakeAnnotationBundle> bundle;
  std::shared_ptr<AudioElement> element;
  std::vector<std::string> log;
  std::vector<VNErrorPtr> errors;
  VNErrorPtr refuse;
  FakePlayer* last_player = nullptr;  // owned by the control
};

// A text box's note played through the control: the button shows stop until
// the player reports the end, which resets it.
TEST_F(Audio, ATextBoxNotePlaysUntilItsEndResetsTheButton) {
  touch("audio-note.m4a");
  auto box = std::make_shared<GText>();
  cores[0]->add_element(box);
  // Connects the box to the control: a press on its button reaches play_audio through the core.
  cores[0]->set_ui_control(&controls[0]);
  ASSERT_TRUE(box->set_audio("audio-note.m4a", 1200).ok());
  Interaction_Button& button = box->get_play_button();
  button.click_listeners().dispatch();
  EXPECT_EQ(log, (std::vector<std::string>{"play audio-note.m4a"}));
  EXPECT_EQ(box->get_playback_state(), 1);
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kStop);
  ASSERT_NE(last_player, nullptr);
  last_player->report(600, AudioPlayer::Playing);
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kStop);
  // A pause keeps the box playing; only the end resets it.
  last_player->report(700, AudioPlayer::Paused);
  EXPECT_EQ(box->get_playback_state(), 1);
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kStop);
  last_player->report(1200, AudioPlayer::Stopped);
  EXPECT_EQ(box->get_playback_state(), 0);
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kPlay);
  EXPECT_EQ(controls[0].get_current_audio_file(), "");
  // Pressed again it plays again (the ended player dropped first); pressed
  // while playing it stops.
  button.click_listeners().dispatch();
  button.click_listeners().dispatch();
  // The first "stop" comes from dropping the ended player on the second press, the last one from
  // the third press during playback.
  EXPECT_EQ(log, (std::vector<std::string>{"play audio-note.m4a", "stop", "play audio-note.m4a", "stop"}));
  EXPECT_EQ(button.get_button_state(), Interaction_Button::kPlay);
  // The controls are destroyed before the cores, so the core must not keep a pointer to its
  // control beyond the test.
  cores[0]->set_ui_control(nullptr);
}

TEST_F(Audio, ASecondNoteStopsTheFirstAndTellsItsTextBox) {
  touch("audio-a.m4a");
  touch("audio-b.m4a");
  EXPECT_TRUE(controls[0].play_audio("audio-a.m4a"));
  EXPECT_EQ(controls[0].get_current_audio_file(), "audio-a.m4a");
  EXPECT_TRUE(controls[0].play_audio("audio-b.m4a"));
  EXPECT_EQ(log, (std::vector<std::string>{"play audio-a.m4a", "stop", "play audio-b.m4a"}));
  // The element hears about the first note because another one displaced it, which it could not
  // know by itself.
  EXPECT_EQ(element->stopped, (std::vector<std::string>{"audio-a.m4a"}));
  controls[0].stop_audio("audio-b.m4a");
  EXPECT_EQ(controls[0].get_current_audio_file(), "");
  EXPECT_EQ(element->stopped.size(), 1u);  // it asked for the stop itself
}

TEST_F(Audio, NamesThatAreNoAudioNoteOfTheBundleCountAsMissing) {
  touch("audio-a.m4a");
  // These two files exist, so the names with "../" are turned down for leading out of the bundle,
  // not for a missing file.
  write(dir / "outside.m4a");
  write(dir / "audio-x.m4a");
  const char* names[] = {"audio-missing.m4a", "../outside.m4a", "../audio-x.m4a", "/etc/passwd", "", ".",
                         "sub/audio-a.m4a", "annotation.vnm"};
  for (const char* name : names) {
    EXPECT_FALSE(controls[0].play_audio(name)) << name;
    EXPECT_EQ(controls[0].get_current_audio_file(), "") << name;
  }
  // No player started and no error was reported: such a name just makes play_audio return false.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(Audio, AMissingFileStillEndsThePlaybackRunning) {
  touch("audio-a.m4a");
  ASSERT_TRUE(controls[0].play_audio("audio-a.m4a"));
  // The running note is stopped even though the new one cannot start, so a failed call leaves
  // silence and not the old sound.
  EXPECT_FALSE(controls[0].play_audio("audio-gone.m4a"));
  EXPECT_EQ(element->stopped, (std::vector<std::string>{"audio-a.m4a"}));
  EXPECT_EQ(controls[0].get_current_audio_file(), "");
}

TEST_F(Audio, APlayerThatRefusesIsReported) {
  touch("audio-a.m4a");
  refuse = std::make_shared<VNError_AudioPlayer_QMediaPlayer>("no decoder");
  EXPECT_FALSE(controls[0].play_audio("audio-a.m4a"));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(controls[0].get_current_audio_file(), "");
  // A failure while playing is reported too.
  refuse = nullptr;
  ASSERT_TRUE(controls[0].play_audio("audio-a.m4a"));
  ASSERT_NE(last_player, nullptr);
  const VNErrorPtr failure = std::make_shared<VNError_AudioPlayer_QMediaPlayer>("device gone");
  last_player->fail(failure);
  ASSERT_EQ(errors.size(), 2u);
  // The very error object from the player is passed on, not a new one wrapped around it.
  EXPECT_EQ(errors[1], failure);
}

struct ViewRow {
  QPointF logical;
  float ratio;
  int width, height;  // device pixels
  bool round;
  GPoint expected;
};

TEST(CanvasMapping, ViewPositionsForPixelRatios) {
  // The position is multiplied by the ratio, rounded if asked, and moved so that the view's centre
  // is zero. In the first row 10 * 2 - 800 / 2 = -380 and 20 * 2 - 600 / 2 = -260. The half size
  // is not rounded, so a width of 401 gives -200.5.
  const ViewRow rows[] = {
      {{10, 20}, 2.0f, 800, 600, true, GPoint(-380, -260)},
      {{10, 20}, 1.0f, 400, 300, true, GPoint(-190, -130)},
      {{10.5, 20.4}, 1.0f, 400, 300, true, GPoint(-189, -130)},   // halves upwards
      {{10.5, 20.4}, 2.0f, 800, 600, false, GPoint(-379, -259.2)}, // touch: unrounded
      {{0, 0}, 1.0f, 401, 301, true, GPoint(-200.5, -150.5)},
  };
  for (const ViewRow& r : rows) {
    const GPoint p = EditorWidget::view_position(r.logical, r.ratio, r.width, r.height, r.round);
    EXPECT_NEAR(p.x, r.expected.x, 1e-3) << r.logical.x();
    EXPECT_NEAR(p.y, r.expected.y, 1e-3) << r.logical.y();
  }
  // The wheel truncates and halves the view in whole pixels.
  const GPoint w = EditorWidget::wheel_position({10.9, 20.9}, 2.0f, 801, 601);
  EXPECT_DOUBLE_EQ(w.x, 20 - 400);
  EXPECT_DOUBLE_EQ(w.y, 40 - 300);
}

}  // namespace
