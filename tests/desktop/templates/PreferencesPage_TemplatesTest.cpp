// The templates page and its new-template dialog on the real store, loaded
// from a real "templates.cfg" holding templates of the three kinds and one
// item that does not read; the dialog is answered by clicking its widgets.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/support/UnprivilegedRun.h"
#include "desktop/templates/DialogNewTemplate.h"
#include "desktop/templates/PreferencesPage_Templates.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace preferences_page_templates_test {

using nlohmann::json;

// Its class belongs to none of the registered kinds, so the store cannot make a template from it.
// Tests compare the whole object after a save, so a lost or altered field would be noticed, the
// nested one included.
const json kUnreadable{{"class", "areasum-v9"}, {"id", "n9"}, {"name", "From a newer version"}, {"derived", {{"x", 1}}}};

// Fixture that writes a real templates file and loads the store from it before each test. The page
// under test copies the store's templates, and its edits go back to the store and the file only at
// apply. Tests therefore look in three places: the page's list, the store, and the file read back.
// The helpers drive the widgets by mouse and keyboard. Looped tests call SetUp again, which also
// rewrites the file.
class TemplatesPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    register_template_kinds();
    auto custom = std::make_shared<EntityTemplate_Custom>();
    custom->set_id("c1");
    custom->set_name("Rooms");
    auto area = std::make_shared<EntityTemplate_AreaSum>();
    area->set_id("a1");
    area->set_preset(EntityTemplate_AreaSum::wall_area);
    area->set_name("Walls");
    auto parts = std::make_shared<EntityTemplate_PartsList>();
    parts->set_id("p1");
    parts->set_name("Rooms");  // the same name as the custom one
    parts->add_default_table_spec();
    // The unreadable item is put second on purpose. The page must list the other three as rows 0
    // to 2, and a save must move this one behind them.
    write_store({custom->to_json(), kUnreadable, area->to_json(), parts->to_json()});
  }
  void TearDown() override { TemplateStore::get()->clear(); }

  void write_store(const json& items) {
    (void)load_stored_templates(sandbox, items);  // the unreadable item is reported and kept
  }
  json stored_items() { return stored_template_items(sandbox); }
  // Joins id and name because two templates are both called "Rooms". "c1/Rooms" and "p1/Rooms"
  // show which of the two is left after a removal.
  static std::vector<std::string> ids_of(const json& items) {
    std::vector<std::string> out;
    for (const json& item : items) out.push_back(item.at("id").get<std::string>() + "/" + item.at("name").get<std::string>());
    return out;
  }
  // Needs an item in each cell of the column, since a cell without one gives null.
  static QStringList column(QTableWidget* table, int c) {
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r) texts << table->item(r, c)->text();
    return texts;
  }
  // The item's rectangle is in viewport coordinates, so the click is sent to the viewport.
  static void click_row(QTableWidget* table, int row) {
    const QRect rect = table->visualItemRect(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Near the left edge, where a wide radio button's indicator and text are.
  static void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  static void rename_row(QTableWidget* table, int row, const QString& text) {
    table->setCurrentCell(row, 0);
    table->editItem(table->item(row, 0));
    // The table makes its cell editor a child of the viewport, so the open line edit is found
    // there. A missing one ends this helper, not the calling test.
    auto* edit = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // Clears the old name even when the new text is empty. Typing an empty text sends no keys and
    // would leave the old name in place.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits from the event loop
  }
  // Opens the new-template dialog from the page and answers it: the kind's
  // radio button (null: leave it), the preset chosen with the keyboard, then OK
  // or Cancel.
  void add_through_dialog(PreferencesPage_Templates* page, const char* radio, int preset_steps, bool ok) {
    // Set up before the click on the add button, since that click opens the dialog and the answer
    // has to be waiting.
    ModalAnswerer answerer;
    answerer.then([&](QWidget* w) {
      auto* dialog = qobject_cast<DialogNewTemplate*>(w);
      // Leaves only the lambda on failure. The calling test goes on and reports what it finds.
      ASSERT_NE(dialog, nullptr);
      if (radio) click(dialog->findChild<QRadioButton*>(radio));
      QComboBox* presets = dialog->get_form().comboBox_areaTemplate_preset;
      // One step down from the first preset selects the second. With 0 steps the box is left as
      // the dialog opened it.
      for (int i = 0; i < preset_steps; ++i) QTest::keyClick(presets, Qt::Key_Down);
      auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
      click(box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
    });
    click(page->get_form().pushButton_addTemplate);
    // Exactly one dialog came up. By now it is closed and the page has already taken in the
    // result, so callers can check the table straight away.
    EXPECT_EQ(answerer.answered(), 1);
  }
};

// The only test here that reaches the page through the whole preferences dialog, so it also checks
// that section 25 holds this page.
TEST_F(TemplatesPage, ListsTheStoreTemplatesWithTheirKinds) {
  QtDialogPreferences dialog(nullptr);
  dialog.show_section(25);
  auto* page = dynamic_cast<PreferencesPage_Templates*>(dialog.page_of(25));
  ASSERT_NE(page, nullptr);
  const PreferencesPage_Templates::Form& f = page->get_form();
  QTableWidget* table = f.tableWidget_templates;
  // The file has four items but the table three rows, as the unreadable one is not listed. The two
  // equal names stay separate rows.
  EXPECT_EQ(column(table, 0), (QStringList{"Rooms", "Walls", "Rooms"}));
  EXPECT_EQ(column(table, 1), (QStringList{"Custom template", "Area sum template", "Parts list template"}));
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Name");
  EXPECT_EQ(f.groupBox_templates->title(), "Templates");
  EXPECT_EQ(f.pushButton_addTemplate->text(), "Add Template");
  EXPECT_EQ(f.pushButton_removeTemplate->text(), "Remove Template");
  EXPECT_FALSE(f.pushButton_removeTemplate->isEnabled());
  EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
  // An editor belongs to a selected row. With nothing selected there is none, and remove is
  // disabled.
  EXPECT_EQ(page->get_editor(), nullptr);
  // The page works on clones: same ids, other objects.
  const auto stored = TemplateStore::get()->get_templates();
  // The loop below indexes both lists together, so their sizes have to agree first.
  ASSERT_EQ(page->get_templates().size(), stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(page->get_templates()[i]->get_id(), stored[i]->get_id());
    // If the page held the store's own objects, a rename would change the store before apply.
    EXPECT_NE(page->get_templates()[i], stored[i]);
  }
  for (int r = 0; r < table->rowCount(); ++r) {
    // The name can be edited in the row. The kind is fixed once a template exists.
    EXPECT_TRUE(table->item(r, 0)->flags() & Qt::ItemIsEditable) << r;
    EXPECT_FALSE(table->item(r, 1)->flags() & Qt::ItemIsEditable) << r;
    // Each row shows its text at a readable height.
    EXPECT_GE(table->rowHeight(r), table->fontMetrics().height()) << r;
  }
}

// Rows clicked and removed, names typed; the store and the file see the list
// only at apply, in row order, with the unreadable item kept after it.
TEST_F(TemplatesPage, EditsReachTheFileOnlyAtApply) {
  // A case can rename, remove, do both or do neither. The rename comes first, so a removal can
  // also hit a row that was just renamed.
  struct Case {
    const char* what;
    int click;             // row clicked before remove; -1: none
    const char* new_name;  // typed into row 0; null: none
    std::vector<std::string> rows;
  };
  // In the fourth case "Flats" never reaches the file, because the renamed row 0 is then removed
  // and a1 and p1 are left. In the last case the empty name is stored as it is, giving "c1/".
  const Case cases[] = {
      {"remove without a selection", -1, nullptr, {"c1/Rooms", "a1/Walls", "p1/Rooms"}},
      {"remove the middle row", 1, nullptr, {"c1/Rooms", "p1/Rooms"}},
      {"remove the last row", 2, nullptr, {"c1/Rooms", "a1/Walls"}},
      {"rename, then remove the first", 0, "Flats", {"a1/Walls", "p1/Rooms"}},
      {"an empty name typed", -1, "", {"c1/", "a1/Walls", "p1/Rooms"}},
  };
  for (const Case& c : cases) {
    SetUp();
    // Taken before the page exists, to compare with the file after the edits and before apply.
    const json before = stored_items();
    PreferencesPage_Templates page(nullptr);
    page.show();
    QTableWidget* table = page.get_form().tableWidget_templates;
    if (c.new_name) {
      rename_row(table, 0, c.new_name);
      // The page's copy takes the new name at once, while the store still has the old one.
      EXPECT_EQ(page.get_templates()[0]->get_name(), c.new_name) << c.what;
      EXPECT_EQ(TemplateStore::get()->get_templates()[0]->get_name(), "Rooms") << c.what;
      // Renaming made row 0 the current row. Clearing the selection leaves it to the case which
      // row, if any, is removed.
      table->clearSelection();
    }
    if (c.click >= 0) {
      click_row(table, c.click);
      EXPECT_TRUE(page.get_form().pushButton_removeTemplate->isEnabled()) << c.what;
      click(page.get_form().pushButton_removeTemplate);
    } else {
      table->clearSelection();
      page.get_form().pushButton_removeTemplate->setEnabled(true);  // disabled without a selection; a stray click must still remove nothing
      click(page.get_form().pushButton_removeTemplate);
    }
    // Neither a rename nor a removal may write the file on its own.
    EXPECT_EQ(stored_items(), before) << c.what;
    page.apply();
    json items = stored_items();
    // The extra one is the unreadable item, which the page does not show but a save must keep.
    ASSERT_EQ(items.size(), c.rows.size() + 1) << c.what;
    EXPECT_EQ(items.back(), kUnreadable) << c.what;
    // Taken off so that the rest can be compared with the rows one to one.
    items.erase(items.size() - 1);
    EXPECT_EQ(ids_of(items), c.rows) << c.what;
    EXPECT_EQ(table->rowCount(), static_cast<int>(c.rows.size())) << c.what;
    // These are lists of pointers, so after apply the store holds the page's own objects and not
    // further copies.
    EXPECT_EQ(TemplateStore::get()->get_templates(), page.get_templates()) << c.what;
    // A second apply writes the same list again.
    page.apply();
    // Since store and page now share their templates, a repeated apply must neither double the
    // list nor add the unreadable item a second time.
    json again = stored_items();
    again.erase(again.size() - 1);
    EXPECT_EQ(again, items) << c.what;
  }
}

// The three kinds from the new-template dialog, appended, selected, stored at apply.
TEST_F(TemplatesPage, AddsTheKindChosenInTheDialog) {
  // The last field tells the kinds apart by content: a new custom template starts without a
  // layout, the other two with one.
  struct Case {
    const char* what;
    const char* radio;
    int preset_steps;
    bool ok;
    const char* cls;  // null: nothing added
    const char* name;
    size_t tables;
  };
  // With nothing touched the dialog gives a custom template. The two area sum cases differ by a
  // single step in the preset box, which is enough to change the name of the new template.
  const Case cases[] = {
      {"OK untouched", nullptr, 0, true, "custom", "New custom template", 0},
      {"wall area", "radioButton_areaSumTemplate", 0, true, "areasum", "New wall area template", 1},
      {"floor area", "radioButton_areaSumTemplate", 1, true, "areasum", "New floor area template", 1},
      {"parts list", "radioButton_partsListTemplate", 0, true, "partslist", "New template", 1},
      {"cancelled", "radioButton_partsListTemplate", 0, false, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    PreferencesPage_Templates page(nullptr);
    page.show();
    add_through_dialog(&page, c.radio, c.preset_steps, c.ok);
    QTableWidget* table = page.get_form().tableWidget_templates;
    // After Cancel the three rows are as before and none is selected, so remove stays disabled.
    // There is nothing to apply and the case ends here.
    if (!c.cls) {
      EXPECT_EQ(table->rowCount(), 3) << c.what;
      EXPECT_FALSE(page.get_form().pushButton_removeTemplate->isEnabled()) << c.what;
      continue;
    }
    ASSERT_EQ(table->rowCount(), 4) << c.what;
    ASSERT_EQ(page.get_templates().size(), 4u) << c.what;
    // A reference into the page's list, still used after apply. Nothing between here and its last
    // use may add or remove a template.
    const std::shared_ptr<EntityTemplate>& added = page.get_templates().back();
    EXPECT_EQ(added->get_class(), c.cls) << c.what;
    EXPECT_EQ(added->get_id().size(), 12u) << c.what;
    EXPECT_EQ(table->item(3, 0)->text().toStdString(), added->get_name()) << c.what;
    // With no selection value(0) gives an invalid index whose row is -1, so the check fails
    // cleanly instead of reading past the list.
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 3) << c.what;
    EXPECT_TRUE(page.get_form().pushButton_removeTemplate->isEnabled()) << c.what;
    EXPECT_GE(table->rowHeight(3), table->fontMetrics().height()) << c.what;
    page.apply();
    const json items = stored_items();
    // Three templates from the fixture, the new one at index 3, and the unreadable item moved back
    // to index 4.
    ASSERT_EQ(items.size(), 5u) << c.what;
    EXPECT_EQ(items[3].at("class"), c.cls) << c.what;
    EXPECT_EQ(items[3].at("name"), c.name) << c.what;
    EXPECT_EQ(items[3].at("id"), added->get_id()) << c.what;
    EXPECT_EQ(added->get_table_specs().size(), c.tables) << c.what;
    EXPECT_EQ(items[4], kUnreadable) << c.what;
  }
  // Two added templates of the same kind and name are told apart by their ids.
  SetUp();
  // A new page on a freshly written store, so the templates added in the loop do not count here.
  PreferencesPage_Templates page(nullptr);
  page.show();
  add_through_dialog(&page, nullptr, 0, true);
  add_through_dialog(&page, nullptr, 0, true);
  ASSERT_EQ(page.get_templates().size(), 5u);
  EXPECT_NE(page.get_templates()[3]->get_id(), page.get_templates()[4]->get_id());
  page.apply();
  // Three from the fixture, two added and the unreadable one. Templates with equal names must not
  // be merged.
  EXPECT_EQ(stored_items().size(), 6u);
}

// The dialog is built but never shown, so these are the values its constructor leaves in the
// widgets.
TEST_F(TemplatesPage, TheNewTemplateDialogOpensOnTheCustomKind) {
  DialogNewTemplate dialog(nullptr);
  const DialogNewTemplate::Form& f = dialog.get_form();
  EXPECT_EQ(dialog.windowTitle(), "Add template");
  EXPECT_TRUE(f.radioButton_customTemplate->isChecked());
  EXPECT_FALSE(f.radioButton_areaSumTemplate->isChecked());
  EXPECT_FALSE(f.radioButton_partsListTemplate->isChecked());
  EXPECT_EQ(f.radioButton_areaSumTemplate->text(), "Area sum template");
  ASSERT_EQ(f.comboBox_areaTemplate_preset->count(), 2);
  EXPECT_EQ(f.comboBox_areaTemplate_preset->currentIndex(), 0);
  // The entry's index is the preset's number, so the two must stay in the same order for a choice
  // to give the right template.
  EXPECT_EQ(f.comboBox_areaTemplate_preset->itemText(0).toStdString(), EntityTemplate_AreaSum::preset_display_name(0));
  EXPECT_EQ(f.comboBox_areaTemplate_preset->itemText(1).toStdString(), EntityTemplate_AreaSum::preset_display_name(1));
  EXPECT_TRUE(f.label_topDescription->wordWrap());
  // The sizes are relative to the application's font and not fixed, so the test holds under
  // another default font. The tolerance allows for rounding.
  EXPECT_NEAR(f.radioButton_customTemplate->font().pointSizeF(), QApplication::font().pointSizeF() * 1.1, 0.01);
  EXPECT_NEAR(f.label_partsListTemplate->font().pointSizeF(), QApplication::font().pointSizeF() * 0.9, 0.01);
  // Another preset leaves the description alone.
  const QString description = f.label_areaSumTemplate_description->text();
  f.comboBox_areaTemplate_preset->setCurrentIndex(1);
  EXPECT_EQ(f.label_areaSumTemplate_description->text(), description);
}

TEST_F(TemplatesPage, AnEmptyStoreWritesAnEmptyList) {
  // Replaces the file and the store's list that SetUp made, the unreadable item included.
  write_store(json::array());
  PreferencesPage_Templates page(nullptr);
  EXPECT_EQ(page.get_form().tableWidget_templates->rowCount(), 0);
  EXPECT_FALSE(page.get_form().pushButton_removeTemplate->isEnabled());
  // The box for the editor is empty as long as no template is selected.
  EXPECT_EQ(page.get_form().groupBox_configuration->layout()->count(), 0);
  page.apply();
  // The file must hold an empty list, not go missing or keep its old content.
  EXPECT_EQ(stored_items(), json::array());
}

// A settings directory that cannot be written: run unprivileged, since root
// writes anywhere. The error shows; the store keeps the page's list.
TEST_F(TemplatesPage, AFailedSaveIsShown) {
  // In a privileged run the test only starts itself again without privileges and passes on the
  // result. The return matters: the checks below would fail for a user who can write to a
  // read-only directory.
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  PreferencesPage_Templates page(nullptr);
  page.show();
  click_row(page.get_form().tableWidget_templates, 0);
  click(page.get_form().pushButton_removeTemplate);
  const std::string directory = sandbox.settings_directory().to_string();
  // Without write permission on the directory no file can be created or replaced in it, so the
  // save has to fail.
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  expect_one_error_box([&] { page.apply(); });
  // Made writable again before the checks, so that the sandbox can be used and removed whatever
  // they find.
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  // The failed save does not undo the edit in memory. The store now has two templates, while the
  // file still has its four items.
  EXPECT_EQ(TemplateStore::get()->get_templates(), page.get_templates());
  EXPECT_EQ(stored_items().size(), 4u);  // the file as it was
}

}  // namespace preferences_page_templates_test
