/*
 * Drives the page that edits the list of reference object sizes, through mouse clicks and typed
 * keys, and compares three places: the page's working copy, the preference group in memory and the
 * stored "preferences.cfg". A dialog opened on the group shows its items; edits then change the
 * working copy and the tree, and the group and the file follow when the page is applied, directly
 * or by leaving it. Tests that need another starting list therefore change the group before they
 * open the dialog. The default list has the ids 3, 4, 5, 10, 11 and 30, and the expected lists
 * below are rearrangements of these.
 */
#include <filesystem>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "desktop/prefs/PreferencesPage_ReferenceObjectSizes.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/ShellFixture.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/JsonPrefs_EditorUI.h"
#include "library/prefs/JsonPrefs_ReferenceObjectSizes.h"

namespace preferences_page_reference_object_sizes_test {

// Loads the configuration before each test and offers the ways to reach the page, the group behind
// it and the stored file. The helpers hold no state of their own; what they return depends on the
// dialog and the preferences at the time of the call.
class ReferenceSizesPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok()); }
  // The cast to the concrete group is unchecked. It is needed to reach the items and the load,
  // reset and write calls, and it returns the live group, so a change to its items is seen by
  // dialogs opened later.
  JsonPrefs_ReferenceObjectSizes& group() {
    return static_cast<JsonPrefs_ReferenceObjectSizes&>(prefs->reference_object_sizes_prefs());
  }
  PreferencesPage_ReferenceObjectSizes* open(QtDialogPreferences& dialog) {
    // Section 10 is shown before its page is fetched; the cast gives null if another kind of page
    // is there.
    dialog.show_section(10);
    return dynamic_cast<PreferencesPage_ReferenceObjectSizes*>(dialog.page_of(10));
  }
  // Clicks the middle of the row, so the selection goes through the tree's own mouse handling. The
  // rectangle is in viewport coordinates, hence the click on the viewport and not on the tree. The
  // row must exist and be laid out, so the tests show the dialog before they call this.
  static void select(PreferencesPage_ReferenceObjectSizes* page, int row) {
    QTreeWidget* tree = page->tree();
    const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
  }
  static QStringList column(PreferencesPage_ReferenceObjectSizes* page, int c) {
    QStringList texts;
    for (int i = 0; i < page->tree()->topLevelItemCount(); ++i) texts << page->tree()->topLevelItem(i)->text(c);
    return texts;
  }
  // Reduces a list to its ids, which makes the order and the identity of the entries comparable in
  // one step, whatever their names and sizes.
  static std::vector<int32_t> ids(const std::vector<ReferenceObjectSize>& sizes) {
    std::vector<int32_t> out;
    for (const ReferenceObjectSize& s : sizes) out.push_back(s.id);
    return out;
  }
  // Empties the field and then types key by key, so the page sees each text in between: "4 in"
  // arrives as "4", "4 ", "4 i" and "4 in". An incomplete text on the way must not spoil the
  // entry.
  static void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // What the file holds under "/editor/reference-object-sizes"; null when nothing.
  nlohmann::json stored() {
    // A missing file counts as nothing stored and is not an error, since a test may end without a
    // write.
    if (!std::filesystem::exists(sandbox.file("preferences.cfg").to_string())) return nullptr;
    nlohmann::json file = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
    nlohmann::json* node = &file;
    for (const char* key : {"preferences", "editor", "reference-object-sizes"}) {
      // Checked before each step down, because indexing a missing key of a non-const json object
      // would insert it.
      if (!node->is_object() || !node->contains(key)) return nullptr;
      node = &(*node)[key];
    }
    return *node;
  }
  // The add button is expected to be enabled in every state, so it takes no argument; the other
  // three depend on the selected row.
  static void expect_buttons(PreferencesPage_ReferenceObjectSizes* page, bool remove, bool up, bool down) {
    EXPECT_TRUE(page->add_button()->isEnabled());
    EXPECT_EQ(page->remove_button()->isEnabled(), remove);
    EXPECT_EQ(page->up_button()->isEnabled(), up);
    EXPECT_EQ(page->down_button()->isEnabled(), down);
  }
};

