// The custom template editor on templates of the real store's kind: its tag
// and layout rows, the buttons, typed names and chosen filters, and what
// reaches the template before and after apply. Rows are clicked and typed into.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "base/platform/GuiThread.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/support/StoredTemplates.h"
#include "desktop/templates/Partial_PrefsPage_Template_Custom.h"
#include "desktop/templates/PreferencesPage_Templates.h"
#include "desktop/templates/TemplateTableUser.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_Custom_ElementTag.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace partial_prefs_page_template_custom_test {

using Page = Partial_PrefsPage_Template_Custom;

// Fixture for the editor tests. SetUp builds one template in memory, with four tags and two
// layouts, and holds it in tmpl. A test gives tmpl to a page on its own stack, drives the page's
// widgets, then compares tmpl with the page's lists to see which edits have arrived. Nothing goes
// through the template store except in the last test. Tests that loop over cases call SetUp again
// for a fresh template, so SetUp must not depend on running only once.
class CustomPage : public ::testing::Test, public ShellFixture, public TemplateTableUser {
 protected:
  void SetUp() override {
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_Custom>();
    tmpl->set_id("c1");
    tmpl->set_name("Rooms");
    // Filters 3, 2 and 1 have entries in the filter box. 9 lies outside its eight entries and is
    // there to exercise the fallback to the first one.
    const std::pair<const char*, int> tag_rows[] = {{"Wall", 3}, {"Door", 2}, {"Note", 1}, {"Odd", 9}};
    for (const auto& [name, filter] : tag_rows) {
      auto tag = tmpl->add_tag();
      tag->name = name;
      // The cast does no range check, so the tag really holds 9 and not a corrected value.
      tag->filter_element = static_cast<CustomTagFilter>(filter);
    }
    auto spec = std::make_shared<TableSpec_Custom>(tmpl);
    spec->name = "Areas";
    auto titled = std::make_shared<TableSpec_Custom_Column>();
    // A title takes the place of the expression in the layout's summary, so this column reads
    // "Room". The untitled column below falls back to its expression, the id of tag 0, and reads
    // "Wall". Together they give "Room, Wall".
    titled->title = "Room";
    titled->expr = "$image_name";
    spec->add_column(titled);
    auto untitled = std::make_shared<TableSpec_Custom_Column>();
    untitled->expr = tmpl->tags[0]->id;  // shows the tag's name
    spec->add_column(untitled);
    tmpl->add_table_spec(spec);
    // A layout without columns, whose summary must come out as an empty text.
    auto empty = std::make_shared<TableSpec_Custom>(tmpl);
    empty->name = "Empty";
    tmpl->add_table_spec(empty);
  }
  // The store is shared between tests, so templates loaded by one test would still be there for
  // the next.
  void TearDown() override { TemplateStore::get()->clear(); }

  // Gives null when the cell has no widget or one that is not a combo box. Callers that loop over
  // the rows assert on it before use.
  static QComboBox* filter_box(const Page& page, int row) {
    return qobject_cast<QComboBox*>(page.get_form().tableWidget_tag->cellWidget(row, 1));
  }

  std::shared_ptr<EntityTemplate_Custom> tmpl;
};

// An untouched page on a template without tags and layouts: remove and edit need a selected row,
// and without rows there is none. The test also pins the fixed texts of the form.
TEST_F(CustomPage, AnEmptyTemplateShowsEmptyTablesWithOnlyAddEnabled) {
  auto bare = std::make_shared<EntityTemplate_Custom>();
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
  EXPECT_EQ(f.pushButton_tablespec_remove->text(), "Remove");
  EXPECT_EQ(f.pushButton_tablespec_edit->text(), "Edit");
  // Header labels with their tool tips in the font markup.
  struct Header {
    QTableWidget* table;
    int column;
    const char* label;
    const char* tip;
  };
  const Header headers[] = {
      {f.tableWidget_tag, 1, "Content type", "The content type limits to which kind of elements the tag can be attached."},
      {f.tableWidget_tablespec, 0, "Name", "Name of the table layout"},
      {f.tableWidget_tablespec, 1, "Columns", "The columns of the table."},
  };
  // The tool tip is compared in its wrapped form, so a plain text set on the header would fail
  // here.
  for (const Header& h : headers) {
    QTableWidgetItem* item = h.table->horizontalHeaderItem(h.column);
    // A header without an item gives null, which the checks below would dereference, so the test
    // stops here.
    ASSERT_NE(item, nullptr) << h.label;
    EXPECT_EQ(item->text(), h.label);
    EXPECT_EQ(item->data(Qt::ToolTipRole).toString(), wrap_in_font_tag(h.tip)) << h.label;
  }
  EXPECT_EQ(f.tableWidget_tablespec->selectionMode(), QAbstractItemView::SingleSelection);
  // Several tags can be selected together, which the removal of rows 0 and 2 in a later test
  // relies on. Layouts are selected one at a time.
  EXPECT_EQ(f.tableWidget_tag->selectionMode(), QAbstractItemView::ExtendedSelection);
  // Applying a page nobody edited must not invent tags or layouts.
  page.apply();
  EXPECT_TRUE(bare->tags.empty());
  EXPECT_TRUE(bare->table_specs.empty());
}

