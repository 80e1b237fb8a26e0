// The library dock's exports through its context menu, on the real program
// in this process: a right-click on a fixture folder's row, the Export
// submenu and its PDF, ZIP, XLSX and CSV entries, each dialog answered
// through its widgets. The folder holds five photos using a template of the
// user's "templates.cfg" with two tables, and elements tagged with its tag.
// The outputs are read with pdfinfo, pdftotext, unzip, zipinfo and openpyxl,
// and "preferences.cfg" with base's stored-text codec and nlohmann. With the
// experimental DXF export switched on in an earlier run, the folder's DXF
// entry says that the drawing takes one image, before any dialog.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/StoredTextCodec.h"
#include "desktop/export/CsvXlsxExportOptionsDialog.h"
#include "desktop/export/DialogPdfExport.h"
#include "desktop/export/DialogZipExport.h"
#include "desktop/exportoptions/WidgetPdfExportOptions.h"
#include "desktop/exportoptions/WidgetZipExportOptions.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/startup/ApplicationNames.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/measure/GMeasure.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ExportPrefs.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/LabelValues.h"
#include "library/support/TaggedPhotos.h"
#include "library/templates/CustomTagFilter.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TableSpec_Custom.h"
#include "media/support/TestImages.h"
#include "support/ShellCommand.h"
#include "ProgramHome.h"
#include "LibraryRoad.h"
#include "RoadSteps.h"

namespace library_exports_road_test {

using nlohmann::json;
using road_steps::choose_table_in_next_choice;
using road_steps::close_next_finished_message;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;
using road_steps::write_config;

const char* const kPhotos[] = {"Bad", "Flur", "Keller", "Kueche", "Wohnen"};

// The user's template: the tag "Wall" on lengths, and the tables "Rooms"
// (the image names) and "Walls" (names and the walls' lengths).
json survey_template() {
  auto t = std::make_shared<EntityTemplate_Custom>();
  t->set_id("survey");
  t->set_name("Survey");
  auto tag = std::make_shared<EntityTemplate_Custom_ElementTag>("wall");
  tag->name = "Wall";
  tag->filter_element = CustomTagFilter::length;
  t->tags.push_back(tag);
  const auto column = [](const std::string& expr, const std::string& title) {
    auto c = std::make_shared<TableSpec_Custom_Column>();
    c->expr = expr;
    c->title = title;
    return c;
  };
  auto rooms = std::make_shared<TableSpec_Custom>(t);
  rooms->set_id("rooms");
  rooms->name = "Rooms";
  rooms->add_column(column("$image_name", "Room name"));
  t->add_table_spec(rooms);
  auto walls = std::make_shared<TableSpec_Custom>(t);
  walls->set_id("walls");
  walls->name = "Walls";
  walls->add_column(column("$image_name", "Wall room"));
  walls->add_column(column("wall", "Wall length"));
  t->add_table_spec(walls);
  return t->to_json();
}

// A configuration file of the program, decoded with base's codec; null when unreadable.
json read_config(const QString& root, const char* name) {
  QFile in(root + "/config/" + kOrganizationName + "/Vindral/settings/" + name);
  if (!in.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = in.readAll();
  auto text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!text.ok()) return nullptr;
  return json::parse(text.value(), nullptr, false);
}

// A click on the box's indicator and label, where a laid-out box takes it.
void tick(QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, area.isValid() ? area.center() : QPoint(8, box->height() / 2));
}

class LibraryExportsRoad : public road_steps::LibraryRoad {
 protected:
  void SetUp() override {
    LibraryRoad::SetUp();
    if (HasFatalFailure()) return;
    make_folder(library_ / "site", "Site");
    write_template(survey_template());
  }

  void TearDown() override {
    LibraryRoad::TearDown();
    // The preferences object outlives the program's run in this process.
    if (auto* prefs = dynamic_cast<AppPreferences_Qt*>(AppPreferences::get_instance()))
      prefs->experimental_dxf_export = false;
  }

  void fail(const std::string& why) { road_steps::fail(why); }

  // Five photos of the folder using the template, each with two walls
  // tagged of 1000 and 2500 mm.
  bool make_photos() {
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return false;
    auto tmpl = EntityTemplate::from_json(survey_template());
    if (!tmpl.ok()) return false;
    const std::string tag_key = tmpl.value()->get_tag_label_type();
    for (const char* title : kPhotos) {
      std::vector<std::shared_ptr<GElement>> walls;
      for (double length : {1000.0, 2500.0}) {
        auto wall = std::make_shared<GMeasure>();
        MetaProperty tag;
        tag.set_id(tag_key);
        tag.set_enum("wall");
        wall->set_property(tag);
        set_label_value(wall, 0, length);
        walls.push_back(wall);
      }
      const Path jpeg = Path(root_.filePath(QString(title) + ".jpg").toStdString());
      if (!import_tagged_photo(jpeg, site.value(), title, make_test_jpeg(64, 48, 3), walls, tmpl.value())) return false;
    }
    return true;
  }

