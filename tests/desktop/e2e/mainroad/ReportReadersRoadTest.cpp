// A report that every reader takes, and the image export's save dialog, on
// the real program in this process:
// - a folder of 50 photos with folder notes, image notes and a template
//   table, exported from the library dock's context menu as a PDF report
//   with contents, folder notes, image notes and the table: pdftotext,
//   pdftoppm, qpdf --check and mutool take it without a word, its texts
//   (German, Chinese and Arabic among them) read back as written, and no
//   line of the front pages reaches the height of their page numbers
//   (positions from pdftotext -bbox);
// - a photo's Export › "Image (JPEG/PNG)…" with PNG chosen: the save dialog
//   proposes the photo's name with ".png" under the PNG filter, and writes a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/library/QListViewWithShortcuts.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/document/VNMFile.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ExportPrefs.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TableSpec_Custom.h"
#include "media/support/TestImages.h"
#include "support/ShellCommand.h"
#include "ProgramHome.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace report_readers_road_test {

using nlohmann::json;
using road_steps::close_next_finished_message;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

const char* const kFolder = "Baustelle Süd";
const char* const kFolderNotes = "Prüfung bei 20 °C, Baustelle 北京, Maße geprüft";
// a line of its own in the folder's notes
const char* const kFolderNotesArabic = "ملاحظات الموقع";
const char* const kImageNotes = "Wand geprüft bei 21 °C";
// the second line of each photo's notes
const char* const kImageNotesArabic = "جدار المطبخ";
constexpr int kPhotos = 50;

std::string photo_title(int i) {
  char title[32];
  std::snprintf(title, sizeof title, "Küche %02d", i);
  return title;
}

// The template of the photos: the table "Räume" of their names.
json rooms_template() {
  auto t = std::make_shared<EntityTemplate_Custom>();
  t->set_id("survey");
  t->set_name("Survey");
  auto rooms = std::make_shared<TableSpec_Custom>(t);
  rooms->set_id("rooms");
  rooms->name = "Rooms";
  auto name = std::make_shared<TableSpec_Custom_Column>();
  name->expr = "$image_name";
  name->title = "Räume";
  rooms->add_column(name);
  t->add_table_spec(rooms);
  return t->to_json();
}

// A click on the box's indicator and label, where a laid-out box takes it.
void tick(QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, area.isValid() ? area.center() : QPoint(8, box->height() / 2));
}

// A word of pdftotext -bbox: its box in points from the upper left corner.
struct Word {
  double y_min, y_max;
  std::string text;
};

struct Page {
  double height = 0;
  std::vector<Word> words;
};

std::vector<Page> words_by_page(const std::string& pdf) {
  const std::string xml = run_shell_command("pdftotext -bbox '" + pdf + "' - 2>/dev/null").second;
  std::vector<Page> pages;
  const std::regex item(
      R"re(<page width="[\d.]+" height="([\d.]+)"|<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      pages.push_back({std::stod((*it)[1]), {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back({std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4].str()});
    }
  }
  return pages;
}

std::size_t count_of(const std::string& in, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + what.size())) ++n;
  return n;
}

class ReportReadersRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    make_folder(library_ / "site", kFolder);
    write_template(rooms_template());
  }

  void fail(const std::string& why) { road_steps::fail(why); }

  // The folder's notes and its photos, each with its notes and the template.
  bool make_photos() {
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok() || !site.value()->get_ifd()) return false;
    site.value()->get_ifd()->set_user_notes(std::string(kFolderNotes) + "\n" + kFolderNotesArabic);
    if (!site.value()->write_ifd().ok()) return false;
    auto tmpl = EntityTemplate::from_json(rooms_template());
    if (!tmpl.ok()) return false;
    const Bytes jpeg = make_test_jpeg(64, 48, 3);
    for (int i = 1; i <= kPhotos; ++i) {
      const std::string title = photo_title(i);
      const Path file = Path(root_.filePath(QString::fromStdString(title) + ".jpg").toStdString());
      if (!import_tagged_photo(file, site.value(), title, jpeg, {}, tmpl.value(),
                               [](VNMFile& f) { f.set_user_notes(std::string(kImageNotes) + "\n" + kImageNotesArabic); }))
        return false;
    }
    return true;
  }

  // The report: contents, folder notes, image notes, the table, four
  // photos a page, small renders.
  bool export_report(FileBrowserWidget* dock) {
    std::string options_problem = "the PDF options did not show", file_problem;
    when_shown([] { return visible_top_level<DialogPdfExport>(); },
               [&](QWidget* w) {
                 auto* dialog = static_cast<DialogPdfExport*>(w);
                 WidgetPdfExportOptions* options = dialog->options();
                 options->comboBox_imagesPerPage->setCurrentIndex(options->comboBox_imagesPerPage->findText("4"));
                 // an earlier road in this process may have left them on
                 for (QCheckBox* box : {options->checkBox_printTableOfContent, options->checkBox_printFolderNotes})
                   if (!box->isChecked()) tick(box);
                 options->comboBox_printImageNotes->setCurrentIndex(1);
                 options->comboBox_pageNumberingStyle->setCurrentIndex(
                     options->comboBox_pageNumberingStyle->findText("Continuous (1, 2, 3, …)"));
                 options->comboBox_tableLayout->setCurrentIndex(
                     options->comboBox_tableLayout->findText("Survey - Rooms"));
                 options->comboBox_resolution->setCurrentIndex(options->comboBox_resolution->findText("Custom"));
                 options->lineEdit_resolution_dpi->clear();
                 QTest::keyClicks(options->lineEdit_resolution_dpi, "20");
                 if (!options->checkBox_printTableOfContent->isChecked() ||
                     !options->checkBox_printFolderNotes->isChecked() ||
                     options->comboBox_tableLayout->currentIndex() <= 0 ||
                     options->comboBox_pageNumberingStyle->currentIndex() < 0 ||
                     options->comboBox_printImageNotes->currentIndex() != 1) {
                   options_problem = "the contents, the notes, the table or the numbering cannot be chosen";
                   return dialog->reject();
                 }
                 options_problem.clear();
                 road_steps::answer_next_file_dialog(out("report.pdf"), &file_problem);
                 QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
               });
    close_next_finished_message();
    const std::string menu_problem = road_steps::export_through_context_menu(dock, kFolder, "PDF document…");
    if (!menu_problem.empty() || !options_problem.empty() || !file_problem.empty()) {
      fail("PDF: " + menu_problem + options_problem + file_problem);
      return false;
    }
    if (!wait_for([&] { return QFile::exists(out("report.pdf")); }, 120000)) {
      fail("no report was written");
      return false;
    }
    return true;
  }

  // The first photo's image export with PNG chosen; the save dialog's
  // filter and name as it opened.
  bool export_png(FileBrowserWidget* dock) {
    const std::string title = photo_title(1);
    // A double click on the folder's row opens it and lists its photos.
    QTreeView* tree = dock->treeView_folders;
    const QModelIndex folder = dock->folder_model()->index(road_steps::row_named(*dock->folder_model(), kFolder), 0);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(folder).center());
    if (!wait_for([&] { return road_steps::row_named(*dock->image_model(), title) >= 0; }, 30000)) {
      fail("the image list does not show " + title);
      return false;
    }
    std::string options_problem = "the image export options did not show", file_problem;
    when_shown([] { return visible_top_level<DialogImageExport>(); },
               [&](QWidget* w) {
                 auto* dialog = static_cast<DialogImageExport*>(w);
                 if (dialog->checkBoxUseDefaultOptions->isChecked()) tick(dialog->checkBoxUseDefaultOptions);
                 QComboBox* format = dialog->widget_imageExportOptions->imageFormat;
                 format->setCurrentIndex(format->findText("PNG"));
                 if (format->currentText() != "PNG" || !format->isEnabled()) {
                   options_problem = "PNG cannot be chosen";
                   return dialog->reject();
                 }
                 options_problem.clear();
                 road_steps::answer_next_file_dialog(out("photo.png"), &file_problem, [this](QFileDialog* d) {
                   save_filter_ = d->selectedNameFilter();
                   if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) save_name_ = edit->text();
                 });
                 QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
               });
    close_next_finished_message();
    const QModelIndex index = dock->image_model()->index(road_steps::row_named(*dock->image_model(), title), 0);
    const std::string menu_problem =
        road_steps::export_through_context_menu_at(dock->listView_images, index, "Image (JPEG/PNG)…");
    if (!menu_problem.empty() || !options_problem.empty() || !file_problem.empty()) {
      fail("image: " + menu_problem + options_problem + file_problem);
      return false;
    }
    if (!wait_for([&] { return QFile::exists(out("photo.png")); }, 60000)) {
      fail("no image was written");
      return false;
    }
    return true;
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    if (!make_photos()) return fail("the fixture photos were not made");
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for_folder_row(dock, kFolder)) return fail("the dock does not list the folder");
    if (!export_report(dock) || !export_png(dock)) return;
    finished_ = true;
    road_steps::close_soon(main);
  }

  QString save_filter_, save_name_;
  bool finished_ = false;
};

