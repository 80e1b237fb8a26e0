// The area-sum template editor: its tag rows with subtract boxes and factor
// boxes, names typed, tags added and removed, the factors apply writes back
// (only those the user changed), and the layout dialog behind the edit
// button; inside the templates page, what reaches "templates.cfg".

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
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
#include "desktop/templates/Dialog_Template_AreaSum_TableSpec.h"
#include "desktop/templates/Partial_PrefsPage_Template_AreaSum.h"
#include "desktop/templates/PreferencesPage_Templates.h"
#include "desktop/templates/TemplateTableUser.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/EntityTemplate_AreaSum_Tag.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TableSpec_AreaSum.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace partial_prefs_page_template_areasum_test {

using Page = Partial_PrefsPage_Template_AreaSum;

// The stored factors of the rows, in order; none of them edited.
const float kFactors[] = {-0.5f, 0.0f, 0.125f, 150.0f, 1e9f, 2.0f};

class AreaSumPage : public ::testing::Test, public ShellFixture, public TemplateTableUser {
 protected:
  void SetUp() override {
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_AreaSum>();
    tmpl->set_id("a1");
    tmpl->set_name("Walls");
    const char* const names[] = {"Window", "Gap", "Tile", "Hall", "Huge", "Wall"};
    for (size_t i = 0; i < 6; ++i) {
      auto tag = std::make_shared<EntityTemplate_AreaSum_Tag>();
      tag->name = names[i];
      tag->factor = kFactors[i];
      tmpl->add_tag(tag);
    }
    auto door = std::make_shared<EntityTemplate_AreaSum_Tag>();
    door->kind = 1;
    door->name_id = "templ:areasum:wallarea:door";
    door->factor = -1.0f;
    tmpl->add_tag(door);
    tmpl->table_spec = std::make_shared<TableSpec_AreaSum>(tmpl);
    tmpl->table_spec->add_default_columns();
  }
  void TearDown() override { TemplateStore::get()->clear(); }

  static QCheckBox* subtract_box(const Page& page, int row) {
    return qobject_cast<QCheckBox*>(page.get_form().tableWidget_tag->cellWidget(row, 1));
  }
  static QDoubleSpinBox* factor_box(const Page& page, int row) {
    return qobject_cast<QDoubleSpinBox*>(page.get_form().tableWidget_tag->cellWidget(row, 2));
  }
  // Replaces the box's text as a user does.
  static void type_factor(QDoubleSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  std::vector<float> factors() const {
    std::vector<float> out;
    for (const auto& tag : tmpl->tags) out.push_back(tag->factor);
    return out;
  }

  std::shared_ptr<EntityTemplate_AreaSum> tmpl;
};

TEST_F(AreaSumPage, AnEmptyTemplateShowsAnEmptyTable) {
  struct Case {
    const char* what;
    bool table_spec;
  };
  // A template read without a table layout has none to edit.
  for (const Case& c : {Case{"with a layout", true}, Case{"without a layout", false}}) {
    auto bare = std::make_shared<EntityTemplate_AreaSum>();
    if (c.table_spec) bare->table_spec = std::make_shared<TableSpec_AreaSum>(bare);
    Page page;
    page.set_template(bare);
    const Page::Form& f = page.get_form();
    EXPECT_EQ(f.tableWidget_tag->rowCount(), 0) << c.what;
    EXPECT_TRUE(f.pushButton_tag_add->isEnabled()) << c.what;
    EXPECT_FALSE(f.pushButton_tag_remove->isEnabled()) << c.what;
    EXPECT_EQ(f.pushButton_tablespec_edit->isEnabled(), c.table_spec) << c.what;
    EXPECT_EQ(f.label_tag_title->text(), "Tags");
    EXPECT_EQ(f.label_tablespec_title->text(), "Table layouts");
    EXPECT_EQ(f.pushButton_tablespec_edit->text(), "Edit");
    EXPECT_EQ(f.pushButton_tag_add->text(), "Add");
    EXPECT_EQ(f.pushButton_tag_remove->text(), "Remove");
    const char* const headers[3][2] = {
        {"Name", "Name of the tag"},
        {"Subtract", "Whether the value should be subtracted from the area sum."},
        {"Factor", "The factor by which this area contributes to the sum."}};
    for (int col = 0; col < 3; ++col) {
      QTableWidgetItem* item = f.tableWidget_tag->horizontalHeaderItem(col);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->text(), headers[col][0]);
      EXPECT_EQ(item->data(Qt::ToolTipRole).toString(), wrap_in_font_tag(headers[col][1]));
    }
    page.apply();
    EXPECT_TRUE(bare->tags.empty());
  }
}

