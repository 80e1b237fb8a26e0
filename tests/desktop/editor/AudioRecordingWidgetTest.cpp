// The audio note widget over a real text box in a real editing core with a
// bundle folder on disk: a generated tone stands in for the input device and
// a fake player for the output. The recorded file is read back with ffmpeg's
// own tools; the buttons and the time label follow the widget's state.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "desktop/audio/VuMeter.h"
#include "desktop/editor/AudioRecordingWidget.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/FakeAudioPlayer.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/OneInputDevice.h"
#include "desktop/support/SandboxPreferences.h"
#include "desktop/support/TextBoxDocument.h"
#include "desktop/support/ToneInputSource.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/TestPreferences.h"
#include "media/audio/AudioWriter_M4A.h"
#include "media/support/AudioReadback.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace audio_recording_widget_test {

// Drives the widget as a user would: the tests look up its child buttons by object name, click
// them, let the event loop run and then compare the buttons, the label, the text box and the
// bundle folder. The fixture owns what a widget touches, so each test first builds a widget on the
// shared text box and then steers it through the fixture's fields. Sound goes in through the tone
// source, whose count of fed samples tells a test when to press Stop. Playback comes out as lines
// in a shared log, written by the fake players that the widget gets from the fixture's factory.
constexpr int32_t kRate = 48000;
constexpr int64_t kFrame = 1024;  // samples of one AAC frame

// An encoder that refuses to open, or fails the write after a number of good ones.
class FailingWriter : public AudioWriter_M4A {
 public:
  VNResult<void> open() override {
    if (refuse_open) return VNErrorPtr(std::make_shared<VNError_InternalError>("no encoder"));
    return AudioWriter_M4A::open();
  }
  // Counts down on each call, failing ones included. With good_writes = 3 the calls see 3, 2 and 1
  // and pass, and the fourth sees 0 and fails, as do those after it.
  VNResult<void> write_samples(const uint8_t* data, int32_t byte_count) override {
    if (good_writes-- <= 0) return VNErrorPtr(std::make_shared<VNError_InternalError>("disk gone"));
    return AudioWriter_M4A::write_samples(data, byte_count);
  }
  bool refuse_open = false;
  // The default is large enough that no write fails in a test. The failure test also compares
  // against this value to tell whether a case expects a write to fail.
  int good_writes = 1 << 30;
};

// Widgets are locals of the tests, so they are destroyed before the fixture's members. The player
// factory captures the fixture and relies on that order, because its players write to log and
// player.
class AudioNote : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device has the same name as the one the tone source is set up for. It is installed
    // before a widget is made, since a new widget takes its input device from here.
    app.install(std::make_shared<OneInputDevice>(AudioDevice("Mic")));
    context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    core = context->get_editcore();
    bundle = std::make_shared<FakeAnnotationBundle>(bundle_dir.path());
    box = place_text_box(*core, bundle);
  }
  // A widget on the box, playing through fake players that log here.
  std::unique_ptr<AudioRecordingWidget> make_widget() {
    auto widget = std::make_unique<AudioRecordingWidget>();
    // The factory is set before the box is handed over. It reads refuse each time it runs, so a
    // test can make the next player fail without building a new widget.
    widget->set_player_factory([this] {
      auto made = std::make_unique<FakeAudioPlayer>(&log, refuse);
      player = made.get();
      // Gives the player the address of the fixture's pointer, so that the pointer can be cleared
      // when the player goes. Tests assert that player is not null before they report through it.
      made->latest = &player;
      return made;
    });
    widget->set_text_box(box);
    return widget;
  }
  // Returns null when no child has that object name. FormAndTexts asserts that the four buttons
  // exist; the other tests use the result unchecked.
  static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(name); }
  static QString time_shown(QWidget& w) { return w.findChild<QLabel*>("label_audioTime")->text(); }
  // Records until the tone has fed at least samples, then presses Stop.
  void record(AudioRecordingWidget& widget, int64_t samples) {
    QTest::mouseClick(button(widget, "pushButton_audioRecord"), Qt::LeftButton);
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_TRUE(widget.is_recording());
    // The wait runs the event loop, which lets the recording proceed. The tone arrives in blocks,
    // so fed can end above samples, and tests must read the real count afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tone.fed >= samples; }, scaled_ms(20000)));
    QTest::mouseClick(button(widget, "pushButton_stop"), Qt::LeftButton);
  }
  // A note file in the bundle, attached to the box.
  void attach_note(const char* name, int32_t duration_ms) {
    // Three arbitrary bytes are enough because the fake players decode nothing. The duration shown
    // by the widget comes from the value stored in the box, not from the file.
    ASSERT_TRUE(LocalFile::overwrite(bundle_dir / name, std::vector<uint8_t>{1, 2, 3}).ok());
    ASSERT_TRUE(box->set_audio(name, duration_ms).ok());
  }

  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
  SandboxPreferences app;
  ScopedToneInput tone{{"Mic"}};
  FsScratchDir bundle_dir;
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<FakeAnnotationBundle> bundle;
  std::shared_ptr<GText> box;
  std::vector<std::string> log;
  // The error that newly made players refuse with; null lets them play.
  VNErrorPtr refuse;
  FakeAudioPlayer* player = nullptr;  // the widget's, null once it is gone
};

