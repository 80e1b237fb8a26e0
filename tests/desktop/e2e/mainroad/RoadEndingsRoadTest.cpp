// How roads end, through the real program in this process: "Open folder"
// without a desktop opener says which folder stayed closed; a folder archive
// imported with File › "Open and import" names its new folder, shown
// selected in the library; a print the printer does not take is reported; of
// a hundred imported PDF pages at most twenty open in editors and the
// question says where the rest stay; the start-up installs the crash-log
// uploader for the local collector unless switched off, refuses a template
// it cannot read, and survives a version service whose reply never ends;
// Help › Feedback offers the installation's address or says there is none.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHostAddress>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "base/core/CrashLog.h"
#include "base/core/Path.h"
#include "base/logging/CrashLogUploader_Qt.h"
#include "base/platform/Environment_Qt.h"
#include "desktop/dialogs/Dialog_Feedback.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"
#include "desktop/fileio/PrintImages.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/SplashDialog.h"
#include "desktop/support/FakeVersionService.h"
#include "desktop/update/UpdateInfo.h"
#include "desktop/update/VNError_OnlineVersionCheck_ReplyTooLarge.h"
#include "library/export/ExportVNF.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/templates/VNError_TemplateStore_ParseError.h"
#include "media/support/TestPdfs.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace road_endings_road_test {

using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

// The text and informative text of the next message box, answered with its
// first button; empty until one showed.
struct SeenBox {
  QString text;
  bool shown = false;
};

void note_next_message_box(SeenBox* seen, int ms = 120000) {
  when_shown([] { return visible_top_level<QMessageBox>(); },
             [seen](QWidget* w) {
               auto* box = static_cast<QMessageBox*>(w);
               seen->shown = true;
               seen->text = box->text() + "\n" + box->informativeText();
               if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                 yes->click();
               else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                 ok->click();
               else
                 box->accept();
             },
             ms);
}

// The splash as a user meets it at a start whose steps did not all succeed:
// what the steps ended with, then OK. Installed for every application object.
struct SplashSeen {
  bool shown = false;
  std::vector<VNErrorPtr> errors;  // of the steps 0 to 3
  QStringList statuses;             // the rows' status column
};
SplashSeen* g_splash = nullptr;

void watch_splash() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    if (!g_splash) return;
    auto* splash = visible_top_level<SplashDialog>("SplashDialog");
    if (!splash || splash->button_box()->isHidden() || splash->property("answered").isValid()) return;
    splash->setProperty("answered", true);
    g_splash->shown = true;
    for (int id = 0; id < 4; ++id) {
      auto step = splash->find_step(id);
      g_splash->errors.push_back(step ? step->error : nullptr);
      QTableWidgetItem* status = splash->table()->item(id, 1);
      g_splash->statuses << (status ? status->text() : QString());
    }
    splash->button_box()->button(QDialogButtonBox::Ok)->click();
  });
  timer->start(50);
}

class RoadEndings : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    make_folder(library_ / "site", "Site");
  }
  void TearDown() override {
    g_splash = nullptr;
    set_print_dialog_runner(nullptr);
    qputenv("VINDRAL_CRASHLOG_PORT", "off");
    qunsetenv("VINDRAL_FEEDBACK_ADDRESS");
    qunsetenv("VINDRAL_VERSION_CHECK_URL");
    set_current_update_info(nullptr);
    LibraryRoad::TearDown();
  }

  void fail(const std::string& why) { road_steps::fail(why); }

  // The main window, active, with its dock listing the folder "Site"; null once failed.
  MainWindow* ready_main_window() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) {
      fail("no main window with its library dock");
      return nullptr;
    }
    road_steps::activate(main);
    if (!road_steps::wait_for_folder_row(main->library_browser(), "Site")) {
      fail("the dock does not list the folder");
      return nullptr;
    }
    return main;
  }

  bool make_canvases(const std::vector<const char*>& titles) {
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return false;
    for (const char* title : titles) {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = site.value();
      if (!logic.create_canvas(title).ok()) return false;
    }
    return true;
  }

  void select_site(MainWindow* main) {
    FileBrowserWidget* dock = main->library_browser();
    dock->treeView_folders->selectionModel()->select(
        dock->folder_model()->index(road_steps::row_named(*dock->folder_model(), "Site"), 0),
        QItemSelectionModel::ClearAndSelect);
  }

  bool finished_ = false;
};

