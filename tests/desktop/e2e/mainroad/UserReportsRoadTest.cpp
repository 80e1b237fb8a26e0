// What a user reported, through the real program in this process:
// - an empty ".jpg" and a text file named ".jpg" chosen in File › "Open and
//   import image..." (Ctrl+O, then the menu entry): the error box names the
//   chosen file and says "Unsupported image format." without "Show Details";
//   the library stays empty;
// - a measured rectangle drawn with F7 from its bottom-left to its top-right
//   corner over a photo with a reference scale of typed length, tagged from the
//   editing tool bar, saved, and the library dock's CSV export of a table
//   listing widths and heights: read back here, the horizontal side is the
//   width, the vertical one the height;
// - File › "Preferences", the cloud storage page, a new WebDAV task: the
//   task list shows its empty fields as nothing, then the typed address
//   alone; the page warns while the address is plain http, and not once it
//   is https.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/StoredTextCodec.h"
#include "desktop/cloud/Dialog_NewSyncTask.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "editcore/editor/EditCore.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FolderTree.h"
#include "library/support/TaggedPhotos.h"
#include "library/templates/CustomTagFilter.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "media/support/TestImages.h"
#include "ProgramHome.h"
#include "RoadSteps.h"
#include "support/TestTime.h"

namespace user_reports_road_test {

using nlohmann::json;
using road_steps::row_named;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

// The user's template: the tag "Frame" on rectangles, the table "Frames"
// of the image names and the frames' widths and heights, and one of the names.
json frames_template() {
  auto t = std::make_shared<EntityTemplate_Custom>();
  t->set_id("frames");
  t->set_name("Frames");
  auto tag = std::make_shared<EntityTemplate_Custom_ElementTag>("frame");
  tag->name = "Frame";
  tag->filter_element = CustomTagFilter::rectangle;
  t->tags.push_back(tag);
  auto table = std::make_shared<TableSpec_Custom>(t);
  table->set_id("frames");
  table->name = "Frames";
  auto name = std::make_shared<TableSpec_Custom_Column>();
  name->expr = "$image_name";
  name->title = "Photo";
  table->add_column(name);
  auto sides = std::make_shared<TableSpec_Custom_Column>();
  sides->expr = "frame";
  sides->title = "Frame size";
  sides->content_type = CustomColumnContentType::width_height;
  table->add_column(sides);
  t->add_table_spec(table);
  // A second table, so that the export asks which one.
  auto names = std::make_shared<TableSpec_Custom>(t);
  names->set_id("names");
  names->name = "Names";
  names->add_column(name);
  t->add_table_spec(names);
  return t->to_json();
}

// The entry of a tool bar's button menu whose text is text, with its button.
QAction* tool_bar_menu_entry(MainWindow* main, const QString& text, QToolButton** button) {
  for (QToolBar* bar : main->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->menu() && a->isEnabled())
        if (QAction* entry = road_steps::action_with_text(a->menu(), text)) {
          *button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
          if (*button) return entry;
        }
  return nullptr;
}

// The numbers of a CSV cell: "12.50" or "\"12.50\"" gives 12.5; NaN otherwise.
double cell_number(std::string cell) {
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
  try {
    size_t used = 0;
    const double v = std::stod(cell, &used);
    return used == cell.size() ? v : std::nan("");
  } catch (...) {
    return std::nan("");
  }
}

class UserReportsRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    use_program_home(root_.path());
    // Qt's own file dialog, which QTest can type into.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    ConfigFileRegistry::get_instance().reset();
  }
  void TearDown() override { ConfigFileRegistry::get_instance().reset(); }

  void fail(const std::string& why) {
    ADD_FAILURE() << why;
    if (MainWindow* main = MainWindow::get_instance())
      main->grab().save(QDir::current().absoluteFilePath("userreports-failure.png"));
    QApplication::exit(3);
  }
  QString path(const QString& relative) const { return root_.filePath(relative); }

  // What the library holds: every entry below its root, hidden ones too.
  QStringList library_entries() const {
    QStringList out;
    QDirIterator it(path("library"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(path("library")).relativeFilePath(it.next());
    return out;
  }

  QTemporaryDir root_;
  bool finished_ = false;
};

// One refused import: the error box's texts.
struct Refusal {
  QString text, informative, details;
  bool shown = false;
};

TEST_F(UserReportsRoad, AnEmptyOrTextJpegIsRefusedNamingTheFileAndItsReason) {
  {
    QFile empty(path("Empty photo.jpg"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    QFile text(path("Notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("These are my notes, not a photo.\n");
  }
  const QStringList before = library_entries();
  Refusal refusals[2];
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main, scaled_ms(10000))) return fail("the main window never became active");
    QAction* entry = road_steps::menu_entry("Open and import image...");
    if (!entry || entry->shortcut() != QKeySequence(Qt::CTRL + Qt::Key_O))
      return fail("File has no \"Open and import image...\" entry on Ctrl+O");
    const auto refuse_next = [&](Refusal& seen) {
      when_shown([] { return visible_top_level<QMessageBox>(); },
                 [&seen](QWidget* w) {
                   auto* box = static_cast<QMessageBox*>(w);
                   seen = {box->text(), box->informativeText(), box->detailedText(), true};
                   box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
                 });
    };
    // The empty photo with Ctrl+O.
    std::string problem;
    road_steps::answer_next_file_dialog(path("Empty photo.jpg"), &problem);
    refuse_next(refusals[0]);
    if (const std::string why = road_steps::wait_ready_for_keys(main); !why.empty())
      return fail("keys do not reach the main window: " + why);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    if (!wait_for([&] { return refusals[0].shown && !visible_top_level<QMessageBox>(); }, 30000))
      return fail("Ctrl+O and the empty photo showed no error (" + problem + ")");

    // The text file through the File menu, opened with a click.
    QAction* file = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu() && menu->menu()->actions().contains(entry)) file = menu;
    if (!file) return fail("no menu holds the entry");
    road_steps::answer_next_file_dialog(path("Notes.jpg"), &problem);
    refuse_next(refusals[1]);
    QMenu* menu = file->menu();
    when_shown([menu] { return menu->isVisible() ? menu : nullptr; },
               [entry](QWidget* m) {
                 auto* shown = static_cast<QMenu*>(m);
                 QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, shown->actionGeometry(entry).center());
               });
    QTest::mouseClick(main->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      main->menuBar()->actionGeometry(file).center());
    if (!wait_for([&] { return refusals[1].shown && !visible_top_level<QMessageBox>(); }, 30000))
      return fail("the menu entry and the text file showed no error (" + problem + ")");
    finished_ = true;
    QTimer::singleShot(200, main, [main] { main->close(); });
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(finished_);
  const QString files[2] = {path("Empty photo.jpg"), path("Notes.jpg")};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i].toStdString());
    const Refusal& r = refusals[i];
    ASSERT_TRUE(r.shown);
    // The main text names the user's file, never the library's temporary one.
    EXPECT_TRUE(r.text.contains(files[i])) << r.text.toStdString();
    EXPECT_FALSE(r.text.contains(".tmp-")) << r.text.toStdString();
    EXPECT_FALSE(r.text.contains("new image")) << r.text.toStdString();
    // The reason shows without "Show Details".
    EXPECT_EQ(r.informative.toStdString(), "Unsupported image format.")
        << r.text.toStdString() << "\n" << r.details.toStdString();
    EXPECT_FALSE(r.informative.contains(".tmp-"));
  }
  EXPECT_EQ(library_entries(), before);
}