// Filling the page is a pure display step: what the rows show may differ from what a tag holds,
// but the template itself stays as it was.
TEST_F(CustomPage, RowsShowTheTemplatesOwnTagsAndLayouts) {
  Page page;
  page.set_template(tmpl);
  page.show();
  const Page::Form& f = page.get_form();
  EXPECT_EQ(column_texts(f.tableWidget_tag, 0), (QStringList{"Wall", "Door", "Note", "Odd"}));
  // A filter outside the eight shows the first entry.
  const int shown[] = {3, 2, 1, 0};
  // The filters 3, 2 and 1 pick the entry of the same index. The fourth tag holds 9, which has no
  // entry, so its box stands at 0.
  for (int r = 0; r < 4; ++r) {
    QComboBox* box = filter_box(page, r);
    ASSERT_NE(box, nullptr) << r;
    EXPECT_EQ(box->count(), 8) << r;
    EXPECT_EQ(box->currentIndex(), shown[r]) << r;
    EXPECT_EQ(box->itemText(0).toStdString(), tag_filter_display_name(CustomTagFilter::any));
    EXPECT_TRUE(f.tableWidget_tag->item(r, 0)->flags() & Qt::ItemIsEditable) << r;
  }
  // The fallback is for display only. The tag keeps its 9 until someone chooses a filter in one of
  // the boxes.
  EXPECT_EQ(tmpl->tags[3]->filter_element, static_cast<CustomTagFilter>(9));
  EXPECT_EQ(column_texts(f.tableWidget_tablespec, 0), (QStringList{"Areas", "Empty"}));
  EXPECT_EQ(column_texts(f.tableWidget_tablespec, 1), (QStringList{"Room, Wall", ""}));
  // Layout cells are read-only, unlike the tag names, so a layout cannot be renamed by typing into
  // its row.
  for (int r = 0; r < 2; ++r) {
    EXPECT_FALSE(f.tableWidget_tablespec->item(r, 0)->flags() & Qt::ItemIsEditable) << r;
    EXPECT_FALSE(f.tableWidget_tablespec->item(r, 1)->flags() & Qt::ItemIsEditable) << r;
  }
  // Each row shows its text at a readable height.
  for (QTableWidget* table : {f.tableWidget_tag, f.tableWidget_tablespec})
    for (int r = 0; r < table->rowCount(); ++r)
      EXPECT_GE(table->rowHeight(r), table->fontMetrics().height()) << table->objectName().toStdString() << r;
  // The very objects of the template.
  EXPECT_EQ(page.get_tags(), tmpl->tags);
  // Comparing vectors of shared pointers compares addresses, so equality here means shared objects
  // and not equal copies. That is why a typed name can reach the template without apply.
  EXPECT_EQ(page.get_table_specs(), tmpl->table_specs);
}