// The export's "Open folder" on a desktop without xdg-open: an error names the folder.
TEST_F(RoadEndings, OpenFolderWithoutADesktopOpenerSaysWhichFolder) {
  const QString exports = root_.filePath("exports");
  ASSERT_TRUE(QDir().mkpath(exports));
  ASSERT_TRUE(QDir().mkpath(root_.filePath("empty-bin")));
  const QByteArray path = qgetenv("PATH");
  SeenBox error;
  QString finished_text;
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = ready_main_window();
    if (!main) return;
    if (!make_canvases({"Wall"})) return fail("no canvas");
    // The real opener, whatever an earlier road put in its place.
    if (std::shared_ptr<Environment_Qt> environment = Environment_Qt::get_instance())
      environment->set_launcher(&Environment_Qt::start_detached);
    std::string problem = "the PDF options did not show";
    when_shown([] { return visible_top_level<DialogPdfExport>(); },
               [&](QWidget* w) {
                 auto* dialog = static_cast<DialogPdfExport*>(w);
                 WidgetPdfExportOptions* options = dialog->options();
                 options->comboBox_resolution->setCurrentIndex(options->comboBox_resolution->findText("Custom"));
                 options->lineEdit_resolution_dpi->setText("20");
                 road_steps::answer_next_file_dialog(exports + "/report.pdf", &problem);
                 dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
               });
    when_shown([] { return visible_top_level<QMessageBox>("ExportFinishedMessage"); },
               [&](QWidget* w) {
                 auto* box = static_cast<QMessageBox*>(w);
                 finished_text = box->text();
                 auto* open = box->findChild<QPushButton*>("openFolderButton");
                 if (!open) return void(box->button(QMessageBox::Ok)->click());
                 // No desktop opener anywhere on the search path.
                 qputenv("PATH", root_.filePath("empty-bin").toUtf8());
                 note_next_message_box(&error, 30000);
                 open->click();
               },
               120000);
    const std::string menu = road_steps::export_through_context_menu(main->library_browser(), "Site", "PDF document…");
    if (!menu.empty()) return fail(menu);
    if (!problem.empty()) return fail(problem);
    if (!wait_for([&] { return error.shown; }, 30000)) return fail("\"Open folder\" said nothing");
    finished_ = true;
    road_steps::close_soon(main);
  });
  qputenv("PATH", path);
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(finished_text.contains("report.pdf")) << finished_text.toStdString();
  EXPECT_TRUE(error.text.contains("\"" + exports + "\" could not be opened")) << error.text.toStdString();
  EXPECT_TRUE(error.text.contains("xdg-open")) << error.text.toStdString();
}

// File › "Open and import" of a folder archive: a word naming the new
// folder, which the dock shows selected.
TEST_F(RoadEndings, AFolderArchiveImportNamesItsFolderSelectedInTheLibrary) {
  // The archive of a folder outside the library.
  const Path outside(root_.filePath("outside").toStdString());
  ASSERT_TRUE(QDir().mkpath(root_.filePath("outside")));
  make_folder(outside / "trip", "Trip");
  auto trip = ProjectFolder::open(outside / "trip", false);
  ASSERT_TRUE(trip.ok());
  {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = trip.value();
    ASSERT_TRUE(logic.create_canvas("Sketch").ok());
    ExportVNF exporter;
    ASSERT_EQ(exporter.set.list_entities_for_export(trip.value()), nullptr);
    ASSERT_FALSE(write_vnf_file(exporter, Path(root_.filePath("trip.vnf").toStdString())).get_error());
  }
  SeenBox word;
  std::vector<std::string> selected;
  std::string shown_folder;
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = ready_main_window();
    if (!main) return;
    std::string problem;
    road_steps::answer_next_file_dialog(root_.filePath("trip.vnf"), &problem);
    note_next_message_box(&word);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    if (!wait_for([&] { return word.shown; }, 60000)) return fail("the import said nothing: " + problem);
    for (const auto& entity : main->library_browser()->get_selected_entities())
      selected.push_back(entity->get_path().to_string());
    shown_folder = main->library_browser()->get_current_directory().to_string();
    finished_ = true;
    road_steps::close_soon(main);
  });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  const std::string made = (library_ / "Trip").to_string();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(made + "/project.ifd")));
  EXPECT_EQ(word.text.toStdString(), "The folder archive was imported as the folder \"Trip\" at \"" + made +
                                         "\"; it is selected in the library.\n");
  EXPECT_EQ(selected, std::vector<std::string>{made});
  EXPECT_EQ(shown_folder, library_.to_string());
}

