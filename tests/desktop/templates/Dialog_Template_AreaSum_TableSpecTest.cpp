// The layout dialog of an area-sum template: its rows and content entries,
// moving and removing rows, contents and headers changed, and what OK and
// Cancel leave in the layout. Boxes are driven with the keyboard, buttons
// clicked.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/platform/GuiThread.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/templates/Dialog_Template_AreaSum_TableSpec.h"
#include "desktop/templates/TemplateTableUser.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/TableSpec_AreaSum.h"
#include "library/templates/TemplateKinds.h"

namespace dialog_template_areasum_tablespec_test {

using Dialog = Dialog_Template_AreaSum_TableSpec;

class AreaSumLayoutDialog : public ::testing::Test, public ShellFixture, public TemplateTableUser {
 protected:
  void SetUp() override {
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_AreaSum>();
    spec = std::make_shared<TableSpec_AreaSum>(tmpl);
    spec->name = "Walls table";
    spec->add_default_columns();
    tmpl->table_spec = spec;
  }
  static QComboBox* content(Dialog& d, int row) {
    return qobject_cast<QComboBox*>(d.get_form().tableWidget_tableColumns->cellWidget(row, 1));
  }
  static QPushButton* ok(Dialog& d) { return d.get_form().buttonBox->button(QDialogButtonBox::Ok); }
  static QPushButton* cancel(Dialog& d) { return d.get_form().buttonBox->button(QDialogButtonBox::Cancel); }
  // Every row as "header = content".
  static QStringList rows(Dialog& d) {
    QStringList out;
    QTableWidget* table = d.get_form().tableWidget_tableColumns;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, 0)->text() + " = " + content(d, r)->currentText();
    return out;
  }
  static std::vector<int32_t> types(const TableSpec_AreaSum& s) {
    std::vector<int32_t> out;
    for (const auto& column : s.columns) out.push_back(column->type);
    return out;
  }
  struct Buttons {
    bool remove, up, down;
    bool operator==(const Buttons& o) const { return remove == o.remove && up == o.up && down == o.down; }
  };
  static Buttons buttons(Dialog& d) {
    const Dialog::Form& f = d.get_form();
    return {f.pushButton_tableColumns_remove->isEnabled(), f.pushButton_tableColumns_up->isEnabled(),
            f.pushButton_tableColumns_down->isEnabled()};
  }

  std::shared_ptr<EntityTemplate_AreaSum> tmpl;
  std::shared_ptr<TableSpec_AreaSum> spec;
};

TEST_F(AreaSumLayoutDialog, TheLayoutsColumnsShowInOrder) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  const Dialog::Form& f = d.get_form();
  EXPECT_EQ(d.windowTitle(), "Edit the table layout of the area template");
  EXPECT_FALSE(f.lineEdit_tableName->isVisible());
  EXPECT_FALSE(f.label_tableName_title->isVisible());
  EXPECT_EQ(f.lineEdit_tableName->text(), "Walls table");
  EXPECT_EQ(rows(d), (QStringList{"Pos. = Item Number", "Description = Description", "Count = Count",
                                  "Width;Height = Width and height", "Area;Deduction = +/- area columns",
                                  "Sum = Image area sum"}));
  EXPECT_TRUE(f.tableWidget_tableColumns->selectionModel()->selectedRows().isEmpty());
  EXPECT_TRUE(f.pushButton_tableColumns_add->isEnabled());
  EXPECT_EQ(buttons(d), (Buttons{false, false, false}));
  EXPECT_EQ(f.tableWidget_tableColumns->horizontalHeaderItem(0)->text(), "Column header");
  EXPECT_EQ(f.tableWidget_tableColumns->horizontalHeaderItem(0)->data(Qt::ToolTipRole), QVariant());
  EXPECT_EQ(f.tableWidget_tableColumns->horizontalHeaderItem(1)->text(), "Content");
  EXPECT_EQ(f.tableWidget_tableColumns->horizontalHeaderItem(1)->data(Qt::ToolTipRole).toString(),
            wrap_in_font_tag("Specify the cell content in this column. This can be either a measurement value that "
                             "you annotated with a tag, or image metadata (e.g. image name, capture date)."));
  // The nine contents with their descriptions as tool tips.
  QComboBox* box = content(d, 0);
  ASSERT_EQ(box->count(), 9);
  const char* const texts[9] = {"Item Number",      "Description", "Count",          "Width and height",
                                "Measured area",    "Factor",      "Calculated area", "+/- area columns",
                                "Image area sum"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(box->itemText(i), texts[i]) << i;
    EXPECT_EQ(box->itemData(i, Qt::ToolTipRole).toString(),
              wrap_in_font_tag(TableSpec_AreaSum::column_type_description(i)))
        << i;
  }
  EXPECT_EQ(box->itemData(4, Qt::ToolTipRole).toString(),
            wrap_in_font_tag("The raw, measured area without the factor or count applied."));
  ASSERT_EQ(area_sum_column_choices.size(), 9u);
  EXPECT_EQ(area_sum_column_choices[6], (std::pair<std::string, int32_t>{"Calculated area", 6}));
  click(ok(d));
  EXPECT_EQ(types(*spec), (std::vector<int32_t>{0, 1, 2, 3, 7, 8}));
  EXPECT_EQ(spec->name, "Walls table");
}

