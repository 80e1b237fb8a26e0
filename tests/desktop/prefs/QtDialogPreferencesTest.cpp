/*
 * Drives the preferences dialog with mouse clicks, keys and direct calls, and checks which section
 * it shows and which pages it applies. Before a dialog is built, the fixture swaps the page makers
 * in the shared PreferencesPageTable for ones that make recording pages. Each of those pages
 * appends its section id to the fixture's one list, so a test reads there what was applied and in
 * which order. The settings store is redirected into a sandbox, where the tests read its file as
 * plain text. The makers must be put back after each test, because they refer to the fixture.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "desktop/dialogs/PreferencesPage.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/PreferencesPageTable.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/support/SettingsSandbox.h"
#include "support/SourceTree.h"
#include "support/TestTime.h"

namespace qt_dialog_preferences_test {

// A page that notes each apply of its section.
class RecordingPage : public QWidget, public PreferencesPage {
 public:
  // The log is borrowed and must outlive the page. Here it is a member of the fixture, while the
  // dialogs are locals of the test bodies and go first.
  RecordingPage(std::vector<int>* log, int id) : log_(log), id_(id) {}
  void apply() override { log_->push_back(id_); }

 private:
  std::vector<int>* log_;
  int id_;
};

// A file that cannot be opened gives an empty string, not an error.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PreferencesDialog : public ::testing::Test {
 public:  // the steps' lambdas click through the fixture
  void SetUp() override {
    // Both formats are redirected before the first QSettings object is made, since Qt applies a
    // path only to objects created after the call. A default QSettings uses the native format,
    // which on Unix is also a text file under this path.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_dir());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_dir());
    QSettings().clear();
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
    // Every section records its applies, but for 14, which keeps the empty
    // page of a section whose page has not come yet.
    for (PreferencesSection& section : PreferencesPageTable::sections()) {
      const int id = section.id;
      // The maker holds a pointer to this fixture and a copy of the id. It must not stay in the
      // table once the fixture is gone.
      PreferencesPageMaker record = [this, id] { return new RecordingPage(&applied, id); };
      // set_maker returns the maker it replaces, and TearDown hands that one back under the same
      // id.
      saved[id] = PreferencesPageTable::set_maker(id, id == 14 ? PreferencesPageMaker() : record);
    }
  }
  void TearDown() override {
    for (auto& [id, make] : saved) PreferencesPageTable::set_maker(id, make);
    AppPreferences_Qt::install(nullptr);
  }
  QString config_dir() const { return QString::fromStdString((sandbox.home() / ".config").to_string()); }
  // The settings store's file, when there is one.
  std::string ini_text() const {
    // With the error code, a directory that does not exist yet gives an empty walk instead of an
    // exception, so a store never written reads as "".
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(config_dir().toStdString(), ec))
      if (entry.path().extension() == ".conf" || entry.path().extension() == ".ini") return file_text(entry.path());
    return "";
  }
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the tree
  // itself. A row that is not laid out has an invalid rectangle; the assertion then ends this
  // helper only, and the test goes on.
  void click_row(QtDialogPreferences& dialog, int id) {
    QTreeView* tree = dialog.tree_view();
    const QRect rect = tree->visualRect(dialog.topics_model()->index_of_id(id));
    ASSERT_TRUE(rect.isValid()) << id;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // The single click makes the row current first, and the double click then activates the same
  // row. The page that is left must still be applied once, not twice.
  void double_click_row(QtDialogPreferences& dialog, int id) {
    QTreeView* tree = dialog.tree_view();
    const QPoint at = tree->visualRect(dialog.topics_model()->index_of_id(id)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  }
  // Asks in three ways, so that the dialog's own answer is not taken alone: it reports no page,
  // the widget in the stack is not a PreferencesPage, and that widget has no object name. The cast
  // goes sideways from QWidget to the page interface, which works because it looks at the complete
  // object.
  bool shows_empty_page(QtDialogPreferences& dialog) {
    QWidget* current = dialog.stack()->currentWidget();
    return dialog.page_on_display() == nullptr && dynamic_cast<PreferencesPage*>(current) == nullptr &&
           current->objectName().isEmpty();
  }

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  std::shared_ptr<AppPreferences_Qt> prefs;
  // Ids in the order of the apply calls. Tests clear it to look at one action by itself.
  std::vector<int> applied;
  std::map<int, PreferencesPageMaker> saved;
};

TEST_F(PreferencesDialog, OpensOnTheMeasuresSectionWithEveryPageOfTheTable) {
  QtDialogPreferences dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Preferences");
  EXPECT_EQ(dialog.section_on_display(), 4);
  EXPECT_EQ(dialog.tree_view()->currentIndex(), dialog.topics_model()->index_of_id(4));
  EXPECT_EQ(dialog.stack()->currentWidget(), dialog.page_of(4));
  EXPECT_EQ(dialog.tree_view()->model()->headerData(0, Qt::Horizontal).toString(), "Section");
  for (const PreferencesSection& section : PreferencesPageTable::sections())
    if (section.id != 14) EXPECT_NE(dialog.page_of(section.id), nullptr) << section.id;
  // Sections waiting for their pages have none; their rows are there.
  EXPECT_EQ(dialog.page_of(14), nullptr);
  EXPECT_TRUE(dialog.topics_model()->index_of_id(14).isValid());
  // Building the dialog and choosing its first section must not count as leaving a page.
  EXPECT_TRUE(applied.empty());
}

TEST_F(PreferencesDialog, SwitchingAppliesThePageThatIsLeft) {
  struct Step {
    const char* what;
    std::function<void(PreferencesDialog&, QtDialogPreferences&)> act;
    int shown;                // the section on display after the step
    bool empty;               // the empty page is shown
    std::vector<int> applied; // what the step applied
  };
  // All steps run on one dialog, so each starts on the section the step before it ended on, and a
  // step moved or inserted changes what the next ones apply. For example, the first step leaves 4
  // for 9 and applies 4; the click on 2 then applies 9; going on from 2 to 3 applies nothing,
  // since 2 has no page.
  const Step steps[] = {
      {"show_section(9)", [](auto&, QtDialogPreferences& d) { d.show_section(9); }, 9, false, {4}},
      {"a click on Export", [](auto& t, QtDialogPreferences& d) { t.click_row(d, 2); }, 2, true, {9}},
      {"a click on Storage", [](auto& t, QtDialogPreferences& d) { t.click_row(d, 3); }, 3, true, {}},
      {"a click on Styling", [](auto& t, QtDialogPreferences& d) { t.click_row(d, 7); }, 7, false, {}},
      {"the row shown again", [](auto& t, QtDialogPreferences& d) { t.click_row(d, 7); }, 7, false, {}},
      {"a page that waits for its section", [](auto& t, QtDialogPreferences& d) { t.click_row(d, 14); }, 14, true,
       {7}},
      {"leaving it", [](auto&, QtDialogPreferences& d) { d.show_section(4); }, 4, false, {}},
      {"a click that also activates", [](auto& t, QtDialogPreferences& d) { t.double_click_row(d, 8); }, 8, false,
       {4}},
      {"ids the tree lacks", [](auto&, QtDialogPreferences& d) {
         // An id without a row must neither change the section shown nor apply the current page,
         // so 8 stays on display.
         for (int id : {0, 1, 12, 13, 20, 99, -1}) d.show_section(id);
       }, 8, false, {}},
      {"the arrow keys take the page with the row", [](auto&, QtDialogPreferences& d) {
         // The rows below 8 are 9 and 10. Two key presses leave 8 and then 9, and both are
         // applied, in that order.
         QTest::keyClick(d.tree_view(), Qt::Key_Down);
         QTest::keyClick(d.tree_view(), Qt::Key_Down);
       }, 10, false, {8, 9}},
      {"Enter activates the current row and leaves the dialog open", [](auto&, QtDialogPreferences& d) {
         // A Return key that the tree does not handle would go on to the dialog and press its
         // default button. The visibility check after each step would catch the closed dialog.
         d.tree_view()->setFocus();
         QTest::keyClick(d.tree_view(), Qt::Key_Return);
       }, 10, false, {}},
      {"a key onto a heading shows its empty page", [](auto&, QtDialogPreferences& d) {
         // From 10 the keys go to 11 and then to heading 2, so pages 10 and 11 are applied.
         QTest::keyClick(d.tree_view(), Qt::Key_Down);
         QTest::keyClick(d.tree_view(), Qt::Key_Down);
       }, 2, true, {10, 11}},
      {"up from the top of the tree", [](auto&, QtDialogPreferences& d) {
         // Home leaves the heading, which has no page to apply, and lands on 4, the top row. Up
         // has nowhere to go from there and must not apply 4.
         QTest::keyClick(d.tree_view(), Qt::Key_Home);
         QTest::keyClick(d.tree_view(), Qt::Key_Up);
       }, 4, false, {}},
  };
  QtDialogPreferences dialog(nullptr);
  dialog.show();
  // The mouse steps need rows with a real position, so the window has to be on screen before the
  // first of them.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
  for (const Step& step : steps) {
    applied.clear();
    step.act(*this, dialog);
    EXPECT_EQ(dialog.section_on_display(), step.shown) << step.what;
    EXPECT_EQ(shows_empty_page(dialog), step.empty) << step.what;
    if (!step.empty) EXPECT_EQ(dialog.stack()->currentWidget(), dialog.page_of(step.shown)) << step.what;
    EXPECT_EQ(dialog.tree_view()->currentIndex().isValid(), true) << step.what;
    EXPECT_EQ(applied, step.applied) << step.what;
    EXPECT_TRUE(dialog.isVisible()) << step.what;
  }
}

TEST_F(PreferencesDialog, OkAppliesThePageShownAndSavesTheSettingsStore) {
  prefs->set_ui_scale_factor(1.5);
  {
    QtDialogPreferences dialog(nullptr);
    dialog.show_section(9);
    // Moving to 9 has already applied 4. Clearing the list here leaves just what the OK button
    // applies.
    applied.clear();
    dialog.button_box()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(applied, (std::vector<int>{9}));
  }
  // Reads the file itself after the dialog is gone, so the value must have reached the disk and
  // not only the settings object in memory.
  const std::string ini = ini_text();
  EXPECT_NE(ini.find("ui-scale-factor=1.5"), std::string::npos) << ini;
}

TEST_F(PreferencesDialog, CancelAndEscapeKeepWhatWasLeftAndApplyNothingMore) {
  for (bool escape : {false, true}) {
    // The same preferences object serves both rounds, so the second value differs from the first
    // and is a real change again.
    prefs->set_ui_scale_factor(escape ? 2.0 : 1.5);
    applied.clear();
    ModalAnswerer answerer;
    // The step has to be queued before exec(), which does not return until the dialog closes.
    answerer.then([&](QWidget* d) {
      auto* dialog = static_cast<QtDialogPreferences*>(d);
      dialog->show_section(8);  // leaves the measures page, which applies
      if (escape)
        press_key(dialog, Qt::Key_Escape);
      else
        dialog->button_box()->button(QDialogButtonBox::Cancel)->click();
    });
    QtDialogPreferences dialog(nullptr);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected) << escape;
    // Page 4 was applied when it was left, and rejecting the dialog does not take that back. Page
    // 8, on display at the end, is not applied.
    EXPECT_EQ(applied, (std::vector<int>{4})) << escape;
    EXPECT_EQ(ini_text().find("ui-scale-factor"), std::string::npos) << escape;
  }
}

TEST_F(PreferencesDialog, SectionsLeftWithoutAPageApplyNothing) {
  // The maker is removed before the dialog is built, so this dialog has no page for section 9
  // although the section keeps its row.
  PreferencesPageMaker old = PreferencesPageTable::set_maker(9, {});
  {
    QtDialogPreferences dialog(nullptr);
    dialog.show_section(9);
    EXPECT_EQ(applied, (std::vector<int>{4}));
    EXPECT_TRUE(shows_empty_page(dialog));
    applied.clear();
    dialog.accept();
    EXPECT_TRUE(applied.empty());
  }
  PreferencesPageTable::set_maker(9, old);
  // For an unknown id set_maker returns an empty maker, and the lookup that follows shows that it
  // added no entry.
  EXPECT_FALSE(PreferencesPageTable::set_maker(12, {}));  // not a section of the table
  EXPECT_EQ(PreferencesPageTable::find(12), nullptr);
}

TEST_F(PreferencesDialog, EverySectionOfTheTableHasARowAndTheCreationOrder) {
  std::vector<int> ids;
  for (const PreferencesSection& section : PreferencesPageTable::sections()) ids.push_back(section.id);
  // This is the order of the table, not of the rows: in the tree 9 follows 8 and 10 follows 9. The
  // headings 2 and 3 have rows but no entry here. A new section has to be added to this list at
  // its place in the table.
  EXPECT_EQ(ids, (std::vector<int>{21, 4, 7, 8, 18, 25, 14, 15, 16, 17, 22, 9, 19, 23, 24, 11, 10, 5, 6}));
  QtDialogPreferences dialog(nullptr);
  for (int id : ids) EXPECT_TRUE(dialog.topics_model()->index_of_id(id).isValid()) << id;
}

// The longest German title ("Standard-Exportoptionen für Bilder") was cut
// at the view's own width.
TEST_F(PreferencesDialog, EveryTopicShowsWholeInGerman) {
  // The language is set before the dialog is built, so the header and the topics are made from the
  // German texts.
  texts.pool().add_directory(vindral_source_dir() + "/po");
  texts.pool().set_language("de", "", "");
  QtDialogPreferences dialog(nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, scaled_ms(20000)));
  QTreeView* tree = dialog.tree_view();
  EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "Bereich");
  // QTreeView makes sizeHintForColumn protected, while its base class has it public; the call
  // therefore goes through a reference to the base.
  const QAbstractItemView& view = *tree;
  EXPECT_GE(tree->viewport()->width(), view.sizeHintForColumn(0));
}

}  // namespace qt_dialog_preferences_test
