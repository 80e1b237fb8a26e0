// A long export as the user follows it in the real program in this
// process: the library dock's PDF export of a folder of five photos shows
// its progress window counting the photos as they are rendered, then the
// writing of the report as a phase of its own, ends with a message naming the
// report whose "Open folder" hands its folder to the desktop opener, and the
// next PDF export's save dialog starts in that folder; cancelled after its
// first picture or while it is written, that export leaves no file and no
// temporary behind and says that it was cancelled; so does a ZIP package of
// the original photos cancelled while it is written.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "base/core/Path.h"
#include "base/platform/Environment_Qt.h"
#include "desktop/dialogs/ExportProgressDialog.h"
#include "desktop/dialogs/ExportRun.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/export/DialogZipExport.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"
#include "desktop/exportoptions/WidgetZipExportOptions.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ExportPrefs.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "media/support/TestImages.h"
#include "ProgramHome.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace export_progress_road_test {

using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

const char* const kPhotos[] = {"Bad", "Flur", "Keller", "Kueche", "Diele"};
const char* const kRendering = "Rendering the photos for the PDF report ...";
const char* const kWriting = "Writing the PDF report ...";

// The window's text and count at one change of its bar.
struct Step {
  QString text, count;
};

// What one export's progress window showed, from its first show on.
struct SeenProgress {
  bool shown = false;
  QString title;
  QString text;  // the window's text when it showed
  int maximum = 0;
  int highest = 0;
  QStringList counts;
  std::vector<Step> steps;
  QString closing_text;  // the message that ended a cancelled export
  int cancel_at = 0;  // clicks Cancel once this many items are done (0: never)
  bool cancel_writing = false;  // clicks Cancel once the report is being written
};

// Follows every progress window that shows while it lives: the window is
// met at its Show event, so that no poll can miss a short one.
class ProgressWatch : public QObject {
 public:
  explicit ProgressWatch(SeenProgress* seen) : seen_(seen) {
    qApp->installEventFilter(this);
    // Every step shows: each reading of the runs' clock is a turn later.
    ExportRun::set_clock([now = std::chrono::steady_clock::time_point()]() mutable {
      return now += ExportRun::kTurnInterval;
    });
  }
  ~ProgressWatch() override {
    ExportRun::set_clock(nullptr);
    qApp->removeEventFilter(this);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    auto* dialog = qobject_cast<ExportProgressDialog*>(object);
    if (!dialog || event->type() != QEvent::Show || watched_ == dialog) return false;
    watched_ = dialog;
    seen_->shown = true;
    seen_->title = dialog->windowTitle();
    seen_->text = dialog->findChild<QLabel*>("label_text")->text();
    SeenProgress* seen = seen_;
    QPointer<ExportProgressDialog> target(dialog);
    connect(dialog->progress_bar(), &QProgressBar::valueChanged, dialog, [seen, target](int value) {
      if (!target) return;
      seen->maximum = target->progress_bar()->maximum();
      seen->highest = std::max(seen->highest, value);
      seen->counts << target->count_label()->text();
      const QString text = target->findChild<QLabel*>("label_text")->text();
      seen->steps.push_back({text, target->count_label()->text()});
      const bool due = (seen->cancel_at > 0 && value >= seen->cancel_at) || (seen->cancel_writing && text == kWriting);
      if (due && target->cancel_button()->isEnabled()) QTest::mouseClick(target->cancel_button(), Qt::LeftButton);
    });
    return false;
  }

 private:
  SeenProgress* seen_;
  QPointer<ExportProgressDialog> watched_;
};

class ExportProgressRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    make_folder(library_ / "site", "Site");
    ASSERT_TRUE(QDir().mkpath(exports()));
  }
  void TearDown() override {
    // The environment outlives the run in this process: later roads start the real opener.
    if (std::shared_ptr<Environment_Qt> environment = Environment_Qt::get_instance())
      environment->set_launcher(&Environment_Qt::start_detached);
    LibraryRoad::TearDown();
  }

  void fail(const std::string& why) { road_steps::fail(why); }
  QString exports() const { return root_.filePath("exports"); }

  bool make_photos() {
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return false;
    for (const char* title : kPhotos) {
      const Path jpeg = Path(root_.filePath(QString(title) + ".jpg").toStdString());
      if (!import_tagged_photo(jpeg, site.value(), title, make_test_jpeg(64, 48, 3), {}, nullptr)) return false;
    }
    return true;
  }

  // Accepts the next PDF options at 20 dpi; the save dialog after it saves
  // as name (a full path), and the folder it showed first goes to start_folder.
  void answer_options_and_save_dialog(const QString& name, QString* start_folder, std::string* problem) {
    *problem = "the PDF options did not show";
    when_shown([] { return visible_top_level<DialogPdfExport>(); },
               [=](QWidget* w) {
                 auto* dialog = static_cast<DialogPdfExport*>(w);
                 WidgetPdfExportOptions* options = dialog->options();
                 options->comboBox_resolution->setCurrentIndex(options->comboBox_resolution->findText("Custom"));
                 options->lineEdit_resolution_dpi->clear();
                 QTest::keyClicks(options->lineEdit_resolution_dpi, "20");
                 road_steps::answer_next_file_dialog(name, problem, [=](QFileDialog* files) {
                   *start_folder = files->directory().absolutePath();
                 });
                 QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
               });
  }

  // A right-click on the folder's row, then Export › entry; whatever it
  // opens runs before this returns.
  void export_through_context_menu(FileBrowserWidget* dock, const QString& entry) {
    QTreeView* tree = dock->treeView_folders;
    const int row = road_steps::row_named(*dock->folder_model(), "Site");
    if (row < 0) return fail("the dock does not list the folder");
    const QModelIndex index = dock->folder_model()->index(row, 0);
    tree->scrollTo(index);
    QWidget* window = tree->window();
    const QPoint at = tree->viewport()->mapTo(window, tree->visualRect(index).center());
    auto problem = std::make_shared<std::string>("no context menu");
    when_shown(
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [problem, entry](QWidget* w) {
          auto* menu = static_cast<QMenu*>(w);
          QAction* exports = road_steps::action_with_text(menu, "Export");
          if (!exports || !exports->menu()) return void(menu->close());
          QMenu* sub = exports->menu();
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(exports).center());
          if (!wait_for([sub] { return sub->isVisible(); }, 5000)) return void(menu->close());
          QAction* chosen = road_steps::action_with_text(sub, entry);
          if (!chosen || !chosen->isEnabled()) return void(menu->close());
          problem->clear();
          QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->actionGeometry(chosen).center());
        },
        10000);
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    if (!problem->empty()) fail(*problem);
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    if (!make_photos()) return fail("the fixture photos were not made");
    std::shared_ptr<Environment_Qt> environment = Environment_Qt::get_instance();
    if (!environment) return fail("the program installed no desktop environment");
    // The one system call replaced: the opener is not started, its arguments are kept.
    environment->set_launcher([this](const std::string& program, const std::vector<std::string>& arguments) {
      opened_.push_back(program);
      for (const std::string& a : arguments) opened_.push_back(a);
      return true;
    });
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for_folder_row(dock, "Site"))
      return fail("the dock does not list the folder");

    // The first report: its progress, then the message, and "Open folder".
    std::string problem;
    {
      ProgressWatch watch(&first_);
      answer_options_and_save_dialog(exports() + "/report.pdf", &first_start_, &problem);
      when_shown([] { return visible_top_level<QMessageBox>("ExportFinishedMessage"); },
                 [this](QWidget* w) {
                   auto* box = static_cast<QMessageBox*>(w);
                   finished_text_ = box->text();
                   auto* open = box->findChild<QPushButton*>("openFolderButton");
                   if (!open) return void(box->button(QMessageBox::Ok)->click());
                   open_text_ = open->text();
                   open->click();
                 },
                 120000);
      export_through_context_menu(dock, "PDF document…");
      if (!problem.empty()) return fail("first export: " + problem);
    }

    // The second: it starts where the first went, and is cancelled after
    // one picture; the third once its pictures are done, while the report
    // is written.
    second_.cancel_at = 1;
    third_.cancel_writing = true;
    for (SeenProgress* seen : {&second_, &third_}) {
      ProgressWatch watch(seen);
      answer_options_and_save_dialog(exports() + "/again.pdf", seen == &second_ ? &second_start_ : &third_start_,
                                     &problem);
      when_shown([] { return visible_top_level<QMessageBox>("ExportCancelledMessage"); },
                 [seen](QWidget* w) {
                   auto* box = static_cast<QMessageBox*>(w);
                   seen->closing_text = box->text();
                   box->button(QMessageBox::Ok)->click();
                 },
                 120000);
      export_through_context_menu(dock, "PDF document…");
      if (!problem.empty()) return fail("cancelled export: " + problem);
    }
    // A package of the original photos, cancelled while it is written (no
    // renders: writing is all it counts).
    {
      zip_.cancel_at = 1;
      ProgressWatch watch(&zip_);
      std::string zip_problem = "the ZIP options did not show";
      when_shown([] { return visible_top_level<DialogZipExport>(); },
                 [&](QWidget* w) {
                   auto* options = w->findChild<WidgetZipExportOptions*>();
                   auto* buttons = w->findChild<QDialogButtonBox*>();
                   if (!options || !buttons) return static_cast<QDialog*>(w)->reject();
                   options->checkBox_includeAnnotated->setChecked(false);
                   options->checkBox_includeOriginal->setChecked(true);
                   options->checkBox_includePDF->setChecked(false);
                   options->checkBox_includeVNF->setChecked(false);
                   zip_problem.clear();
                   road_steps::answer_next_file_dialog(exports() + "/package.zip", &problem);
                   QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                 });
      when_shown([] { return visible_top_level<QMessageBox>("ExportCancelledMessage"); },
                 [this](QWidget* w) {
                   auto* box = static_cast<QMessageBox*>(w);
                   zip_.closing_text = box->text();
                   box->button(QMessageBox::Ok)->click();
                 },
                 120000);
      export_through_context_menu(dock, "ZIP archive…");
      if (!zip_problem.empty() || !problem.empty()) return fail("ZIP export: " + zip_problem + problem);
    }
    finished_ = true;
    road_steps::close_soon(main);
  }

  SeenProgress first_, second_, third_, zip_;
  QString first_start_, second_start_, third_start_;
  QString finished_text_, open_text_;
  std::vector<std::string> opened_;
  bool finished_ = false;
};