TEST_F(AudioNote, FormAndTexts) {
  auto widget = make_widget();
  const std::vector<std::pair<const char*, QString>> buttons = {{"pushButton_audioRecord", "Record"},
                                                                {"pushButton_audioDelete", "Remove"},
                                                                {"pushButton_audioPlay", "Play"},
                                                                {"pushButton_stop", "Stop"}};
  for (const auto& [name, text] : buttons) {
    QPushButton* b = button(*widget, name);
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->text(), text) << name;
    EXPECT_FALSE(b->icon().isNull()) << name;  // the icon is in the resources
  }
  EXPECT_EQ(widget->findChild<VuMeter*>("vuMeter"), widget->vu_meter());
  auto* slider = widget->findChild<QSlider*>("horizontalSlider_audioPosition");
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->orientation(), Qt::Horizontal);
  // With no note attached the label is a single number, without the " / " and the duration.
  EXPECT_EQ(time_shown(*widget), "0.0");
  EXPECT_EQ(widget->input_device(), AudioDevice("Mic"));
}

TEST_F(AudioNote, TheControlsFollowTheState) {
  struct Case {
    const char* what;
    bool record, remove, play, stop, slider;
  };
  // Compares the enabled state of the four buttons and the slider with one row, and names the row
  // in a failure.
  auto check = [](AudioRecordingWidget& w, const Case& c) {
    EXPECT_EQ(button(w, "pushButton_audioRecord")->isEnabled(), c.record) << c.what;
    EXPECT_EQ(button(w, "pushButton_audioDelete")->isEnabled(), c.remove) << c.what;
    EXPECT_EQ(button(w, "pushButton_audioPlay")->isEnabled(), c.play) << c.what;
    EXPECT_EQ(button(w, "pushButton_stop")->isEnabled(), c.stop) << c.what;
    EXPECT_EQ(w.findChild<QSlider*>("horizontalSlider_audioPosition")->isEnabled(), c.slider) << c.what;
  };
  // The flags are in the order record, remove, play, stop, slider. Record needs an idle widget
  // without a note, Remove and Play need an idle one with a note, and Stop is enabled exactly
  // while something runs. The slider stays enabled during playback.
  const Case empty = {"nothing attached, idle", true, false, false, false, false};
  const Case recording = {"recording", false, false, false, true, false};
  const Case attached = {"attached, idle", false, true, true, false, true};
  const Case playing = {"attached, playing", false, false, false, true, true};

  auto widget = make_widget();
  check(*widget, empty);
  EXPECT_EQ(widget->mode(), AudioRecordingWidget::Mode_Empty);
  QTest::mouseClick(button(*widget, "pushButton_audioRecord"), Qt::LeftButton);
  check(*widget, recording);
  // 4800 samples are a tenth of a second and hold four whole AAC frames (4 * 1024 = 4096), so
  // there is something to attach when Stop is pressed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tone.fed >= 4800; }, scaled_ms(5000)));
  QTest::mouseClick(button(*widget, "pushButton_stop"), Qt::LeftButton);
  check(*widget, attached);
  EXPECT_EQ(widget->mode(), AudioRecordingWidget::Mode_Attached);
  QTest::mouseClick(button(*widget, "pushButton_audioPlay"), Qt::LeftButton);
  check(*widget, playing);
  EXPECT_EQ(widget->mode(), AudioRecordingWidget::Mode_Playing);
  // Stop while playing stops the player.
  QTest::mouseClick(button(*widget, "pushButton_stop"), Qt::LeftButton);
  EXPECT_EQ(log.back(), "stop");
  check(*widget, attached);
  // The player's own end does the same.
  QTest::mouseClick(button(*widget, "pushButton_audioPlay"), Qt::LeftButton);
  check(*widget, playing);
  ASSERT_TRUE(player);
  // The end comes from the player here, with no click on Stop, so the widget has to return to the
  // attached state from the report alone.
  player->report(50, AudioPlayer::Stopped);
  check(*widget, attached);
  // Answers the confirmation box, so it must exist before the click that opens the box.
  MessageBoxAnswer yes(QMessageBox::Yes);
  QTest::mouseClick(button(*widget, "pushButton_audioDelete"), Qt::LeftButton);
  check(*widget, empty);
  EXPECT_EQ(button(*widget, "pushButton_audioRecord")->toolTip(), "");

  // Without an input device nothing can be recorded, and Record says why.
  app.install(std::make_shared<OneInputDevice>(AudioDevice()));
  // A second widget is needed, as the first one was built while the microphone was still
  // installed.
  auto deaf = make_widget();
  EXPECT_TRUE(deaf->input_device().is_null());
  check(*deaf, {"no input device", false, false, false, false, false});
  EXPECT_EQ(button(*deaf, "pushButton_audioRecord")->toolTip(),
            "No microphone to record from: connect one, or choose the audio input device in the preferences.");
  // A box handed over with a note starts attached.
  attach_note("audio-given.m4a", 1500);
  // The box is handed over again because its note was set after the widget first received it.
  // Playing needs no input device, so the state is the same as with a microphone.
  deaf->set_text_box(box);
  check(*deaf, attached);
  EXPECT_EQ(deaf->mode(), AudioRecordingWidget::Mode_Attached);
}

