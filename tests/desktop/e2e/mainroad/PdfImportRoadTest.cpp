// The PDF import through the real program in this process, answered through
// the widgets: File > Import images (Ctrl+O) of a three-page PDF opens the
// page selection dialog; pages 3 and 1 at 200 dpi with calibration come into
// the library browser titled from the file's name and their page numbers; a
// double click opens the first in an editor with the page's picture and the
// calibration; a password-protected PDF gives one error box and no dialog.
// A PDF whose second page cannot be drawn names that page once its import
// ends: Cancel there leaves the library as it was, Yes keeps the others.
// Of a PDF with one page more than an import opens in editors, the question
// offers the first ones, and Yes opens those and no more.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/fileio/ImportImages.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "library/storage/ProjectFolder.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "media/support/TestPdfs.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace pdf_import_road_test {

using road_steps::children_of_type;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

// The share of pixels of the canvas's middle third near colour.
double share_near(const QImage& picture, QColor colour) {
  // The grab's own format, alpha included, is brought to plain RGB first, so the comparison below
  // sees the same kind of pixel whatever the caller passes.
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  int near = 0, all = 0;
  // Each direction steps by 4 pixels, which is dense enough for a share and far cheaper than
  // reading every pixel. A 300 x 300 picture is sampled at 100, 104, ... 196 both ways, so 25 x 25
  // = 625 samples.
  for (int y = image.height() / 3; y < image.height() * 2 / 3; y += 4)
    for (int x = image.width() / 3; x < image.width() * 2 / 3; x += 4) {
      const QColor c = image.pixelColor(x, y);
      ++all;
      // The three channel differences are summed, so the limit of 90 applies to the whole colour.
      // Against red (255, 0, 0), a pixel of (230, 20, 20) differs by 25 + 20 + 20 = 65 and counts,
      // while pure blue differs by 510 and does not.
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) < 90)
        ++near;
    }
  // A null or tiny picture yields no samples. The result is then 0, which fails a "more than half"
  // check instead of dividing by zero.
  return all ? double(near) / all : 0;
}