TEST_F(UserReportsRoad, ARectangleDrawnUpwardsListsItsHorizontalSideAsItsWidth) {
  road_steps::write_config(root_.path(), "templates.cfg",
                           {{"filetype", "Vindral-config-file"},
                            {"version", 1},
                            {"templates", {{"items", json::array({frames_template()})}}}});
  const Path library(path("library").toStdString());
  make_folder(library / "site", "Site");
  {
    auto site = ProjectFolder::open(library / "site", false);
    ASSERT_TRUE(site.ok());
    // The kinds the program registers as it starts, for the fixture's photo before it.
    register_template_kinds();
    auto tmpl = EntityTemplate::from_json(frames_template());
    ASSERT_TRUE(tmpl.ok());
    ASSERT_TRUE(import_tagged_photo(Path(path("Hall.jpg").toStdString()), site.value(), "Hall",
                                    make_test_jpeg(1600, 1200, 3), {}, tmpl.value()));
  }
  const QString csv_path = path("frames.csv");
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main, scaled_ms(10000))) return fail("the main window never became active");
    FileBrowserWidget* dock = main->library_browser();

    // The folder and its photo, each opened with a double click.
    if (!wait_for([&] { return row_named(*dock->folder_model(), "Site") >= 0; }, 30000))
      return fail("the dock does not list the folder");
    QTreeView* tree = dock->treeView_folders;
    const QRect row = tree->visualRect(dock->folder_model()->index(row_named(*dock->folder_model(), "Site"), 0));
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    if (!wait_for([&] { return row_named(*dock->image_model(), "Hall") >= 0; }, 30000))
      return fail("the folder did not open to show its photo");
    QListView* images = dock->listView_images;
    const QRect tile = images->visualRect(dock->image_model()->index(row_named(*dock->image_model(), "Hall"), 0));
    QTest::mousePress(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    QTest::mouseDClick(images->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    EditorWindow* editor = nullptr;
    EditorWidget* canvas = nullptr;
    if (!road_steps::wait_for_editor(main, editor, canvas, 60000)) return fail("the photo did not open");
    const std::shared_ptr<EditCore> core = editor->get_editcore();
    if (!road_steps::wait_for_canvas_shown(canvas)) return fail("the canvas did not show the photo");

    // The reference scale across the photo, its length typed.
    auto* tools = main->findChild<QToolBar*>("Tools-Toolbar");
    QToolButton* reference = tools ? road_steps::tool_button(tools, "Reference scale") : nullptr;
    if (!reference || !reference->isEnabled()) return fail("no enabled \"Reference scale\" button");
    QTest::mouseClick(reference, Qt::LeftButton);
    bool typed = false;
    when_shown([] { return visible_top_level<QDialog>("ValueEntryDialog"); },
               [&typed](QWidget* w) {
                 auto* edit = w->findChild<QLineEdit*>("lineEdit_inputText");
                 if (!edit) return;
                 edit->setFocus();
                 edit->selectAll();
                 QTest::keyClicks(edit, "250 mm");
                 QTest::keyClick(edit, Qt::Key_Return);
                 typed = true;
               });
    // Around the canvas's centre, within the photo however the canvas is shaped.
    const QPoint centre = canvas->rect().center();
    const int s = std::min(canvas->width(), canvas->height()) * 9 / 10;
    const auto at = [&](double dx, double dy) { return centre + QPoint(int(s * dx), int(s * dy)); };
    road_steps::drag(canvas, at(-0.4, 0.3), at(0.4, 0.3));
    if (!wait_for([&] { return typed && !visible_top_level<QDialog>("ValueEntryDialog"); }, 30000))
      return fail("no value entry for the reference's length");
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("the canvas did not take the keys back from the value entry: " + why);

    // F7: a wide rectangle from its bottom-left corner up to its top-right one.
    const size_t before = core->get_elements().size();
    if (!road_steps::press_tool_key(canvas, Qt::Key_F7)) return fail("F7 armed no tool");
    road_steps::drag(canvas, at(-0.4, 0.15), at(0.4, -0.15));
    if (!wait_for([&] { return core->get_elements().size() == before + 1 && core->get_active_element(); }, 10000))
      return fail("F7 and a drag drew no active rectangle");

    // The editing tool bar's tag menu gives it the tag "Frame".
    QToolButton* tag_button = nullptr;
    QAction* frame = nullptr;
    if (!wait_for([&] { return (frame = tool_bar_menu_entry(main, "Frame", &tag_button)) != nullptr; }, 10000))
      return fail("no tool bar menu offers the tag \"Frame\"");
    when_shown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
               [frame](QWidget* m) {
                 auto* menu = static_cast<QMenu*>(m);
                 QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(frame).center());
               });
    tag_button->showMenu();
    if (!wait_for([&] { return frame->isChecked(); }, 10000)) return fail("the tag \"Frame\" was not given");

    // The menu may still hold the keyboard, and the main window be inactive.
    if (const std::string why = road_steps::wait_ready_for_keys(canvas); !why.empty())
      return fail("after the tag menu, keys do not reach the canvas: " + why);
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    if (!wait_for([&] { return !editor->get_context()->is_modified(); }, 20000))
      return fail("Ctrl+S did not save the photo");

    // Back at the library's root, the folder's CSV export of "Frames".
    tree->setFocus();
    if (const std::string why = road_steps::wait_ready_for_keys(tree); !why.empty())
      return fail("keys do not reach the folder list: " + why);
    QTest::keyClick(tree, Qt::Key_Backspace);
    if (!wait_for([&] { return row_named(*dock->folder_model(), "Site") >= 0; }, 30000))
      return fail("Backspace did not go back to the folder's parent");
    std::string file_problem, table_problem;
    road_steps::answer_next_file_dialog(csv_path, &file_problem);
    road_steps::choose_table_in_next_choice("Frames", &table_problem);
    road_steps::close_next_finished_message();
    if (const std::string p = road_steps::export_through_context_menu(dock, "Site", "Spreadsheet table (CSV)…");
        !p.empty())
      return fail(p);
    if (!file_problem.empty() || !table_problem.empty()) return fail("CSV: " + file_problem + table_problem);
    if (!wait_for([&] { return QFile::exists(csv_path); }, 30000)) return fail("no CSV file was written");
    finished_ = true;
    QTimer::singleShot(200, main, [main] { main->close(); });
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(finished_);

  // The rectangle and the reference as stored, read with the codec and nlohmann.
  json rectangle, reference;
  QDirIterator bundles(path("library/site"), {"annotation.vnm"}, QDir::Files, QDirIterator::Subdirectories);
  ASSERT_TRUE(bundles.hasNext());
  std::ifstream in(bundles.next().toStdString(), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto text = StoredTextCodec::decode(bytes);
  ASSERT_TRUE(text.ok());
  const json document = json::parse(text.value());
  for (const json& e : document.at("elements")) {
    if (e.value("class", "") == "rectangle-measure") rectangle = e;
    if (e.value("class", "") == "flatref") reference = e;
  }
  ASSERT_TRUE(rectangle.is_object()) << document.dump(1);
  ASSERT_TRUE(reference.is_object()) << document.dump(1);
  EXPECT_EQ(rectangle.value("angle", 1.0), 0.0) << rectangle.dump(1);
  // A flat reference spans a similarity: millimetres per pixel of the photo.
  const auto x = [](const json& p) { return p.at("x").get<double>(); };
  const auto y = [](const json& p) { return p.at("y").get<double>(); };
  const json& ends = reference.at("pts");
  const double per_pixel = 250.0 / std::hypot(x(ends[1]) - x(ends[0]), y(ends[1]) - y(ends[0]));
  const json& corners = rectangle.at("pts");
  const double horizontal_cm = std::fabs(x(corners[1]) - x(corners[0])) * per_pixel / 10;
  const double vertical_cm = std::fabs(y(corners[1]) - y(corners[0])) * per_pixel / 10;
  ASSERT_GT(horizontal_cm, vertical_cm * 1.5) << rectangle.dump(1);

  // The CSV file: the photo's row lists the width, then the height (centimetres, as the home's format).
  QFile csv_file(csv_path);
  ASSERT_TRUE(csv_file.open(QIODevice::ReadOnly));
  const std::string csv = csv_file.readAll().toStdString();
  // The separator the CSV preferences chose (an earlier road in this process may have changed it).
  ASSERT_EQ(csv.rfind("Photo", 0), 0u) << csv;
  const char separator = csv.size() > 5 ? csv[5] : ';';
  std::istringstream lines(csv);
  std::vector<std::string> cells;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(std::string("Hall") + separator, 0) == 0) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream row(line);
      for (std::string cell; std::getline(row, cell, separator);) cells.push_back(cell);
    }
  ASSERT_EQ(cells.size(), 3u) << csv;
  EXPECT_NEAR(cell_number(cells[1]), horizontal_cm, 0.011) << "the width\n" << csv;
  EXPECT_NEAR(cell_number(cells[2]), vertical_cm, 0.011) << "the height\n" << csv;
}