// What the rows show for each stored factor, and an untouched apply keeps
// every factor as stored, also those the boxes cannot show exactly.
TEST_F(AreaSumPage, UntouchedRowsKeepTheirStoredFactors) {
  Page page;
  page.set_template(tmpl);
  page.show();
  const Page::Form& f = page.get_form();
  EXPECT_EQ(column_texts(f.tableWidget_tag, 0), (QStringList{"Window", "Gap", "Tile", "Hall", "Huge", "Wall", "door"}));
  struct Row {
    bool subtract;
    const char* shown;
  };
  const Row rows[] = {{true, "0.50"},     {false, "0.00"},     {false, "0.13"}, {false, "150.00"},
                      {false, "10000.00"}, {false, "2.00"}, {true, "1.00"}};
  for (int r = 0; r < 7; ++r) {
    ASSERT_NE(subtract_box(page, r), nullptr) << r;
    ASSERT_NE(factor_box(page, r), nullptr) << r;
    EXPECT_EQ(subtract_box(page, r)->isChecked(), rows[r].subtract) << r;
    EXPECT_EQ(subtract_box(page, r)->text(), "") << r;
    EXPECT_EQ(factor_box(page, r)->text(), rows[r].shown) << r;
    EXPECT_EQ(factor_box(page, r)->decimals(), 2) << r;
    EXPECT_DOUBLE_EQ(factor_box(page, r)->maximum(), 10000.0) << r;
    EXPECT_GE(f.tableWidget_tag->rowHeight(r), f.tableWidget_tag->fontMetrics().height()) << r;
  }
  const std::vector<float> stored = factors();
  page.apply();
  page.apply();
  EXPECT_EQ(factors(), stored);
  EXPECT_EQ(tmpl->tags[6]->kind, 1);  // filling the rows renamed nothing
  EXPECT_EQ(tmpl->tags[6]->name_id, "templ:areasum:wallarea:door");
}