// Fixture shared by the PDF roads: a temporary home, the test PDFs and the helper steps. A script
// runs inside the started program and reports back through the fields, which the test body checks
// once the program has ended. Every early return through fail leaves finished_ false, so a road
// that stops halfway cannot pass.
class PdfImportRoad : public testing::Test {
 protected:
  // The ASSERT lines matter here: a fatal failure in SetUp keeps GoogleTest from running the test
  // body, so no program starts without its home or its PDFs.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    // Each page has its own colour, so the picture in the editor tells which page was really
    // opened: red for page 1, blue for page 3.
    ASSERT_TRUE(write_test_pdf(path("Plans.pdf").toStdString(), {{kA4Width, kA4Height, TestPdfContent::Red},
                                                                  {kA4Width, kA4Height, TestPdfContent::Green},
                                                                  {kA4Width, kA4Height, TestPdfContent::Blue}}));
    // Made from Plans.pdf, so it has to come after that file is written.
    ASSERT_TRUE(encrypt_test_pdf(path("Plans.pdf").toStdString(), path("Locked.pdf").toStdString(), "secret"));
  }

  QString path(const QString& name) const { return root_.filePath(name); }

  // Returns void so that a script can report and leave in one statement, "return fail(...)".
  void fail(const std::string& why) { road_steps::fail(why); }

  // main made active, and its library browser; null once the road failed.
  FileBrowserWidget* active_library_browser(MainWindow* main) {
    // Each way to a null result has already reported its reason, so callers only return on null
    // and add no message of their own.
    if (!main) {
      fail("no main window");
      return nullptr;
    }
    if (!road_steps::activate(main)) {
      fail("the main window never became active");
      return nullptr;
    }
    auto browsers = children_of_type<FileBrowserWidget>(main);
    if (browsers.empty()) fail("no library browser");
    return browsers.empty() ? nullptr : browsers.front();
  }

  // The titles the library browser lists, in its order.
  static QStringList listed(FileBrowserWidget* browser) {
    QStringList out;
    // Read from the model, so tiles scrolled out of view are listed too. Callers that do not care
    // about the order sort their own copy.
    FileBrowserModel* model = browser->image_model();
    for (int r = 0; r < model->rowCount(); ++r) out << model->data(model->index(r, 0), Qt::DisplayRole).toString();
    return out;
  }

  // Ends a road that hangs: the step it stopped at, and every modal window closed.
  void guard(int ms) {
    // The timer also fires inside the nested event loop of a modal dialog, which is where a road
    // usually gets stuck. It captures this, so the fixture must outlive the program's run.
    QTimer::singleShot(ms, [this] {
      if (finished_) return;
      ADD_FAILURE() << "the road hung at: " << step_;
      // Parented to the application because it must live on after this callback returns. It
      // repeats since closing one modal window may uncover another below it, and a single pass
      // would leave that one blocking.
      auto* closer = new QTimer(QCoreApplication::instance());
      QObject::connect(closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      });
      closer->start(100);
      // The exit code differs from 0, so a hang is not taken for a normal end of the event loop.
      QApplication::exit(3);
    });
  }

  // Answers to dialogs are always armed before the key press that brings the dialogs up. The
  // import runs its dialogs in nested event loops while the key press is still being handled, so
  // anything placed after it would come too late.
  void script() {
    guard(240000);
    step_ = "start";
    MainWindow* main = MainWindow::get_instance();
    FileBrowserWidget* browser = active_library_browser(main);
    if (!browser) return;

    // Ctrl+O with the PDF: the page selection dialog, answered through its widgets.
    step_ = "importing Plans.pdf";
    std::string open_problem;
    // open_problem and selection_problem are filled in by callbacks that run later, so both live
    // in the script's own scope and end up in its failure message.
    road_steps::answer_next_file_dialog(path("Plans.pdf"), &open_problem);
    std::string selection_problem = "no page selection dialog";
    when_shown([] { return visible_top_level<QDialog>("DialogPdfImport"); }, [&selection_problem](QWidget* d) {
      auto* list = d->findChild<QListView*>("listView_selectPages");
      auto* loading = d->findChild<QProgressBar*>("progressBar_loading");
      auto* dpi = d->findChild<QComboBox*>("comboBox_resolutionDpi");
      auto* calibration = d->findChild<QGroupBox*>("groupBox_calibrateToPageSize");
      auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
      // The order of the tests matters: loading is used only once all pointers are known to be
      // set. Waiting for the bar to hide keeps the clicks below from landing on a list that is
      // still being filled.
      if (!list || !loading || !dpi || !calibration || !buttons || !wait_for([&] { return loading->isHidden(); }, 60000)) {
        selection_problem = "the page selection dialog lacks its widgets or its thumbnails";
        // A dialog that cannot be answered must still be closed, or the import would go on waiting
        // for it and the road would end only through guard.
        static_cast<QDialog*>(d)->reject();
        return;
      }
      if (list->model()->rowCount() != 3) {
        selection_problem = "the dialog lists " + std::to_string(list->model()->rowCount()) + " pages";
        static_cast<QDialog*>(d)->reject();
        return;
      }
      // Rows count from 0, so these are pages 3 and 1. Control adds each click to the selection; a
      // plain click on the second tile would drop the first.
      for (int row : {2, 0}) {
        const QRect tile = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, tile.center());
      }
      // findText gives -1 when there is no such entry, which would leave the box without a choice.
      // The check of the editor's dpi further down covers that the 200 arrived.
      dpi->setCurrentIndex(dpi->findText("200"));
      if (!calibration->isChecked()) calibration->setChecked(true);
      QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
      // Control-click toggles, so a page that was selected beforehand would now be deselected.
      // Counting the selection catches that as well as a click that missed its tile.
      if (!ok->isEnabled() || list->selectionModel()->selectedIndexes().size() != 2) {
        selection_problem = "pages 3 and 1 could not be chosen";
        static_cast<QDialog*>(d)->reject();
        return;
      }
      // Emptied before the click, because an empty text means that the dialog was answered as
      // planned.
      selection_problem.clear();
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    // Two new images: the question whether to open both, answered No.
    bool asked = false;
    // With No, both images stay in the library without editors, so the editor awaited further down
    // can only come from the double click.
    when_shown([] { return visible_top_level<QMessageBox>(); }, [&asked](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      asked = true;
      if (QAbstractButton* no = box->button(QMessageBox::No))
        no->click();
      else
        box->reject();
    });
    // A synthetic key press sent while another window holds the focus could miss the shortcut. The
    // helper returns an empty text when the window is ready and the reason otherwise.
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+O, keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    // In sorted order, since the titles are sorted before they are compared; the browser's own
    // order is left open.
    const QStringList wanted{"Plans, page 1", "Plans, page 3"};
    if (!wait_for([&] {
          QStringList titles = listed(browser);
          titles.sort();
          return titles == wanted;
        }, 120000))
      return fail("the library lists " + listed(browser).join(" | ").toStdString() + " (" + open_problem + "; " +
                  selection_problem + ")");
    EXPECT_TRUE(asked);

    step_ = "opening the first page";
    // A double click on the first opens it with the page's picture and the calibration.
    QListView* images = browser->listView_images;
    // Either page may stand first in the browser, so the title is kept and the expected colour is
    // derived from it below.
    const QString first = listed(browser).front();
    // visualRect gives viewport coordinates, which is why the mouse events go to the viewport and
    // not to the list itself.
    const QRect tile = images->visualRect(images->model()->index(0, 0));
    QTest::mouseClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    QTest::mouseDClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000))
      return fail("the double click opened no editor on " + first.toStdString());
    if (!road_steps::wait_for_canvas_shown(canvas)) return fail("the canvas did not show " + first.toStdString());
    // The cast gives null for a missing background as well as for one of another kind.
    auto background = std::dynamic_pointer_cast<GLBackgroundImage_Native>(editor->get_editcore()->get_background());
    if (!background) return fail("the editor shows no photo background");
    // The resolution chosen in the dialog has to travel with the image into the editor. The valid
    // scale ratio on the next line shows the same for the calibration.
    EXPECT_EQ(background->get_implicit_dpi(), 200.0);
    EXPECT_TRUE(background->get_scale_ratio().is_valid());
    // "Plans, page 3" expects blue and "Plans, page 1" expects red, matching the pages written in
    // SetUp.
    const QColor colour = first.endsWith("page 3") ? QColor(0, 0, 255) : QColor(255, 0, 0);
    EXPECT_GT(share_near(canvas->grab().toImage(), colour), 0.5) << first.toStdString();

    step_ = "importing Locked.pdf";
    // A password-protected PDF: one error box, and no page selection dialog.
    int boxes = 0;
    bool selection_shown = false;
    QTimer watch;
    // Polls for as long as the import runs, because a selection dialog that came and went would no
    // longer be visible at the end.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (visible_top_level<QDialog>("DialogPdfImport")) selection_shown = true;
    });
    watch.start(20);
    road_steps::answer_next_file_dialog(path("Locked.pdf"), &open_problem);
    // Arms itself again after each box, so a second error box would be counted and closed too. It
    // is a named std::function because a lambda cannot otherwise call itself, and it is captured
    // by reference, so it has to stay in scope while a box may still come.
    std::function<void()> count_box = [&] {
      when_shown([] { return visible_top_level<QMessageBox>(); }, [&](QWidget* w) {
        ++boxes;
        static_cast<QMessageBox*>(w)->accept();
        count_box();
      }, 5000);
    };
    count_box();
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+O, keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    // The result is not tested here: if no box comes, boxes stays 0 and the check for exactly 1
    // below reports it.
    wait_for([&] { return boxes > 0; }, 30000);
    // Keeps events running after the first box, which gives a second box or a late selection
    // dialog the time to appear.
    QTest::qWait(1500);
    watch.stop();
    EXPECT_EQ(boxes, 1) << open_problem;
    EXPECT_FALSE(selection_shown);
    EXPECT_EQ(listed(browser).size(), 2);

    step_ = "quitting";
    // Quit; a question about the opened image, should one come, keeps nothing.
    when_shown([] { return visible_top_level<QMessageBox>(); }, [](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      // Chosen by role and not by label, so the button's wording does not matter. It returns after
      // the first click because that click closes the box.
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::DestructiveRole || box->buttonRole(b) == QMessageBox::NoRole) {
          b->click();
          return;
        }
      box->reject();
    }, 10000);
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+Q, keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    // Set last, after every step that can return early. It also tells guard's timer that there is
    // nothing left to report.
    finished_ = true;
  }

  QTemporaryDir root_;
  bool finished_ = false;
  // Name of the step in progress, which guard prints when the road hangs; update it whenever a
  // step is added.
  std::string step_;
};

