// Printing from the real program in this process: a library folder with two
// canvases selected in the library dock, File › "Print..." enabled and
// triggered, its report options answered through their widgets (four images
// per page, a table of contents), and the report printed to a PDF printer.
// The printed file is read with qpdf and pdfinfo, and "preferences.cfg"
// holds the confirmed options afterwards; of the dead temporaries in the
// folder printed into, only the print file's own is gone. Printed into a
// folder whose disk is full (the program's system calls answering ENOSPC
// there after a short write), the print says so in its error box and leaves
// nothing there.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/SysCalls.h"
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
#include "support/DeadProcessId.h"
#include "support/ShellCommand.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace print_road_test {

// The system calls of a disk that is full below folder: a file written
// there takes the first half of its first write, then every write fails
// with ENOSPC. Everything else goes to the real calls; the program's
// threads share the table.
SysCalls disk_full_below(const std::string& folder) {
  struct Files {
    std::mutex mutex;
    std::set<int> open;   // descriptors of files made below folder
    std::set<int> short_written;
  };
  auto files = std::make_shared<Files>();
  SysCalls calls = SysCalls::real();
  calls.open = [folder, files, real = calls.open](const char* path, int flags, mode_t mode) {
    const int fd = real(path, flags, mode);
    const std::string at(path);
    const bool below = at == folder || at.rfind(folder + "/", 0) == 0;
    if (fd >= 0 && below && (flags & O_ACCMODE) != O_RDONLY) {
      std::lock_guard<std::mutex> lock(files->mutex);
      files->open.insert(fd);
    }
    return fd;
  };
  calls.write = [files, real = calls.write](int fd, const void* buffer, size_t count) -> ssize_t {
    {
      std::lock_guard<std::mutex> lock(files->mutex);
      if (files->open.count(fd)) {
        if (files->short_written.count(fd) || count < 2) {
          errno = ENOSPC;
          return -1;
        }
        files->short_written.insert(fd);
        count /= 2;
      }
    }
    return real(fd, buffer, count);
  };
  calls.close = [files, real = calls.close](int fd) {
    {
      std::lock_guard<std::mutex> lock(files->mutex);
      files->open.erase(fd);
      files->short_written.erase(fd);
    }
    return real(fd);
  };
  return calls;
}

class PrintRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    // The program reads its configuration files from this home, not an earlier road's.
    ConfigFileRegistry::get_instance().reset();
    library_ = Path(root_.filePath("library").toStdString());
    make_folder(library_ / "site", "Site");
    target_ = root_.filePath("printed.pdf");
    // The PDF printer: the print dialog chooses a PDF file.
    set_print_dialog_runner([this](QPrinter& printer, QWidget*, int page_count) {
      dialog_pages_ = page_count;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(target_);
      return true;
    });
  }
  void TearDown() override {
    set_print_dialog_runner(nullptr);
    ConfigFileRegistry::get_instance().reset();
  }

  void fail(const std::string& why) { road_steps::fail(why); }

  // Prints the folder's two canvases; done says when the print has ended.
  void script(const std::function<bool()>& done) {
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
    if (!road_steps::wait_for(done, 60000)) return fail("the print did not end: " + problem);
    finished_ = true;
    road_steps::close_soon(main);
  }

  // The program's "preferences.cfg" below the home.
  QString preferences_file() const {
    QDirIterator it(root_.path(), {"preferences.cfg"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }

  QTemporaryDir root_;
  QString target_;  // the print file the print dialog chooses
  Path library_;
  std::string title_;
  int dialog_pages_ = 0;
  bool finished_ = false;
};

TEST_F(PrintRoad, PrintIsEnabledAndPrintsTheReportToAPdfPrinter) {
  // The folder the user prints into holds a dead temporary of another
  // program's file and one of the print file itself.
  const std::string dead = std::to_string(dead_process_id());
  const QString foreign = root_.filePath(QString::fromStdString(".notes.txt.tmp-" + dead + "-1"));
  const QString own = root_.filePath(QString::fromStdString(".printed.pdf.tmp-" + dead + "-1"));
  for (const QString& name : {foreign, own}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half");
  }
  const int status = road_steps::run_program_with([this] { script([this] { return QFile::exists(target_); }); });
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
  EXPECT_TRUE(QFile::exists(foreign));
  EXPECT_FALSE(QFile::exists(own));
}

TEST_F(PrintRoad, APrintIntoAFullDiskSaysSoAndLeavesNothing) {
  const QString full = root_.filePath("full");
  ASSERT_TRUE(QDir().mkpath(full));
  target_ = full + "/printed.pdf";
  QString text, informative, details;
  int status = -1;
  {
    // Installed before the program starts its threads and removed after they ended.
    std::optional<SysCalls::Scoped> disk(std::in_place, disk_full_below(full.toStdString()));
    status = road_steps::run_program_with([&] {
      road_steps::answer_next_message_box(QMessageBox::Ok, [&](QMessageBox* box) {
        text = box->text();
        informative = box->informativeText();
        details = box->detailedText();
      });
      script([&] { return !text.isEmpty(); });
    });
  }
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text.toStdString(), "Printing on \"" + target_.toStdString() +
                                    "\" failed: the print job could not be started or finished.");
  EXPECT_TRUE(informative.startsWith("Cannot write file")) << informative.toStdString();
  EXPECT_TRUE(details.contains("No space left on device")) << details.toStdString();
  // Neither a damaged print nor a temporary.
  EXPECT_TRUE(QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
      << QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString();
}

}  // namespace print_road_test