TEST_F(AudioNote, TheTimeLabel) {
  struct Case {
    int64_t position_ms, duration_ms;
    QString text;
  };
  // Both times are cut to tenths, not rounded: 99 ms gives 0.0 and 999 ms gives 0.9. Seconds are
  // not split into minutes, so 3599999 ms reads 3599.9.
  const Case cases[] = {
      {12345, 60000, "12.3 / 60.0"}, {0, 0, "0.0 / 0.0"},         {99, 100, "0.0 / 0.1"},
      {999, 1000, "0.9 / 1.0"},      {61999, 3599999, "61.9 / 3599.9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AudioRecordingWidget::time_text(c.position_ms, c.duration_ms), c.text) << c.position_ms;

  // Playing: the player's position against the note's duration, in the slider too.
  attach_note("audio-given.m4a", 60000);
  auto widget = make_widget();
  auto* slider = widget->findChild<QSlider*>("horizontalSlider_audioPosition");
  EXPECT_EQ(time_shown(*widget), "0.0 / 60.0");
  // The slider counts in milliseconds, so its range is the note's duration and its value the
  // player's position.
  EXPECT_EQ(slider->maximum(), 60000);
  QTest::mouseClick(button(*widget, "pushButton_audioPlay"), Qt::LeftButton);
  ASSERT_TRUE(player);
  player->report(12345, AudioPlayer::Playing);
  EXPECT_EQ(time_shown(*widget), "12.3 / 60.0");
  EXPECT_EQ(slider->value(), 12345);
  // Moving the slider does not seek.
  slider->setValue(40000);
  // The log still holds the single play entry, so the slider's move neither restarted nor stopped
  // the player.
  EXPECT_EQ(log, (std::vector<std::string>{"play audio-given.m4a"}));

  // Idle without a note, and while recording: the seconds recorded so far.
  ASSERT_TRUE(box->set_audio("", 0).ok());
  widget->set_text_box(box);
  EXPECT_EQ(time_shown(*widget), "0.0");
  QTest::mouseClick(button(*widget, "pushButton_audioRecord"), Qt::LeftButton);
  // One and a half seconds of sound, 72000 samples, make the shown time clearly different from
  // zero.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tone.fed >= kRate * 3 / 2; }, scaled_ms(10000)));
  const QStringList parts = time_shown(*widget).split(" / ");
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0], "0.0");
  // Shown before the last block went in, in tenths: at most two blocks,
  // one frame and a tenth behind what was fed.
  const double shown_ms = parts[1].toDouble() * 1000;
  // Dividing samples by 48 gives milliseconds at 48000 Hz, so 72000 samples are 1500 ms. The label
  // may never be ahead of what was fed.
  EXPECT_LE(shown_ms, tone.fed / 48.0);
  // The last 100 ms allow for the cut to tenths. One frame is 1024 / 48, about 21 ms, and may
  // still be waiting to be filled.
  EXPECT_GE(shown_ms, (tone.fed - 2 * ToneInputSource::kBlockSamples - kFrame) / 48.0 - 100);
}