// Added rows join the template at once; removed rows leave it at apply.
TEST_F(CustomPage, AddAndRemoveReachTheTemplate) {
  // One table drives both lists and both buttons. An empty select list doubles as the mark for an
  // add case.
  struct Case {
    const char* what;
    bool tags;                // the tag table, else the layout table
    std::vector<int> select;  // rows clicked (with Ctrl after the first) before remove; empty: add
    QStringList rows;         // names shown afterwards
    size_t before_apply;      // the template's list size before apply
  };
  // The fifth number shows when the template changes. Adding a tag takes its list from 4 to 5 at
  // once, while removing two tags leaves it at 4 until apply brings it down to 2. Layouts behave
  // alike: 2 becomes 3 at once on add, and stays 2 on remove until apply.
  const Case cases[] = {
      {"add a tag", true, {}, {"Wall", "Door", "Note", "Odd", "new tag"}, 5},
      {"remove two tags", true, {0, 2}, {"Door", "Odd"}, 4},
      {"remove the last tag", true, {3}, {"Wall", "Door", "Note"}, 4},
      {"add a layout", false, {}, {"Areas", "Empty", "Custom Table"}, 3},
      {"remove the first layout", false, {0}, {"Empty"}, 2},
  };
  for (const Case& c : cases) {
    // Replaces tmpl, so each case starts from four tags and two layouts whatever the case before
    // it did.
    SetUp();
    Page page;
    page.set_template(tmpl);
    page.show();
    const Page::Form& f = page.get_form();
    QTableWidget* table = c.tags ? f.tableWidget_tag : f.tableWidget_tablespec;
    QPushButton* remove = c.tags ? f.pushButton_tag_remove : f.pushButton_tablespec_remove;
    if (c.select.empty()) {
      click(c.tags ? f.pushButton_tag_add : f.pushButton_tablespec_add);
      // The new row is selected, so remove (and edit) apply to it.
      EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1) << c.what;
      EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), table->rowCount() - 1) << c.what;
      EXPECT_TRUE(remove->isEnabled()) << c.what;
      if (!c.tags) {
        EXPECT_TRUE(f.pushButton_tablespec_edit->isEnabled()) << c.what;
      }
    } else {
      // Without Ctrl the second click would replace the first selection, and only the last row
      // clicked would be removed.
      for (size_t i = 0; i < c.select.size(); ++i)
        click_row(table, c.select[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
      ASSERT_TRUE(remove->isEnabled()) << c.what;
      click(remove);
      // Fails only if the button is enabled while no row is selected. Whether the table selects a
      // neighbouring row after a removal is left open.
      EXPECT_FALSE(remove->isEnabled() && table->selectionModel()->selectedRows().isEmpty()) << c.what;
    }
    EXPECT_EQ(column_texts(table, 0), c.rows) << c.what;
    if (c.tags) {
      EXPECT_EQ(tmpl->tags.size(), c.before_apply) << c.what;
      // The page's own list follows the rows at once, even while the template's list still has the
      // removed tags. The assert also protects the back() calls below from an empty list.
      ASSERT_EQ(page.get_tags().size(), static_cast<size_t>(c.rows.size())) << c.what;
      if (c.select.empty()) {
        // The same object sits at the end of both lists, so later edits of the new row reach the
        // template too.
        EXPECT_EQ(tmpl->tags.back(), page.get_tags().back()) << c.what;
        EXPECT_EQ(filter_box(page, table->rowCount() - 1)->currentIndex(), 0) << c.what;
        EXPECT_EQ(page.get_tags().back()->filter_element, CustomTagFilter::any) << c.what;
      }
    } else {
      EXPECT_EQ(tmpl->table_specs.size(), c.before_apply) << c.what;
      if (c.select.empty()) {
        // A new layout has no columns yet, so its summary is empty.
        EXPECT_EQ(column_texts(table, 1).last(), "") << c.what;
      }
    }
    page.apply();
    if (c.tags) {
      // Apply brings the template's list in line with the page's, in the same order and with the
      // same objects.
      EXPECT_EQ(tmpl->tags, page.get_tags()) << c.what;
    } else {
      EXPECT_EQ(tmpl->table_specs, page.get_table_specs()) << c.what;
    }
    // The names are read from the template and not from the table, so this shows that the visible
    // order is also the stored one.
    QStringList applied;
    if (c.tags)
      for (const auto& t : tmpl->tags) applied << QString::fromStdString(t->name);
    else
      for (const auto& s : tmpl->table_specs) applied << QString::fromStdString(s->name);
    EXPECT_EQ(applied, c.rows) << c.what;
  }
}