// File › "Print..." onto a print file that cannot be made: the failure is
// reported with where the job was to go.
TEST_F(RoadEndings, APrintThePrinterDoesNotTakeIsReported) {
  const QString target = root_.filePath("no such folder/printed.pdf");
  set_print_dialog_runner([target](QPrinter& printer, QWidget*, int) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    return true;
  });
  SeenBox error;
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = ready_main_window();
    if (!main) return;
    if (!make_canvases({"Wall", "Roof"})) return fail("no canvases");
    select_site(main);
    QAction* print = main->file_actions().file_io.action_print;
    if (!wait_for([&] { return print->isEnabled(); }, 10000)) return fail("\"Print...\" is disabled");
    when_shown([] { return visible_top_level<DialogPdfExport>(); },
               [](QWidget* w) {
                 auto* dialog = static_cast<DialogPdfExport*>(w);
                 WidgetPdfExportOptions* options = dialog->options();
                 options->comboBox_resolution->setCurrentIndex(options->comboBox_resolution->findText("Custom"));
                 options->lineEdit_resolution_dpi->setText("20");
                 dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
               });
    note_next_message_box(&error);
    print->trigger();
    if (!wait_for([&] { return error.shown; }, 60000)) return fail("the failed print said nothing");
    finished_ = true;
    road_steps::close_soon(main);
  });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(error.text.contains("Printing on \"" + target + "\" failed")) << error.text.toStdString();
  EXPECT_FALSE(QFile::exists(target));
}

// A hundred imported PDF pages: the question names the first twenty and
// where the other eighty stay; Yes opens twenty editors, not a hundred.
TEST_F(RoadEndings, AHundredImportedPagesOpenTwentyEditors) {
  std::vector<TestPdfPage> pages(100, TestPdfPage{72, 72, TestPdfContent::Red});
  ASSERT_TRUE(write_test_pdf(root_.filePath("Pages.pdf").toStdString(), pages));
  SeenBox question;
  size_t editors = 0;
  int listed = 0;
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = ready_main_window();
    if (!main) return;
    FileBrowserWidget* dock = main->library_browser();
    dock->set_current_dir(library_ / "site");
    std::string problem;
    road_steps::answer_next_file_dialog(root_.filePath("Pages.pdf"), &problem);
    std::string selection = "no page selection dialog";
    when_shown([] { return visible_top_level<QDialog>("DialogPdfImport"); }, [&selection](QWidget* d) {
      auto* list = d->findChild<QListView*>("listView_selectPages");
      auto* loading = d->findChild<QProgressBar*>("progressBar_loading");
      auto* dpi = d->findChild<QComboBox*>("comboBox_resolutionDpi");
      auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
      if (!list || !loading || !dpi || !buttons || !wait_for([&] { return loading->isHidden(); }, 120000) ||
          list->model()->rowCount() != 100) {
        static_cast<QDialog*>(d)->reject();
        return;
      }
      list->selectAll();
      dpi->setCurrentIndex(dpi->findText("50"));
      if (list->selectionModel()->selectedIndexes().size() != 100) {
        selection = "not every page could be chosen";
        static_cast<QDialog*>(d)->reject();
        return;
      }
      selection.clear();
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    note_next_message_box(&question, 240000);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    if (!wait_for([&] { return question.shown; }, 240000))
      return fail("no question after the import (" + problem + "; " + selection + ")");
    if (!wait_for([&] { return main->editor_windows().size() >= 20; }, 120000))
      return fail("the editors did not open");
    editors = main->editor_windows().size();
    dock->reload();
    listed = dock->image_model()->rowCount();
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
    finished_ = true;
    road_steps::close_soon(main);
  });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(question.text.toStdString(),
            "Open the first 20 of the 100 imported images in the editor? The other 80 stay in the folder \"Site\" of "
            "the library.\n");
  EXPECT_EQ(editors, 20u);
  EXPECT_EQ(listed, 100);
}

// The collector's port held for the test before the program starts, so that
// no report of the run can reach another collector of this computer; -1
// when another process holds it.
int hold_collector_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(CrashLogUploader_Qt::kDefaultPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Without the variable the start-up installs the uploader for the local
// collector's port, and a report reaches the collector there; "off"
// installs none. The run with the default port comes last: when another
// process holds the port it cannot be made, and the test says it skipped it.
TEST_F(RoadEndings, TheCrashLogUploaderFollowsTheEnvironment) {
  struct Run {
    const char* variable;  // null: unset
    std::string url;       // of the installed uploader; empty: none installed
  } runs[] = {{"off", ""}, {nullptr, "http://127.0.0.1:3264/crash-log"}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.variable ? run.variable : "unset");
    int held = -1;
    if (run.variable) {
      qputenv("VINDRAL_CRASHLOG_PORT", run.variable);
    } else {
      held = hold_collector_port();
      if (held < 0) GTEST_SKIP() << "another process holds port 3264: the run with the default port cannot be made";
      qunsetenv("VINDRAL_CRASHLOG_PORT");
    }
    finished_ = false;
    std::string url;
    QByteArray received;
    const int status = road_steps::run_program_with([&] {
      QTcpServer collector;
      if (held >= 0 && !collector.setSocketDescriptor(held)) return fail("the held port cannot be served");
      QObject::connect(&collector, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = collector.nextPendingConnection()) {
          QObject::connect(socket, &QTcpSocket::readyRead, [&received, socket] {
            received += socket->readAll();
            if (socket->property("answered").isValid()) return;
            socket->setProperty("answered", true);
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          });
        }
      });
      MainWindow* main = ready_main_window();
      if (!main) return;
      auto* uploader = dynamic_cast<CrashLogUploader_Qt*>(get_crash_log_uploader());
      url = uploader ? uploader->get_url().toString().toStdString() : std::string();
      if (uploader) {
        crash_log_message("road", "road report");
        if (!wait_for([&] { return received.contains("road report"); }, 30000))
          return fail("the report did not reach the collector");
      }
      finished_ = true;
      road_steps::close_soon(main);
    });
    EXPECT_TRUE(finished_);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(url, run.url);
    if (held >= 0) EXPECT_NE(received.indexOf("PUT /crash-log "), -1) << received.left(80).toStdString();
  }
}

