// The layout dialog of a parts-list template: its texts and entries, what it
// shows for stored options, and what OK and Cancel leave in the layout. The
// boxes are driven with the keyboard, the check boxes and buttons clicked.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "desktop/support/ShellFixture.h"
#include "desktop/templates/Dialog_Template_PartsList_TableSpec.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TableSpec_PartsList.h"
#include "library/templates/TemplateKinds.h"

namespace dialog_template_partslist_tablespec_test {

using Dialog = Dialog_Template_PartsList_TableSpec;

class PartsListLayoutDialog : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_PartsList>();
    spec = std::make_shared<TableSpec_PartsList>(tmpl);
    tmpl->add_table_spec(spec);
  }
  static void choose(QComboBox* box, int index) {
    box->setFocus();
    for (int step = 0; step < 10 && box->currentIndex() < index; ++step) QTest::keyClick(box, Qt::Key_Down);
    for (int step = 0; step < 10 && box->currentIndex() > index; ++step) QTest::keyClick(box, Qt::Key_Up);
  }
  // Near the left edge, where a wide check box's indicator and text are.
  static void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  static QPushButton* ok(Dialog& d) { return d.get_form().buttonBox->button(QDialogButtonBox::Ok); }
  static QPushButton* cancel(Dialog& d) { return d.get_form().buttonBox->button(QDialogButtonBox::Cancel); }
  static std::vector<QCheckBox*> checks(const Dialog& d) {
    const Dialog::Form& f = d.get_form();
    return {f.checkBox_tagName,
            f.checkBox_comment,
            f.checkBox_quantity,
            f.checkBox_customColumnTitles,
            f.checkBox_showRowsWithImageNames,
            f.checkBox_independentItemNumbering,
            f.checkBox_combineCountersInOneRow,
            f.checkBox_showFooterRow};
  }
  // The eight flags in the order of checks().
  static std::string flags(const TableSpec_PartsList& s) {
    std::string out;
    for (bool on : {s.show_tag_name_column, s.show_comment_column, s.show_quantity_column, s.use_custom_column_titles,
                    s.show_image_name_row, s.reset_item_numbering_for_each_image, s.combine_counters_into_one_row,
                    s.show_footer_row})
      out += on ? "1" : "0";
    return out;
  }
  static std::string ticks(const Dialog& d) {
    std::string out;
    for (QCheckBox* box : checks(d)) out += box->isChecked() ? "1" : "0";
    return out;
  }

  std::shared_ptr<EntityTemplate_PartsList> tmpl;
  std::shared_ptr<TableSpec_PartsList> spec;
};

TEST_F(PartsListLayoutDialog, ANewLayoutOpensWithItsDefaults) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  const Dialog::Form& f = d.get_form();
  EXPECT_EQ(d.windowTitle(), "Edit table layout of the parts-list template");
  struct Text {
    QString shown;
    const char* english;
  };
  const Text shown_texts[] = {
      {f.label_tableName->text(), "Table name"},
      {f.groupBox_column->title(), "Columns configuration"},
      {f.label_itemNumber->text(), "Item number"},
      {f.checkBox_tagName->text(), "Tag name"},
      {f.checkBox_comment->text(), "Comment"},
      {f.checkBox_quantity->text(), "Quantity"},
      {f.label_itemColumns->text(), "Item columns"},
      {f.checkBox_customColumnTitles->text(), "Use custom column titles"},
      {f.groupBox_rows->title(), "Rows configuration"},
      {f.checkBox_showRowsWithImageNames->text(), "Show rows with image names"},
      {f.checkBox_independentItemNumbering->text(), "Independent item numbering for each image"},
      {f.checkBox_combineCountersInOneRow->text(), "Combine counters into one row per tag"},
      {f.checkBox_showFooterRow->text(), "Show footer row"},
  };
  for (const Text& t : shown_texts) EXPECT_EQ(t.shown, t.english);
  QStringList numbering, items;
  for (int i = 0; i < f.comboBox_itemNumber->count(); ++i) numbering << f.comboBox_itemNumber->itemText(i);
  for (int i = 0; i < f.comboBox_itemColumns->count(); ++i) items << f.comboBox_itemColumns->itemText(i);
  EXPECT_EQ(numbering, (QStringList{"None", "Only image numbers, only in image row", "Only item numbers",
                                    "Both, but image numbers only in image row", "Image and item numbers in all rows",
                                    "Combine image and item numbers in one column"}));
  EXPECT_EQ(items, (QStringList{"Only for used tags", "For all tags"}));
  EXPECT_EQ(f.lineEdit_tableName->text(), "New table");
  EXPECT_EQ(f.comboBox_itemNumber->currentText(), "Both, but image numbers only in image row");
  EXPECT_EQ(f.comboBox_itemColumns->currentText(), "Only for used tags");
  EXPECT_EQ(ticks(d), "10001001");
}

