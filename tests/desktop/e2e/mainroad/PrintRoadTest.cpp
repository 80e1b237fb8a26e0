// Printing from the real program in this process: a library folder with two
// canvases selected in the library dock, File › "Print..." enabled and
// triggered, its report options answered through their widgets (four images
// per page, a table of contents), and the report printed to a PDF printer.
// The printed file is read with qpdf and pdfinfo, and "preferences.cfg"
// holds the confirmed options afterwards.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"
#include "desktop/fileio/Actions.h"
#include "desktop/fileio/PrintImages.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/SettingsSandbox.h"
#include "support/ShellCommand.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace print_road_test {

class PrintRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    // The program reads its configuration files from this home, not an earlier road's.
    ConfigFileRegistry::get_instance().reset();
    library_ = Path(root_.filePath("library").toStdString());
    make_folder(library_ / "site", "Site");
    // The PDF printer: the print dialog chooses a PDF file.
    set_print_dialog_runner([this](QPrinter& printer, QWidget*, int page_count) {
      dialog_pages_ = page_count;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(root_.filePath("printed.pdf"));
      return true;
    });
  }
  void TearDown() override {
    set_print_dialog_runner(nullptr);
    ConfigFileRegistry::get_instance().reset();
  }

  void fail(const std::string& why) { road_steps::fail(why); }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return fail("the folder does not open");
    for (const char* title : {"Wall", "Roof"}) {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = site.value();
      if (!logic.create_canvas(title).ok()) return fail(std::string("no canvas ") + title);
    }
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for_folder_row(dock, "Site"))
      return fail("the dock does not list the folder");
    dock->treeView_folders->selectionModel()->select(
        dock->folder_model()->index(road_steps::row_named(*dock->folder_model(), "Site"), 0), QItemSelectionModel::ClearAndSelect);
    Actions_FileIO& io = main->file_actions().file_io;
    if (!road_steps::wait_for([&] { return io.action_print->isEnabled(); }, 10000))
      return fail("\"Print...\" is disabled with a folder selected");

    std::string problem = "the print options did not show";
    road_steps::when_shown([] { return road_steps::visible_top_level<DialogPdfExport>(); },
                           [&](QWidget* w) {
                             auto* dialog = static_cast<DialogPdfExport*>(w);
                             title_ = dialog->windowTitle().toStdString();
                             WidgetPdfExportOptions* options = dialog->options();
                             options->comboBox_imagesPerPage->setCurrentIndex(
                                 options->comboBox_imagesPerPage->findText("4"));
                             options->checkBox_printTableOfContent->setChecked(true);
                             // Small renders.
                             options->comboBox_resolution->setCurrentIndex(
                                 options->comboBox_resolution->findText("Custom"));
                             options->lineEdit_resolution_dpi->setText("20");
                             problem.clear();
                             dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
                           });
    io.action_print->trigger();
    if (!road_steps::wait_for([&] { return QFile::exists(root_.filePath("printed.pdf")); }, 60000))
      return fail("nothing was printed: " + problem);
    finished_ = true;
    road_steps::close_soon(main);
  }

  // The program's "preferences.cfg" below the home.
  QString preferences_file() const {
    QDirIterator it(root_.path(), {"preferences.cfg"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }

  QTemporaryDir root_;
  Path library_;
  std::string title_;
  int dialog_pages_ = 0;
  bool finished_ = false;
};

TEST_F(PrintRoad, PrintIsEnabledAndPrintsTheReportToAPdfPrinter) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(title_, "Print options");
  const std::string printed = root_.filePath("printed.pdf").toStdString();
  EXPECT_EQ(run_shell_command("qpdf --check '" + printed + "' > /dev/null 2>&1").first, 0);
  const std::string info = run_shell_command("pdfinfo '" + printed + "'").second;
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages: +([0-9]+)"))) << info;
  // Every page of the report: a contents page and one page of pictures.
  EXPECT_EQ(std::stoi(pages[1]), dialog_pages_);
  EXPECT_GE(dialog_pages_, 2);
  const QString preferences = preferences_file();
  ASSERT_FALSE(preferences.isEmpty());
  const nlohmann::json file = nlohmann::json::parse(decoded_file_text(Path(preferences.toStdString())));
  const nlohmann::json::json_pointer at("/preferences/export/pdf");
  ASSERT_TRUE(file.contains(at)) << file;
  EXPECT_EQ(file[at].value("num-images-per-page", 0), 4) << file[at];
  EXPECT_EQ(file[at].value("show-toc", false), true) << file[at];
  EXPECT_EQ(file[at].value("image-dpi", 0), 20) << file[at];
}

}  // namespace print_road_test
