// The layout dialog of a custom template: its rows and their enabling rules,
// the write-backs of its boxes, moving and removing rows, and what OK and
// Cancel leave in the layout. The boxes are driven with the keyboard, the
// buttons clicked; the page's edit button opens the dialog through ModalAnswerer.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "base/platform/GuiThread.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/templates/Dialog_Template_Custom_TableSpec.h"
#include "desktop/templates/Partial_PrefsPage_Template_Custom.h"
#include "desktop/templates/TemplateTableUser.h"
#include "editcore/units/LabelType.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_Custom_ElementTag.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"

namespace dialog_template_custom_tablespec_test {

using Dialog = Dialog_Template_Custom_TableSpec;

class LayoutDialog : public ::testing::Test, public ShellFixture, public TemplateTableUser {
 protected:
  void SetUp() override {
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_Custom>();
    const std::pair<const char*, CustomTagFilter> tag_rows[] = {
        {"Wall", CustomTagFilter::area}, {"Chairs", CustomTagFilter::counter}, {"Note", CustomTagFilter::text}};
    for (const auto& [name, filter] : tag_rows) {
      auto tag = tmpl->add_tag();
      tag->name = name;
      tag->filter_element = filter;
    }
    spec = std::make_shared<TableSpec_Custom>(tmpl);
    spec->name = "Areas";
    tmpl->add_table_spec(spec);
  }
  std::shared_ptr<TableSpec_Custom_Column> add_stored(const std::string& title, const std::string& expr) {
    auto column = std::make_shared<TableSpec_Custom_Column>();
    column->title = title;
    column->expr = expr;
    spec->add_column(column);
    return column;
  }
  template <class W>
  static W* cell(Dialog& d, int row, int column) {
    return qobject_cast<W*>(d.get_form().tableWidget_tableColumns->cellWidget(row, column));
  }
  static QPushButton* ok(Dialog& d) { return d.get_form().buttonBox->button(QDialogButtonBox::Ok); }
  static QPushButton* cancel(Dialog& d) { return d.get_form().buttonBox->button(QDialogButtonBox::Cancel); }
  // What a row shows: title, its grey, then the five widgets' texts and enabled states.
  static std::string shown(Dialog& d, int row) {
    QTableWidgetItem* title = d.get_form().tableWidget_tableColumns->item(row, 0);
    std::string out = title->text().toStdString();
    out += title->foreground().color() == QColor(Qt::lightGray) ? " (grey)" : "";
    for (int c = 1; c <= 5; ++c) {
      QWidget* w = d.get_form().tableWidget_tableColumns->cellWidget(row, c);
      out += " | ";
      if (auto* box = qobject_cast<QComboBox*>(w)) out += box->currentText().toStdString();
      if (auto* spin = qobject_cast<QSpinBox*>(w)) out += std::to_string(spin->value());
      out += w->isEnabled() ? "" : " (off)";
    }
    return out;
  }

  std::shared_ptr<EntityTemplate_Custom> tmpl;
  std::shared_ptr<TableSpec_Custom> spec;
};

TEST_F(LayoutDialog, AnEmptyLayoutOpensWithOnlyAddEnabled) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  const Dialog::Form& f = d.get_form();
  EXPECT_EQ(d.windowTitle(), "Edit custom template table layout");
  EXPECT_EQ(f.label_tableColumns_title->text(), "Table columns");
  EXPECT_EQ(f.lineEdit_tableName->text(), "Areas");
  EXPECT_EQ(f.tableWidget_tableColumns->rowCount(), 0);
  EXPECT_TRUE(f.pushButton_tableColumns_add->isEnabled());
  EXPECT_FALSE(f.pushButton_tableColumns_remove->isEnabled());
  EXPECT_FALSE(f.pushButton_tableColumns_up->isEnabled());
  EXPECT_FALSE(f.pushButton_tableColumns_down->isEnabled());
  EXPECT_EQ(f.tableWidget_tableColumns->horizontalHeaderItem(4)->text(), "Num. columns");
  EXPECT_EQ(f.tableWidget_tableColumns->horizontalHeaderItem(0)->data(Qt::ToolTipRole), QVariant());
  EXPECT_EQ(f.tableWidget_tableColumns->horizontalHeaderItem(4)->data(Qt::ToolTipRole).toString(),
            wrap_in_font_tag("Creates this number of columns to fill in values with this tag. Use this when you have "
                             "several measurements with the same tag in one image."));
  click(ok(d));
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(spec->name, "Areas");
  EXPECT_TRUE(spec->columns.empty());
}