// Stored options, what the dialog shows, and what OK without a change stores.
TEST_F(PartsListLayoutDialog, OkWithoutAChangeStoresWhatIsShown) {
  struct Case {
    const char* what;
    int32_t numbering, items;
    std::string flags;
    int shown_numbering, shown_items;
    int32_t stored_numbering, stored_items;
  };
  const Case cases[] = {
      {"the defaults", 3, 0, "10001001", 3, 0, 3, 0},
      {"every flag flipped", 5, 1, "01110110", 5, 1, 5, 1},
      {"all on", 0, 1, "11111111", 0, 1, 0, 1},
      {"a numbering outside the six", 9, 0, "10001001", 0, 0, 0, 0},
      {"a negative numbering", -1, 1, "10001001", 0, 1, 0, 1},
      {"column items outside the two", 2, 5, "00000000", 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    spec->name = "Layout";
    spec->item_numbering = c.numbering;
    spec->column_items = c.items;
    bool* fields[] = {&spec->show_tag_name_column,
                      &spec->show_comment_column,
                      &spec->show_quantity_column,
                      &spec->use_custom_column_titles,
                      &spec->show_image_name_row,
                      &spec->reset_item_numbering_for_each_image,
                      &spec->combine_counters_into_one_row,
                      &spec->show_footer_row};
    for (size_t i = 0; i < 8; ++i) *fields[i] = c.flags[i] == '1';
    Dialog d(tmpl, spec, nullptr);
    d.show();
    EXPECT_EQ(d.get_form().comboBox_itemNumber->currentIndex(), c.shown_numbering) << c.what;
    EXPECT_EQ(d.get_form().comboBox_itemColumns->currentIndex(), c.shown_items) << c.what;
    EXPECT_EQ(ticks(d), c.flags) << c.what;
    click(ok(d));
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
    EXPECT_EQ(spec->item_numbering, c.stored_numbering) << c.what;
    EXPECT_EQ(spec->column_items, c.stored_items) << c.what;
    EXPECT_EQ(flags(*spec), c.flags) << c.what;
    EXPECT_EQ(spec->name, "Layout") << c.what;
  }
}

// Each entry chosen, each box clicked, then OK: what the layout holds.
TEST_F(PartsListLayoutDialog, ChosenOptionsAreStoredOnOk) {
  struct Case {
    const char* what;
    int numbering, items;  // entries chosen
    int click;             // check box clicked, index into checks(); -1 none
    int32_t stored_numbering;
    const char* json_numbering;  // "item_number_type" of the stored form; "" absent
    std::string flags;
  };
  const Case cases[] = {
      {"none", 0, 0, -1, 0, "none", "10001001"},
      {"only image numbers", 1, 0, -1, 1, "only.image-in.image.row", "10001001"},
      {"only item numbers", 2, 1, -1, 2, "only.element", "10001001"},
      {"both in all rows", 4, 0, 1, 4, "both-in.all.rows", "11001001"},
      {"combined", 5, 0, 2, 5, "combined", "10101001"},
      // Rows without image names keep the per-image numbering on and stored.
      {"no image rows, numbering per image", 3, 0, 4, 3, "", "10000001"},
      {"numbering per image", 3, 0, 5, 3, "", "10001101"},
      {"counters combined", 3, 0, 6, 3, "", "10001011"},
      {"no footer", 3, 0, 7, 3, "", "10001000"},
      {"no tag name", 3, 0, 0, 3, "", "00001001"},
      {"custom titles", 3, 1, 3, 3, "", "10011001"},
  };
  for (const Case& c : cases) {
    SetUp();
    Dialog d(tmpl, spec, nullptr);
    d.show();
    choose(d.get_form().comboBox_itemNumber, c.numbering);
    choose(d.get_form().comboBox_itemColumns, c.items);
    if (c.click >= 0) click(checks(d)[static_cast<size_t>(c.click)]);
    for (QCheckBox* box : checks(d)) EXPECT_TRUE(box->isEnabled()) << c.what;
    click(ok(d));
    EXPECT_EQ(spec->item_numbering, c.stored_numbering) << c.what;
    EXPECT_EQ(spec->column_items, c.items) << c.what;
    EXPECT_EQ(flags(*spec), c.flags) << c.what;
    const nlohmann::json form = spec->to_json();
    if (*c.json_numbering)
      EXPECT_EQ(form.at("item_number_type"), c.json_numbering) << c.what;
    else
      EXPECT_FALSE(form.contains("item_number_type")) << c.what;
  }
}

TEST_F(PartsListLayoutDialog, CancelAndEscapeWriteNothing) {
  for (bool escape : {false, true}) {
    SetUp();
    const nlohmann::json before = spec->to_json();
    Dialog d(tmpl, spec, nullptr);
    d.show();
    QTest::keyClicks(d.get_form().lineEdit_tableName, "x");
    choose(d.get_form().comboBox_itemNumber, 0);
    choose(d.get_form().comboBox_itemColumns, 1);
    for (QCheckBox* box : checks(d)) click(box);
    if (escape)
      QTest::keyClick(&d, Qt::Key_Escape);
    else
      click(cancel(d));
    EXPECT_EQ(d.result(), QDialog::Rejected) << escape;
    EXPECT_EQ(spec->to_json(), before) << escape;
  }
}

TEST_F(PartsListLayoutDialog, AnEmptyNameIsStored) {
  Dialog d(tmpl, spec, nullptr);
  d.show();
  QLineEdit* name = d.get_form().lineEdit_tableName;
  name->setFocus();
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_TRUE(ok(d)->isEnabled());
  click(ok(d));
  EXPECT_EQ(spec->name, "");
}

}  // namespace dialog_template_partslist_tablespec_test
