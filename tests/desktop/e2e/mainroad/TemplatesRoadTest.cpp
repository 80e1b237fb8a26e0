// A template made in the preferences and chosen as a folder's data scheme,
// through the real program in this process: File › Preferences, the
// templates section, "Add Template" for a custom template with the tag
// "Wall" and one layout whose column sums that tag's areas in its footer, OK;
// then the folder settings of a fixture folder, where "Data scheme" offers the
// template, which is chosen, OK. The files are read afterwards with base's
// stored-text codec and parsed here, not by the program's storage code. And a
// templates file that is no configuration file: the start-up stops, and its
// error names the file.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/StoredTextCodec.h"
#include "desktop/library/DialogFolderSettings.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/startup/ApplicationNames.h"
#include "desktop/startup/SplashDialog.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/templates/DialogNewTemplate.h"
#include "desktop/templates/Dialog_Template_Custom_TableSpec.h"
#include "desktop/templates/Partial_PrefsPage_Template_Custom.h"
#include "desktop/templates/PreferencesPage_Templates.h"
#include "library/storage/ProjectFolder.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/VNError_ConfigFile_NoValidConfigFile.h"
#include "library/support/FolderTree.h"
#include "ProgramHome.h"
#include "support/SourceTree.h"
#include "RoadSteps.h"

