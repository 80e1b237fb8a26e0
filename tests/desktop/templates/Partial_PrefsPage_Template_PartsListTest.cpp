// The parts-list template editor: its tag and layout rows, the buttons,
// typed names and titles, chosen types, and what reaches the template before
// and after apply; inside the templates page, what reaches "templates.cfg".
// Rows are clicked and typed into.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "base/platform/GuiThread.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/templates/Dialog_Template_PartsList_TableSpec.h"
#include "desktop/templates/Partial_PrefsPage_Template_PartsList.h"
#include "desktop/templates/PreferencesPage_Templates.h"
#include "desktop/templates/TemplateTableUser.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/EntityTemplate_PartsList_Tag.h"
#include "library/templates/TableSpec_PartsList.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace partial_prefs_page_template_partslist_test {

using Page = Partial_PrefsPage_Template_PartsList;

// Fixture for the parts-list editor. SetUp builds a template in memory with four tags, each
// showing a different case, and two layouts. Tests pass it to a page, click and type, and read
// tmpl before and after apply to see which edits go in at once and which wait. Looped tests call
// SetUp by hand to start each case afresh. Only the last test takes the template through the store
// and its file.
class PartsListPage : public ::testing::Test, public ShellFixture, public TemplateTableUser {
 protected:
  void SetUp() override {
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_PartsList>();
    tmpl->set_id("p1");
    tmpl->set_name("Wiring");
    // Kind and type are plain integers here so that a row can carry values the editor has no entry
    // for.
    struct Row {
      const char* name;
      int32_t kind;
      int32_t type;
      const char* title;
    };
    // "Cable" is an ordinary tag with a title, and "Sep" has kind 1, which the editor does not
    // show by name. "Odd" has type 7, outside the three known types, and "Panel" uses the last
    // type in the box.
    const Row rows[] = {{"Cable", 0, 1, "Cable (m)"}, {"Sep", 1, 0, ""}, {"Odd", 0, 7, ""}, {"Panel", 0, 2, ""}};
    for (const Row& row : rows) {
      auto tag = std::make_shared<EntityTemplate_PartsList_Tag>();
      tag->name = row.name;
      tag->kind = row.kind;
      tag->type = static_cast<PartsListTagType>(row.type);
      tag->column_title = row.title;
      tmpl->add_tag(tag);
    }
    // Gives the row "Default table", ahead of "Per image". Later tests rely on this order when
    // they pick layout 0 or 1.
    tmpl->add_default_table_spec();
    auto second = std::make_shared<TableSpec_PartsList>(tmpl);
    second->name = "Per image";
    tmpl->add_table_spec(second);
  }
  // Only the last test fills the store, but clearing it after each test keeps them independent of
  // the order they run in.
  void TearDown() override { TemplateStore::get()->clear(); }

  // Gives null when the cell holds no combo box, so tests that walk the rows assert on it first.
  static QComboBox* type_box(const Page& page, int row) {
    return qobject_cast<QComboBox*>(page.get_form().tableWidget_tag->cellWidget(row, 1));
  }
  // Turns the types into plain numbers, so that a value outside the enum, such as 7, can be
  // compared and printed like the rest.
  static std::vector<int32_t> types(const std::vector<std::shared_ptr<EntityTemplate_PartsList_Tag>>& tags) {
    std::vector<int32_t> out;
    for (const auto& tag : tags) out.push_back(tag->type);
    return out;
  }

  std::shared_ptr<EntityTemplate_PartsList> tmpl;
};

