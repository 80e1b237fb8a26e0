// The CSV format page in the preferences dialog: what it shows for stored
// values, what apply writes into "preferences.cfg" and what it leaves
// unwritten, and a failed write. The file is read back here.

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_CsvExport.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredPreferences.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/support/UnprivilegedRun.h"
#include "library/prefs/ConfigFileRegistry.h"

namespace preferences_page_csv_export_test {

using json = nlohmann::json;
using Page = PreferencesPage_CsvExport;

class CsvExportPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  // The page as the preferences dialog shows it.
  Page* open(QtDialogPreferences& dialog) {
    dialog.show_section(17);
    return dynamic_cast<Page*>(dialog.page_of(17));
  }
  // Picks entry index of a box with the keyboard, as a user would.
  static void choose(QComboBox* box, int index) {
    box->setFocus();
    for (int step = 0; step < 10 && box->currentIndex() < index; ++step) QTest::keyClick(box, Qt::Key_Down);
    for (int step = 0; step < 10 && box->currentIndex() > index; ++step) QTest::keyClick(box, Qt::Key_Up);
  }
  // Field, value and decimal separator entries, then the two check boxes.
  static std::string shown(const Page& page) {
    const Page::Form& f = page.get_form();
    return (f.comboBox_fieldSeparator->currentText() + " " + f.comboBox_cellValuesSeparator->currentText() + " " +
            f.comboBox_decimalSeparator->currentText() + (f.checkBox_includeHeaderRow->isChecked() ? " header" : "") +
            (f.checkBox_includeFooterRow->isChecked() ? " footer" : ""))
        .toStdString();
  }
  json stored_export() {
    const json section = stored_preferences_section(sandbox);
    return section.is_object() && section.contains("export") ? section.at("export") : json();
  }
};

TEST_F(CsvExportPage, AFreshConfigurationShowsTheDefaultsAndApplyWritesNothing) {
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  const Page::Form& f = page->get_form();
  EXPECT_EQ(f.label_fieldSeparator->text(), "Field separator character");
  EXPECT_EQ(f.label_cellValuesSeparator->text(), "Cell values separator");
  EXPECT_EQ(f.label_decimalSeparator->text(), "Decimal separator");
  EXPECT_EQ(f.checkBox_includeHeaderRow->text(), "Include header row");
  EXPECT_EQ(f.checkBox_includeFooterRow->text(), "Include footer row");
  const QStringList between{"Comma", "Semicolon", "Colon"};
  for (QComboBox* box : {f.comboBox_fieldSeparator, f.comboBox_cellValuesSeparator}) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, between);
  }
  ASSERT_EQ(f.comboBox_decimalSeparator->count(), 2);
  EXPECT_EQ(f.comboBox_decimalSeparator->itemText(1), "Comma");
  EXPECT_EQ(shown(*page), "Semicolon Comma Dot header footer");
  page->apply();
  dialog.show_section(6);  // leaving applies again
  EXPECT_TRUE(stored_export().is_null());
}

// Stored values, what the page shows for them, and whether applying it
// untouched writes the group (and then what).
TEST_F(CsvExportPage, StoredValuesAndTheUntouchedApply) {
  struct Case {
    const char* what;
    json csv;
    json decimal;  // the "decimal-separator" member; null: absent
    std::string shown;
    bool writes;
    const char* cell_separator;  // stored after apply
    const char* value_separator;
    const char* decimal_separator;
  };
  const Case cases[] = {
      {"colon and dot, no rows", {{"cell-separator", ":"}, {"multi-value-separator", ";"}, {"with-header-row", false},
                                  {"with-footer-row", false}}, ".", "Colon Semicolon Dot", false, ":", ";", "."},
      {"a tab between cells", {{"cell-separator", "\t"}}, ",", "Comma Comma Comma header footer", true, ",", ",", ","},
      {"an empty separator keeps the previous one", {{"cell-separator", ""}}, json(),
       "Semicolon Comma Dot header footer", false, ";", ",", "."},
      {"a decimal separator outside the two", json::object(), "'", "Semicolon Comma Dot header footer", true, ";",
       ",", "."},
      {"equal cell and value separators", {{"cell-separator", ","}, {"multi-value-separator", ","}}, json(),
       "Comma Comma Dot header footer", false, ",", ",", "."},
  };
  for (const Case& c : cases) {
    json group{{"csv", c.csv}};
    if (!c.decimal.is_null()) group["csv-format"] = {{"decimal-separator", c.decimal}};
    load_stored_preferences(sandbox, {{"export", group}});
    const std::string before = stored_preferences_bytes(sandbox);
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    ASSERT_NE(page, nullptr) << c.what;
    EXPECT_EQ(shown(*page), c.shown) << c.what;
    page->apply();
    if (!c.writes) {
      EXPECT_EQ(stored_preferences_bytes(sandbox), before) << c.what;
      continue;
    }
    const json written = stored_export();
    ASSERT_TRUE(written.is_object()) << c.what;
    EXPECT_EQ(written.at("csv").at("cell-separator"), c.cell_separator) << c.what;
    EXPECT_EQ(written.at("csv").at("multi-value-separator"), c.value_separator) << c.what;
    EXPECT_EQ(written.at("csv-format").at("decimal-separator"), c.decimal_separator) << c.what;
    // The whole group, the ZIP switches included.
    EXPECT_EQ(written.at("zip").at("include-annotated-images"), true) << c.what;
    // Applying again finds nothing changed.
    const std::string after = stored_preferences_bytes(sandbox);
    page->apply();
    EXPECT_EQ(stored_preferences_bytes(sandbox), after) << c.what;
  }
}