namespace templates_road_test {

using nlohmann::json;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

constexpr int32_t kTemplatesSection = 25;

// The modal dialog on top when it is a T.
template <typename T>
T* modal_of_type() {
  T* t = qobject_cast<T*>(QApplication::activeModalWidget());
  return t && t->isVisible() ? t : nullptr;
}

// The text of a stored file (plain or compressed), decoded with base's codec.
std::string decoded(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return "";
  const QByteArray bytes = in.readAll();
  auto text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return text.ok() ? text.value() : "";
}

// Picks the entry text of box with the keyboard, as a user does; false when it has none.
bool choose(QComboBox* box, const QString& text) {
  const int index = box ? box->findText(text) : -1;
  if (index < 0) return false;
  box->setFocus();
  for (int step = 0; step < 40 && box->currentIndex() < index; ++step) QTest::keyClick(box, Qt::Key_Down);
  for (int step = 0; step < 40 && box->currentIndex() > index; ++step) QTest::keyClick(box, Qt::Key_Up);
  return box->currentIndex() == index;
}

void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

class TemplatesRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    road_steps::use_home_with_qt_dialogs(root_.path());
    // Each start reads this home's configuration files, not an earlier road's.
    ConfigFileRegistry::get_instance().reset();
    library_ = Path(root_.filePath("library").toStdString());
    make_folder(library_ / "site", "Site");
  }
  void TearDown() override { ConfigFileRegistry::get_instance().reset(); }

  void fail(const std::string& why) { road_steps::fail(why); }

  // The tag "Wall" on areas and the layout "Areas" with one column of its
  // areas summed in the footer, typed into the custom editor.
  void fill_custom_template(Partial_PrefsPage_Template_Custom* editor) {
    const Partial_PrefsPage_Template_Custom::Form& f = editor->get_form();
    click(f.pushButton_tag_add);
    QTableWidget* tags = f.tableWidget_tag;
    if (tags->rowCount() != 1) return void(problem_ = "Add made no tag row");
    // A double-click on the name opens its editor.
    const QPoint name_cell = tags->visualItemRect(tags->item(0, 0)).center();
    QTest::mouseClick(tags->viewport(), Qt::LeftButton, Qt::NoModifier, name_cell);
    QTest::mouseDClick(tags->viewport(), Qt::LeftButton, Qt::NoModifier, name_cell);
    QLineEdit* edit = nullptr;
    wait_for([&] {
      for (QLineEdit* candidate : tags->viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible()) edit = candidate;
      return edit != nullptr;
    }, 5000);
    if (!edit) return void(problem_ = "the tag's name cannot be edited");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "Wall");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    if (!choose(qobject_cast<QComboBox*>(tags->cellWidget(0, 1)), "Area"))
      return void(problem_ = "the tag's filter offers no \"Area\"");

    click(f.pushButton_tablespec_add);
    if (f.tableWidget_tablespec->rowCount() != 1) return void(problem_ = "Add made no layout row");
    bool layout_done = false;
    when_shown([] { return modal_of_type<Dialog_Template_Custom_TableSpec>(); },
               [this, &layout_done](QWidget* w) {
                 auto* dialog = static_cast<Dialog_Template_Custom_TableSpec*>(w);
                 const Dialog_Template_Custom_TableSpec::Form& d = dialog->get_form();
                 d.lineEdit_tableName->selectAll();
                 QTest::keyClicks(d.lineEdit_tableName, "Areas");
                 click(d.pushButton_tableColumns_add);
                 QTableWidget* columns = d.tableWidget_tableColumns;
                 const auto box = [columns](int c) { return qobject_cast<QComboBox*>(columns->cellWidget(0, c)); };
                 if (columns->rowCount() != 1 || !choose(box(1), "Wall") || !choose(box(2), "Area") ||
                     !choose(box(5), "Sum")) {
                   problem_ = "the layout's column offers no Wall, Area and Sum";
                   return dialog->reject();
                 }
                 click(d.buttonBox->button(QDialogButtonBox::Ok));
                 layout_done = true;
               });
    f.tableWidget_tablespec->selectRow(0);
    click(f.pushButton_tablespec_edit);
    if (!layout_done && problem_.empty()) problem_ = "the layout dialog was not completed";
  }

  // File › Preferences, the templates section, a new custom template, OK.
  void make_template_in_preferences(MainWindow* main) {
    bool done = false;
    when_shown([] { return visible_top_level<QtDialogPreferences>(); },
               [this, &done](QWidget* w) {
                 auto* dialog = static_cast<QtDialogPreferences*>(w);
                 QTreeView* tree = dialog->tree_view();
                 const QModelIndex row = dialog->topics_model()->index_of_id(kTemplatesSection);
                 if (!row.isValid()) {
                   problem_ = "the section tree has no templates row";
                   return dialog->reject();
                 }
                 tree->scrollTo(row);
                 QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row).center());
                 PreferencesPage_Templates* page = nullptr;
                 if (!wait_for([&] { return (page = dynamic_cast<PreferencesPage_Templates*>(dialog->page_on_display())); },
                               10000)) {
                   problem_ = "a click on the templates row showed no templates page";
                   return dialog->reject();
                 }
                 if (page->get_form().pushButton_addTemplate->text() != "Add Template") {
                   problem_ = "the page has no \"Add Template\" button";
                   return dialog->reject();
                 }
                 bool kind_chosen = false;
                 when_shown([] { return modal_of_type<DialogNewTemplate>(); },
                            [&kind_chosen](QWidget* n) {
                              auto* chooser = static_cast<DialogNewTemplate*>(n);
                              click(chooser->get_form().radioButton_customTemplate);
                              auto* buttons = chooser->findChild<QDialogButtonBox*>();
                              if (!buttons) return chooser->reject();
                              kind_chosen = true;
                              click(buttons->button(QDialogButtonBox::Ok));
                            });
                 click(page->get_form().pushButton_addTemplate);
                 auto* editor = qobject_cast<Partial_PrefsPage_Template_Custom*>(page->get_editor());
                 if (!kind_chosen || !editor) {
                   problem_ = "\"Add Template\" gave no custom template with its editor";
                   return dialog->reject();
                 }
                 QTableWidget* list = page->get_form().tableWidget_templates;
                 template_name_ = list->item(list->rowCount() - 1, 0)->text();
                 fill_custom_template(editor);
                 if (!problem_.empty()) return dialog->reject();
                 click(dialog->button_box()->button(QDialogButtonBox::Ok));
                 done = true;
               });
    QAction* preferences = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu() && QString(menu->text()).remove(QChar('&')) == "File")
        for (QAction* a : menu->menu()->actions())
          if (QString(a->text()).remove(QChar('&')).startsWith("Preferences")) preferences = a;
    if (!preferences) return void(problem_ = "File has no Preferences entry");
    preferences->trigger();
    if (!wait_for([&] { return done && !visible_top_level<QtDialogPreferences>(); }, 60000) && problem_.empty())
      problem_ = "the preferences dialog did not close";
  }

  // The fixture folder's settings: the template chosen as its data scheme, OK.
  void choose_template_for_folder(MainWindow* main) {
    auto site = ProjectFolder::open(library_ / "site", false);
    if (!site.ok()) return void(problem_ = "the fixture folder does not open");
    bool done = false;
    when_shown([] { return modal_of_type<DialogFolderSettings>(); },
               [this, &done](QWidget* w) {
                 auto* combo = w->findChild<QComboBox*>("template_combo");
                 if (!combo) return void(problem_ = "the folder settings have no data scheme");
                 for (int i = 0; i < combo->count(); ++i) offered_ << combo->itemText(i);
                 if (!combo->isEnabled() || !choose(combo, template_name_)) {
                   problem_ = "\"Data scheme\" does not offer the new template";
                   return static_cast<QDialog*>(w)->reject();
                 }
                 click(w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok));
                 done = true;
               });
    // The request the library dock sends for a folder's settings.
    emit main->library_browser()->onEditFolder(site.value());
    if (!done && problem_.empty()) problem_ = "the folder settings were not completed";
  }

  void script() {
    MainWindow* main = MainWindow::get_instance();
    if (!main || !main->library_browser()) return fail("no main window with its library dock");
    road_steps::activate(main);
    make_template_in_preferences(main);
    if (!problem_.empty()) return fail(problem_);
    choose_template_for_folder(main);
    if (!problem_.empty()) return fail(problem_);
    finished_ = true;
    road_steps::close_soon(main);
  }

  // The "templates.cfg" the program wrote somewhere below the private home.
  QString templates_file() const {
    QDirIterator it(root_.path(), {"templates.cfg"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }

  QTemporaryDir root_;
  Path library_;
  std::string problem_;
  QString template_name_;
  QStringList offered_;
  bool finished_ = false;
};

TEST_F(TemplatesRoad, ACustomTemplateFromThePreferencesBecomesAFoldersDataScheme) {
  const int status = road_steps::run_program_with([this] { script(); });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(offered_, (QStringList{"---", template_name_}));

  const QString file = templates_file();
  ASSERT_FALSE(file.isEmpty()) << "no templates.cfg below " << root_.path().toStdString();
  const std::string cfg_text = decoded(file);
  ASSERT_TRUE(json::accept(cfg_text)) << cfg_text;
  const json items = json::parse(cfg_text).at("templates").at("items");
  ASSERT_EQ(items.size(), 1u) << items.dump();
  const json& item = items[0];
  EXPECT_EQ(item.at("class"), "custom");
  EXPECT_EQ(item.at("name"), template_name_.toStdString());
  const json& tags = item.at("derived").at("tags");
  ASSERT_EQ(tags.size(), 1u) << item.dump();
  EXPECT_EQ(tags[0].at("name"), "Wall");
  EXPECT_EQ(tags[0].value("filter-element", ""), "area") << item.dump();
  const json& specs = item.at("derived").at("table-specs");
  ASSERT_EQ(specs.size(), 1u) << item.dump();
  EXPECT_EQ(specs[0].at("name"), "Areas");
  const json& columns = specs[0].at("columns");
  ASSERT_EQ(columns.size(), 1u) << item.dump();
  EXPECT_EQ(columns[0].at("expr"), tags[0].at("id"));
  EXPECT_EQ(columns[0].value("measure", ""), "area") << columns.dump();
  EXPECT_EQ(columns[0].value("footer-operation", ""), "sum") << columns.dump();

  const std::string ifd_text = decoded(QString::fromStdString((library_ / "site" / "project.ifd").to_string()));
  ASSERT_TRUE(json::accept(ifd_text)) << ifd_text;
  const json ifd = json::parse(ifd_text);
  ASSERT_TRUE(ifd.contains("templates")) << ifd_text;
  const json& own = ifd.at("templates").at("items");
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0], item);
  EXPECT_EQ(ifd.at("folder-name"), "Site");
}

