// Images opened without import through the real program in this process: a
// photo from anywhere through File › "Open image without import...", written
// as a single-image document through "Export VNI...", exported as a PNG of
// 800 x 600 through "Export image...", then the clipboard's
// picture through "Open image from system clipboard", each of the two
// windows drawing its own picture; the library stays empty. Both images take
// their title and notes from the initial texts stored in the preferences (the
// pasted one keeps "Clipboard" as title). The document is read back with
// Python's zipfile and zlib. A second road draws a measure in the opened
// photo, gives it another colour and presses the style dock's "Set as
// default": prototypes.cfg takes the colour, the photo's next measure keeps
// the tool's colour.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/fileio/Actions.h"
#include "desktop/mainwindow/MainWindow.h"
#include "base/files/StoredTextCodec.h"
#include "desktop/startup/ApplicationNames.h"
#include "desktop/style/StyleDock.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "desktop/startup/RunApplication.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/prefs/NewImageSource.h"
#include "library/storage/DataBundle.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace open_without_import_road_test {

// What command writes to its standard output; fails the test when it does not succeed.
std::string command_output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return "";
  }
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

class OpenWithoutImportRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(40, 160, 200));
    ASSERT_TRUE(photo.save(path("Holiday.jpg"), "JPEG"));
    // The initial texts of imported images, as the preferences store them.
    const QString settings = path("config/") + kOrganizationName + "/Vindral/settings";
    ASSERT_TRUE(QDir().mkpath(settings));
    const nlohmann::json stored = {
        {"filetype", "Vindral-config-file"},
        {"version", 1},
        {"preferences",
         {{"entity-initialization",
           {{"new-image-title-expr-import-with-filename", "Photo {filename.stem}"},
            {"new-image-notes-expr-import-image", "from {filename}"}}}}}};
    QFile out(settings + "/preferences.cfg");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(" ") + QByteArray::fromStdString(stored.dump()));
    // The configuration files are read from this home at the next start-up.
    ConfigFileRegistry::get_instance().reset();
  }
  // The program's preferences outlive its run in this process: later roads
  // get the default initial texts back.
  void TearDown() override {
    ConfigFileRegistry::get_instance().reset();
    CorePrefs_EntityInitialization& texts = get_entity_initialization_prefs();
    texts.set_image_title_expr(NewImageSource{kNewImageFromImportedFile, TriBool::True, TriBool::Undefined}, "");
    texts.set_image_notes_expr(kNewImageFromImportedFile, "");
  }
  QString path(const QString& relative) const { return root_.filePath(relative); }

  void fail(const std::string& why) { road_steps::fail(why); }

  // The title and notes of editor window i's image.
  static std::pair<std::string, std::string> texts_of(MainWindow* main, size_t i) {
    auto bundle = std::dynamic_pointer_cast<DataBundle>(
        main->editor_windows()[i]->get_context()->get_editing_context()->get_data_bundle());
    if (!bundle || !bundle->get_vnm_file()) return {};
    return {bundle->get_title(), bundle->get_vnm_file()->get_user_notes()};
  }

  // Closes the next export's closing message.
  static void close_next_finished_message() {
    road_steps::answer_next_message_box(QMessageBox::Ok, nullptr, "ExportFinishedMessage", 120000);
  }

  std::vector<int> kinds(MainWindow* main) const {
    std::vector<int> out;
    for (EditorWindow* w : main->editor_windows()) out.push_back(w->get_context()->get_source_kind());
    return out;
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    road_steps::activate(main);
    Actions_FileIO& io = main->file_actions().file_io;

    if (!io.action_open_image->isEnabled()) return fail("\"Open image without import...\" is disabled");
    std::string problem;
    road_steps::answer_next_file_dialog(path("Holiday.jpg"), &problem);
    io.action_open_image->trigger();
    if (!road_steps::wait_for([&] { return kinds(main) == std::vector<int>{ImageEditingContext::Source_ImageFile}; }, 60000))
      return fail("the photo did not open without import: " + problem);
    EditorWindow* editor = main->editor_windows().front();
    if (texts_of(main, 0) != std::pair<std::string, std::string>{"Photo Holiday", "from Holiday.jpg"})
      return fail("the photo has the title \"" + texts_of(main, 0).first + "\" and the notes \"" +
                  texts_of(main, 0).second + "\"");
    if (!road_steps::wait_for([&] { return editor->window_state == EditorWindow::Ready && io.action_export_vni->isEnabled(); },
                    30000))
      return fail("\"Export VNI...\" stays disabled for the open photo");

    road_steps::answer_next_file_dialog(path("Holiday.vni"), &problem);
    close_next_finished_message();
    io.action_export_vni->trigger();
    if (!road_steps::wait_for([&] { return QFile::exists(path("Holiday.vni")); }, 30000))
      return fail("no document was written: " + problem);

    // File › "Export image..." with the user's own options: PNG at 800 x 600.
    if (!io.action_export_image->isEnabled()) return fail("\"Export image...\" is disabled for the open photo");
    std::string export_problem = "the image export dialog did not show";
    road_steps::when_shown([] { return road_steps::visible_top_level<DialogImageExport>(); },
                           [&](QWidget* w) {
                             auto* dialog = static_cast<DialogImageExport*>(w);
                             dialog->checkBoxUseDefaultOptions->setChecked(false);
                             dialog->update_options_enabled();
                             dialog->select_format("image/png");
                             ImageExportOptionsWidget* options = dialog->widget_imageExportOptions;
                             options->imageSizeCustom->click();
                             if (options->imageSizeAspectLock->isChecked()) options->imageSizeAspectLock->click();
                             options->imageWidth->setText("800");
                             options->on_width_edited("800");
                             options->imageHeight->setText("600");
                             options->on_height_edited("600");
                             export_problem.clear();
                             road_steps::answer_next_file_dialog(path("Holiday.png"), &problem);
                             close_next_finished_message();
                             dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
                           });
    io.action_export_image->trigger();
    if (!road_steps::wait_for([&] { return QFile::exists(path("Holiday.png")); }, 60000))
      return fail("no image was exported: " + export_problem + problem);

    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QApplication::clipboard()->setImage(picture);
    if (!road_steps::wait_for([&] { return io.action_open_from_clipboard->isEnabled(); }, 10000))
      return fail("\"Open image from system clipboard\" stays disabled with a picture on the clipboard");
    io.action_open_from_clipboard->trigger();
    if (!road_steps::wait_for([&] {
          return kinds(main) ==
                 std::vector<int>{ImageEditingContext::Source_ImageFile, ImageEditingContext::Source_PastedImage};
        }, 30000))
      return fail("the clipboard's picture did not open");
    // No file name: the notes' expression gives its error, the title is the source's name.
    if (texts_of(main, 1).first != "Clipboard" || texts_of(main, 1).second.empty() ||
        texts_of(main, 1).second == "from {filename}")
      return fail("the pasted picture has the title \"" + texts_of(main, 1).first + "\" and the notes \"" +
                  texts_of(main, 1).second + "\"");
    // Each window draws its own picture, though their canvases share one
    // group of GL objects (the renderer's programs among them).
    const QColor shown[2] = {QColor(40, 160, 200), QColor(Qt::magenta)};
    for (int i = 0; i < 2; ++i) {
      EditorWidget* canvas = main->editor_windows()[size_t(i)]->get_canvas();
      if (!road_steps::wait_for([&] { return canvas->has_drawn_complete_frame(); }, 30000))
        return fail("window " + std::to_string(i) + " drew no complete frame");
      const QImage frame = canvas->grabFramebuffer();
      const QColor c = frame.pixelColor(frame.width() / 2, frame.height() / 2);
      if (std::abs(c.red() - shown[i].red()) > 12 || std::abs(c.green() - shown[i].green()) > 12 ||
          std::abs(c.blue() - shown[i].blue()) > 12)
        return fail("window " + std::to_string(i) + " shows " + c.name().toStdString() + " for " +
                    shown[i].name().toStdString());
    }
    finished_ = true;
    road_steps::close_soon(main);
  }

  // The measures of editor's image, in drawing order.
  static std::vector<std::shared_ptr<GMeasure>> measures_of(EditorWindow* editor) {
    std::vector<std::shared_ptr<GMeasure>> out;
    for (const auto& e : editor->get_editcore()->get_elements())
      if (auto m = std::dynamic_pointer_cast<GMeasure>(e)) out.push_back(m);
    return out;
  }

  // F1 and a drag from one third of the canvas to another; false when no measure came.
  bool draw_measure(EditorWindow* editor, EditorWidget* canvas, double y) {
    const size_t before = measures_of(editor).size();
    canvas->activateWindow();
    canvas->setFocus();
    if (!road_steps::wait_for([&] { return canvas->has_drawn_complete_frame() && canvas->hasFocus(); }, 30000))
      return false;
    if (!road_steps::press_tool_key(canvas, Qt::Key_F1)) return false;
    const int w = canvas->width(), h = canvas->height();
    road_steps::drag(canvas, QPoint(w / 3, int(h * y)), QPoint(w * 2 / 3, int(h * y)));
    return road_steps::wait_for([&] { return measures_of(editor).size() == before + 1; }, 10000);
  }

  // The style dock's "Set as default" on a measure given another colour:
  // prototypes.cfg takes it for images opened later, while the open photo's
  // next measure keeps the colour its tool had.
  void set_as_default_script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    road_steps::activate(main);
    std::string problem;
    road_steps::answer_next_file_dialog(path("Holiday.jpg"), &problem);
    main->file_actions().file_io.action_open_image->trigger();
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000))
      return fail("the photo did not open without import: " + problem);
    if (!draw_measure(editor, canvas, 0.4)) return fail("F1 and a drag drew no measure");
    const std::shared_ptr<GMeasure> first = measures_of(editor).back();
    const ElementColor tool_colour = first->get_color();
    const ElementColor chosen = ElementColor::from_rgba(12, 34, 210, 255);
    if (tool_colour == chosen) return fail("the measure tool draws in the test's colour already");
    first->set_color(chosen);
    QPushButton* button = main->style_dock_page() ? main->style_dock_page()->set_as_default_button() : nullptr;
    if (!button || !road_steps::wait_for([&] { return button->isVisible(); }, 10000))
      return fail("the style dock shows no \"Set as default\" for the drawn measure");
    if (button->text() != "Set as default") return fail("the button reads " + button->text().toStdString());
    QTest::mouseClick(button, Qt::LeftButton);
    if (!road_steps::wait_for([&] { return QFile::exists(settings_file("prototypes.cfg")); }, 10000))
      return fail("no prototypes.cfg was written");
    if (!draw_measure(editor, canvas, 0.7)) return fail("F1 and a second drag drew no measure");
    second_colour_ = measures_of(editor).back()->get_color() == tool_colour;
    finished_ = true;
    // The two measures are not kept.
    road_steps::when_shown([] { return road_steps::visible_top_level<QMessageBox>(); },
                           [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Discard)->click(); });
    road_steps::close_soon(main);
  }

  QString settings_file(const char* name) const {
    return path("config/") + kOrganizationName + "/Vindral/settings/" + name;
  }

  QTemporaryDir root_;
  bool finished_ = false;
  bool second_colour_ = false;
};