TEST_F(ReferenceSizesPage, TheDefaultListNothingSelected) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(column(page, 0), (QStringList{"A3", "A4", "A5", "Letter", "Legal", "Credit card"}));
  QStringList widths, heights;
  // The expected sizes come from the group's own formatting, so this checks that the columns agree
  // with the group and not what the sizes are.
  for (const ReferenceObjectSize& s : group().items) {
    widths << QString::fromStdString(s.format_width('.'));
    heights << QString::fromStdString(s.format_height('.'));
  }
  EXPECT_EQ(column(page, 1), widths);
  EXPECT_EQ(column(page, 2), heights);
  EXPECT_EQ(page->tree()->indentation(), 0);
  EXPECT_EQ(page->tree()->headerItem()->text(0), "Name");
  EXPECT_EQ(page->tree()->headerItem()->text(1), "Width");
  EXPECT_EQ(page->tree()->headerItem()->text(2), "Height");
  EXPECT_EQ(page->add_button()->text(), "Add");
  EXPECT_EQ(page->remove_button()->text(), "Remove");
  EXPECT_EQ(page->up_button()->text(), "Up");
  EXPECT_EQ(page->down_button()->text(), "Down");
  // With no selection the row is -1, and the three fields are empty and disabled, so there is
  // nothing to type into.
  EXPECT_EQ(page->current_row(), -1);
  for (QLineEdit* e : {page->name_edit(), page->width_edit(), page->height_edit()}) {
    EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(e->isEnabled());
  }
  expect_buttons(page, false, false, false);
}

// Covers the first, the last and a middle row of six: row 0 cannot go up, row 5 cannot go down and
// row 2 can do both. Removing is possible in all three.
TEST_F(ReferenceSizesPage, TheButtonsFollowTheSelection) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  dialog.show();
  select(page, 0);
  EXPECT_EQ(page->current_row(), 0);
  expect_buttons(page, true, false, true);
  EXPECT_EQ(page->name_edit()->text(), "A3");
  EXPECT_TRUE(page->name_edit()->isEnabled());
  EXPECT_EQ(page->width_edit()->text(), QString::fromStdString(group().items[0].format_width('.')));
  select(page, 5);
  EXPECT_EQ(page->current_row(), 5);
  expect_buttons(page, true, true, false);
  EXPECT_EQ(page->name_edit()->text(), "Credit card");
  select(page, 2);
  expect_buttons(page, true, true, true);
}

TEST_F(ReferenceSizesPage, AddingToAnEmptyListSelectsTheNewMetreByMetreEntry) {
  // Emptied before the dialog is made, as an open page works on its own copy.
  group().items.clear();
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  EXPECT_EQ(page->tree()->topLevelItemCount(), 0);
  // Read before the click: the new entry must get this very id, so asking for it must not use it
  // up.
  const int32_t next = ReferenceObjectSize::get_next_user_object_id();
  QTest::mouseClick(page->add_button(), Qt::LeftButton);
  ASSERT_EQ(page->tree()->topLevelItemCount(), 1);
  EXPECT_EQ(page->current_row(), 0);
  EXPECT_EQ(ids(page->working_copy()), (std::vector<int32_t>{next}));
  // An entry made from an id alone has the size that a newly added one should show.
  const ReferenceObjectSize metre(next);
  EXPECT_EQ(page->name_edit()->text(), "");
  EXPECT_EQ(page->width_edit()->text(), QString::fromStdString(metre.format_width('.')));
  EXPECT_EQ(page->height_edit()->text(), QString::fromStdString(metre.format_height('.')));
  EXPECT_EQ(page->working_copy()[0].width, metre.width);
  expect_buttons(page, true, false, false);
  EXPECT_TRUE(group().items.empty());  // the working copy only, until apply
}

TEST_F(ReferenceSizesPage, RemovingSelectsTheFollowingOrTheNewLastEntry) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  dialog.show();
  select(page, 1);
  QTest::mouseClick(page->remove_button(), Qt::LeftButton);
  // Row 1 was A4 with id 4. A5 moves up into its place, so the selection stays at row 1 and the
  // fields show A5.
  EXPECT_EQ(ids(page->working_copy()), (std::vector<int32_t>{3, 5, 10, 11, 30}));
  EXPECT_EQ(page->current_row(), 1);
  EXPECT_EQ(page->name_edit()->text(), "A5");
  EXPECT_EQ(page->tree()->currentItem(), page->tree()->topLevelItem(1));
  // Row 4 is now the last of five, the credit card with id 30. No entry follows it, so the
  // selection falls back to row 3.
  select(page, 4);
  QTest::mouseClick(page->remove_button(), Qt::LeftButton);
  EXPECT_EQ(ids(page->working_copy()), (std::vector<int32_t>{3, 5, 10, 11}));
  EXPECT_EQ(page->current_row(), 3);
  EXPECT_EQ(page->name_edit()->text(), "Legal");
  expect_buttons(page, true, true, false);
  EXPECT_EQ(column(page, 0), (QStringList{"A3", "A5", "Letter", "Legal"}));
}