// A new row, then a content picked: what the row shows and what the column holds.
TEST_F(LayoutDialog, TheContentDecidesTheRowsKindAndEnabling) {
  struct Case {
    const char* what;
    int content;  // entry picked; -1: none (the new row as added)
    std::string row;
    CustomColumnContentType type;
    std::string expr_prefix;
  };
  const Case cases[] = {
      {"a new row", -1, "Empty (grey) | Empty | Text note (off) | Keep (off) | 1 (off) | Empty (off)",
       CustomColumnContentType::text, ""},
      {"the image name", 4, "Image name (grey) | Image name | Text note (off) | Keep (off) | 1 (off) | Empty (off)",
       CustomColumnContentType::text, "$image_name"},
      {"a counter tag", 2, "Chairs (grey) | Chairs | Counter (off) | Keep (off) | 1 (off) | Empty",
       CustomColumnContentType::counter, "tag"},
      {"a text tag", 3, "Note (grey) | Note | Text note (off) | Keep (off) | 1 (off) | Empty (off)",
       CustomColumnContentType::text, "tag"},
      // The measurable tag keeps the kind before it, shown for the user to change.
      {"a measurable tag", 1, "Wall (grey) | Wall | Text note | Keep | 1 | Empty", CustomColumnContentType::text,
       "tag"},
  };
  for (const Case& c : cases) {
    Dialog d(tmpl, spec, nullptr);
    d.show();
    click(d.get_form().pushButton_tableColumns_add);
    EXPECT_TRUE(d.get_form().pushButton_tableColumns_remove->isEnabled()) << c.what;
    if (c.content >= 0) choose(cell<QComboBox>(d, 0, 1), c.content);
    EXPECT_EQ(shown(d, 0), c.row) << c.what;
    ASSERT_EQ(d.get_columns().size(), 1u) << c.what;
    EXPECT_EQ(d.get_columns()[0].content_type, c.type) << c.what;
    EXPECT_EQ(d.get_columns()[0].measure, kLabelTypeAny) << c.what;
    if (c.expr_prefix == "tag")
      EXPECT_EQ(d.get_columns()[0].expr, tmpl->tags[static_cast<size_t>(c.content - 1)]->id) << c.what;
    else
      EXPECT_EQ(d.get_columns()[0].expr, c.expr_prefix) << c.what;
    EXPECT_TRUE(spec->columns.empty()) << c.what;  // nothing before OK
  }
}

TEST_F(LayoutDialog, AMeasuredColumnPicksItsMeasureAndOperations) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  click(d.get_form().pushButton_tableColumns_add);
  choose(cell<QComboBox>(d, 0, 1), 1);  // Wall
  choose(cell<QComboBox>(d, 0, 2), 8);  // Area
  EXPECT_EQ(d.get_columns()[0].content_type, CustomColumnContentType::label_type);
  EXPECT_EQ(d.get_columns()[0].measure, label_types().area);
  QSpinBox* num = cell<QSpinBox>(d, 0, 4);
  num->setFocus();
  QTest::keyClick(num, Qt::Key_Up);
  EXPECT_EQ(d.get_columns()[0].num_columns, 2);
  choose(cell<QComboBox>(d, 0, 3), 1);  // Sum
  EXPECT_EQ(shown(d, 0), "Wall (grey) | Wall | Area | Sum | 2 (off) | Empty");
  EXPECT_EQ(d.get_columns()[0].num_columns, 2);
  choose(cell<QComboBox>(d, 0, 5), 1);
  EXPECT_EQ(d.get_columns()[0].footer_operation, TableOperation::sum);
  click(ok(d));
  ASSERT_EQ(spec->columns.size(), 1u);
  EXPECT_EQ(spec->columns[0]->measure, label_types().area);
  EXPECT_EQ(spec->columns[0]->conflict_resolution, TableOperation::sum);
  EXPECT_EQ(spec->columns[0]->footer_operation, TableOperation::sum);
  EXPECT_EQ(spec->get_summary_text(), "Wall");
}