TEST_F(ReportReadersRoad, EveryReaderTakesTheReportAndTheSaveDialogFollowsTheFormat) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  if (!finished_) return;

  const std::string report = out("report.pdf").toStdString();
  const std::string f = "'" + report + "'";
  const std::string renders = "'" + out("page").toStdString() + "'";
  // -N: Debian's mupdf has no colour management and says so otherwise.
  for (const std::string& command :
       {"pdftotext " + f + " /dev/null", "pdftoppm -r 10 " + f + " " + renders, "qpdf --check " + f + " >/dev/null",
        "mutool draw -q -N -F txt -o /dev/null " + f}) {
    const auto [code, said] = run_shell_command("(" + command + ") 2>&1");
    EXPECT_EQ(code, 0) << command;
    EXPECT_EQ(said, "") << command;
  }

  // The texts as written, in both readers: the title, the folder notes, the
  // table's title, and per photo its contents line, table row, picture
  // title and notes.
  const std::string poppler = run_shell_command("pdftotext " + f + " - 2>/dev/null").second;
  const std::string mupdf = run_shell_command("mutool draw -q -N -F txt -o - " + f + " 2>/dev/null").second;
  for (const std::string* text : {&poppler, &mupdf}) {
    EXPECT_NE(text->find(kFolder), std::string::npos);
    EXPECT_NE(text->find(kFolderNotes), std::string::npos) << *text;
    EXPECT_NE(text->find(kFolderNotesArabic), std::string::npos) << *text;
    EXPECT_NE(text->find("Räume"), std::string::npos);
    EXPECT_EQ(count_of(*text, kImageNotes), static_cast<std::size_t>(kPhotos));
    EXPECT_EQ(count_of(*text, kImageNotesArabic), static_cast<std::size_t>(kPhotos));
    for (int i = 1; i <= kPhotos; ++i) EXPECT_EQ(count_of(*text, photo_title(i)), 3u) << photo_title(i);
  }

  // The front pages (numbered without a total): every word but the number
  // ends above the number's top.
  const auto pages = words_by_page(report);
  constexpr double mm = 72 / 25.4;
  std::size_t front_pages = 0;
  for (const Page& page : pages) {
    // the number's baseline is 20 mm above the lower edge
    const Word* number = nullptr;
    for (const Word& w : page.words)
      if (w.y_min < page.height - 20 * mm && w.y_max > page.height - 20 * mm &&
          w.text == std::to_string(front_pages + 1))
        number = &w;
    const bool image_page = page.words.size() > 1 && std::any_of(page.words.begin(), page.words.end(),
                                                                 [](const Word& w) { return w.text == "/"; });
    if (!number || image_page) break;
    ++front_pages;
    SCOPED_TRACE("front page " + std::to_string(front_pages));
    for (const Word& w : page.words) {
      if (&w == number) continue;
      EXPECT_LT(w.y_max, number->y_min) << w.text;
    }
  }
  // title, notes, 50 contents lines and a table of 50 rows
  EXPECT_GE(front_pages, 2u);
  EXPECT_EQ(pages.size(), front_pages + (kPhotos + 3) / 4);

  // The save dialog proposed the photo's name as PNG under the PNG filter,
  // and a PNG was written.
  EXPECT_EQ(save_filter_, "PNG image (*.png)");
  EXPECT_EQ(save_name_.toStdString(), "Küche_01.png");  // the export name has no blanks
  QFile png(out("photo.png"));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  EXPECT_EQ(png.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace report_readers_road_test