TEST_F(ReferenceSizesPage, RemovingTheOnlyEntryLeavesNothingSelected) {
  // Keeps just the first entry, so that removing it leaves neither a following nor a previous one
  // to select.
  group().items.resize(1);
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  dialog.show();
  select(page, 0);
  QTest::mouseClick(page->remove_button(), Qt::LeftButton);
  EXPECT_TRUE(page->working_copy().empty());
  EXPECT_EQ(page->tree()->topLevelItemCount(), 0);
  EXPECT_EQ(page->current_row(), -1);
  for (QLineEdit* e : {page->name_edit(), page->width_edit(), page->height_edit()}) {
    EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(e->isEnabled());
  }
  expect_buttons(page, false, false, false);
}

// The selection travels with the moved entry and does not stay at the row, so repeated clicks keep
// moving the same entry, and the buttons are set again at either end.
TEST_F(ReferenceSizesPage, MovingUpAndDown) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  dialog.show();
  select(page, 2);
  QTest::mouseClick(page->up_button(), Qt::LeftButton);
  EXPECT_EQ(ids(page->working_copy()), (std::vector<int32_t>{3, 5, 4, 10, 11, 30}));
  EXPECT_EQ(column(page, 0), (QStringList{"A3", "A5", "A4", "Letter", "Legal", "Credit card"}));
  EXPECT_EQ(page->current_row(), 1);
  EXPECT_EQ(page->tree()->currentItem(), page->tree()->topLevelItem(1));
  // A5 reaches the top and the ids are now 5, 3, 4, 10, 11, 30. Row 4 is then Legal with id 11,
  // and moving it down swaps it with the credit card.
  QTest::mouseClick(page->up_button(), Qt::LeftButton);
  EXPECT_EQ(page->current_row(), 0);
  expect_buttons(page, true, false, true);
  select(page, 4);
  QTest::mouseClick(page->down_button(), Qt::LeftButton);
  EXPECT_EQ(ids(page->working_copy()), (std::vector<int32_t>{5, 3, 4, 10, 30, 11}));
  EXPECT_EQ(page->current_row(), 5);
  expect_buttons(page, true, true, false);
  EXPECT_EQ(page->name_edit()->text(), "Legal");
}

TEST_F(ReferenceSizesPage, AWidthIsTakenOnlyWhenItIsACompleteLength) {
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  dialog.show();
  select(page, 1);
  // A copy and not a reference, since the entry is edited below and compared with this value.
  const DisplayedValue old_width = page->working_copy()[1].width;
  const QString old_text = page->tree()->topLevelItem(1)->text(1);
  page->width_edit()->setFocus();
  page->width_edit()->selectAll();
  QTest::keyClick(page->width_edit(), Qt::Key_Backspace);
  // Emptying the field and typing a bare number both leave the entry as it was, while the field
  // keeps what was typed.
  QTest::keyClicks(page->width_edit(), "25");
  EXPECT_EQ(page->working_copy()[1].width, old_width);  // a unit is still needed
  EXPECT_EQ(page->tree()->topLevelItem(1)->text(1), old_text);
  EXPECT_EQ(page->width_edit()->text(), "25");
  // These keys are added to the "25" already there. With "25cm" the text is a complete length; the
  // tree shows it as typed, while the value keeps the number text "25" apart from its unit.
  QTest::keyClicks(page->width_edit(), "cm");
  EXPECT_EQ(page->tree()->topLevelItem(1)->text(1), "25cm");
  EXPECT_EQ(page->working_copy()[1].width.text, "25");
  EXPECT_EQ(page->working_copy()[1].width.unit_class, UnitClass::Length);
  EXPECT_NE(page->working_copy()[1].width, old_width);
  // The group still holds the height from before the edit and serves as the comparison: "x" leaves
  // the two equal, "4 in" makes them differ.
  type(page->height_edit(), "x");
  EXPECT_EQ(page->working_copy()[1].height, group().items[1].height);
  type(page->height_edit(), "4 in");
  EXPECT_EQ(page->tree()->topLevelItem(1)->text(2), "4 in");
  EXPECT_NE(page->working_copy()[1].height, group().items[1].height);
  EXPECT_EQ(group().items[1].width, old_width);  // the group only changes on apply
}