// A template the start-up cannot read ends its step: the splash shows the
// error and the program ends with status 5, no main window.
TEST_F(RoadEndings, AnUnreadableTemplateStopsTheStartUp) {
  write_template({{"class", "areasum-v9"}, {"id", "n"}, {"name", "From a newer version"}});
  SplashSeen seen;
  g_splash = &seen;
  qAddPreRoutine(watch_splash);
  bool main_shown = false;
  const int status = road_steps::run_program_with([&] {
    main_shown = true;
    road_steps::close_soon(MainWindow::get_instance());
  });
  g_splash = nullptr;
  EXPECT_EQ(status, 5);
  EXPECT_FALSE(main_shown);
  ASSERT_TRUE(seen.shown);
  ASSERT_EQ(seen.errors.size(), 4u);
  EXPECT_NE(dynamic_cast<const VNError_TemplateStore_ParseError*>(seen.errors[1].get()), nullptr);
  EXPECT_EQ(seen.statuses, (QStringList{"Ok", "Error", "Waiting", "Waiting"}));
}

// A version service whose reply never ends: the check is cut off with its
// own warning, and the program starts.
TEST_F(RoadEndings, AnEndlessVersionReplyIsCutOffAndTheProgramStarts) {
  ASSERT_TRUE(TestCertificates::instance().ok());
  TestCertificates::instance().trust_ca();
  FakeVersionService service("endless");
  ASSERT_TRUE(service.started());
  qputenv("VINDRAL_VERSION_CHECK_URL", service.url().toString().toUtf8());
  SplashSeen seen;
  g_splash = &seen;
  qAddPreRoutine(watch_splash);
  const int status = road_steps::run_program_with([&] {
    if (!MainWindow::get_instance()) return fail("no main window");
    finished_ = true;
    road_steps::close_soon(MainWindow::get_instance());
  });
  g_splash = nullptr;
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(seen.shown);
  ASSERT_EQ(seen.errors.size(), 4u);
  EXPECT_NE(dynamic_cast<const VNError_OnlineVersionCheck_ReplyTooLarge*>(seen.errors[2].get()), nullptr)
      << (seen.errors[2] ? seen.errors[2]->get_message() : "no error");
  EXPECT_EQ(seen.statuses, (QStringList{"Ok", "Ok", "Warning", "Ok"}));
}

// Help › Feedback: the installation's address, or a word that there is none.
TEST_F(RoadEndings, FeedbackOffersTheInstallationsAddress) {
  struct Run {
    const char* variable;  // null: unset
    QString address;
    QString placeholder;
    bool mail_button;
  } runs[] = {{"help@example.test", "help@example.test", "", true},
              {nullptr, "", "This installation names no support address.", false}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.variable ? run.variable : "unset");
    if (run.variable)
      qputenv("VINDRAL_FEEDBACK_ADDRESS", run.variable);
    else
      qunsetenv("VINDRAL_FEEDBACK_ADDRESS");
    finished_ = false;
    QString address, placeholder;
    bool enabled = !run.mail_button;
    const int status = road_steps::run_program_with([&] {
      MainWindow* main = ready_main_window();
      if (!main) return;
      when_shown([] { return visible_top_level<Dialog_Feedback>(); }, [&](QWidget* w) {
        auto* dialog = static_cast<Dialog_Feedback*>(w);
        address = dialog->lineEdit_emailAddress->text();
        placeholder = dialog->lineEdit_emailAddress->placeholderText();
        enabled = dialog->pushButton_feedbackMail->isEnabled();
        finished_ = true;
        dialog->reject();
      });
      main->action_feedback->trigger();
      if (!wait_for([&] { return finished_; }, 30000)) return fail("no feedback dialog");
      road_steps::close_soon(main);
    });
    EXPECT_TRUE(finished_);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(address, run.address);
    EXPECT_EQ(placeholder, run.placeholder);
    EXPECT_EQ(enabled, run.mail_button);
  }
}

}  // namespace road_endings_road_test
