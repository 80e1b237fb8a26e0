// The export and template preferences through the real program in this
// process: in File › "Preferences" the arrow keys take the page shown along
// with the highlighted topic, the CSV page gets a comma between cells and
// no footer row, the templates page a new parts-list template with a length
// tag whose default layout numbers only the items; after OK both
// configuration files hold that, read here without the program's storage code.

#include <gtest/gtest.h>

#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "base/files/StoredTextCodec.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/PreferencesPage_CsvExport.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/startup/ApplicationNames.h"
#include "desktop/templates/Dialog_Template_PartsList_TableSpec.h"
#include "desktop/templates/DialogNewTemplate.h"
#include "desktop/templates/Partial_PrefsPage_Template_PartsList.h"
#include "desktop/templates/PreferencesPage_Templates.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "ProgramHome.h"
#include "RoadSteps.h"

namespace preferences_road_test {

using road_steps::click_topic;
using road_steps::visible_top_level;
using road_steps::wait_for;
using road_steps::when_shown;

void click_row(QTableWidget* table, int row) {
  table->scrollToItem(table->item(row, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 0)).center());
}

void press(QWidget* w, Qt::Key key) {
  w->setFocus();
  QTest::keyClick(w, key);
}

// The JSON of a configuration file of the settings directory, decoded here.
nlohmann::json read_config(const QString& root, const char* name) {
  QFile in(root + "/config/" + kOrganizationName + "/Vindral/settings/" + name);
  if (!in.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = in.readAll();
  auto text = StoredTextCodec::decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!text.ok()) return nullptr;
  return nlohmann::json::parse(text.value(), nullptr, false);
}

class PreferencesRoad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    use_program_home(root_.path());
    ConfigFileRegistry::get_instance().reset();
  }
  void TearDown() override { ConfigFileRegistry::get_instance().reset(); }

  QTemporaryDir root_;
};

TEST_F(PreferencesRoad, CsvFormatAndANewPartsListTemplateReachTheFiles) {
  std::string failed;
  bool accepted = false;
  const int status = road_steps::run_program_with([&] {
    MainWindow* main = MainWindow::get_instance();
    auto fail = [&](const char* what) {
      if (failed.empty()) failed = what;
    };
    QAction* preferences = nullptr;
    for (QAction* menu : main->menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (a->text().remove('&').startsWith("Preferences")) preferences = a;
    if (!preferences) {
      fail("no Preferences entry");
      main->close();
      return;
    }
    when_shown([] { return visible_top_level<QtDialogPreferences>(); }, [&](QWidget* w) {
      auto* dialog = static_cast<QtDialogPreferences*>(w);
      // From "Measures" three rows down by key, to "Styling": its page shows.
      click_topic(dialog, 4);
      for (int i = 0; i < 3; ++i) press(dialog->tree_view(), Qt::Key_Down);
      // Noted, and the road goes on, so that the dialog still closes.
      if (PrefTopicsTreeModel::id_at(dialog->tree_view()->currentIndex()) != 7)
        fail("the arrow keys did not highlight Styling");
      else if (!dialog->page_of(7) || dialog->stack()->currentWidget() != dialog->page_of(7))
        fail("the page shown is not the highlighted topic's");
      // CSV: a comma between cells, no footer row.
      click_topic(dialog, 17);
      auto* csv = dynamic_cast<PreferencesPage_CsvExport*>(dialog->page_on_display());
      if (!csv) return fail("the CSV page did not show");
      press(csv->get_form().comboBox_fieldSeparator, Qt::Key_Up);
      if (csv->get_form().comboBox_fieldSeparator->currentText() != "Comma") return fail("no comma chosen");
      road_steps::click_indicator(csv->get_form().checkBox_includeFooterRow);
      // Templates: a new parts-list template.
      click_topic(dialog, 25);
      auto* templates = dynamic_cast<PreferencesPage_Templates*>(dialog->page_on_display());
      if (!templates) return fail("the templates page did not show");
      bool created = false;
      when_shown([] { return visible_top_level<DialogNewTemplate>("DialogNewTemplate"); }, [&](QWidget* d) {
        auto* parts = d->findChild<QRadioButton*>("radioButton_partsListTemplate");
        auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
        if (!parts || !buttons) return;
        road_steps::click_indicator(parts);
        buttons->button(QDialogButtonBox::Ok)->click();
        created = true;
      });
      QTest::mouseClick(templates->get_form().pushButton_addTemplate, Qt::LeftButton);
      if (!created) return fail("the new-template dialog was not answered");
      QApplication::processEvents();
      auto* editor = qobject_cast<Partial_PrefsPage_Template_PartsList*>(templates->get_editor());
      if (!editor) return fail("no parts-list editor");
      const Partial_PrefsPage_Template_PartsList::Form& f = editor->get_form();
      QTest::mouseClick(f.pushButton_tag_add, Qt::LeftButton);
      auto* type = qobject_cast<QComboBox*>(f.tableWidget_tag->cellWidget(0, 1));
      if (!type) return fail("no tag row");
      press(type, Qt::Key_Down);
      if (type->currentText() != "Length") return fail("no length chosen");
      bool laid_out = false;
      when_shown([] { return visible_top_level<Dialog_Template_PartsList_TableSpec>(); }, [&](QWidget* d) {
        auto* layout = static_cast<Dialog_Template_PartsList_TableSpec*>(d);
        QComboBox* numbering = layout->get_form().comboBox_itemNumber;
        for (int i = 0; i < 6 && numbering->currentText() != "Only item numbers"; ++i) press(numbering, Qt::Key_Up);
        layout->get_form().buttonBox->button(QDialogButtonBox::Ok)->click();
        laid_out = true;
      });
      if (f.tableWidget_tablespec->rowCount() != 1) return fail("no default layout");
      click_row(f.tableWidget_tablespec, 0);
      QTest::mouseClick(f.pushButton_tablespec_edit, Qt::LeftButton);
      if (!laid_out) return fail("the layout dialog was not answered");
      auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
      if (!buttons) return fail("no button box");
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
      accepted = true;
    });
    preferences->trigger();
    if (!wait_for([] { return !visible_top_level<QtDialogPreferences>(); }, 30000)) fail("the dialog stayed open");
    main->close();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(failed, "");
  EXPECT_TRUE(accepted);

  const nlohmann::json prefs = read_config(root_.path(), "preferences.cfg");
  ASSERT_TRUE(prefs.is_object());
  const nlohmann::json csv = prefs.at("preferences").at("export").at("csv");
  EXPECT_EQ(csv.at("cell-separator"), ",");
  EXPECT_EQ(csv.at("with-footer-row"), false);
  EXPECT_EQ(csv.at("with-header-row"), true);

  const nlohmann::json templates = read_config(root_.path(), "templates.cfg");
  ASSERT_TRUE(templates.is_object());
  const nlohmann::json* parts = nullptr;
  for (const nlohmann::json& item : templates.at("templates").at("items"))
    if (item.value("class", "") == "partslist") parts = &item;
  ASSERT_NE(parts, nullptr);
  const nlohmann::json& derived = parts->at("derived");
  ASSERT_EQ(derived.at("tags").size(), 1u);
  EXPECT_EQ(derived.at("tags")[0].at("type"), "length");
  ASSERT_EQ(derived.at("table-specs").size(), 1u);
  EXPECT_EQ(derived.at("table-specs")[0].at("item_number_type"), "only.element");
}

}  // namespace preferences_road_test