  // A right-click on the folder's row, then the Export submenu's entry
  // called entry, clicked; whatever the entry opens runs before this returns.
  void export_through_context_menu(FileBrowserWidget* dock, const QString& entry) {
    const std::string problem = road_steps::export_through_context_menu(dock, "Site", entry);
    if (!problem.empty()) fail(entry.toStdString() + ": " + problem);
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    if (!make_photos()) return fail("the fixture photos were not made");
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for_folder_row(dock, "Site"))
      return fail("the dock does not list the folder");

    // PDF: four images per page, the table of contents, small renders.
    std::string pdf_problem = "the PDF options did not show", file_problem;
    when_shown([] { return visible_top_level<DialogPdfExport>(); },
               [&](QWidget* w) {
                 auto* dialog = static_cast<DialogPdfExport*>(w);
                 WidgetPdfExportOptions* options = dialog->options();
                 options->comboBox_imagesPerPage->setCurrentIndex(options->comboBox_imagesPerPage->findText("4"));
                 tick(options->checkBox_printTableOfContent);
                 options->comboBox_resolution->setCurrentIndex(options->comboBox_resolution->findText("Custom"));
                 options->lineEdit_resolution_dpi->clear();
                 QTest::keyClicks(options->lineEdit_resolution_dpi, "20");
                 if (!options->checkBox_printTableOfContent->isChecked()) {
                   pdf_problem = "the table of contents cannot be switched on";
                   return dialog->reject();
                 }
                 pdf_problem.clear();
                 road_steps::answer_next_file_dialog(out("report.pdf"), &file_problem);
                 QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
               });
    QString finished;
    close_next_finished_message(&finished);
    export_through_context_menu(dock, "PDF document…");
    if (!pdf_problem.empty() || !file_problem.empty()) return fail("PDF: " + pdf_problem + file_problem);
    if (!finished.contains(out("report.pdf"))) return fail("PDF: the closing message said " + finished.toStdString());
    if (!wait_for([&] { return QFile::exists(out("report.pdf")); }, 60000)) return fail("no report was written");

    // ZIP: with the report and the folder archive.
    std::string zip_problem = "the ZIP options did not show";
    when_shown([] { return visible_top_level<DialogZipExport>(); },
               [&](QWidget* w) {
                 auto* options = w->findChild<WidgetZipExportOptions*>();
                 auto* buttons = w->findChild<QDialogButtonBox*>();
                 if (!options || !buttons) return static_cast<QDialog*>(w)->reject();
                 tick(options->checkBox_includePDF);
                 tick(options->checkBox_includeVNF);
                 if (!options->checkBox_includePDF->isChecked() || !options->checkBox_includeVNF->isChecked()) {
                   zip_problem = "the PDF and VNF switches cannot be switched on";
                   return static_cast<QDialog*>(w)->reject();
                 }
                 zip_problem.clear();
                 road_steps::answer_next_file_dialog(out("package.zip"), &file_problem);
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
               });
    close_next_finished_message(&finished);
    export_through_context_menu(dock, "ZIP archive…");
    if (!zip_problem.empty() || !file_problem.empty()) return fail("ZIP: " + zip_problem + file_problem);
    if (!finished.contains(out("package.zip"))) return fail("ZIP: the closing message said " + finished.toStdString());
    if (!wait_for([&] { return QFile::exists(out("package.zip")); }, 60000)) return fail("no package was written");

    // XLSX and CSV: the file, then the table "Walls" of the two.
    for (const auto& [entry, name] : {std::pair<QString, const char*>{"Excel table (XLSX)…", "walls.xlsx"},
                                      std::pair<QString, const char*>{"Spreadsheet table (CSV)…", "walls.csv"}}) {
      std::string table_problem;
      road_steps::answer_next_file_dialog(out(name), &file_problem);
      choose_table_in_next_choice("Walls", &table_problem);
      close_next_finished_message(&finished);
      export_through_context_menu(dock, entry);
      if (!file_problem.empty() || !table_problem.empty())
        return fail(std::string(name) + ": " + file_problem + table_problem);
      const char* file = name;  // a structured binding is no lambda capture before C++20
      if (!wait_for([&] { return QFile::exists(out(file)); }, 30000)) return fail(std::string("no ") + name);
    }
    finished_ = true;
    road_steps::close_soon(main);
  }

  bool finished_ = false;
};

