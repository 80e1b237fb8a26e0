// The desktop's main road, driven through the widgets of the real program as
// a user would: a photo imported with Ctrl+O, a reference scale drawn and its
// length typed, a measure drawn with F1, undone and redone, a free-hand
// stroke, a text box whose entry records an audio note (a tone stands in for
// the chosen input device) and plays it, stopped and to its end, the secondary label set in Image > "Image settings...", Ctrl+S, the new
// thumbnail in the library dock, Ctrl+Q. The annotation file is then read
// without the program's storage code. The measure tool's stored default
// (prototypes.cfg) gives the measure a flat second end.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QPainter>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/ApplicationNames.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/PulledAudioOutput.h"
#include "desktop/support/ToneInputSource.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/style/LineCap_Flat.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "media/support/AudioReadback.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace {

using nlohmann::json;
using road_steps::activate;
using road_steps::children_of_type;
using road_steps::drag;
using road_steps::tool_button;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

const QColor kBlocks[4] = {QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 60, 220), QColor(240, 220, 40)};

// A 1600 x 1200 JPEG of four colour blocks with an EXIF block naming its camera.
QByteArray fixture_jpeg() {
  const QByteArray jpeg = road_steps::blocks_jpeg(QSize(1600, 1200), {{QRect(0, 0, 800, 600), kBlocks[0]},
                                                                       {QRect(800, 0, 800, 600), kBlocks[1]},
                                                                       {QRect(0, 600, 800, 600), kBlocks[2]},
                                                                       {QRect(800, 600, 800, 600), kBlocks[3]}});
  // APP1 "Exif": a little-endian TIFF header and one IFD with Make = "Vindral".
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  const char entry[] = {1, 0,                     // one entry
                        0x0f, 0x01, 2, 0,         // tag 271 Make, ASCII
                        8, 0, 0, 0,               // 8 bytes
                        26, 0, 0, 0,              // at offset 26
                        0, 0, 0, 0};              // no next IFD
  tiff.append(entry, sizeof(entry));
  tiff.append("Vindral\0", 8);
  QByteArray app1("Exif\0\0", 6);
  app1.append(tiff);
  QByteArray segment("\xff\xe1", 2);
  const int length = app1.size() + 2;
  segment.append(char(length >> 8)).append(char(length & 0xff)).append(app1);
  return jpeg.left(2) + segment + jpeg.mid(2);
}

// Pixels of the picture near each of the four block colours.
bool shows_all_blocks(const QImage& picture) {
  int found[4] = {0, 0, 0, 0};
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      for (int i = 0; i < 4; ++i)
        if (std::abs(c.red() - kBlocks[i].red()) + std::abs(c.green() - kBlocks[i].green()) +
                std::abs(c.blue() - kBlocks[i].blue()) < 60)
          ++found[i];
    }
  for (int n : found)
    if (n < 100) return false;
  return true;
}

class MainRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    QFile photo(path("Blocks photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(fixture_jpeg());
    store_measure_default();
  }

  // A prototypes.cfg whose measure ends flat at its second point.
  void store_measure_default() {
    ElementPrototypes prototypes;
    prototypes.create_defaults();
    std::dynamic_pointer_cast<GMeasure>(prototypes.get("measure"))->set_line_cap(1, std::make_shared<LineCap_Flat>());
    const json section = json::parse(prototypes.writeJsonString());
    stored_line_caps_ = section.at("measure").at("linecaps");
    const json file = {{"filetype", "Vindral-config-file"}, {"version", 1}, {"element-prototypes", section}};
    const QString settings = path(QString("config/") + kOrganizationName + "/Vindral/settings");
    ASSERT_TRUE(QDir().mkpath(settings));
    auto bytes = StoredTextCodec::encode(file.dump(), 1);
    ASSERT_TRUE(bytes.ok());
    QFile out(settings + "/prototypes.cfg");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.value().data()), static_cast<qint64>(bytes.value().size()));
  }

  QString path(const QString& relative) const { return root_.filePath(relative); }

  // The one bundle folder in the library's root; empty while there is none.
  QString bundle_folder() const {
    const QStringList dirs = QDir(path("library")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& d : dirs)
      if (QFile::exists(path("library") + "/" + d + "/annotation.vnm")) return path("library") + "/" + d;
    return QString();
  }

  // The main window's picture, kept in the build tree.
  void keep_screenshot(const char* name) {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return;
    const QString file = QDir::current().absoluteFilePath(QString("mainroad-") + name + ".png");
    main->grab().save(file);
    std::cout << "screenshot: " << file.toStdString() << std::endl;
  }

  void fail(const std::string& why) {
    ADD_FAILURE() << why;
    keep_screenshot("failure");
    QApplication::exit(3);
  }

  // Clicks a tool's button and waits until it armed its tool in editor.
  static bool click_tool(EditorWindow* editor, QToolButton* button) {
    const std::shared_ptr<EditCore> core = editor->get_editcore();
    const auto armed_before = core->get_tool_interaction();
    QTest::mouseClick(button, Qt::LeftButton);
    return wait_for([&] { return core->get_tool_interaction() && core->get_tool_interaction() != armed_before; }, 10000);
  }

  // The user's steps, on the program's event loop.
  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    if (!activate(main)) return fail("the main window never became active");

    // Ctrl+O: the open dialog takes the photo's path.
    const QString photo = path("Blocks photo.jpg");
    std::string dialog_problem;
    road_steps::answer_next_file_dialog(photo, &dialog_problem);
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+O, keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);

    EditorWidget* canvas = nullptr;
    EditorWindow* editor = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000))
      return fail("the imported photo did not open in an editor window" +
                  (dialog_problem.empty() ? std::string() : ": " + dialog_problem) + " (editors: " +
                  std::to_string(children_of_type<EditorWindow>(main).size()) + ", state " +
                  std::to_string(editor ? editor->window_state : -1) + ", canvas " +
                  (canvas ? (canvas->isVisible() ? "visible" : "hidden") : "none") + ")");
    if (!road_steps::wait_for_canvas_shown(canvas)) return fail("the canvas did not show the photo");

    // The reference scale: its button, a drag across the photo, the length typed.
    auto* tools = main->findChild<QToolBar*>("Tools-Toolbar");
    if (!tools) return fail("no tools tool bar");
    QToolButton* reference = tool_button(tools, "Reference scale");
    if (!reference || !reference->isEnabled()) return fail("no enabled \"Reference scale\" button");
    QTest::mouseClick(reference, Qt::LeftButton);
    bool length_typed = false;
    when_shown([] { return visible_top_level<QDialog>("ValueEntryDialog"); },
               [&length_typed](QWidget* w) {
                 auto* edit = w->findChild<QLineEdit*>("lineEdit_inputText");
                 auto* tabs = w->findChild<QTabWidget*>("tabWidget");
                 auto* suffix = w->findChild<QLineEdit*>("lineEdit_suffix");
                 if (!edit || !tabs || !suffix || tabs->count() != 2) return;
                 if (tabs->tabText(0) != "Value" || tabs->tabText(1) != "Unit") return;
                 edit->setFocus();
                 edit->selectAll();
                 QTest::keyClicks(edit, "250 mm");
                 QTest::keyClicks(suffix, " (wall)");
                 // The unit tab shows the typed value; more decimals keep a typed text.
                 QTabBar* bar = tabs->tabBar();
                 QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
                 auto* decimals = w->findChild<QComboBox*>("comboBox_decimalDigits");
                 auto* shown = tabs->widget(1)->findChild<QLineEdit*>("lineEdit");
                 if (tabs->currentIndex() != 1 || !decimals || !shown || shown->text() != "250 mm") return;
                 decimals->setCurrentIndex(decimals->findText("1"));
                 w->grab().save(QDir::current().absoluteFilePath("mainroad-value-entry-unit.png"));
                 QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
                 w->grab().save(QDir::current().absoluteFilePath("mainroad-value-entry.png"));
                 edit->setFocus();
                 QTest::keyClick(edit, Qt::Key_Return);
                 length_typed = true;
               });
    const int w = canvas->width(), h = canvas->height();
    road_steps::drag(canvas, QPoint(w / 4, h * 3 / 5), QPoint(w * 3 / 4, h * 3 / 5));
    if (!wait_for([&] { return length_typed && !visible_top_level<QDialog>("ValueEntryDialog"); }, 30000))
      return fail("no value entry for the reference's length");

    // F1: the measure tool, and a second line elsewhere on the photo. The
    // canvas has the keys again once the entry closed, window manager or not.
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("the canvas did not take the keys back from the value entry: " + why);
    // The measure's line is read away from its label in the middle and its
    // end handles: before, once drawn, undone and redone.
    const QPoint from(w / 3, h * 2 / 5), to(w * 2 / 3, h / 3);
    std::vector<QPoint> on_line;
    for (double t : {0.2, 0.25, 0.75, 0.8}) on_line.push_back((QPointF(from) + QPointF(to - from) * t).toPoint());
    auto line_pixels = [&] {
      const QImage image = canvas->grab().toImage();
      std::vector<QRgb> out;
      for (const QPoint& p : on_line) out.push_back(image.pixel(p));
      return out;
    };
    auto all_differ = [](const std::vector<QRgb>& a, const std::vector<QRgb>& b) {
      for (size_t i = 0; i < a.size(); ++i)
        if (a[i] == b[i]) return false;
      return true;
    };
    const std::vector<QRgb> photo_only = line_pixels();
    const size_t elements = editor->get_editcore()->get_elements().size();
    if (!road_steps::press_tool_key(canvas, Qt::Key_F1)) return fail("F1 armed no tool");
    road_steps::drag(canvas, from, to);
    if (!wait_for([&] { return editor->get_editcore()->get_elements().size() == elements + 1; }, 10000))
      return fail("F1 and a drag drew no measure");
    std::vector<QRgb> drawn;
    if (!wait_for([&] { return all_differ(drawn = line_pixels(), photo_only); }, 10000)) {
      keep_screenshot("drawn");
      return fail("the measure's line is not on the canvas");
    }

    // Ctrl+Z and Ctrl+Shift+Z: the measure goes and comes back whole.
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("before Ctrl+Z, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    std::vector<QRgb> undone;
    if (!wait_for([&] { return all_differ(undone = line_pixels(), drawn); }, 10000)) {
      keep_screenshot("undone");
      std::string values;
      for (size_t i = 0; i < drawn.size(); ++i)
        values += " " + QString::number(drawn[i], 16).toStdString() + "/" + QString::number(undone[i], 16).toStdString();
      return fail("the measure's line stayed after Ctrl+Z:" + values);
    }
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("before Ctrl+Shift+Z, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Back, inactive (the step was recorded before the tool activated it).
    if (!wait_for([&] { return all_differ(line_pixels(), undone); }, 10000)) {
      keep_screenshot("redone");
      return fail("the measure's line was not drawn again after Ctrl+Shift+Z");
    }

    // The free-hand tool: its button, one stroke across the photo, and a tap
    // that ends the run, or finds it ended by the release delay already.
    const size_t before_freehand = editor->get_editcore()->get_elements().size();
    QToolButton* freehand = tool_button(tools, "Freehand drawing (F10)");
    if (!freehand || !freehand->isEnabled()) return fail("no enabled \"Freehand drawing\" button");
    if (!click_tool(editor, freehand)) return fail("the \"Freehand drawing\" button armed no tool");
    road_steps::drag(canvas, QPoint(w / 5, h / 5), QPoint(w * 2 / 5, h / 4));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(w / 2, h * 4 / 5));
    if (!wait_for([&] { return editor->get_editcore()->get_elements().size() == before_freehand + 1; }, 10000))
      return fail("the free-hand tool and a stroke drew no element");
    // The text tool: a box pulled away from the spot it describes, a click
    // inside it opens the entry (unless the preferences opened it already),
    // and a text with a reference to "now" is stored with the date filled in.
    QToolButton* text_tool = tool_button(tools, "Text note, audio note, detail image (F9)");
    if (!text_tool || !text_tool->isEnabled()) return fail("no enabled text tool button");
    if (!activate(main)) return fail("the main window did not become active again");
    if (!click_tool(editor, text_tool)) return fail("the text tool's button armed no tool");
    const size_t before_box = editor->get_editcore()->get_elements().size();
    // The entry opens by itself after the release when the preferences say so.
    // It records a second of the tone that stands in for the chosen input
    // device as the box's audio note.
    AppPreferences_Qt::get_instance().set_audio_recording_device(AudioDevice("Road microphone"));
    bool text_typed = false;
    when_shown([] { return visible_top_level<QDialog>("TextBoxEntryDialog"); },
               [&text_typed, this](QWidget* d) {
                 auto* edit = d->findChild<QPlainTextEdit*>("textEditNote");
                 auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
                 auto* record = d->findChild<QPushButton*>("pushButton_audioRecord");
                 auto* stop = d->findChild<QPushButton*>("pushButton_stop");
                 auto* play = d->findChild<QPushButton*>("pushButton_audioPlay");
                 if (!edit || !buttons || !record || !stop || !play) return;
                 if (!record->isEnabled()) {
                   audio_problem_ = "Record is disabled";
                 } else {
                   QTest::mouseClick(record, Qt::LeftButton);
                   if (!wait_for([&] { return tone_.fed >= 48000; }, 10000)) audio_problem_ = "no tone recorded";
                   QTest::mouseClick(stop, Qt::LeftButton);
                   play_note(play, stop);
                 }
                 edit->setFocus();
                 QTest::keyClicks(edit, "Crack seen {now}");
                 buttons->button(QDialogButtonBox::Ok)->click();
                 text_typed = true;
               });
    const QPoint spot(w / 5, h * 4 / 5), box_at(w / 2, h / 4);
    road_steps::drag(canvas, spot, box_at);
    std::shared_ptr<GText> box;
    if (!wait_for([&] {
          for (const auto& e : editor->get_editcore()->get_elements())
            if (auto t = std::dynamic_pointer_cast<GText>(e)) box = t;
          return box && editor->get_editcore()->get_elements().size() == before_box + 1;
        }, 10000))
      return fail("the text tool placed no text box");
    // An entry that opened by itself as the box was placed is answered and
    // closed before the canvas takes the input back.
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("after the text box, the canvas does not take the input back: " + why);
    // Opened by a click, the entry is one step of its own.
    const bool clicked = !text_typed;
    const int steps_before_entry = editor->get_editcore()->get_undo_history().get_current_index();
    if (clicked) {
      // A click inside the active box, beside the arrow's start at its centre.
      QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, box_at + QPoint(20, 0));
    }
    if (!wait_for([&] { return text_typed && !visible_top_level<QDialog>("TextBoxEntryDialog"); }, 30000))
      return fail("a click inside the new text box opened no entry");
    char year[8];
    const std::time_t now = std::time(nullptr);
    std::strftime(year, sizeof year, "%Y", std::localtime(&now));
    const std::string text = box->get_text();
    if (text.rfind("Crack seen ", 0) != 0 || text.find(year) == std::string::npos || text.find('{') != std::string::npos)
      return fail("the text box holds \"" + text + "\"");
    if (clicked && editor->get_editcore()->get_undo_history().get_current_index() != steps_before_entry + 1)
      return fail("the entry was not one undo step");
    box_text_ = text;

    // F3: the chain tool, and a dimension string across the bottom of the photo, clear of the text
    // box and its arrow.
    const size_t before_chain = editor->get_editcore()->get_elements().size();
    if (!activate(main)) return fail("the main window did not become active again");
    if (!road_steps::press_tool_key(canvas, Qt::Key_F3)) return fail("F3 armed no tool");
    road_steps::drag(canvas, QPoint(w * 3 / 10, h * 9 / 10), QPoint(w * 4 / 5, h * 9 / 10));
    if (!wait_for([&] { return editor->get_editcore()->get_elements().size() == before_chain + 1; }, 10000))
      return fail("F3 and a drag drew no dimension string");
    if (!std::dynamic_pointer_cast<GDimString>(editor->get_editcore()->get_elements().back()))
      return fail("F3 drew something that is no dimension string");

    // Ctrl+C and Ctrl+V: the chain copied, the paste options confirmed, and
    // its copy pasted into the same photo as one undo step.
    const std::shared_ptr<EditCore> core = editor->get_editcore();
    if (!core->get_active_element()) core->activateGElement(core->get_elements().back()->get_id());
    const size_t before_paste = core->get_elements().size();
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("before Ctrl+C, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    bool paste_confirmed = false;
    when_shown([] { return visible_top_level<QDialog>("ClipboardPasteDialog"); },
               [&paste_confirmed](QWidget* d) {
                 auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
                 if (!buttons) return;
                 buttons->button(QDialogButtonBox::Ok)->click();
                 paste_confirmed = true;
               });
    const int steps_before_paste = core->get_undo_history().get_current_index();
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("before Ctrl+V, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    if (!wait_for([&] { return paste_confirmed && core->get_elements().size() == before_paste + 1; }, 20000))
      return fail("Ctrl+V pasted no copy of the chain");
    if (!std::dynamic_pointer_cast<GDimString>(core->get_elements().back()))
      return fail("Ctrl+V pasted something that is no dimension string");
    if (core->get_undo_history().get_current_index() != steps_before_paste + 1)
      return fail("the paste was not one undo step");
    pasted_ = true;
    // The paste options are answered and gone before the next entry.
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("after the paste, the canvas does not take the input back: " + why);

    // Image > "Image settings...": the secondary label at a model scale of
    // 1:50, accepted as one undo step.
    QAction* image_settings = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (a->text() == "Image &settings...") image_settings = a;
    if (!image_settings || !image_settings->isEnabled()) return fail("no enabled Image settings entry");
    bool settings_accepted = false;
    when_shown([] { return visible_top_level<QDialog>("DialogImageSettings"); },
               [&settings_accepted](QWidget* d) {
                 auto* tabs = d->findChild<QTabWidget*>("tabWidget");
                 auto* scale = d->findChild<QGroupBox*>("groupBox_modelScale");
                 auto* factor = d->findChild<QLineEdit*>("lineEdit_factor");
                 auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
                 if (!tabs || !scale || !factor || !buttons) return;
                 tabs->setCurrentIndex(tabs->count() - 1);
                 scale->setChecked(true);
                 factor->selectAll();
                 QTest::keyClicks(factor, "50");
                 buttons->button(QDialogButtonBox::Ok)->click();
                 settings_accepted = true;
               });
    const int steps_before_settings = core->get_undo_history().get_current_index();
    image_settings->trigger();
    if (!wait_for([&] { return settings_accepted && !visible_top_level<QDialog>("DialogImageSettings"); }, 20000))
      return fail("the image settings dialog was not accepted");
    if (core->get_undo_history().get_current_index() != steps_before_settings + 1)
      return fail("the image settings were not one undo step");

    // Ctrl+S: the title loses its mark of unsaved changes.
    QMdiSubWindow* sub = main->findChild<QMdiArea*>()->activeSubWindow();
    auto title = [&] { return (sub ? sub->windowTitle() : editor->windowTitle()); };
    if (!title().endsWith(" *")) return fail("the drawing left no unsaved change: " + title().toStdString());
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("before Ctrl+S, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    if (!wait_for([&] { return !title().endsWith(" *"); }, 20000))
      return fail("the title kept its mark after Ctrl+S: " + title().toStdString());

    // The new thumbnail, and the library dock's tile showing it.
    const QString thumbnail = bundle_folder() + "/cache/thumb-640x512.jpg";
    if (!wait_for([&] { return QFile::exists(thumbnail); }, 60000)) return fail("no thumbnail after the save");
    QWidget* dock = main->library_dock();
    if (!wait_for([&] { return shows_all_blocks(dock->grab().toImage()); }, 10000))
      return fail("the library dock does not show the thumbnail");
    keep_screenshot("saved");

    // Ctrl+Q: nothing is left unsaved, so no question comes.
    when_shown([] { return visible_top_level<QMessageBox>(); },
               [](QWidget* w) {
                 ADD_FAILURE() << "unexpected question: " << static_cast<QMessageBox*>(w)->text().toStdString();
                 static_cast<QMessageBox*>(w)->reject();
               },
               20000);
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+Q, keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    finished_ = true;
  }

  QTemporaryDir root_;
  bool finished_ = false;
  std::string box_text_;  // the text box's text as the entry left it
  ScopedToneInput tone_{{"Road microphone"}};  // the chosen input device
  std::string audio_problem_;                  // why the entry recorded or played nothing
  ScopedPulledOutput output_;                  // the system's audio output, pulled on the event loop

  // Plays the note just recorded: stopped by Stop while it plays, then to
  // its end, where the player's own report gives the controls back.
  void play_note(QPushButton* play, QPushButton* stop) {
    if (!wait_for([&] { return play->isEnabled(); }, 10000)) {
      audio_problem_ = "Play is disabled after recording";
      return;
    }
    QTest::mouseClick(play, Qt::LeftButton);
    if (!wait_for([&] { return output_.pulled >= 4800; }, 10000)) {
      audio_problem_ = "Play sent nothing to the output";
      return;
    }
    if (!stop->isEnabled()) audio_problem_ = "Stop is disabled while playing";
    QTest::mouseClick(stop, Qt::LeftButton);
    if (output_.running || !play->isEnabled()) audio_problem_ = "Stop did not stop the playback";
    QTest::mouseClick(play, Qt::LeftButton);
    if (!wait_for([&] { return play->isEnabled() && !output_.running; }, 20000)) {
      audio_problem_ = "the playback did not end by itself";
      return;
    }
    // The whole second of tone, at the rate it was recorded, came through.
    if (output_.made != 2 || output_.sample_rate != 48000 || output_.pulled < 45000 || output_.peak < 4000)
      audio_problem_ = "played " + std::to_string(output_.pulled) + " samples at " +
                       std::to_string(output_.sample_rate) + " Hz, peak " + std::to_string(output_.peak) + " of " +
                       std::to_string(output_.made) + " outputs";
  }
  bool pasted_ = false;   // Edit > Paste added a copy of the chain
  json stored_line_caps_;
};

TEST_F(MainRoad, ImportDrawAReferenceAndAMeasureSaveAndQuit) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);

  // The annotation as stored, read with the stored-text codec and nlohmann only.
  const QString folder = bundle_folder();
  ASSERT_FALSE(folder.isEmpty()) << "no bundle in the library";
  std::ifstream in((folder + "/annotation.vnm").toStdString(), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto text = StoredTextCodec::decode(bytes);
  ASSERT_TRUE(text.ok());
  const json document = json::parse(text.value());
  std::vector<json> references, measures, boxes, freehands, chains;
  for (const json& e : document.at("elements")) {
    if (e.value("class", "") == "dimension-string") chains.push_back(e);
    if (e.value("class", "") == "flatref") references.push_back(e);
    if (e.value("class", "") == "measure") measures.push_back(e);
    if (e.value("class", "") == "textbox") boxes.push_back(e);
    if (e.value("class", "") == "freehand") freehands.push_back(e);
  }
  // The secondary label chosen in the image settings.
  const json dual = document.value("image-settings", json::object()).value("dual-label", json::object());
  EXPECT_EQ(dual.value("enable-scaling", false), true) << document.value("image-settings", json()).dump(1);
  EXPECT_EQ(dual.value("scaling-factor", 0.0), 50.0) << dual.dump(1);
  // The chain and its pasted copy.
  EXPECT_TRUE(pasted_);
  EXPECT_EQ(chains.size(), 2u) << document.dump(1);
  ASSERT_EQ(boxes.size(), 1u) << document.dump(1);
  EXPECT_EQ(boxes.front().value("text", ""), box_text_) << boxes.front().dump(1);
  // The audio note: the bundle's AAC file of the second recorded, as ffprobe reads it.
  EXPECT_EQ(audio_problem_, "");
  const json audio = boxes.front().value("audio-recording", json::object());
  const std::string note = audio.value("recording-filename", "");
  EXPECT_EQ(note.rfind("audio-", 0), 0u) << boxes.front().dump(1);
  EXPECT_GE(audio.value("recording-duration-msecs", 0), 900) << audio.dump(1);
  expect_recorded_note_stream((folder + "/").toStdString() + note);
  // The free-hand stroke: its segments share their ends, 3n + 1 points.
  ASSERT_EQ(freehands.size(), 1u) << document.dump(1);
  const json& strokes = freehands.front().at("strokes");
  ASSERT_EQ(strokes.size(), 1u) << document.dump(1);
  EXPECT_EQ(strokes.at(0).at("bezier").size() % 3, 1u) << strokes.dump(1);
  ASSERT_EQ(references.size(), 1u) << document.dump(1);
  ASSERT_EQ(measures.size(), 1u) << document.dump(1);
  const json& reference = references.front();
  const json& measure = measures.front();
  EXPECT_EQ(measure.at("referenceID"), reference.at("id")) << document.dump(1);
  EXPECT_EQ(measure.value("linecaps", json()), stored_line_caps_) << measure.dump(1);

  // The reference's length as typed: 250 in millimetres.
  const json& typed = reference.at("label").at("dimension").at("displayed-value");
  EXPECT_EQ(typed.at("string"), "250") << reference.dump(1);
  EXPECT_EQ(typed.at("unit").at("base-unit"), "meter");
  EXPECT_EQ(typed.at("unit").at("metric-prefix"), -3);
  EXPECT_EQ(reference.at("label").value("postfix-text", ""), " (wall)") << reference.dump(1);

  // The measure's length in millimetres, against its ends in the reference's
  // plane: a flat reference spans a similarity, so lengths scale by the
  // reference's length over the distance of its ends.
  auto point = [](const json& p) { return std::make_pair(p.at("x").get<double>(), p.at("y").get<double>()); };
  auto distance = [&](const json& pts) {
    const auto a = point(pts.at(0)), b = point(pts.at(1));
    return std::hypot(b.first - a.first, b.second - a.second);
  };
  const double expected = distance(measure.at("pts")) / distance(reference.at("pts")) * 250.0;
  const double stored = measure.at("label").at("dimension").at("value").at("value").get<double>();
  EXPECT_NEAR(stored, expected, 1e-9 * expected) << measure.dump(1);
  EXPECT_GT(expected, 1.0);
}

}  // namespace
