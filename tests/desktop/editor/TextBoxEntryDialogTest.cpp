// The text box's note dialog over a real editing core and a bundle folder
// on disk: the note is set by OK only, preset texts replace it, the detail
// image is loaded, turned and removed at once, and the editor's call wraps
// one run in one undo step recorded only on a change.

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "base/json/JsonParser.h"
#include "desktop/editor/AudioRecordingWidget.h"
#include "desktop/editor/EditCoreUIControl_QT.h"
#include "desktop/editor/TextBoxEntryDialog.h"
#include "desktop/prefs/PreferencesPageTable.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/OneInputDevice.h"
#include "desktop/support/SandboxPreferences.h"
#include "desktop/support/TextBoxDocument.h"
#include "desktop/support/ToneInputSource.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/TestPreferences.h"
#include "support/FsScratch.h"
#include "support/TestTime.h"

namespace text_box_entry_dialog_test {

// The bytes of the file at path; empty when it cannot be read.
QByteArray file_bytes(const Path& path) {
  QFile file(QString::fromStdString(path.to_string()));
  // A file that cannot be opened and an empty one give the same result, so the tests that check a
  // picture is still there ask for a non-empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the preview label shows.
QPixmap shown(const QLabel* label) { return label->pixmap(Qt::ReturnByValue); }

// Searches all descendants by object name, so it reaches the buttons inside the nested audio
// widget too. An unknown name gives null, so the names in the tests must match the dialog's object
// names exactly.
QPushButton* button(QWidget& dialog, const char* name) { return dialog.findChild<QPushButton*>(name); }

// Gives each test its own core, a text box that already holds a note, and two separate scratch
// folders. The photo lies in source_dir, outside the bundle, so a name that resolves inside
// bundle_dir after a load proves that the file was copied.
class TextBoxEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    core = context->get_editcore();
    // The bundle stands on a real folder, so tests can open the files behind the names that the
    // box stores.
    bundle = std::make_shared<FakeAnnotationBundle>(bundle_dir.path());
    box = place_text_box(*core, bundle);
    box->set_text("before");
    // A wide photo: 400 x 200 pixels.
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // photo.
    ASSERT_TRUE(wide.save(QString::fromStdString((source_dir / "wide.png").to_string())));
  }
  // Counts on by one for each step recorded, after an undo too.
  int steps() const { return core->get_undo_history().get_current_index(); }
  QString source(const char* name) const { return QString::fromStdString((source_dir / name).to_string()); }

  // Members are built in this order before SetUp runs and destroyed in reverse: the box, bundle,
  // core and context go first, then the folders, and the preferences and texts last. Keep the
  // document's objects below what they rely on.
  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
  SandboxPreferences app;
  FsScratchDir source_dir;
  FsScratchDir bundle_dir;
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<FakeAnnotationBundle> bundle;
  // An undo puts a new object in the document under the same id, so a test that undoes must fetch
  // the box again and store it here. The old pointer would still be valid but would show the state
  // before the undo.
  std::shared_ptr<GText> box;
};

// The dialog is only built, never shown. Children are looked up by object name, so this test also
// pins the names that the other tests rely on.
TEST_F(TextBoxEntry, FormAndTexts) {
  TextBoxEntryDialog dialog(nullptr, context, box->get_id());
  EXPECT_EQ(dialog.windowTitle(), "Note");
  EXPECT_EQ(dialog.text_edit()->toPlainText(), "before");
  const std::vector<std::pair<const char*, QString>> groups = {
      {"groupBox_textNote", "Text Note"}, {"groupBox_audioNote", "Audio Note"}, {"groupBox_detailImage", "Detail Image"}};
  for (const auto& [name, title] : groups) {
    auto* group = dialog.findChild<QGroupBox*>(name);
    ASSERT_TRUE(group) << name;
    EXPECT_EQ(group->title(), title) << name;
  }
  EXPECT_EQ(dialog.findChild<QLabel*>("label_setDefaultText_description")->text(), "Set default text:");
  const std::vector<std::pair<const char*, QString>> buttons = {
      {"pushButton_openDefaultTextPrefs", ""},
      {"buttonLoadDetailImage", "Load"},
      {"buttonDeleteDetailImage", "Remove"},
      {"buttonDetailPictureRotateLeft", ""},
      {"buttonDetailPictureRotateRight", ""},
  };
  // An empty expected text means that the button shows its icon alone.
  for (const auto& [name, text] : buttons) {
    QPushButton* b = button(dialog, name);
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->text(), text) << name;
    EXPECT_FALSE(b->icon().isNull()) << name;  // the icon is in the resources
  }
  // The audio note's widget sits in its group and works on the box.
  auto* audio = dialog.findChild<AudioRecordingWidget*>("widget_audioNote");
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio, dialog.audio_widget());
  EXPECT_EQ(audio->parentWidget(), dialog.findChild<QGroupBox*>("groupBox_audioNote"));
  EXPECT_EQ(audio->findChild<QPushButton*>("pushButton_audioRecord")->text(), "Record");
  auto* box_buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_TRUE(box_buttons);
  // Compares the whole set of buttons, so an added Cancel would fail here. Leaving without taking
  // the note is done by Escape or by closing the window.
  EXPECT_EQ(box_buttons->standardButtons(), QDialogButtonBox::Ok);
  auto* preview = dialog.findChild<QLabel*>("labelDetailImagePreview");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
}