TEST_F(LibraryExportsRoad, TheContextMenusExportsWriteReportPackageAndTables) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  if (!finished_) return;

  // The report: a contents page and two pages of four and one pictures.
  const std::string report = out("report.pdf").toStdString();
  EXPECT_EQ(run_shell_command("qpdf --check '" + report + "' > /dev/null 2>&1").first, 0);
  const std::string info = run_shell_command("pdfinfo '" + report + "'").second;
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages: +([0-9]+)"))) << info;
  EXPECT_EQ(std::stoi(pages[1]), 3) << info;
  const std::string contents = run_shell_command("pdftotext -f 1 -l 1 -layout '" + report + "' -").second;
  for (const char* title : kPhotos) EXPECT_NE(contents.find(title), std::string::npos) << title << "\n" << contents;

  // The package: the renders, the report and the folder archive.
  const std::string package = out("package.zip").toStdString();
  EXPECT_EQ(run_shell_command("unzip -t '" + package + "' > /dev/null 2>&1").first, 0);
  const std::string listing = run_shell_command("zipinfo -1 '" + package + "'").second;
  int renders = 0, reports = 0, archives = 0;
  std::istringstream names(listing);
  for (std::string name; std::getline(names, name);) {
    const std::string lower = QString::fromStdString(name).toLower().toStdString();
    const auto ends = [&lower](const char* suffix) {
      const std::string s(suffix);
      return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    if (ends(".jpg") || ends(".jpeg") || ends(".png")) ++renders;
    if (ends(".pdf")) ++reports;
    if (ends(".vnf")) ++archives;
  }
  EXPECT_EQ(renders, 5) << listing;
  EXPECT_EQ(reports, 1) << listing;
  EXPECT_EQ(archives, 1) << listing;

  // The workbook, as openpyxl reads it: the header of "Walls" and a row per photo.
  const std::string workbook = out("walls.xlsx").toStdString();
  const auto [python_status, sheet] = run_shell_command(
      "/usr/bin/python3 -c \"import openpyxl, sys\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "for row in ws.iter_rows(values_only=True): print('|'.join('' if v is None else str(v) for v in row))\" '" +
      workbook + "'");
  EXPECT_EQ(python_status, 0) << sheet;
  EXPECT_NE(sheet.find("Wall room|Wall length"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("Room name"), std::string::npos) << sheet;
  for (const char* title : kPhotos) EXPECT_NE(sheet.find(std::string(title) + "|"), std::string::npos) << sheet;

  // The CSV file of the same table.
  QFile csv_file(out("walls.csv"));
  ASSERT_TRUE(csv_file.open(QIODevice::ReadOnly));
  const std::string csv = csv_file.readAll().toStdString();
  EXPECT_EQ(csv.rfind("Wall room", 0), 0u) << csv;
  EXPECT_NE(csv.find("Wall length"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("Room name"), std::string::npos) << csv;
  // A row per photo with both walls in one cell, in the length format of the home (centimetres).
  for (const char* title : kPhotos)
    EXPECT_NE(csv.find(std::string("\n") + title + ";\"100.00, 250.00\""), std::string::npos) << title << "\n" << csv;

  // What the user confirmed is kept.
  const json prefs = read_config(root_.path(), "preferences.cfg");
  ASSERT_TRUE(prefs.is_object());
  const json::json_pointer pdf_at("/preferences/export/pdf"), zip_at("/preferences/export/zip");
  ASSERT_TRUE(prefs.contains(pdf_at)) << prefs;
  EXPECT_EQ(prefs[pdf_at].value("num-images-per-page", 0), 4) << prefs[pdf_at];
  EXPECT_EQ(prefs[pdf_at].value("show-toc", false), true) << prefs[pdf_at];
  EXPECT_EQ(prefs[pdf_at].value("image-dpi", 0), 20) << prefs[pdf_at];
  ASSERT_TRUE(prefs.contains(zip_at)) << prefs;
  EXPECT_EQ(prefs[zip_at].value("include-annotated-images", false), true) << prefs[zip_at];
  EXPECT_EQ(prefs[zip_at].value("include-pdf-file", false), true) << prefs[zip_at];
  EXPECT_EQ(prefs[zip_at].value("include-vnf-file", false), true) << prefs[zip_at];
  EXPECT_EQ(prefs[zip_at].value("include-original-images", true), false) << prefs[zip_at];
}

TEST_F(LibraryExportsRoad, AFoldersDxfDrawingIsRefusedBeforeAnyDialog) {
  {
    // Switched on by the user in an earlier run, read at the start.
    QSettings settings(root_.filePath(QString("config/") + kOrganizationName + "/Vindral.conf"), QSettings::IniFormat);
    settings.setValue("user-interface/experimental-dxf-export", true);
  }
  QString said;
  QStringList dialogs;  // any other window that showed
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    if (!make_photos()) return fail("the fixture photos were not made");
    FileBrowserWidget* dock = main->library_browser();
    if (!road_steps::wait_for_folder_row(dock, "Site")) return fail("the dock does not list the folder");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&dialogs] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w) && w->isVisible()) {
          dialogs << w->metaObject()->className();
          static_cast<QDialog*>(w)->reject();
        }
    });
    watch.start(20);
    road_steps::answer_next_message_box(QMessageBox::Ok, [&said](QMessageBox* box) { said = box->text(); });
    export_through_context_menu(dock, "CAD drawing (DXF)…");
    if (!wait_for([&] { return !said.isEmpty(); }, 30000)) return fail("the DXF entry said nothing");
    finished_ = true;
    road_steps::close_soon(main);
  });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said.toStdString(), "The DXF export takes one image: select a single image.");
  EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(", ").toStdString();
}

}  // namespace library_exports_road_test