// The "Areas" layout refers to its tag by id and not by name. A rename therefore leaves the layout
// valid, but its summary has to be drawn again.
TEST_F(CustomPage, ATypedTagNameRedrawsTheSummariesThatShowIt) {
  Page page;
  page.set_template(tmpl);
  page.show();
  const Page::Form& f = page.get_form();
  rename_row(f.tableWidget_tag, 0, "Wand");
  // There is no apply in this test: a typed name goes straight into the tag.
  EXPECT_EQ(tmpl->tags[0]->name, "Wand");
  // "Room, Wall" becomes "Room, Wand". The titled column does not depend on the tag and stays.
  EXPECT_EQ(column_texts(f.tableWidget_tablespec, 1), (QStringList{"Room, Wand", ""}));
  // An empty name is kept as typed.
  rename_row(f.tableWidget_tag, 1, "");
  EXPECT_EQ(tmpl->tags[1]->name, "");
}

// A filter chosen in any row rewrites every tag from its box, so the
// out-of-range value becomes the shown first entry; summaries stay.
TEST_F(CustomPage, AChosenFilterRewritesEveryTag) {
  Page page;
  page.set_template(tmpl);
  page.show();
  QComboBox* box = filter_box(page, 1);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);
  // Row 1 starts at entry 2, so one step down gives 3. If the key did not arrive, the checks below
  // would mean nothing.
  ASSERT_EQ(box->currentIndex(), 3);
  // Starting from 3, 2, 1 and 9: row 0 keeps 3, row 1 moves from 2 to 3, row 2 keeps 1, and row 3
  // takes the 0 its box was showing instead of its 9.
  const CustomTagFilter expected[] = {CustomTagFilter::area, CustomTagFilter::area, CustomTagFilter::text,
                                      CustomTagFilter::any};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(tmpl->tags[i]->filter_element, expected[i]) << i;
  EXPECT_EQ(column_texts(page.get_form().tableWidget_tablespec, 1), (QStringList{"Room, Wall", ""}));
}

// The templates page shows this editor for a custom row, none for the other
// kinds, and applies it before it switches and when it is applied.
TEST_F(CustomPage, TheTemplatesPageShowsAndAppliesTheEditor) {
  auto other = std::make_shared<EntityTemplate_Custom>();
  other->set_id("c2");
  other->set_name("Other");
  (void)load_stored_templates(sandbox, {tmpl->to_json(), other->to_json()});
  // Made after the store is filled, since the page takes its rows from the store.
  PreferencesPage_Templates templates(nullptr);
  templates.show();
  QTableWidget* list = templates.get_form().tableWidget_templates;
  click_row(list, 0);
  auto* editor = qobject_cast<Page*>(templates.get_editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(column_texts(editor->get_form().tableWidget_tag, 0), (QStringList{"Wall", "Door", "Note", "Odd"}));
  // Row 1 is "Door". The removal is held in the editor for now, so it reaches the file only if the
  // switch to the other row applies the editor.
  click_row(editor->get_form().tableWidget_tag, 1);
  click(editor->get_form().pushButton_tag_remove);
  click_row(list, 1);
  auto* second = qobject_cast<Page*>(templates.get_editor());
  ASSERT_NE(second, nullptr);
  // Each custom row gets an editor of its own. After the switch the old pointer is only compared
  // and no longer dereferenced.
  EXPECT_NE(second, editor);
  click(second->get_form().pushButton_tag_add);
  // The second editor is still open, so its new tag depends on the page applying the current
  // editor before it saves.
  templates.apply();
  // Read back from the stored file, so both ways of applying an editor are checked to the end.
  const nlohmann::json items = stored_template_items(sandbox);
  ASSERT_EQ(items.size(), 2u);
  std::vector<std::string> first_tags, second_tags;
  for (const auto& tag : items[0].at("derived").at("tags")) first_tags.push_back(tag.at("name").get<std::string>());
  for (const auto& tag : items[1].at("derived").at("tags")) second_tags.push_back(tag.at("name").get<std::string>());
  EXPECT_EQ(first_tags, (std::vector<std::string>{"Wall", "Note", "Odd"}));
  EXPECT_EQ(second_tags, (std::vector<std::string>{"new tag"}));
  // Removing "Door" leaves both layouts in place. "Areas" refers to "Wall", which is still there.
  EXPECT_EQ(items[0].at("derived").at("table-specs").size(), 2u);
}

}  // namespace partial_prefs_page_template_custom_test