// The user's edits of one row, then apply: that row's factor follows its
// boxes, every other row keeps its stored factor.
TEST_F(AreaSumPage, EditedRowsWriteTheirBoxesBack) {
  struct Case {
    const char* what;
    int row;
    bool tick;          // click the subtract box
    const char* typed;  // typed into the factor box; "" none
    float factor;       // the row's factor after apply
  };
  const Case cases[] = {
      {"subtract ticked on 2", 5, true, "", -2.0f},
      {"subtract unticked on -0.5", 0, true, "", 0.5f},
      {"a typed factor", 2, false, "0.25", 0.25f},
      {"a typed factor on the subtracting row", 0, false, "3", -3.0f},
      {"a factor above the box's range", 3, false, "20000", 2000.0f},
      {"0 typed", 5, false, "0", 0.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    Page page;
    page.set_template(tmpl);
    page.show();
    if (c.tick) QTest::mouseClick(subtract_box(page, c.row), Qt::LeftButton, {}, QPoint(6, 6));
    if (*c.typed) type_factor(factor_box(page, c.row), c.typed);
    std::vector<float> expected(std::begin(kFactors), std::end(kFactors));
    expected.push_back(-1.0f);
    expected[static_cast<size_t>(c.row)] = c.factor;
    EXPECT_EQ(factors()[static_cast<size_t>(c.row)], kFactors[c.row]) << c.what;  // not before apply
    page.apply();
    EXPECT_EQ(factors(), expected) << c.what;
  }
}

// New tags join the template at once; removals wait for apply.
TEST_F(AreaSumPage, AddAndRemoveReachTheTemplate) {
  {
    Page page;
    page.set_template(tmpl);
    page.show();
    const Page::Form& f = page.get_form();
    click(f.pushButton_tag_add);
    ASSERT_EQ(f.tableWidget_tag->rowCount(), 8);
    EXPECT_EQ(f.tableWidget_tag->item(7, 0)->text(), "new tag");
    EXPECT_FALSE(subtract_box(page, 7)->isChecked());
    EXPECT_EQ(factor_box(page, 7)->text(), "1.00");
    EXPECT_EQ(f.tableWidget_tag->selectionModel()->selectedRows().value(0).row(), 7);
    EXPECT_TRUE(f.pushButton_tag_remove->isEnabled());
    ASSERT_EQ(tmpl->tags.size(), 8u);  // before apply
    EXPECT_EQ(tmpl->tags.back(), page.get_tags().back());
    EXPECT_EQ(tmpl->tags.back()->name, "new tag");
    EXPECT_EQ(tmpl->tags.back()->id.size(), 8u);
    EXPECT_EQ(tmpl->tags.back()->factor, 1.0f);
  }
  SetUp();
  Page page;
  page.set_template(tmpl);
  page.show();
  const Page::Form& f = page.get_form();
  click_row(f.tableWidget_tag, 0);
  click_row(f.tableWidget_tag, 2, Qt::ControlModifier);
  click_row(f.tableWidget_tag, 4, Qt::ControlModifier);
  click(f.pushButton_tag_remove);
  EXPECT_EQ(column_texts(f.tableWidget_tag, 0), (QStringList{"Gap", "Hall", "Wall", "door"}));
  EXPECT_EQ(page.get_tags().size(), 4u);
  EXPECT_EQ(tmpl->tags.size(), 7u);
  // The rows that moved up still edit their own tags.
  QTest::mouseClick(subtract_box(page, 2), Qt::LeftButton, {}, QPoint(6, 6));
  page.apply();
  EXPECT_EQ(factors(), (std::vector<float>{0.0f, 150.0f, -2.0f, -1.0f}));
}

TEST_F(AreaSumPage, ATypedNameBecomesALiteralName) {
  Page page;
  page.set_template(tmpl);
  page.show();
  QTableWidget* table = page.get_form().tableWidget_tag;
  rename_row(table, 6, "Front door");
  EXPECT_EQ(tmpl->tags[6]->kind, 0);
  EXPECT_EQ(tmpl->tags[6]->name, "Front door");
  EXPECT_EQ(tmpl->tags[6]->name_id, "");
  rename_row(table, 0, "");  // taken as typed
  EXPECT_EQ(tmpl->tags[0]->name, "");
}

// The edit button opens the dialog on the template's layout; Cancel keeps
// it, OK changes it even without an apply.
TEST_F(AreaSumPage, TheEditButtonOpensTheLayoutDialog) {
  for (bool accept : {false, true}) {
    SetUp();
    Page page;
    page.set_template(tmpl);
    page.show();
    ModalAnswerer answerer;
    answerer.then([&](QWidget* w) {
      auto* d = qobject_cast<Dialog_Template_AreaSum_TableSpec*>(w);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->get_form().tableWidget_tableColumns->rowCount(), 6);
      click(d->get_form().pushButton_tableColumns_add);
      click(d->get_form().buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
    });
    click(page.get_form().pushButton_tablespec_edit);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(tmpl->table_spec->columns.size(), accept ? 7u : 6u);
  }
}

// Inside the templates page on the real store: clicking rows applies the
// editor each time, and the stored factors survive that untouched; what the
// user changed reaches "templates.cfg".
TEST_F(AreaSumPage, TheTemplatesPageKeepsUntouchedFactorsInTheFile) {
  auto parts = std::make_shared<EntityTemplate_PartsList>();
  parts->set_id("p1");
  parts->set_name("Parts");
  auto no_layout = std::make_shared<EntityTemplate_AreaSum>();
  no_layout->set_id("a2");
  no_layout->set_name("Bare");
  nlohmann::json bare = no_layout->to_json();
  bare["derived"]["table-specs"] = nullptr;  // read as no layout
  ASSERT_TRUE(load_stored_templates(sandbox, {tmpl->to_json(), parts->to_json(), bare}));
  PreferencesPage_Templates templates(nullptr);
  templates.show();
  QTableWidget* list = templates.get_form().tableWidget_templates;
  for (int round = 0; round < 3; ++round) {
    click_row(list, 0);
    click_row(list, 1);
  }
  click_row(list, 2);
  QApplication::processEvents();
  auto* bare_editor = qobject_cast<Page*>(templates.get_editor());
  ASSERT_NE(bare_editor, nullptr);
  EXPECT_FALSE(bare_editor->get_form().pushButton_tablespec_edit->isEnabled());
  click_row(list, 0);
  QApplication::processEvents();
  auto* editor = qobject_cast<Page*>(templates.get_editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->get_form().pushButton_tablespec_edit->isEnabled());
  rename_row(editor->get_form().tableWidget_tag, 6, "Front door");
  QTest::mouseClick(subtract_box(*editor, 5), Qt::LeftButton, {}, QPoint(6, 6));
  templates.apply();
  const nlohmann::json items = stored_template_items(sandbox);
  ASSERT_EQ(items.size(), 3u);
  const nlohmann::json& tags = items[0].at("derived").at("tags");
  ASSERT_EQ(tags.size(), 7u);
  const float expected[] = {-0.5f, 0.0f, 0.125f, 150.0f, 1e9f, -2.0f, -1.0f};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(tags[i].at("factor").get<float>(), expected[i]) << i;
  EXPECT_EQ(tags[6].at("name"), "Front door");
  EXPECT_FALSE(tags[6].contains("name-id"));
  EXPECT_FALSE(items[2].at("derived").contains("table-specs") &&
               !items[2].at("derived").at("table-specs").empty());
}

}  // namespace partial_prefs_page_template_areasum_test
