// An audio note on a machine without sound devices, in the real program in
// this process: a photo whose text box carries a note opens from the library
// dock; the box's play button on the canvas tells that there is no audio
// output instead of playing for ever, and the button is ready to play again;
// a click on the active box opens its entry, whose Record is disabled and
// says in its tool tip that there is no microphone, and whose Play tells the
// same as the canvas and leaves Play offered again.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QAudioDeviceInfo>
#include <QDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/Interaction_Button.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "media/audio/AudioWriter_M4A.h"
#include "media/support/TestImages.h"
#include "ProgramHome.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace audio_note_road_test {

using nlohmann::json;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

constexpr const char* kNote = "audio-road.m4a";

// Writes a second of a 500 Hz tone as the recorder does.
bool write_note(const Path& path) {
  AudioWriter_M4A writer;
  writer.set_sample_rate(48000);
  writer.set_output_path(path.to_string());
  if (!writer.open().ok()) return false;
  std::vector<int16_t> samples(48000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 500.0 * double(i) / 48000.0));
  return writer.write_samples(reinterpret_cast<const uint8_t*>(samples.data()), int32_t(samples.size() * 2)).ok() &&
         writer.finish().ok();
}

class AudioNoteRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    if (!QAudioDeviceInfo::defaultOutputDevice().isNull() || !QAudioDeviceInfo::defaultInputDevice().isNull())
      GTEST_SKIP() << "this machine has a sound device: the road of a machine without one cannot be taken here";
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    make_folder(library_ / "site", "Site");
  }

  void fail(const std::string& why) { road_steps::fail(step_ + ": " + why); }

  // Double-clicks the photo's tile and waits for its editor.
  bool open_photo(FileBrowserWidget* dock) {
    // The thumbnail rendering holds the photo a while after each change.
    const Path photo = library_ / "site" / "Wall";
    if (!wait_for([&] {
          return DataLocker::get_instance().lock(photo, LockMode::Exclusive, true, "lock:delete-entity")->is_held();
        }, 60000))
      return false;
    QListView* images = dock->listView_images;
    const int row = road_steps::row_named(*dock->image_model(), "Wall");
    if (row < 0) return false;
    const QRect tile = images->visualRect(images->model()->index(row, 0));
    QTest::mousePress(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    QTest::mouseDClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    return road_steps::wait_for_editor(MainWindow::get_instance(), editor_, canvas_, 60000);
  }

  // Where the canvas shows the image point p, in its logical pixels.
  QPoint on_canvas(const GPoint& p) const {
    const ViewPort& view = editor_->get_editcore()->get_graphics()->get_view_port();
    const GPoint at = view.viewTransform.apply(p);
    const double ratio = canvas_->devicePixelRatioF();
    return QPoint(int(std::lround((at.x + view.width / 2) / ratio)), int(std::lround((at.y + view.height / 2) / ratio)));
  }

  // In the entry: what Record shows, then Play, whose error is answered;
  // then the entry is closed with Escape, changing nothing.
  void use_entry(QWidget* entry) {
    auto* record = entry->findChild<QPushButton*>("pushButton_audioRecord");
    auto* play = entry->findChild<QPushButton*>("pushButton_audioPlay");
    auto* stop = entry->findChild<QPushButton*>("pushButton_stop");
    if (!record || !play || !stop) return fail("the entry lacks its audio buttons");
    record_enabled_ = record->isEnabled();
    record_tip_ = record->toolTip();
    if (!play->isEnabled()) return fail("Play is disabled for a box with a note");
    road_steps::answer_next_message_box(QMessageBox::Ok, [this](QMessageBox* box) { error_ = box->text(); });
    QTest::mouseClick(play, Qt::LeftButton);
    if (!wait_for([&] { return !error_.isEmpty() && !visible_top_level<QMessageBox>(); }, 30000))
      return fail("Play showed no error");
    play_after_ = play->isEnabled();
    stop_after_ = stop->isEnabled();
    entry_answered_ = true;
    QTest::keyClick(entry, Qt::Key_Escape);
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    step_ = "fixture";
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return fail("the folder does not open");
    // A box of several lines below the photo's centre (the image's origin):
    // a click at its centre is far from the play button above its top edge.
    const json box = {{"class", "textbox"},
                      {"id", 1},
                      {"center", {{"x", 0.0}, {"y", 40.0}}},
                      {"width", 200.0},
                      {"text", "Listen\nto\nthe\nnote\nof\nthe\nwall"},
                      {"arrows", json::array()},
                      {"audio-recording", {{"recording-filename", kNote}, {"recording-duration-msecs", 1000}}}};
    std::shared_ptr<DataBundle> bundle =
        import_tagged_photo(Path(root_.filePath("wall.jpg").toStdString()), site.value(), "Wall",
                            make_test_jpeg(640, 480, 3), {}, nullptr,
                            [&box](VNMFile& f) { f.document()["elements"] = json::array({box}); });
    if (!bundle) return fail("the photo was not made");
    if (!write_note(bundle->get_path() / kNote)) return fail("the note was not written");
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::open_folder_row(dock, "Site")) return fail("the dock does not list the folder");
    if (!wait_for([&] { return road_steps::row_named(*dock->image_model(), "Wall") >= 0; }, 30000))
      return fail("the folder's photo is not listed");

    step_ = "opening";
    if (!open_photo(dock)) return fail("the photo opened no editor");
    if (!road_steps::wait_for_canvas_shown(canvas_)) return fail("the canvas did not show the photo");
    const std::shared_ptr<EditCore> core = editor_->get_editcore();
    auto text = core && core->get_elements().size() == 1 ? std::dynamic_pointer_cast<GText>(core->get_elements()[0])
                                                          : nullptr;
    if (!text || text->get_recording_filename() != kNote) return fail("the editor holds no text box with its note");

    step_ = "canvas";
    Interaction_Button& button = text->get_play_button();
    if (!wait_for([&] { return !button.is_hidden(); }, 30000)) return fail("the box shows no play button");
    const QPoint play_at = on_canvas(button.get_center());
    if (!canvas_->rect().contains(play_at)) {
      const ViewPort& view = editor_->get_editcore()->get_graphics()->get_view_port();
      const QPoint c = on_canvas(text->get_center());
      return fail("the play button is not on the canvas: at " + std::to_string(play_at.x()) + "," +
                  std::to_string(play_at.y()) + " of " + std::to_string(canvas_->width()) + "x" +
                  std::to_string(canvas_->height()) + ", button " + std::to_string(button.get_center().x) + "," +
                  std::to_string(button.get_center().y) + ", box " + std::to_string(c.x()) + "," + std::to_string(c.y()) +
                  ", view " + std::to_string(view.width) + "x" + std::to_string(view.height) + " scale " +
                  std::to_string(view.getDisplayScale()));
    }
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("the canvas does not take the input: " + why);
    road_steps::answer_next_message_box(QMessageBox::Ok, [this](QMessageBox* box) { canvas_error_ = box->text(); });
    QTest::mouseClick(canvas_, Qt::LeftButton, Qt::NoModifier, play_at);
    if (!wait_for([&] { return !canvas_error_.isEmpty() && !visible_top_level<QMessageBox>(); }, 30000))
      return fail("the play button showed no error");
    canvas_playing_after_ = text->get_playback_state() != 0 || button.get_button_state() != Interaction_Button::kPlay;

    step_ = "entry";
    // A click on the active box opens its entry, which runs modally.
    core->activateGElement(text->get_id());
    const QPoint at = on_canvas(text->get_center());
    if (!canvas_->rect().contains(at)) return fail("the text box is not on the canvas");
    if (const std::string why = road_steps::wait_ready_for_keys(canvas_); !why.empty())
      return fail("the canvas does not take the input: " + why);
    when_shown([] { return visible_top_level<QDialog>("TextBoxEntryDialog"); }, [this](QWidget* d) { use_entry(d); });
    QTest::mouseClick(canvas_, Qt::LeftButton, Qt::NoModifier, at);
    if (!wait_for([&] { return entry_answered_ && !visible_top_level<QDialog>("TextBoxEntryDialog"); }, 60000))
      return fail("a click on the text box opened no entry that could be used");

    editor_->parentWidget()->close();
    if (!wait_for([&] { return main->editor_windows().empty(); }, 10000)) return fail("the editor did not close");
    finished_ = true;
    road_steps::close_soon(main);
  }

  std::string step_ = "start";
  EditorWindow* editor_ = nullptr;
  EditorWidget* canvas_ = nullptr;
  bool record_enabled_ = true;
  QString record_tip_;
  QString error_;
  QString canvas_error_;
  bool canvas_playing_after_ = true;
  bool play_after_ = false, stop_after_ = true;
  bool entry_answered_ = false;
  bool finished_ = false;
};

TEST_F(AudioNoteRoad, WithoutSoundDevicesRecordSaysWhyAndPlayTellsOfTheMissingOutput) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(record_enabled_);
  EXPECT_EQ(record_tip_.toStdString(),
            "No microphone to record from: connect one, or choose the audio input device in the preferences.");
  const std::string no_output = "Cannot play the audio note: this computer has no audio output device.";
  EXPECT_EQ(canvas_error_.toStdString(), no_output);
  EXPECT_FALSE(canvas_playing_after_);
  EXPECT_EQ(error_.toStdString(), no_output);
  // Nothing is left playing: Play is offered again, Stop has nothing to stop.
  EXPECT_TRUE(play_after_);
  EXPECT_FALSE(stop_after_);
}

}  // namespace audio_note_road_test