TEST_F(ExportProgressRoad, AReportShowsItsProgressAndEndsWithItsFileAndACancelledOneLeavesNone) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  if (!finished_) return;

  // The first save dialog starts at home, never in the working directory.
  EXPECT_EQ(first_start_, QDir::homePath());
  EXPECT_NE(first_start_, QDir::currentPath());
  EXPECT_TRUE(first_.shown);
  EXPECT_EQ(first_.title, "Export");
  // Each photo counted as it is rendered, then the writing alone: never
  // as items of the photos' count.
  EXPECT_EQ(first_.text.toStdString(), kRendering);
  ASSERT_GT(first_.steps.size(), 5u) << first_.counts.join("|").toStdString();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(first_.steps[i].text.toStdString(), kRendering);
    EXPECT_EQ(first_.steps[i].count.toStdString(), std::to_string(i + 1) + " of 5 photos");
  }
  for (std::size_t i = 5; i < first_.steps.size(); ++i) {
    EXPECT_EQ(first_.steps[i].text.toStdString(), kWriting) << i;
    EXPECT_EQ(first_.steps[i].count.toStdString(), "") << i;
  }
  EXPECT_EQ(first_.highest, 100);
  EXPECT_TRUE(QFile::exists(exports() + "/report.pdf"));
  EXPECT_EQ(finished_text_.toStdString(), "The export was written to \"" + (exports() + "/report.pdf").toStdString() + "\".");
  EXPECT_EQ(open_text_, "Open folder");
  EXPECT_EQ(opened_, (std::vector<std::string>{"xdg-open", exports().toStdString()}));

  // The folder of the last report is where the next one starts.
  EXPECT_EQ(second_start_, exports());
  EXPECT_TRUE(second_.shown);
  EXPECT_EQ(second_.highest, 1) << second_.counts.join("|").toStdString();
  EXPECT_EQ(second_.counts.join("|").toStdString(), "1 of 5 photos");
  EXPECT_EQ(second_.closing_text, "The export was cancelled.");
  // Cancelled while written: the report was whole, never put in place.
  EXPECT_EQ(third_start_, exports());
  ASSERT_FALSE(third_.steps.empty());
  EXPECT_EQ(third_.steps.back().text.toStdString(), kWriting) << third_.counts.join("|").toStdString();
  EXPECT_EQ(third_.closing_text, "The export was cancelled.");
  // The package counts its five photos as it writes them.
  EXPECT_TRUE(zip_.shown);
  EXPECT_EQ(zip_.maximum, 5);
  EXPECT_GE(zip_.highest, 1) << zip_.counts.join("|").toStdString();
  EXPECT_EQ(zip_.closing_text, "The export was cancelled.");
  // Nothing of the cancelled exports: neither they nor a temporary beside them.
  EXPECT_EQ(QDir(exports()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"report.pdf"});
}

}  // namespace export_progress_road_test