// The splash's row of the services step, as a user meets it when the step
// failed, before OK is pressed.
struct ServicesRow {
  bool answered = false;
  QString status;
  VNErrorPtr error;
};
ServicesRow* g_services_row = nullptr;

// Installed for every application object; answers a splash that waits for OK.
void watch_splash() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    auto* splash = visible_top_level<SplashDialog>("SplashDialog");
    if (!g_services_row || !splash || splash->button_box()->isHidden() || splash->property("answered").isValid())
      return;
    splash->setProperty("answered", true);
    g_services_row->answered = true;
    if (auto step = splash->find_step(1)) g_services_row->error = step->error;
    if (QTableWidgetItem* status = splash->table()->item(1, 1)) g_services_row->status = status->text();
    splash->button_box()->button(QDialogButtonBox::Ok)->click();
  });
  timer->start(50);
}

// The outside tester's templates file: a template whose name is not UTF-8.
// The start-up stops at its step, and the error the splash holds names the
// file; after OK the program ends with status 5, no main window.
TEST_F(TemplatesRoad, ATemplatesFileThatIsNotUtf8StopsTheStartUpNamingTheFile) {
  const QString settings = root_.path() + "/config/" + kOrganizationName + "/Vindral/settings";
  const QString templates = settings + "/templates.cfg";
  ASSERT_TRUE(QDir().mkpath(settings));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(vindral_source_dir() + "/tests/data/hostile/templates-bad-name.cfg"),
                          templates));
  QFile::setPermissions(templates, QFile::ReadOwner | QFile::WriteOwner);

  ServicesRow row;
  g_services_row = &row;
  qAddPreRoutine(watch_splash);
  bool main_shown = false;
  const int status = road_steps::run_program_with([&] {
    main_shown = true;
    road_steps::close_soon(MainWindow::get_instance());
  });
  g_services_row = nullptr;
  EXPECT_EQ(status, 5);
  EXPECT_FALSE(main_shown);
  ASSERT_TRUE(row.answered);
  EXPECT_EQ(row.status, "Error");
  auto* refused = dynamic_cast<const VNError_ConfigFile_NoValidConfigFile*>(row.error.get());
  ASSERT_NE(refused, nullptr) << (row.error ? row.error->get_message() : "no error");
  EXPECT_EQ(QString::fromStdString(refused->get_path()), templates);
  EXPECT_NE(row.error->get_message().find(templates.toStdString()), std::string::npos) << row.error->get_message();
}

}  // namespace templates_road_test