// The user's changes, each applied by leaving the page.
TEST_F(CsvExportPage, ChangesAreWrittenWhenThePageIsLeft) {
  struct Case {
    const char* what;
    int field, values, decimal;  // entries chosen; -1 leaves the box
    bool untick_header, untick_footer;
    json csv;  // the stored "csv" object afterwards
    const char* decimal_separator;
  };
  const Case cases[] = {
      {"comma between cells, no footer", 0, -1, -1, false, true,
       {{"cell-separator", ","}, {"multi-value-separator", ","}, {"with-header-row", true}, {"with-footer-row", false}},
       "."},
      {"only the decimal separator", -1, -1, 1, false, false,
       {{"cell-separator", ";"}, {"multi-value-separator", ","}, {"with-header-row", true}, {"with-footer-row", true}},
       ","},
      {"colon in cells, no header", -1, 2, -1, true, false,
       {{"cell-separator", ";"}, {"multi-value-separator", ":"}, {"with-header-row", false}, {"with-footer-row", true}},
       "."},
  };
  for (const Case& c : cases) {
    load_stored_preferences(sandbox, json::object());
    QtDialogPreferences dialog(nullptr);
    Page* page = open(dialog);
    ASSERT_NE(page, nullptr) << c.what;
    const Page::Form& f = page->get_form();
    if (c.field >= 0) choose(f.comboBox_fieldSeparator, c.field);
    if (c.values >= 0) choose(f.comboBox_cellValuesSeparator, c.values);
    if (c.decimal >= 0) choose(f.comboBox_decimalSeparator, c.decimal);
    if (c.untick_header) QTest::mouseClick(f.checkBox_includeHeaderRow, Qt::LeftButton);
    if (c.untick_footer) QTest::mouseClick(f.checkBox_includeFooterRow, Qt::LeftButton);
    EXPECT_TRUE(stored_export().is_null()) << c.what;  // nothing before apply
    dialog.show_section(6);
    const json written = stored_export();
    ASSERT_TRUE(written.is_object()) << c.what;
    EXPECT_EQ(written.at("csv"), c.csv) << c.what;
    EXPECT_EQ(written.at("csv-format").at("decimal-separator"), c.decimal_separator) << c.what;
    EXPECT_TRUE(written.contains("pdf")) << c.what;
  }
}

// A settings directory that cannot be written: run unprivileged, since root
// writes anywhere. The error shows; the page keeps its values.
TEST_F(CsvExportPage, AFailedSaveIsShown) {
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  QtDialogPreferences dialog(nullptr);
  Page* page = open(dialog);
  ASSERT_NE(page, nullptr);
  choose(page->get_form().comboBox_fieldSeparator, 2);
  const std::string directory = sandbox.settings_directory().to_string();
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  expect_one_error_box([&] { page->apply(); });
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  EXPECT_TRUE(stored_export().is_null());
  EXPECT_EQ(shown(*page), "Colon Comma Dot header footer");
}

}  // namespace preferences_page_csv_export_test
