// Images opened without import through the real program in this process: a
// photo from anywhere through File › "Open image without import...", written
// as a single-image document through "Export VNI...", exported as a PNG of
// 800 x 600 through "Export image...", then the clipboard's
// picture through "Open image from system clipboard", each of the two
// windows drawing its own picture; the library stays empty. The document is
// read back with Python's zipfile.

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
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/export/ImageExportOptionsWidget.h"
#include "desktop/fileio/Actions.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/RunApplication.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace open_without_import_road_test {

// Types path into the next file dialog that shows and presses Return; problem
// says what went wrong, empty once it was typed.
void type_into_next_file_dialog(const QString& path, std::string* problem) {
  *problem = "no file dialog";
  auto* timer = new QTimer;
  auto* elapsed = new QElapsedTimer;
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    QFileDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
    if (!dialog && elapsed->elapsed() < 30000) return;
    timer->stop();
    timer->deleteLater();
    delete elapsed;
    if (!dialog) return;
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!edit) {
      *problem = "the file dialog has no name field";
      dialog->reject();
      return;
    }
    dialog->activateWindow();
    QTest::qWaitForWindowActive(dialog, 5000);
    edit->setFocus();
    // Typed as a full path, the name field may keep only the name while the
    // dialog's folder stays where it was (seen under load): the folder is
    // chosen first, and the name typed into it.
    const QFileInfo target(path);
    dialog->setDirectory(target.absolutePath());
    edit->clear();
    QTest::keyClicks(edit, target.fileName());
    const auto typed_right = [&] { return dialog->directory().absoluteFilePath(edit->text()) == path; };
    if (!QTest::qWaitFor(typed_right, 5000)) {
      *problem =
          "typed \"" + edit->text().toStdString() + "\" in " + dialog->directory().absolutePath().toStdString();
      dialog->reject();
      return;
    }
    problem->clear();
    QTest::keyClick(edit, Qt::Key_Return);
  });
  timer->start(50);
}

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
    use_program_home(root_.path());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(40, 160, 200));
    ASSERT_TRUE(photo.save(path("Holiday.jpg"), "JPEG"));
  }
  QString path(const QString& relative) const { return root_.filePath(relative); }

  void fail(const std::string& why) {
    ADD_FAILURE() << why;
    QApplication::exit(3);
  }

  // Closes the next export's closing message.
  static void close_next_finished_message() {
    road_steps::when_shown([] { return road_steps::visible_top_level<QMessageBox>("ExportFinishedMessage"); },
                           [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); }, 120000);
  }

  std::vector<int> kinds(MainWindow* main) const {
    std::vector<int> out;
    for (EditorWindow* w : main->editor_windows()) out.push_back(w->get_context()->get_source_kind());
    return out;
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    main->activateWindow();
    QTest::qWaitForWindowActive(main, 10000);
    Actions_FileIO& io = main->file_actions().file_io;

    if (!io.action_open_image->isEnabled()) return fail("\"Open image without import...\" is disabled");
    std::string problem;
    type_into_next_file_dialog(path("Holiday.jpg"), &problem);
    io.action_open_image->trigger();
    if (!road_steps::wait_for([&] { return kinds(main) == std::vector<int>{ImageEditingContext::Source_ImageFile}; }, 60000))
      return fail("the photo did not open without import: " + problem);
    EditorWindow* editor = main->editor_windows().front();
    if (!road_steps::wait_for([&] { return editor->window_state == EditorWindow::Ready && io.action_export_vni->isEnabled(); },
                    30000))
      return fail("\"Export VNI...\" stays disabled for the open photo");

    type_into_next_file_dialog(path("Holiday.vni"), &problem);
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
                             type_into_next_file_dialog(path("Holiday.png"), &problem);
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
    QTimer::singleShot(200, main, [main] { main->close(); });
  }

  QTemporaryDir root_;
  bool finished_ = false;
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
  // The exported image as PIL reads it.
  EXPECT_EQ(command_output("/usr/bin/python3 -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
                           "print(i.format, i.size[0], i.size[1])' '" +
                           path("Holiday.png").toStdString() + "'"),
            "PNG 800 600\n");
}

}  // namespace open_without_import_road_test