TEST_F(UserReportsRoad, ANewWebDavTaskListsOnlyItsTypedFieldsAndWarnsWhileTheAddressIsPlainHttp) {
  bool warned_for_http = false, warned_for_https = true, reached = false;
  std::string problem;
  QStringList lines_untyped, lines_typed;  // the task list, before typing and after the https address
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = MainWindow::get_instance();
    if (!main) return fail("no main window");
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main, scaled_ms(10000))) return fail("the main window never became active");
    QAction* preferences = road_steps::menu_entry("Preferences");
    if (!preferences) return fail("no Preferences entry");
    when_shown([] { return visible_top_level<QtDialogPreferences>(); }, [&](QWidget* w) {
      auto* dialog = static_cast<QtDialogPreferences*>(w);
      road_steps::click_topic(dialog, 22);
      QWidget* page = dialog->page_of(22);
      if (page && !page->isVisible()) page = nullptr;
      auto* add = page ? page->findChild<QPushButton*>("button_add") : nullptr;
      if (!add) {
        problem = "the cloud storage page has no add button";
        return dialog->reject();
      }
      when_shown([] { return visible_top_level<Dialog_NewSyncTask>(); }, [](QWidget* d) {
        road_steps::click_indicator(d->findChild<QRadioButton*>("radioButton_backend_wavdav"));
        road_steps::click_indicator(d->findChild<QRadioButton*>("radioButton_mode_twoway"));
        QTest::mouseClick(d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
      });
      QTest::mouseClick(add, Qt::LeftButton);
      QLineEdit* address = nullptr;
      auto* warning = page->findChild<QLabel*>("label_insecureWarning");
      if (!wait_for([&] {
            address = page->findChild<QLineEdit*>("lineEdit_serverURL");
            return address && address->isVisible();
          }, 10000) || !warning) {
        problem = std::string("the new task shows no WebDAV address") + (address ? " (hidden)" : "");
        return dialog->reject();
      }
      reached = true;
      auto* tasks = page->findChild<QListView*>("list_syncTasks");
      const auto lines = [tasks] {
        QStringList out;
        for (int row = 0; tasks && row < tasks->model()->rowCount(); ++row)
          out << tasks->model()->index(row, 0).data().toString();
        return out;
      };
      lines_untyped = lines();
      // A field's edit ends when the focus leaves it: only in the active window.
      if (!road_steps::activate(dialog)) {
        problem = "the preferences never became the active window";
        return dialog->reject();
      }
      // Types the address and waits up to a while for the warning to be as
      // expected, which the checks below then read.
      const auto type_address = [&](const char* text, bool expected) {
        address->setFocus();
        address->selectAll();
        QTest::keyClick(address, Qt::Key_Backspace);
        QTest::keyClicks(address, text);
        // Tab leaves the field; Return would be the dialog's OK.
        QTest::keyClick(address, Qt::Key_Tab);
        wait_for([&] { return warning->isVisible() == expected; }, 5000);
      };
      type_address("http://dav.example.org/remote.php/dav/", true);
      warned_for_http = warning->isVisible() && !warning->text().isEmpty();
      type_address("https://dav.example.org/remote.php/dav/", false);
      warned_for_https = warning->isVisible();
      lines_typed = lines();
      QTest::mouseClick(dialog->button_box()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    preferences->trigger();
    if (!wait_for([] { return !visible_top_level<QtDialogPreferences>(); }, 30000))
      return fail("the dialog stayed open");
    finished_ = true;
    QTimer::singleShot(200, main, [main] { main->close(); });
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(finished_);
  ASSERT_TRUE(problem.empty()) << problem;
  ASSERT_TRUE(reached);
  EXPECT_EQ(lines_untyped.join('\n').toStdString(), "two-way - WebDAV - WebDAV URL ''");
  EXPECT_EQ(lines_typed.join('\n').toStdString(), "two-way - WebDAV - WebDAV URL 'https://dav.example.org/remote.php/dav/'");
  EXPECT_TRUE(warned_for_http);
  EXPECT_FALSE(warned_for_https);
}

}  // namespace user_reports_road_test