TEST_F(OpenWithoutImportRoad, OpenAPhotoExportItAsADocumentAndOpenTheClipboard) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  // Nothing came into the library.
  EXPECT_TRUE(QDir(path("library")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  // The document as Python's zipfile reads it: one bundle with its annotation and photo.
  const std::string script = path("names.py").toStdString();
  FILE* out = std::fopen(script.c_str(), "w");
  ASSERT_TRUE(out);
  std::fputs("import zipfile,sys\nprint(' '.join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))\n", out);
  std::fclose(out);
  const std::string names = command_output("python3 " + script + " '" + path("Holiday.vni").toStdString() + "'");
  EXPECT_NE(names.find("/annotation.vnm"), std::string::npos) << names;
  EXPECT_NE(names.find("/image.jpg"), std::string::npos) << names;
  // The annotation's title and notes, its stored form (a marker byte, a
  // rotation byte, then a zlib stream under a key stream) undone here.
  const std::string texts = path("texts.py").toStdString();
  out = std::fopen(texts.c_str(), "w");
  ASSERT_TRUE(out);
  std::fputs(
      "import json,sys,zipfile,zlib\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "b = z.read([n for n in z.namelist() if n.endswith('/annotation.vnm')][0])\n"
      "if b[0] == 0x20:\n"
      "    t = b[1:]\n"
      "else:\n"
      "    s = b[2:]; n = len(s); r = b[1] % n; d = bytearray(n)\n"
      "    for j in range(n): d[(j + r) % n] = s[j] ^ ((29 * j + 71) & 255)\n"
      "    t = zlib.decompress(bytes(d))\n"
      "a = json.loads(t)\n"
      "print(a['image']['title'] + '|' + a.get('user-notes', ''))\n",
      out);
  std::fclose(out);
  EXPECT_EQ(command_output("python3 " + texts + " '" + path("Holiday.vni").toStdString() + "'"),
            "Photo Holiday|from Holiday.jpg\n");
  // The exported image as PIL reads it.
  EXPECT_EQ(command_output("/usr/bin/python3 -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
                           "print(i.format, i.size[0], i.size[1])' '" +
                           path("Holiday.png").toStdString() + "'"),
            "PNG 800 600\n");
}

TEST_F(OpenWithoutImportRoad, SetAsDefaultStoresTheStyleAndLeavesTheOpenPhotosDefaults) {
  const int status = road_steps::run_program_with([this] { set_as_default_script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(second_colour_) << "the open photo's next measure took the stored colour";
  // The stored section as read here: the measure tool's colour is the chosen one.
  QFile in(settings_file("prototypes.cfg"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  const VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(text.ok());
  const nlohmann::json stored = nlohmann::json::parse(text.value(), nullptr, false);
  EXPECT_EQ(stored["element-prototypes"]["measure"]["style"]["color"], nlohmann::json({{"rgba", {12, 34, 210, 255}}}))
      << text.value();
}

}  // namespace open_without_import_road_test