TEST_F(AreaSumLayoutDialog, AddMoveAndRemoveRows) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  const Dialog::Form& f = d.get_form();
  QTableWidget* table = f.tableWidget_tableColumns;
  click(f.pushButton_tableColumns_add);
  EXPECT_EQ(rows(d).last(), "Area = Calculated area");
  EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 6);
  EXPECT_EQ(buttons(d), (Buttons{true, true, false}));
  click_row(table, 0);
  EXPECT_EQ(buttons(d), (Buttons{true, false, true}));
  click_row(table, 1);
  click(f.pushButton_tableColumns_up);  // the second row up
  EXPECT_EQ(rows(d).mid(0, 2), (QStringList{"Description = Description", "Pos. = Item Number"}));
  EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);
  click(f.pushButton_tableColumns_down);  // and down again
  EXPECT_EQ(rows(d).mid(0, 2), (QStringList{"Pos. = Item Number", "Description = Description"}));
  EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 1);
  // Remove the second of the first three; the row that moved up edits its own column.
  click(f.pushButton_tableColumns_remove);
  EXPECT_EQ(rows(d).mid(0, 2), (QStringList{"Pos. = Item Number", "Count = Count"}));
  choose(content(d, 1), 5);
  EXPECT_EQ(rows(d).mid(0, 2), (QStringList{"Pos. = Item Number", "Count = Factor"}));
  ASSERT_EQ(d.get_columns().size(), 6u);
  EXPECT_EQ(d.get_columns()[1].column.type, 5);
  EXPECT_EQ(content(d, 1)->property("row").toInt(), 1);
  EXPECT_EQ(content(d, 1)->property("id").toInt(), d.get_columns()[1].row_id);
  EXPECT_EQ(types(*spec), (std::vector<int32_t>{0, 1, 2, 3, 7, 8}));  // nothing before OK
  const auto old_first = spec->columns[0];
  click(ok(d));
  EXPECT_EQ(types(*spec), (std::vector<int32_t>{0, 5, 3, 7, 8, 6}));
  EXPECT_NE(spec->columns[0], old_first);  // new column objects
}

// A content chosen keeps the shown header and clears the custom flag; a
// typed header sets it. The stored form carries exactly the custom headers.
TEST_F(AreaSumLayoutDialog, ContentsAndTypedHeaders) {
  spec->columns[2]->header = "Pieces";
  spec->columns[2]->has_custom_header = true;
  Dialog d(tmpl, spec, nullptr);
  d.show();
  QTableWidget* table = d.get_form().tableWidget_tableColumns;
  choose(content(d, 2), 4);  // the custom "Pieces" becomes a measured area
  rename_row(table, 1, "What");
  rename_row(table, 0, "");
  EXPECT_EQ(rows(d).mid(0, 3), (QStringList{" = Item Number", "What = Description", "Pieces = Measured area"}));
  click(ok(d));
  const nlohmann::json form = spec->to_json();
  ASSERT_EQ(form.at("columns").size(), 6u);
  EXPECT_EQ(form["columns"][0].at("header"), "");
  EXPECT_EQ(form["columns"][1].at("header"), "What");
  EXPECT_FALSE(form["columns"][2].contains("header"));
  EXPECT_EQ(form["columns"][2].at("type"), "measured-area");
  EXPECT_EQ(spec->columns[2]->header, "Pieces");
  EXPECT_FALSE(form["columns"][3].contains("header"));
}

// A type no entry offers shows the first entry and stays until a content is chosen.
TEST_F(AreaSumLayoutDialog, ATypeOutsideTheNineIsKept) {
  spec->columns[1]->type = 12;
  spec->columns[2]->type = -1;
  Dialog d(tmpl, spec, nullptr);
  d.show();
  EXPECT_EQ(content(d, 1)->currentIndex(), 0);
  EXPECT_EQ(content(d, 2)->currentIndex(), 0);
  choose(content(d, 2), 1);
  click(ok(d));
  EXPECT_EQ(types(*spec), (std::vector<int32_t>{0, 12, 1, 3, 7, 8}));
}

TEST_F(AreaSumLayoutDialog, OkWithEveryRowRemovedLeavesNoColumns) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  QTableWidget* table = d.get_form().tableWidget_tableColumns;
  click_row(table, 5);
  for (int i = 0; i < 6; ++i) click(d.get_form().pushButton_tableColumns_remove);
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_EQ(buttons(d), (Buttons{false, false, false}));
  click(ok(d));
  EXPECT_TRUE(spec->columns.empty());
  EXPECT_EQ(spec->name, "Walls table");
}

TEST_F(AreaSumLayoutDialog, CancelAndEscapeWriteNothing) {
  for (bool escape : {false, true}) {
    SetUp();
    const nlohmann::json before = spec->to_json();
    const auto columns = spec->columns;
    Dialog d(tmpl, spec, nullptr);
    d.show();
    QTableWidget* table = d.get_form().tableWidget_tableColumns;
    click(d.get_form().pushButton_tableColumns_add);
    click(d.get_form().pushButton_tableColumns_up);
    choose(content(d, 0), 8);
    rename_row(table, 2, "x");
    click_row(table, 3);
    click(d.get_form().pushButton_tableColumns_remove);
    if (escape)
      QTest::keyClick(&d, Qt::Key_Escape);
    else
      click(cancel(d));
    EXPECT_EQ(d.result(), QDialog::Rejected) << escape;
    EXPECT_EQ(spec->to_json(), before) << escape;
    EXPECT_EQ(spec->columns, columns) << escape;
  }
}

}  // namespace dialog_template_areasum_tablespec_test