TEST_F(ReferenceSizesPage, ABuiltInEntryKeepsItsNameButItsWidthIsStored) {
  {
    // The block ends this dialog before the stored list is read back and a second dialog is opened
    // on it.
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_ReferenceObjectSizes* page = open(dialog);
    dialog.show();
    select(page, 0);
    // The new name appears in the tree, but for an entry with a built-in id no name is written, so
    // this edit does not outlive the dialog.
    type(page->name_edit(), "Poster");
    EXPECT_EQ(page->tree()->topLevelItem(0)->text(0), "Poster");
    type(page->width_edit(), "30cm");
    QTest::mouseClick(page->add_button(), Qt::LeftButton);
    type(page->name_edit(), "Tile");
    // The page is applied at this point; rejecting the dialog afterwards does not take it back.
    dialog.show_section(6);  // leaving applies
    dialog.reject();
  }
  const nlohmann::json saved = stored();
  ASSERT_TRUE(saved.is_object());
  const nlohmann::json& first = saved.at("object-sizes").at(0);
  EXPECT_EQ(first.at("id"), 3);
  EXPECT_FALSE(first.contains("name"));
  // The six defaults and the added entry make seven, and the added one is last, at index 6. Its
  // name is written because it is a user's entry.
  ASSERT_EQ(saved.at("object-sizes").size(), 7u);
  EXPECT_EQ(saved.at("object-sizes").at(6).at("name"), "Tile");
  // Read back, the built-in entry shows its standard name and the new width.
  group().reset_to_defaults();
  // A null result means the load succeeded. The group was reset just before, so the width of 30
  // and the seventh entry can come only from the file.
  ASSERT_EQ(group().load(), nullptr);
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  EXPECT_EQ(page->tree()->topLevelItem(0)->text(0), "A3");
  EXPECT_EQ(page->working_copy()[0].width.text, "30");
  EXPECT_EQ(page->tree()->topLevelItem(6)->text(0), "Tile");
}

TEST_F(ReferenceSizesPage, ApplyWritesTheListAndLeavesTheRestOfTheSection) {
  auto& editor_ui = static_cast<JsonPrefs_EditorUI&>(prefs->editor_ui_prefs());
  // Saving another group with a changed value first gives the file some content that applying this
  // page must leave alone.
  editor_ui.point_dragging_slowdown_factor = 0.4f;
  ASSERT_TRUE(editor_ui.save().ok());
  nlohmann::json before = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_ReferenceObjectSizes* page = open(dialog);
  dialog.show();
  select(page, 3);
  // Row 3 is Letter with id 10, which is the id missing from the list expected below.
  QTest::mouseClick(page->remove_button(), Qt::LeftButton);
  page->apply();
  EXPECT_EQ(ids(group().items), (std::vector<int32_t>{3, 4, 5, 11, 30}));
  nlohmann::json after = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
  EXPECT_EQ(after["preferences"]["editor"]["reference-object-sizes"], group().write_json());
  // The page's own part is taken out of both documents, so the comparison covers all the rest of
  // the file.
  after["preferences"]["editor"].erase("reference-object-sizes");
  if (before["preferences"]["editor"].contains("reference-object-sizes"))
    before["preferences"]["editor"].erase("reference-object-sizes");
  EXPECT_EQ(after, before);
}

TEST_F(ReferenceSizesPage, CancelWithoutLeavingStoresNothing) {
  {
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_ReferenceObjectSizes* page = open(dialog);
    // The page is changed but neither applied nor left, so the group keeps its six entries and the
    // file has no such section.
    QTest::mouseClick(page->add_button(), Qt::LeftButton);
    dialog.reject();
  }
  EXPECT_EQ(group().items.size(), 6u);
  EXPECT_TRUE(stored().is_null());
}

}  // namespace preferences_page_reference_object_sizes_test