// Stored values the boxes cannot show stay in the column until a box changes.
TEST_F(LayoutDialog, StoredValuesOutsideTheListsAreKept) {
  auto wall = add_stored("", tmpl->tags[0]->id);
  wall->conflict_resolution = TableOperation::count;
  wall->footer_operation = TableOperation::count;
  wall->num_columns = 150;
  wall->measure = label_types().area;
  wall->has_dimension_format = true;
  wall->dimension_format.set_decimals(UnitClass::Length, 3);
  add_stored("", "gone-tag");
  auto odd = add_stored("Odd", tmpl->tags[0]->id);
  odd->content_type = CustomColumnContentType::label_type;
  odd->measure = 0x7fff0000;  // no such measure entry
  Dialog d(tmpl, spec, nullptr);
  d.show();
  EXPECT_EQ(shown(d, 0), "Wall (grey) | Wall | Area |  | 99 (off) | ");
  EXPECT_EQ(shown(d, 1), "undefined (grey) | Empty | Text note (off) | Keep (off) | 1 (off) | Empty (off)");
  EXPECT_EQ(shown(d, 2).substr(0, 21), "Odd | Wall | Length |");
  EXPECT_EQ(d.get_columns()[1].expr, "gone-tag");
  click(ok(d));
  ASSERT_EQ(spec->columns.size(), 3u);
  EXPECT_NE(spec->columns[0], wall);  // new objects; the old one keeps its values
  EXPECT_EQ(spec->columns[0]->conflict_resolution, TableOperation::count);
  EXPECT_EQ(spec->columns[0]->footer_operation, TableOperation::count);
  EXPECT_EQ(spec->columns[0]->num_columns, 150);
  EXPECT_TRUE(spec->columns[0]->has_dimension_format);
  EXPECT_EQ(spec->columns[0]->dimension_format, wall->dimension_format);
  EXPECT_EQ(spec->columns[1]->expr, "gone-tag");
  EXPECT_EQ(spec->columns[2]->measure, 0x7fff0000);
}

TEST_F(LayoutDialog, RowsMoveAndRemoveWithTheirColumns) {
  add_stored("A", "$image_name");
  add_stored("B", "$image_notes");
  add_stored("C", tmpl->tags[0]->id);
  Dialog d(tmpl, spec, nullptr);
  d.show();
  const Dialog::Form& f = d.get_form();
  QTableWidget* table = f.tableWidget_tableColumns;
  click_row(table, 0);
  EXPECT_FALSE(f.pushButton_tableColumns_up->isEnabled());
  EXPECT_TRUE(f.pushButton_tableColumns_down->isEnabled());
  click(f.pushButton_tableColumns_down);
  EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 1);
  click_row(table, 2);
  EXPECT_FALSE(f.pushButton_tableColumns_down->isEnabled());
  click(f.pushButton_tableColumns_up);  // C above A
  EXPECT_EQ(table->item(0, 0)->text() + table->item(1, 0)->text() + table->item(2, 0)->text(), "BCA");
  click_row(table, 0);
  click(f.pushButton_tableColumns_remove);
  // The rows below keep working on their own columns.
  choose(cell<QComboBox>(d, 0, 2), 8);  // C: Area
  EXPECT_EQ(d.get_columns()[0].title, "C");
  EXPECT_EQ(d.get_columns()[0].measure, label_types().area);
  // Typing a title shows it; clearing it shows the content in grey.
  table->item(1, 0)->setText("");
  EXPECT_EQ(shown(d, 1).substr(0, 17), "Image name (grey)");
  EXPECT_EQ(d.get_columns()[1].title, "");
  click(ok(d));
  ASSERT_EQ(spec->columns.size(), 2u);
  EXPECT_EQ(spec->columns[0]->title, "C");
  EXPECT_EQ(spec->columns[1]->expr, "$image_name");
}

// An empty name would make the template unreadable: OK stays off.
TEST_F(LayoutDialog, OkNeedsAName) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  QLineEdit* name = d.get_form().lineEdit_tableName;
  name->setFocus();
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_FALSE(ok(d)->isEnabled());
  QTest::keyClicks(name, " Floors ");
  EXPECT_TRUE(ok(d)->isEnabled());
  click(ok(d));
  EXPECT_EQ(spec->name, " Floors ");
}

// From the page: double-click or edit opens the dialog on the selected row; OK redraws the
// row, Cancel leaves layout and row as they were.
TEST_F(LayoutDialog, ThePageRedrawsTheRowOnlyAfterOk) {
  add_stored("", "$image_name");
  for (bool accept : {false, true}) {
    Partial_PrefsPage_Template_Custom page;
    page.set_template(tmpl);
    page.show();
    QTableWidget* table = page.get_form().tableWidget_tablespec;
    ModalAnswerer answerer;
    answerer.then([&](QWidget* w) {
      auto* d = qobject_cast<Dialog*>(w);
      ASSERT_NE(d, nullptr);
      QTest::keyClicks(d->get_form().lineEdit_tableName, "2");
      click(d->get_form().pushButton_tableColumns_add);
      click(accept ? ok(*d) : cancel(*d));
    });
    const QRect rect = table->visualItemRect(table->item(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    if (accept) {
      click(page.get_form().pushButton_tablespec_edit);
    } else {
      QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }
    EXPECT_EQ(answerer.answered(), 1);
    const std::string name = accept ? "Areas2" : "Areas";
    const std::string summary = accept ? "Image name, Empty" : "Image name";
    EXPECT_EQ(spec->name, name);
    EXPECT_EQ(spec->get_summary_text(), summary);
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), name);
    EXPECT_EQ(table->item(0, 1)->text().toStdString(), summary);
  }
}

}  // namespace dialog_template_custom_tablespec_test