// The list starts with the entry "---", so each preset sits one place further on than in the
// preferences: "Crack" is preset 0 and entry 1. The empty preset keeps its place as entry 3, which
// makes four entries in all.
TEST_F(TextBoxEntry, PresetEntriesReplaceTheWholeNote) {
  // Set before the dialog is built, because its constructor has to find the presets. The second
  // one holds a two-byte UTF-8 letter, which would come out as two characters if the bytes were
  // not decoded as UTF-8.
  app.prefs().drawing_tools_prefs().preset_texts = {"Crack", "Rost \xc3\xbc", ""};
  TextBoxEntryDialog dialog(nullptr, context, box->get_id());
  auto* presets = dialog.findChild<QComboBox*>("comboBox_defaultText");
  ASSERT_TRUE(presets);
  struct Case {
    int index;
    QString text;
  };
  // Entry 0 is treated like the others: picking "---" puts that very text into the field. Entry 3
  // clears it.
  const Case cases[] = {{1, "Crack"}, {2, QString::fromUtf8("Rost \xc3\xbc")}, {0, "---"}, {3, ""}};
  ASSERT_EQ(presets->count(), 4);
  for (const Case& c : cases) {
    EXPECT_EQ(presets->itemText(c.index), c.text) << c.index;
    // Two lines of earlier text show that a pick replaces the whole field and neither inserts into
    // it nor changes only one line.
    dialog.text_edit()->setPlainText("typed\nlines");
    // Moves the selection off the wanted entry, so that the pick is a real change: to 1 when entry
    // 0 is wanted, otherwise to 0.
    presets->setCurrentIndex(c.index == 0 ? 1 : 0);
    // As a user picks: open the list, go to the entry, take it.
    presets->showPopup();
    // The popup needs some turns of the event loop to open before its view is given the key.
    QTest::qWait(50);
    QAbstractItemView* view = presets->view();
    view->setCurrentIndex(view->model()->index(c.index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(dialog.text_edit()->toPlainText(), c.text) << c.index;
  }
  // Picking changes the field only; the note is set by OK.
  EXPECT_EQ(box->get_text(), "before");
}

TEST_F(TextBoxEntry, ThePresetButtonOpensTheDrawingToolsSectionAndRefillsTheListEitherWay) {
  app.prefs().drawing_tools_prefs().preset_texts = {"old"};
  // The drawing tools page is left out: the test plays what its edit leaves
  // in the preferences, and the page would write its own copy over it.
  const PreferencesPageMaker page = PreferencesPageTable::set_maker(9, {});
  TextBoxEntryDialog dialog(nullptr, context, box->get_id());
  auto* presets = dialog.findChild<QComboBox*>("comboBox_defaultText");
  ModalAnswerer answerer;
  struct Case {
    bool accept;
    std::string edited;
  };
  // Both ways of leaving the preferences must refill the list, since the edit is already in the
  // preferences when the dialog closes.
  const Case cases[] = {{true, "accepted"}, {false, "cancelled"}};
  for (const Case& c : cases) {
    // Both start at values that the checks below reject, so an answer that never ran cannot pass
    // for a correct one.
    int section = 0;
    QWidget* parent = nullptr;
    // The answer is queued before the click, because the click opens a modal dialog and returns
    // only after that dialog is closed. A failed ASSERT_TRUE in here leaves just this lambda, not
    // the test.
    answerer.then([&](QWidget* w) {
      auto* prefs_dialog = qobject_cast<QtDialogPreferences*>(w);
      ASSERT_TRUE(prefs_dialog);
      section = prefs_dialog->section_on_display();
      parent = prefs_dialog->parentWidget();
      // What an edit of the drawing-tools page leaves in the preferences.
      app.prefs().drawing_tools_prefs().preset_texts = {c.edited, "second"};
      if (c.accept)
        prefs_dialog->accept();
      else
        QTest::keyClick(prefs_dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(button(dialog, "pushButton_openDefaultTextPrefs"), Qt::LeftButton);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(section, 9);
    EXPECT_EQ(parent, &dialog);
    // One placeholder and two presets make three. A list that was added to instead of rebuilt
    // would be longer and would still hold "old" or the previous case's text.
    ASSERT_EQ(presets->count(), 3) << c.edited;
    EXPECT_EQ(presets->itemText(0), "---");
    EXPECT_EQ(presets->itemText(1), QString::fromStdString(c.edited));
    EXPECT_EQ(presets->itemText(2), "second");
  }
  // The table is shared and outlives this test, so the maker taken out at the start goes back for
  // whoever opens the page next.
  PreferencesPageTable::set_maker(9, page);
}

TEST_F(TextBoxEntry, TheDetailImageIsCopiedTurnedAndFittedIntoThePreview) {
  TextBoxEntryDialog dialog(nullptr, context, box->get_id());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
  auto* preview = dialog.findChild<QLabel*>("labelDetailImagePreview");
  // The sizes expected further down are worked out from this label size, so they must be changed
  // together with it.
  ASSERT_EQ(preview->size(), QSize(300, 150));
  const char* image_controls[] = {"buttonDeleteDetailImage", "buttonDetailPictureRotateLeft",
                                  "buttonDetailPictureRotateRight"};
  // True only if all three buttons are in the wanted state. The tests therefore ask for true or
  // false directly: negating the other question would also pass when just one button differs.
  auto controls_enabled = [&](bool enabled) {
    for (const char* name : image_controls)
      if (button(dialog, name)->isEnabled() != enabled) return false;
    return true;
  };
  EXPECT_TRUE(controls_enabled(false));
  EXPECT_TRUE(shown(preview).isNull());

  ModalAnswerer answerer;
  SeenFileDialog seen;
  answerer.then_files({source("wide.png")}, &seen);
  QTest::mouseClick(button(dialog, "buttonLoadDetailImage"), Qt::LeftButton);
  EXPECT_EQ(answerer.pending(), 0);
  EXPECT_EQ(seen.title, "Open detail image");
  EXPECT_EQ(seen.file_mode, QFileDialog::ExistingFile);
  ASSERT_FALSE(box->get_image_filename().empty());
  // Equal bytes mean that the picture was copied as it is, not decoded and written again.
  EXPECT_EQ(file_bytes(bundle_dir.path() / box->get_image_filename()), file_bytes(source_dir.path() / "wide.png"));
  EXPECT_TRUE(controls_enabled(true));

  // The target size is the label's, width and height exchanged for a quarter turn.
  struct Case {
    const char* press;
    int32_t rotation;
    QSize shown;
  };
  // The presses add up from row to row. The fourth right turn goes from 270 to 0, not 360, and the
  // first left turn goes from 0 to 270, not -90. Upright, 400 x 200 fits 300 x 150 at scale 0.75.
  // For a quarter turn it is fitted into 150 x 300 at 0.375, giving 150 x 75, which turned is 75 x
  // 150.
  const Case cases[] = {
      {nullptr, 0, {300, 150}},
      {"buttonDetailPictureRotateRight", 90, {75, 150}},
      {"buttonDetailPictureRotateRight", 180, {300, 150}},
      {"buttonDetailPictureRotateRight", 270, {75, 150}},
      {"buttonDetailPictureRotateRight", 0, {300, 150}},
      {"buttonDetailPictureRotateLeft", 270, {75, 150}},
      {"buttonDetailPictureRotateLeft", 180, {300, 150}},
  };
  for (const Case& c : cases) {
    // The first row presses nothing and checks the state straight after the load.
    if (c.press) QTest::mouseClick(button(dialog, c.press), Qt::LeftButton);
    EXPECT_EQ(box->get_image_rotation(), c.rotation) << c.rotation;
    EXPECT_EQ(shown(preview).size(), c.shown) << c.rotation;
  }
  // A cancelled file dialog changes nothing.
  const std::string name = box->get_image_filename();
  answerer.then_cancel_file_dialog();
  QTest::mouseClick(button(dialog, "buttonLoadDetailImage"), Qt::LeftButton);
  EXPECT_EQ(box->get_image_filename(), name);
}

TEST_F(TextBoxEntry, RemovingAsksAndKeepsTheFile) {
  // The image is set on the box before the dialog is built, so this also covers a dialog opened on
  // a box that already has one.
  ASSERT_TRUE(box->set_image((source_dir / "wide.png").to_string()).ok());
  // Kept now, because the removal empties the name on the box and the file could not be found
  // afterwards.
  const std::string name = box->get_image_filename();
  TextBoxEntryDialog dialog(nullptr, context, box->get_id());
  struct Case {
    QMessageBox::StandardButton answer;
    bool removed;
  };
  // Cancel has to come first: once Yes has removed the image, there is nothing left to ask about.
  const Case cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Yes, true}};
  for (const Case& c : cases) {
    MessageBoxAnswer answer(c.answer);
    QTest::mouseClick(button(dialog, "buttonDeleteDetailImage"), Qt::LeftButton);
    ASSERT_EQ(answer.boxes.size(), 1u);
    EXPECT_EQ(answer.boxes[0].title, "Confirm deletion");
    EXPECT_EQ(answer.boxes[0].text, "Delete detail image?");
    EXPECT_EQ(box->get_image_filename().empty(), c.removed);
    EXPECT_EQ(button(dialog, "buttonDeleteDetailImage")->isEnabled(), !c.removed);
  }
  // Only the box lets go of the picture; the file stays in the bundle under its old name.
  EXPECT_FALSE(file_bytes(bundle_dir.path() / name).isEmpty());
}

TEST_F(TextBoxEntry, AnUnusableFileIsShownOnceAndLeavesTheBox) {
  // The name ends like a picture's but the content is none, so the load has to fail on what is in
  // the file and not on its extension.
  ASSERT_TRUE(LocalFile::overwrite(source_dir / "notes.png", std::vector<uint8_t>{0x6e, 0x6f, 0x74, 0x20, 0x61, 0x6e, 0x20, 0x69}).ok());
  TextBoxEntryDialog dialog(nullptr, context, box->get_id());
  ModalAnswerer answerer;
  ASSERT_TRUE(LocalFile::overwrite(source_dir / "empty.jpg", std::vector<uint8_t>{}).ok());
  // A file that is no image, and an empty one.
  for (const char* file : {"notes.png", "empty.jpg"}) {
    answerer.then_files({source(file)});
    // Ready before the click, like the file choice, because the file dialog and the error box both
    // come up while the click is still running.
    MessageBoxAnswer error(QMessageBox::Ok);
    QTest::mouseClick(button(dialog, "buttonLoadDetailImage"), Qt::LeftButton);
    EXPECT_EQ(error.boxes.size(), 1u) << file;
    EXPECT_TRUE(box->get_image_filename().empty()) << file;
    EXPECT_FALSE(button(dialog, "buttonDeleteDetailImage")->isEnabled()) << file;
  }
}

// Each stored name is tried on a new element and a new dialog. A name counts only if it leads to a
// picture inside the bundle folder; the others leave the preview empty but do not stop the dialog
// from opening.
TEST_F(TextBoxEntry, StoredNamesThatLeaveTheBundleShowNothing) {
  // A file right beside the bundle folder that a crafted name would reach.
  QImage outside(40, 20, QImage::Format_RGB32);
  outside.fill(Qt::red);
  // For a bundle folder /x/b the file is /x/b-outside.png, reached as "../b-outside.png" or by its
  // full path. That path also begins with the characters "/x/b", so a check that compared only the
  // start of the string would take it to be inside.
  const std::string beside = bundle_dir.path().get_last_part() + "-outside.png";
  const Path beside_path = Path(bundle_dir.path().to_string() + "-outside.png");
  ASSERT_TRUE(outside.save(QString::fromStdString(beside_path.to_string())));
  // The same picture inside the bundle, so the rows differ by name and rotation and not by what
  // the file holds.
  ASSERT_TRUE(outside.save(QString::fromStdString((bundle_dir / "detail-1.png").to_string())));
  struct Case {
    std::string name;
    int32_t rotation;
    bool shown;
  };
  // Stored rotations outside 0 to 270 must still be drawn: -90 and 450 are both quarter turns. The
  // file outside really exists and is readable, so an empty preview there comes from the name
  // being refused, unlike "missing.png".
  const Case cases[] = {
      {"detail-1.png", 0, true},
      {"detail-1.png", -90, true},
      {"detail-1.png", 450, true},
      {"../" + beside, 0, false},
      {beside_path.to_string(), 0, false},
      {"..", 0, false},
      {"missing.png", 0, false},
  };
  for (const Case& c : cases) {
    // The name goes in through readJson, as from a stored document. set_image would not do, since
    // it takes the path of a picture to load.
    auto stored = std::make_shared<GText>();
    const nlohmann::json j = {{"detail-image", {{"image-filename", c.name}, {"image-rotation", c.rotation},
                                                {"image-width", 40}, {"image-height", 20}}}};
    JsonParser parser(j, "[root]");
    ASSERT_TRUE(stored->readJson(parser, 11, 0xffffffffu));
    // The dialog finds its box by id in the core, so the element must be added before the dialog
    // is built.
    core->add_element(stored);
    TextBoxEntryDialog dialog(nullptr, context, stored->get_id());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
    auto* preview = dialog.findChild<QLabel*>("labelDetailImagePreview");
    const QPixmap pixmap = shown(preview);
    EXPECT_EQ(!pixmap.isNull(), c.shown) << c.name << " " << c.rotation;
    if (c.shown) {
      // 40 x 20 has the same 2:1 shape as the label, so it is enlarged 7.5 times to 300 x 150. For
      // 450, 450 % 180 is 90, and for -90 it is -90; neither is 0, so the turned size is expected.
      EXPECT_EQ(pixmap.size(), c.rotation % 180 == 0 ? QSize(300, 150) : QSize(75, 150)) << c.name << " " << c.rotation;
    }
    // The controls follow the stored name, usable or not.
    EXPECT_TRUE(button(dialog, "buttonDeleteDetailImage")->isEnabled()) << c.name;
  }
}

// The bytes 0xff and 0xfe never occur in UTF-8. A path with them does not survive the way through
// a QString, so the picture can be shown only if it is read by the path's own bytes.
TEST_F(TextBoxEntry, TheDetailImageOfABundleWhoseFolderNameIsNotUtf8IsShown) {
  // The folder as another system names it; the picture written by its bytes.
  const Path folder = bundle_dir / "odd\xff\xfe";
  fs_mkdir(folder);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  // Encodes the picture in memory, because QImage::save by file name takes a QString and would
  // miss this folder. LocalFile then writes the bytes by Path.
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  ASSERT_TRUE(LocalFile::overwrite(folder / "detail-1.png", std::vector<uint8_t>(png.begin(), png.end())).ok());
  // Replaces the bundle from SetUp, so that "detail-1.png" is looked up in the oddly named folder.
  core->set_data_bundle(std::make_shared<FakeAnnotationBundle>(folder));
  auto stored = std::make_shared<GText>();
  const nlohmann::json j = {{"detail-image", {{"image-filename", "detail-1.png"}, {"image-rotation", 0},
                                              {"image-width", 40}, {"image-height", 20}}}};
  JsonParser parser(j, "[root]");
  ASSERT_TRUE(stored->readJson(parser, 11, 0xffffffffu));
  core->add_element(stored);
  TextBoxEntryDialog dialog(nullptr, context, stored->get_id());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
  EXPECT_EQ(shown(dialog.findChild<QLabel*>("labelDetailImagePreview")).size(), QSize(300, 150));
}

// The rows run one after the other on the same document, so each starts from what the one before
// left. The first row sets "typed text", and no later row may change it. Rows that attach an image
// or a recording undo it again, so the next row starts without one.
TEST_F(TextBoxEntry, TheUIControlRunsTheDialogAsOneStep) {
  QWidget canvas;
  EditCoreUIControl_QT control;
  control.attach(&canvas, core, nullptr);
  control.set_editcore_context(context);
  ModalAnswerer answerer;
  // Recordings come from a tone on the one input device.
  app.install(std::make_shared<OneInputDevice>(AudioDevice("Mic")));
  ScopedToneInput tone({"Mic"});
  enum Recording { kNoRecording, kRecordAndStop, kCloseWhileRecording };
  struct Case {
    QString typed;
    bool ok;
    bool load_and_turn;
    Recording recording;
    std::string text;
    int new_steps;
  };
  // An empty typed string means that the field is not touched. The third row therefore presses OK
  // on an unchanged note, which must record no step.
  const Case cases[] = {
      {"typed text", true, false, kNoRecording, "typed text", 1},
      {"not taken", false, false, kNoRecording, "typed text", 0},
      {"", true, false, kNoRecording, "typed text", 0},
      // The image and its rotation stay after Escape, and undo as one.
      {"dropped", false, true, kNoRecording, "typed text", 1},
      // So does a recording.
      {"", false, false, kRecordAndStop, "typed text", 1},
      // Closed while recording: nothing is attached, and no step is left.
      {"", false, false, kCloseWhileRecording, "typed text", 0},
  };
  for (const Case& c : cases) {
    // Taken anew for each row, since only the difference counts.
    const int before = steps();
    // Runs inside open_text_entry below, which does not return before the dialog is closed. The
    // checks after that call see the finished run.
    answerer.then([&](QWidget* w) {
      auto* dialog = qobject_cast<TextBoxEntryDialog*>(w);
      ASSERT_TRUE(dialog);
      if (!c.typed.isEmpty()) {
        // Selects the old note so that the typed keys replace it instead of being added to it.
        dialog->text_edit()->selectAll();
        QTest::keyClicks(dialog->text_edit(), c.typed);
      }
      if (c.load_and_turn) {
        // Queued from within a running answer: the next click opens a file dialog on top of this
        // one, and that one needs its own answer.
        answerer.then_files({source("wide.png")});
        QTest::mouseClick(button(*dialog, "buttonLoadDetailImage"), Qt::LeftButton);
        QTest::mouseClick(button(*dialog, "buttonDetailPictureRotateLeft"), Qt::LeftButton);
      }
      if (c.recording != kNoRecording) {
        QTest::mouseClick(button(*dialog, "pushButton_audioRecord"), Qt::LeftButton);
        // Stop or close comes only after the tone has delivered input, so there is something
        // recorded to keep or to drop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tone.fed >= 9600; }, scaled_ms(5000)));
        if (c.recording == kRecordAndStop) QTest::mouseClick(button(*dialog, "pushButton_stop"), Qt::LeftButton);
      }
      if (c.ok)
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
      else if (c.recording == kCloseWhileRecording)
        dialog->close();  // as the window's close button does
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    control.open_text_entry(box->get_id());
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(box->get_text(), c.text) << c.typed.toStdString();
    // Loading and turning are two changes to the box but count as one step here, because the whole
    // run of the dialog is one.
    EXPECT_EQ(steps() - before, c.new_steps) << c.typed.toStdString();
    // The input must be released however the dialog ended, also when it was closed in the middle
    // of a recording.
    EXPECT_FALSE(tone.running);
    EXPECT_EQ(box->get_recording_filename().empty(), c.recording != kRecordAndStop);
    if (c.recording == kRecordAndStop) {
      const std::string name = box->get_recording_filename();
      core->get_undo_history().undo();
      auto restored = std::dynamic_pointer_cast<GText>(core->get_element_by_id(box->get_id()));
      ASSERT_TRUE(restored);
      EXPECT_TRUE(restored->get_recording_filename().empty());
      EXPECT_FALSE(file_bytes(bundle_dir.path() / name).isEmpty());
      // Without this the next row would look at the old object, which still names the recording,
      // and its check for an empty name would fail.
      box = restored;
    }
    if (c.load_and_turn) {
      const std::string name = box->get_image_filename();
      ASSERT_FALSE(name.empty());
      EXPECT_EQ(box->get_image_rotation(), 270);
      core->get_undo_history().undo();
      // Undo restores the document's elements anew.
      auto restored = std::dynamic_pointer_cast<GText>(core->get_element_by_id(box->get_id()));
      ASSERT_TRUE(restored);
      EXPECT_TRUE(restored->get_image_filename().empty());
      // One undo takes back the image together with its rotation, and leaves the note from the
      // first row alone.
      EXPECT_EQ(restored->get_image_rotation(), 0);
      EXPECT_EQ(restored->get_text(), "typed text");
      EXPECT_FALSE(file_bytes(bundle_dir.path() / name).isEmpty());
      box = restored;
    }
  }
  // An unknown element opens nothing.
  answerer.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  control.open_text_entry(99999);
  // The answer queued above is still waiting, which shows that no dialog came up to use it.
  EXPECT_EQ(answerer.pending(), 1);
}

}  // namespace text_box_entry_dialog_test