// With no rows there is no selection, so remove and edit stay disabled. The test also pins the
// labels, header tips and selection modes that the other tests build on.
TEST_F(PartsListPage, AnEmptyTemplateShowsEmptyTablesWithOnlyAddEnabled) {
  auto bare = std::make_shared<EntityTemplate_PartsList>();
  Page page;
  page.set_template(bare);
  const Page::Form& f = page.get_form();
  EXPECT_EQ(f.tableWidget_tag->rowCount(), 0);
  EXPECT_EQ(f.tableWidget_tablespec->rowCount(), 0);
  EXPECT_TRUE(f.pushButton_tag_add->isEnabled());
  EXPECT_TRUE(f.pushButton_tablespec_add->isEnabled());
  EXPECT_FALSE(f.pushButton_tag_remove->isEnabled());
  EXPECT_FALSE(f.pushButton_tablespec_remove->isEnabled());
  EXPECT_FALSE(f.pushButton_tablespec_edit->isEnabled());
  EXPECT_EQ(f.label_tag_title->text(), "Tags");
  EXPECT_EQ(f.label_tablespec_title->text(), "Table layouts");
  EXPECT_EQ(f.pushButton_tag_add->text(), "Add");
  EXPECT_EQ(f.pushButton_tag_remove->text(), "Remove");
  EXPECT_EQ(f.pushButton_tablespec_edit->text(), "Edit");
  struct Header {
    QTableWidget* table;
    int column;
    const char* label;
    const char* tip;
  };
  const Header headers[] = {
      {f.tableWidget_tag, 0, "Name", "Name of the tag"},
      {f.tableWidget_tag, 1, "Content type",
       "The content type limits to which kind of elements the tag can be attached."},
      {f.tableWidget_tag, 2, "Column title",
       "The column name for this tag in the table output. If left empty, the tag name will be used as column title."},
      {f.tableWidget_tablespec, 0, "Name", "Name of the table layout"},
  };
  for (const Header& h : headers) {
    QTableWidgetItem* item = h.table->horizontalHeaderItem(h.column);
    // The header item is dereferenced right below, so a missing one ends the test here.
    ASSERT_NE(item, nullptr) << h.label;
    EXPECT_EQ(item->text(), h.label);
    EXPECT_EQ(item->data(Qt::ToolTipRole).toString(), wrap_in_font_tag(h.tip)) << h.label;
  }
  EXPECT_EQ(f.tableWidget_tag->columnCount(), 3);
  // Layouts show only their name here, so no summary has to be redrawn when a tag is renamed.
  EXPECT_EQ(f.tableWidget_tablespec->columnCount(), 1);
  // Extended selection is what lets the test further down remove three tags with one click on the
  // button.
  EXPECT_EQ(f.tableWidget_tag->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(f.tableWidget_tablespec->selectionMode(), QAbstractItemView::SingleSelection);
  // Apply on an unedited page must leave both lists empty.
  page.apply();
  EXPECT_TRUE(bare->tags.empty());
  EXPECT_TRUE(bare->table_specs.empty());
}

TEST_F(PartsListPage, RowsShowTheTemplatesOwnTagsAndLayouts) {
  Page page;
  page.set_template(tmpl);
  page.show();
  const Page::Form& f = page.get_form();
  // A tag of another kind shows "undef"; a type outside the three shows "Count".
  EXPECT_EQ(column_texts(f.tableWidget_tag, 0), (QStringList{"Cable", "undef", "Odd", "Panel"}));
  EXPECT_EQ(column_texts(f.tableWidget_tag, 2), (QStringList{"Cable (m)", "", "", ""}));
  const char* const shown[] = {"Length", "Count", "Count", "Area"};
  // The stored types 1, 0, 7 and 2 show as Length, Count, Count and Area. 7 has no entry, so its
  // box stands at the first one.
  for (int r = 0; r < 4; ++r) {
    QComboBox* box = type_box(page, r);
    ASSERT_NE(box, nullptr) << r;
    ASSERT_EQ(box->count(), 3) << r;
    // Joining the three texts checks their wording and their order in one comparison. The order
    // matters because the box index stands for the type.
    EXPECT_EQ(box->itemText(0) + box->itemText(1) + box->itemText(2), "CountLengthArea") << r;
    EXPECT_EQ(box->currentText(), shown[r]) << r;
    EXPECT_TRUE(f.tableWidget_tag->item(r, 0)->flags() & Qt::ItemIsEditable) << r;
    EXPECT_TRUE(f.tableWidget_tag->item(r, 2)->flags() & Qt::ItemIsEditable) << r;
  }
  // Filling the rows changed no tag.
  EXPECT_EQ(types(tmpl->tags), (std::vector<int32_t>{1, 0, 7, 2}));
  // "undef" is only what the row displays. The tag keeps its kind and its name "Sep" until a name
  // is typed into the row.
  EXPECT_EQ(tmpl->tags[1]->kind, 1);
  EXPECT_EQ(tmpl->tags[1]->name, "Sep");
  EXPECT_EQ(column_texts(f.tableWidget_tablespec, 0), (QStringList{"Default table", "Per image"}));
  for (int r = 0; r < 2; ++r)
    EXPECT_FALSE(f.tableWidget_tablespec->item(r, 0)->flags() & Qt::ItemIsEditable) << r;
  // Each row shows its text at a readable height.
  for (QTableWidget* table : {f.tableWidget_tag, f.tableWidget_tablespec})
    for (int r = 0; r < table->rowCount(); ++r)
      EXPECT_GE(table->rowHeight(r), table->fontMetrics().height()) << table->objectName().toStdString() << r;
  // The vectors hold shared pointers, so this compares addresses: the page edits the template's
  // own tags and not copies.
  EXPECT_EQ(page.get_tags(), tmpl->tags);
  EXPECT_EQ(page.get_table_specs(), tmpl->table_specs);
}

// Typed names and titles reach the tag at once; nothing is refused.
TEST_F(PartsListPage, TypedNamesAndTitlesReachTheTagsAtOnce) {
  // The last three fields are the whole state of the tag after typing, so a change to a field that
  // was not edited is caught too.
  struct Case {
    const char* what;
    int row, column;
    const char* text;
    const char* name;  // the tag's name afterwards
    int32_t kind;
    const char* title;
  };
  // Typing a name on the "undef" row also turns the tag into an ordinary one: "Sep" with kind 1
  // becomes "Break" with kind 0. Empty and duplicate names are taken as typed. A title goes into
  // its own field, so the tag in row 2 is still called "Odd".
  const Case cases[] = {
      {"a name", 0, 0, "Wire", "Wire", 0, "Cable (m)"},
      {"a name on the undef row", 1, 0, "Break", "Break", 0, ""},
      {"an empty name", 3, 0, "", "", 0, ""},
      {"the name of another tag", 3, 0, "Cable", "Cable", 0, ""},
      {"a column title", 2, 2, "Odd items", "Odd", 0, "Odd items"},
      {"an emptied column title", 0, 2, "", "Cable", 0, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    Page page;
    page.set_template(tmpl);
    page.show();
    type_into_cell(page.get_form().tableWidget_tag, c.row, c.column, c.text);
    // Looked up after the typing and without an apply in between, so a passing check means the
    // edit went straight into the tag.
    const EntityTemplate_PartsList_Tag& tag = *tmpl->tags[static_cast<size_t>(c.row)];
    EXPECT_EQ(tag.name, c.name) << c.what;
    EXPECT_EQ(tag.kind, c.kind) << c.what;
    EXPECT_EQ(tag.column_title, c.title) << c.what;
  }
}

// A type chosen in one row re-reads every row's box: the type outside the
// three becomes the shown "Count", the others keep theirs.
TEST_F(PartsListPage, AChosenTypeRewritesEveryTag) {
  // The expected list covers the four tags, because a choice in one row writes them all.
  struct Case {
    int row;
    int key;  // pressed in that row's box
    std::vector<int32_t> types;
  };
  // The types start as 1, 0, 7, 2. Down in row 0 makes 1 into 2, Down in row 1 makes 0 into 1, and
  // Up in row 3 makes 2 into 1. In each case the 7 in row 2 turns into 0, although that row was
  // not touched.
  const Case cases[] = {
      {0, Qt::Key_Down, {2, 0, 0, 2}},
      {1, Qt::Key_Down, {1, 1, 0, 2}},
      {3, Qt::Key_Up, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SetUp();
    Page page;
    page.set_template(tmpl);
    page.show();
    QComboBox* box = type_box(page, c.row);
    box->setFocus();
    QTest::keyClick(box, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(types(tmpl->tags), c.types) << c.row;
  }
}

// New tags and every removal reach the template at apply; new layouts at once.
TEST_F(PartsListPage, AddAndRemoveReachTheTemplate) {
  // An empty select list marks an add case. The size before apply is kept apart from the rows
  // shown, since the two can differ until apply.
  struct Case {
    const char* what;
    bool tags;                // the tag table, else the layout table
    std::vector<int> select;  // rows clicked (with Ctrl after the first) before remove; empty: add
    QStringList rows;         // texts shown afterwards
    size_t before_apply;      // the template's list size before apply
  };
  // A new tag shows as a fifth row while the template still has 4 tags. A new layout takes the
  // template's list from 2 to 3 at once. Removals leave the template at 4 tags or 2 layouts until
  // apply, even when one row out of four is left on screen.
  const Case cases[] = {
      {"add a tag", true, {}, {"Cable", "undef", "Odd", "Panel", "new tag"}, 4},
      {"remove three tags", true, {0, 1, 3}, {"Odd"}, 4},
      {"remove the last tag", true, {3}, {"Cable", "undef", "Odd"}, 4},
      {"add a layout", false, {}, {"Default table", "Per image", "New table"}, 3},
      {"remove the first layout", false, {0}, {"Per image"}, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    Page page;
    page.set_template(tmpl);
    page.show();
    const Page::Form& f = page.get_form();
    QTableWidget* table = c.tags ? f.tableWidget_tag : f.tableWidget_tablespec;
    QPushButton* remove = c.tags ? f.pushButton_tag_remove : f.pushButton_tablespec_remove;
    if (c.select.empty()) {
      click(c.tags ? f.pushButton_tag_add : f.pushButton_tablespec_add);
      // The added row has to be the only one selected, so that a click on remove right afterwards
      // takes away just that row.
      EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1) << c.what;
      EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), table->rowCount() - 1) << c.what;
      EXPECT_TRUE(remove->isEnabled()) << c.what;
    } else {
      // The first click starts a new selection and the Ctrl clicks extend it. Plain clicks would
      // leave only the last row selected.
      for (size_t i = 0; i < c.select.size(); ++i)
        click_row(table, c.select[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
      ASSERT_TRUE(remove->isEnabled()) << c.what;
      click(remove);
    }
    EXPECT_EQ(column_texts(table, 0), c.rows) << c.what;
    if (c.tags) {
      EXPECT_EQ(tmpl->tags.size(), c.before_apply) << c.what;
      if (c.select.empty()) {
        // Row 4 is the fifth row, the one just added after the four tags of the fixture.
        EXPECT_EQ(type_box(page, 4)->currentText(), "Count") << c.what;
        EXPECT_EQ(table->item(4, 2)->text(), "") << c.what;
        EXPECT_EQ(page.get_tags().back()->type, PartsListTagType_Count) << c.what;
        // The id is already there before apply, so the new tag can be told apart from another "new
        // tag".
        EXPECT_EQ(page.get_tags().back()->id.size(), 8u) << c.what;
      }
    } else {
      EXPECT_EQ(tmpl->table_specs.size(), c.before_apply) << c.what;
    }
    page.apply();
    // Copies of both lists of pointers. Comparing them after a second apply shows whether objects
    // were replaced, dropped, added or reordered, but not whether a field inside one changed.
    const auto after_first = std::make_pair(tmpl->tags, tmpl->table_specs);
    page.apply();  // a second apply changes nothing
    EXPECT_EQ(std::make_pair(tmpl->tags, tmpl->table_specs), after_first) << c.what;
    EXPECT_EQ(tmpl->tags, page.get_tags()) << c.what;
    EXPECT_EQ(tmpl->table_specs, page.get_table_specs()) << c.what;
  }
}

// Double-click or edit opens the layout dialog on the selected row; OK
// redraws the row (an emptied name included), Cancel leaves layout and row
// as they were.
TEST_F(PartsListPage, TheLayoutRowIsRedrawnOnlyAfterOk) {
  // Each case types into the name and clicks the comment box, so Cancel has two changes to throw
  // away and OK has two to keep.
  struct Case {
    const char* what;
    bool accept;
    bool clear;         // empty the name before typing
    const char* typed;  // appended to the name
    const char* name;   // the row and the layout afterwards
  };
  // Typing goes after the existing name, so "Per image" with " 2" becomes "Per image 2". The last
  // case empties the field first and types nothing, which must leave an empty name and not bring
  // the old one back.
  const Case cases[] = {
      {"cancel after changes", false, false, " 2", "Per image"},
      {"ok with a new name", true, false, " 2", "Per image 2"},
      {"ok with an empty name", true, true, "", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    Page page;
    page.set_template(tmpl);
    page.show();
    QTableWidget* table = page.get_form().tableWidget_tablespec;
    // The answer is prepared before the dialog is opened, because the checks after the opening
    // click expect it to be closed again.
    ModalAnswerer answerer;
    answerer.then([&](QWidget* w) {
      auto* d = qobject_cast<Dialog_Template_PartsList_TableSpec*>(w);
      // An assert inside the lambda leaves only the lambda, not the test. The count of answers and
      // the checks on the row follow all the same.
      ASSERT_NE(d, nullptr);
      QLineEdit* name = d->get_form().lineEdit_tableName;
      if (c.clear) {
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
      }
      QTest::keyClicks(name, c.typed);
      // Clicks near the corner, where the box itself is. The middle of a wide check box can lie
      // beyond its text and miss.
      QTest::mouseClick(d->get_form().checkBox_comment, Qt::LeftButton, {}, QPoint(6, 6));
      click(d->get_form().buttonBox->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
    });
    // The rectangle is in the coordinates of the viewport, so the clicks below go to the viewport
    // and not to the table.
    const QRect rect = table->visualItemRect(table->item(1, 0));
    // Selects the row first, since the edit button works on the selected layout.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    // The two ways of opening the dialog are shared out over the cases: the OK cases use the
    // button, the Cancel case uses the double-click.
    if (c.accept)
      click(page.get_form().pushButton_tablespec_edit);
    else
      QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(answerer.answered(), 1) << c.what;
    EXPECT_EQ(table->item(1, 0)->text(), c.name) << c.what;
    EXPECT_EQ(tmpl->table_specs[1]->name, c.name) << c.what;
    // The comment column starts switched off and the click switches it on, so it is on afterwards
    // exactly when OK was pressed.
    EXPECT_EQ(tmpl->table_specs[1]->show_comment_column, c.accept) << c.what;
  }
}

// Inside the templates page on the real store: the parts-list row gets this
// editor, and what it edited reaches "templates.cfg" when the page is applied.
TEST_F(PartsListPage, TheTemplatesPageStoresWhatTheEditorChanged) {
  auto custom = std::make_shared<EntityTemplate_Custom>();
  custom->set_id("c1");
  custom->set_name("Rooms");
  tmpl->tags[1]->kind = 0;  // the file names every tag
  tmpl->tags[2]->type = PartsListTagType_Count;
  tmpl->table_specs[1]->name = "";  // the reader takes a layout without a name
  // The parts list comes second, so it is row 1 of the page and item 1 of the file. The changes
  // above had to be made before this, since the store gets the JSON written here.
  ASSERT_TRUE(load_stored_templates(sandbox, {custom->to_json(), tmpl->to_json()}));
  PreferencesPage_Templates templates(nullptr);
  templates.show();
  QTableWidget* list = templates.get_form().tableWidget_templates;
  click_row(list, 1);
  QApplication::processEvents();  // the layout shows the new editor from the event loop
  auto* editor = qobject_cast<Page*>(templates.get_editor());
  ASSERT_NE(editor, nullptr);
  const Page::Form& f = editor->get_form();
  // "Sep" appears under its own name this time, because its kind was set to 0 before the template
  // was stored.
  EXPECT_EQ(column_texts(f.tableWidget_tag, 0), (QStringList{"Cable", "Sep", "Odd", "Panel"}));
  click(f.pushButton_tag_add);
  // Row 4 is the tag just added. Its box starts at Count, so one step down selects Length.
  QComboBox* box = type_box(*editor, 4);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);  // Length
  type_into_cell(f.tableWidget_tag, 4, 2, "Meters");
  // Row 2 is "Odd". It is removed after the new row was edited, so the new tag moves up from row 4
  // to row 3 and must keep its type and title.
  click_row(f.tableWidget_tag, 2);
  click(f.pushButton_tag_remove);
  ModalAnswerer answerer;
  answerer.then([&](QWidget* w) {
    auto* d = qobject_cast<Dialog_Template_PartsList_TableSpec*>(w);
    ASSERT_NE(d, nullptr);
    QComboBox* numbering = d->get_form().comboBox_itemNumber;
    numbering->setFocus();
    QTest::keyClick(numbering, Qt::Key_Up);  // from "Both, ..." to "Only item numbers"
    ASSERT_EQ(numbering->currentText(), "Only item numbers");
    click(d->get_form().buttonBox->button(QDialogButtonBox::Ok));
  });
  // The row has to be selected for the edit button to open the dialog on it, here on "Default
  // table".
  click_row(f.tableWidget_tablespec, 0);
  click(f.pushButton_tablespec_edit);
  // Exactly one dialog was opened and answered. Without this check a dialog that never appeared
  // would show up only as a wrong value in the file.
  EXPECT_EQ(answerer.answered(), 1);
  click_row(list, 0);  // switching applies the editor
  templates.apply();
  const nlohmann::json items = stored_template_items(sandbox);
  ASSERT_EQ(items.size(), 2u);
  const nlohmann::json& derived = items[1].at("derived");
  std::vector<std::string> tags;
  // Folds each tag into name, type and title. A title that is missing from the file reads as
  // empty, so untitled tags end in a slash.
  for (const auto& tag : derived.at("tags"))
    tags.push_back(tag.at("name").get<std::string>() + "/" + tag.at("type").get<std::string>() + "/" +
                   tag.value("column-title", std::string()));
  // "Odd" is gone, the order of the others is kept, and the added tag comes last with the type and
  // title given in its row.
  EXPECT_EQ(tags, (std::vector<std::string>{"Cable/length/Cable (m)", "Sep/count/", "Panel/area/",
                                            "new tag/length/Meters"}));
  ASSERT_EQ(derived.at("table-specs").size(), 2u);
  // Only the layout opened in the dialog carries the new numbering. The second one was not opened
  // and has no such entry.
  EXPECT_EQ(derived.at("table-specs")[0].at("item_number_type"), "only.element");
  EXPECT_FALSE(derived.at("table-specs")[1].contains("item_number_type"));
  // The empty name given before loading survives being read, edited around and written again.
  EXPECT_EQ(derived.at("table-specs")[1].at("name"), "");
}

}  // namespace partial_prefs_page_template_partslist_test