TEST_F(AudioNote, DurationsBySampleCount) {
  struct Case {
    int64_t samples;
    int32_t rate;
    int32_t ms;
  };
  // The rate is first divided by 1000 in whole numbers. 88200 samples at 44100 give 88200 / 44 =
  // 2004, not 2000, and a rate of 999 gives a divisor of 0, for which the expected duration is 0.
  const Case cases[] = {{98352, 48000, 2049}, {0, 48000, 0},      {47, 48000, 0},
                        {48000, 48000, 1000}, {88200, 44100, 2004}, {5000, 999, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(AudioRecordingWidget::duration_msecs(c.samples, c.rate), c.ms) << c.samples << " at " << c.rate;
}

// A few seconds of a tone with a click, recorded, attached and read back by ffmpeg.
TEST_F(AudioNote, ARecordingIsAttachedAsTheBundlesAacNote) {
  // The click at sample 60000, 1.25 s into the recording, is a mark whose position can be found
  // again in the decoded sound.
  tone.click_at = 60000;
  tone.frequency = 1000;
  auto widget = make_widget();
  // Just over two seconds, which reaches beyond the click and the stretch measured for frequency,
  // which ends at sample 86000.
  record(*widget, 2 * kRate + 500);
  const int64_t fed = tone.fed;
  EXPECT_FALSE(tone.running);
  EXPECT_FALSE(widget->is_recording());

  const std::string name = box->get_recording_filename();
  // The bundle's naming of audio notes.
  EXPECT_EQ(name.rfind("audio-", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".m4a") << name;
  const std::string file = (bundle_dir / name).to_string();
  ASSERT_TRUE(is_regular_file(Path(file)));

  expect_recorded_note_stream(file);

  const std::vector<int16_t> decoded = decode_with_ffmpeg(file, (bundle_dir / "note.raw").to_string());
  // Rounds down to whole AAC frames, as an unfilled last frame is not in the file. For example,
  // 96500 samples hold 94 frames, which is 96256 samples.
  const int64_t whole = fed / kFrame * kFrame;
  EXPECT_EQ(static_cast<int64_t>(decoded.size()), whole);
  ASSERT_GT(decoded.size(), static_cast<size_t>(60000 + kRate / 2));
  // The click must come back within 8 samples of where it went in, so a start-up delay of the
  // encoder left in the decoded sound would fail here.
  EXPECT_NEAR(static_cast<double>(loudest_sample(decoded)), 60000, 8.0);
  // Starts 2000 samples after the click, to keep the click out of the count of zero crossings.
  const size_t from = 62000, to = from + kRate / 2;
  // Half a second is measured, so crossings times two are hertz: 500 crossings mean 1000 Hz, and
  // the tolerance of 4 Hz is two crossings.
  EXPECT_NEAR(rising_zero_crossings(decoded, from, to) * 2.0, 1000, 4.0);
  // The duration: samples encoded divided by (rate / 1000).
  EXPECT_EQ(box->get_recording_duration_msecs(), whole / 48);
  // Builds the expected tenths without floating point. With 96256 samples, 96256 / 48000 is 2 and
  // 96256 / 4800 is 20, whose last digit is 0, so the label reads "0.0 / 2.0".
  EXPECT_EQ(time_shown(*widget), QString("0.0 / %1.%2").arg(whole / 48000).arg((whole / 4800) % 10));
}

TEST_F(AudioNote, PlayingTheNote) {
  attach_note("audio-given.m4a", 2000);
  auto widget = make_widget();
  QTest::mouseClick(button(*widget, "pushButton_audioPlay"), Qt::LeftButton);
  EXPECT_EQ(log, (std::vector<std::string>{"play audio-given.m4a"}));
  // Play again: the running player is stopped and replaced.
  widget->play();
  EXPECT_EQ(log, (std::vector<std::string>{"play audio-given.m4a", "stop", "play audio-given.m4a"}));

  // A failure reported while playing is shown once and ends the playback.
  {
    // The inner scope ends this answer object before the next failure, so that each failure's
    // message boxes are counted from zero.
    MessageBoxAnswer ok(QMessageBox::Ok);
    ASSERT_TRUE(player);
    player->fail(std::make_shared<VNError_InternalError>("output gone"));
    EXPECT_EQ(ok.boxes.size(), 1u);
  }
  EXPECT_EQ(widget->mode(), AudioRecordingWidget::Mode_Attached);
  EXPECT_TRUE(button(*widget, "pushButton_audioPlay")->isEnabled());
  // A player that refuses the file: the error once, then idle.
  refuse = std::make_shared<VNError_InternalError>("cannot decode");
  {
    MessageBoxAnswer ok(QMessageBox::Ok);
    QTest::mouseClick(button(*widget, "pushButton_audioPlay"), Qt::LeftButton);
    EXPECT_EQ(ok.boxes.size(), 1u);
  }
  EXPECT_EQ(widget->mode(), AudioRecordingWidget::Mode_Attached);
  EXPECT_TRUE(button(*widget, "pushButton_audioPlay")->isEnabled());
  EXPECT_FALSE(button(*widget, "pushButton_stop")->isEnabled());
}

TEST_F(AudioNote, NamesThatAreNoNoteOfTheBundlePlayNothing) {
  // A file right beside the bundle folder that a crafted name would reach.
  const Path beside = Path(bundle_dir.path().to_string() + "-audio-x.m4a");
  ASSERT_TRUE(LocalFile::overwrite(beside, std::vector<uint8_t>{1}).ok());
  ASSERT_TRUE(LocalFile::overwrite(bundle_dir / "audio-here.m4a", std::vector<uint8_t>{1}).ok());
  ASSERT_TRUE(LocalFile::overwrite(bundle_dir / "note.m4a", std::vector<uint8_t>{1}).ok());
  struct Case {
    std::string name;
    bool plays;
  };
  // Apart from audio-missing.m4a, the names lead to files that exist, so it is the name that
  // decides. note.m4a lies inside the bundle but lacks the "audio-" prefix.
  const Case cases[] = {
      {"audio-here.m4a", true},
      {"audio-missing.m4a", false},
      {"../" + beside.get_last_part(), false},
      {beside.to_string(), false},
      {"note.m4a", false},
  };
  auto widget = make_widget();
  for (const Case& c : cases) {
    log.clear();
    ASSERT_TRUE(box->set_audio(c.name, 1000).ok());
    widget->set_text_box(box);
    MessageBoxAnswer none(QMessageBox::Ok);
    QTest::mouseClick(button(*widget, "pushButton_audioPlay"), Qt::LeftButton);
    // Searches for the last part of the name, so a play of the sibling file would be noticed
    // whether it was reached by the relative or the absolute path.
    EXPECT_EQ(std::count(log.begin(), log.end(), "play " + Path(c.name).get_last_part()), c.plays ? 1 : 0) << c.name;
    // A name that cannot be played still counts as an attached note; the widget does not fall back
    // to empty.
    EXPECT_EQ(widget->mode(), c.plays ? AudioRecordingWidget::Mode_Playing : AudioRecordingWidget::Mode_Attached)
        << c.name;
    EXPECT_TRUE(none.boxes.empty()) << c.name;  // a missing file is no error
    // Ends the playback of the first case, without which the Play button would stay disabled for
    // the next one.
    widget->stop();
  }
}

TEST_F(AudioNote, RemovingAsksAndKeepsTheFile) {
  attach_note("audio-given.m4a", 1000);
  auto widget = make_widget();
  struct Case {
    QMessageBox::StandardButton answer;
    bool removed;
  };
  // Cancel comes first because the second case needs the note still attached.
  const Case cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Yes, true}};
  for (const Case& c : cases) {
    MessageBoxAnswer answer(c.answer);
    QTest::mouseClick(button(*widget, "pushButton_audioDelete"), Qt::LeftButton);
    ASSERT_EQ(answer.boxes.size(), 1u);
    EXPECT_EQ(answer.boxes[0].title, "Confirm deletion");
    EXPECT_EQ(answer.boxes[0].text, "Delete audio note?");
    EXPECT_EQ(box->get_recording_filename().empty(), c.removed);
    EXPECT_EQ(widget->mode(), c.removed ? AudioRecordingWidget::Mode_Empty : AudioRecordingWidget::Mode_Attached);
  }
  // Removing clears the box's reference to the note but leaves the recording on disk.
  EXPECT_TRUE(is_regular_file(bundle_dir / "audio-given.m4a"));
  EXPECT_TRUE(button(*widget, "pushButton_audioRecord")->isEnabled());
}

TEST_F(AudioNote, FailuresAreShownAndAttachNothing) {
  struct Case {
    const char* what;
    bool refuse_open;
    int good_writes;
    bool remove_bundle_folder;
    bool records;
  };
  // The three cases fail at the start, in the middle and at the end of a recording. In the first
  // one the widget never enters the recording state.
  const Case cases[] = {
      {"the encoder does not open", true, 1 << 30, false, false},
      {"a write fails while recording", false, 3, false, true},
      {"the bundle folder is gone at the stop", false, 1 << 30, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FsScratchDir folder;
    auto own_bundle = std::make_shared<FakeAnnotationBundle>(folder / "bundle");
    ASSERT_TRUE(create_directory(folder / "bundle", false).ok());
    // Gives each case its own bundle on the core, since the last case deletes the folder and the
    // counter names_made has to start at zero.
    core->set_data_bundle(own_bundle);
    auto widget = make_widget();
    widget->set_encoder_factory([&] {
      auto writer = std::make_unique<FailingWriter>();
      writer->refuse_open = c.refuse_open;
      writer->good_writes = c.good_writes;
      return writer;
    });
    // Lives from the click on Record to the end of the case, so the count of one covers the start,
    // the recording and the stop together.
    MessageBoxAnswer error(QMessageBox::Ok);
    QTest::mouseClick(button(*widget, "pushButton_audioRecord"), Qt::LeftButton);
    EXPECT_EQ(widget->is_recording(), c.records);
    // Separates the case with a failing write, which ends without a click on Stop, from those that
    // have to be stopped by hand.
    if (c.good_writes < (1 << 30)) {
      // The failed write ends the recording at once.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !widget->is_recording(); }, scaled_ms(5000)));
      EXPECT_FALSE(tone.running);
    } else if (c.records) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return tone.fed >= 4800; }, scaled_ms(5000)));
      if (c.remove_bundle_folder) {
        ASSERT_TRUE(delete_directory_recursive(folder / "bundle", true).ok());
      }
      QTest::mouseClick(button(*widget, "pushButton_stop"), Qt::LeftButton);
    }
    EXPECT_EQ(error.boxes.size(), 1u);
    EXPECT_FALSE(widget->is_recording());
    EXPECT_TRUE(box->get_recording_filename().empty());
    EXPECT_TRUE(button(*widget, "pushButton_audioRecord")->isEnabled());
    // A file name is requested from the bundle at the stop, not at the start. So just the case
    // that gets as far as storing the file has used one, even though storing fails.
    EXPECT_EQ(own_bundle->names_made, c.remove_bundle_folder ? 1 : 0);
  }
}

TEST_F(AudioNote, ClosingWhileRecordingAttachesNothing) {
  auto widget = make_widget();
  QTest::mouseClick(button(*widget, "pushButton_audioRecord"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tone.fed >= 9600; }, scaled_ms(5000)));
  // Shows that the tone really reached the widget before it is closed; otherwise the checks below
  // could pass with nothing recorded.
  EXPECT_GT(widget->vu_meter()->level(), 0.5f);
  widget.reset();
  EXPECT_FALSE(tone.running);
  EXPECT_TRUE(box->get_recording_filename().empty());
  EXPECT_EQ(bundle->names_made, 0);
  // The folder stays completely empty, so no partly written file is left in the bundle either.
  EXPECT_TRUE(list_directory(bundle_dir.path())->empty());
}

}  // namespace audio_recording_widget_test