// Chooses every page of the next page selection dialog at 50 dpi and
// confirms; problem says what went wrong, empty once confirmed.
void choose_all_pages_in_next_selection(int pages, std::string* problem) {
  *problem = "no page selection dialog";
  // The callback runs after this function has returned. That is why it copies pages and the
  // pointer, and why the caller's string must outlive the dialog.
  when_shown([] { return visible_top_level<QDialog>("DialogPdfImport"); }, [pages, problem](QWidget* d) {
    auto* list = d->findChild<QListView*>("listView_selectPages");
    auto* loading = d->findChild<QProgressBar*>("progressBar_loading");
    auto* dpi = d->findChild<QComboBox*>("comboBox_resolutionDpi");
    auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
    if (!list || !loading || !dpi || !buttons || !wait_for([&] { return loading->isHidden(); }, 60000) ||
        list->model()->rowCount() != pages) {
      static_cast<QDialog*>(d)->reject();
      return;
    }
    // Control-click toggles, so a page the dialog had already selected would be switched off by
    // the loop.
    list->selectionModel()->clearSelection();
    for (int row = 0; row < pages; ++row) {
      // Scrolled to first, as the user scrolls to the pages below.
      list->scrollTo(list->model()->index(row, 0));
      // Taken after the scroll, since scrolling changes where the tile lies in the viewport.
      const QRect tile = list->visualRect(list->model()->index(row, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, tile.center());
    }
    // A low resolution keeps the rendering quick: an A4 page at 50 dpi is about 413 x 585 pixels,
    // a sixteenth of what 200 dpi needs.
    dpi->setCurrentIndex(dpi->findText("50"));
    if (list->selectionModel()->selectedIndexes().size() != pages) {
      *problem = "not every page could be chosen";
      static_cast<QDialog*>(d)->reject();
      return;
    }
    problem->clear();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
}

TEST_F(PdfImportRoad, PagesChosenImportedAndOpened) {
  const int status = road_steps::run_program_with([this] { script(); });
  // Checked apart from the status, since a program that ends normally does not prove that the
  // script reached its last step.
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
}

}  // namespace pdf_import_road_test

namespace pdf_import_road_test {

// Takes over the fixture's home and helpers and runs its own script, which imports the same file
// twice with opposite answers.
class DamagedPdfImportRoad : public PdfImportRoad {
 protected:
  void script_damaged() {
    guard(240000);
    MainWindow* main = MainWindow::get_instance();
    FileBrowserWidget* browser = active_library_browser(main);
    if (!browser) return;
    // The page index counts from 0, so {1} damages the second of the three pages, and the message
    // is expected to name page 2.
    if (!write_pdf_with_damaged_pages(path("Damaged.pdf").toStdString(), 3, {1})) return fail("no damaged PDF");

    // Cancel has to come first: its round expects an empty library, which would no longer hold
    // once the Yes round has stored its two pages.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Yes}) {
      step_ = answer == QMessageBox::Cancel ? "importing, then none" : "importing, then the others";
      std::string open_problem, selection_problem;
      road_steps::answer_next_file_dialog(path("Damaged.pdf"), &open_problem);
      choose_all_pages_in_next_selection(3, &selection_problem);
      QString named;
      bool answered = false;
      // Looked up by its object name, so no other message box can be taken for the one that names
      // the pages.
      when_shown([] { return visible_top_level<QMessageBox>("PdfPagesNotRendered"); },
                 [&named, &answered, answer](QWidget* w) {
                   auto* box = static_cast<QMessageBox*>(w);
                   named = box->text();
                   answered = true;
                   if (QAbstractButton* b = box->button(answer)) b->click();
                   else box->reject();
                 },
                 120000);
      // Two pages kept: the question whether to open both, answered No.
      if (answer == QMessageBox::Yes)
        when_shown(
            [] {
              // Leaves out the box about unrendered pages. Both watchers wait at the same time,
              // and without this test the present one could answer that box with No.
              QMessageBox* box = visible_top_level<QMessageBox>();
              return box && box->objectName() != "PdfPagesNotRendered" ? box : nullptr;
            },
            [](QWidget* w) {
              auto* box = static_cast<QMessageBox*>(w);
              if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
              else box->reject();
            },
            120000);
      if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
        return fail("before Ctrl+O, keys do not reach the main window: " + why);
      QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
      // Waits for the progress dialog to go as well, so that the library is compared after the
      // import has ended and the next key press meets no modal window.
      if (!wait_for([&] { return answered && !visible_top_level<QDialog>("DialogPdfImportProgress"); }, 120000))
        return fail("no page was named (" + open_problem + "; " + selection_problem + ")");
      EXPECT_EQ(named.toStdString(), "These pages could not be rendered and were not imported: 2.");
      // Stays empty for Cancel, meaning that not even the two good pages may be kept.
      QStringList wanted;
      if (answer == QMessageBox::Yes) wanted = QStringList{"Damaged, page 1", "Damaged, page 3"};
      if (!wait_for([&] {
            QStringList titles = listed(browser);
            titles.sort();
            return titles == wanted;
          }, 30000))
        return fail("the library lists " + listed(browser).join(" | ").toStdString() + " after " + step_);
    }
    step_ = "quitting";
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+Q, keys do not reach the main window: " + why);
    // No answer to a closing question is armed here, as this road opens no editor.
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    finished_ = true;
  }
};

TEST_F(DamagedPdfImportRoad, APageThatDoesNotRenderIsNamedAndCancelKeepsNone) {
  const int status = road_steps::run_program_with([this] { script_damaged(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
}

}  // namespace pdf_import_road_test

namespace pdf_import_road_test {

// Its fields carry what the script saw out to the test body, which compares them after the program
// has ended.
class ManyPagesPdfImportRoad : public PdfImportRoad {
 protected:
  void script_many() {
    guard(240000);
    MainWindow* main = MainWindow::get_instance();
    FileBrowserWidget* browser = active_library_browser(main);
    if (!browser) return;
    // One page above the limit is the smallest import that brings up the shortened offer: with a
    // limit of 20 this makes 21 pages.
    const int pages = static_cast<int>(kMaxEditorsOpenedAtOnce) + 1;
    if (!write_test_pdf(path("Many.pdf").toStdString(), uniform_pages(pages, kA4Width, kA4Height, TestPdfContent::Red)))
      return fail("no PDF");

    step_ = "importing Many.pdf";
    std::string open_problem, selection_problem;
    road_steps::answer_next_file_dialog(path("Many.pdf"), &open_problem);
    choose_all_pages_in_next_selection(pages, &selection_problem);
    when_shown([] { return visible_top_level<QMessageBox>(); },
               [this](QWidget* w) {
                 // Yes is the answer under test here, unlike in the other roads; the box's text is
                 // saved first because the box is gone after the click.
                 auto* box = static_cast<QMessageBox*>(w);
                 question_ = box->text();
                 if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
                 else box->reject();
               },
               120000);
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+O, keys do not reach the main window: " + why);
    // Read before the import starts, since the question is expected to name the folder that was
    // current at the key press.
    const std::shared_ptr<ProjectFolder> folder = browser->image_model()->content.get_folder();
    folder_title_ = folder ? folder->get_title() : std::string();
    // The shortcut runs the import with its dialogs, and opens the editors, before it returns.
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    // Counted straight after the key press and before quitting, while the windows still exist.
    editors_ = static_cast<int>(main->editor_windows().size());
    if (!wait_for([&] { return listed(browser).size() == pages && !question_.isEmpty(); }, 180000))
      return fail("the library lists " + std::to_string(listed(browser).size()) + " pages (" + open_problem + "; " +
                  selection_problem + ")");

    step_ = "quitting";
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("before Ctrl+Q, keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
    finished_ = true;
  }

  QString question_;
  std::string folder_title_;  // of the folder imported into
  // Starts at -1 so that a road that stopped before counting differs from one that opened no
  // editor.
  int editors_ = -1;
};

TEST_F(ManyPagesPdfImportRoad, OfOnePageMoreThanTheLimitTheFirstOpen) {
  const int status = road_steps::run_program_with([this] { script_many(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  // The numbers 20, 21 and 1 are written out, so a change of kMaxEditorsOpenedAtOnce needs this
  // text changed with it.
  EXPECT_EQ(question_.toStdString(),
            "Open the first 20 of the 21 imported images in the editor? The other 1 stay in the folder \"" +
                folder_title_ + "\" of the library.");
  // Compared for equality, so both a 21st editor and a missing one fail the test.
  EXPECT_EQ(editors_, static_cast<int>(kMaxEditorsOpenedAtOnce));
}

}  // namespace pdf_import_road_test
