#include "desktop/templates/Dialog_Template_PartsList_TableSpec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TableSpec_PartsList.h"

namespace {

QString partslist_dialog_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

// Fills box with the choices' texts and selects the first entry of value
// (the first entry when none has it).
void fill_partslist_choice_box(QComboBox* box, const std::vector<std::pair<int32_t, std::string>>& choices,
                               int32_t value) {
  const QSignalBlocker block(box);
  box->clear();
  for (const auto& choice : choices) box->addItem(QIcon(), QString::fromUtf8(choice.second.c_str()));
  int current = 0;
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i].first == value) {
      current = static_cast<int>(i);
      break;
    }
  box->setCurrentIndex(current);
}

int32_t chosen_partslist_value(const QComboBox* box, const std::vector<std::pair<int32_t, std::string>>& choices) {
  const int i = box->currentIndex();
  return i >= 0 && i < static_cast<int>(choices.size()) ? choices[static_cast<size_t>(i)].first : choices.front().first;
}

QCheckBox* partslist_check_box(QWidget* parent, const char* name, const char* form_text) {
  auto* box = new QCheckBox(form_text, parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

Dialog_Template_PartsList_TableSpec::Dialog_Template_PartsList_TableSpec(
    const std::shared_ptr<EntityTemplate_PartsList>& tmpl_, const std::shared_ptr<TableSpec_PartsList>& spec_,
    QWidget* parent)
    : QDialog(parent), form(std::make_unique<Form>()), tmpl(tmpl_), spec(spec_) {
  if (objectName().isEmpty()) setObjectName("Dialog_Template_PartsList_TableSpec");
  resize(452, 550);
  Form& f = *form;
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  auto* name_row = new QHBoxLayout();
  name_row->setObjectName("horizontalLayout");
  f.label_tableName = new QLabel("table name", this);
  f.label_tableName->setObjectName("label_tableName");
  f.lineEdit_tableName = new QLineEdit(this);
  f.lineEdit_tableName->setObjectName("lineEdit_tableName");
  name_row->addWidget(f.label_tableName);
  name_row->addWidget(f.lineEdit_tableName);
  layout->addLayout(name_row);
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

  f.groupBox_column = new QGroupBox("table columns", this);
  f.groupBox_column->setObjectName("groupBox_column");
  auto* columns = new QFormLayout(f.groupBox_column);
  columns->setObjectName("formLayout");
  f.label_itemNumber = new QLabel("item number", f.groupBox_column);
  f.label_itemNumber->setObjectName("label_itemNumber");
  f.comboBox_itemNumber = new QComboBox(f.groupBox_column);
  f.comboBox_itemNumber->setObjectName("comboBox_itemNumber");
  columns->setWidget(0, QFormLayout::LabelRole, f.label_itemNumber);
  columns->setWidget(0, QFormLayout::FieldRole, f.comboBox_itemNumber);
  f.checkBox_tagName = partslist_check_box(f.groupBox_column, "checkBox_tagName", "item name");
  columns->setWidget(1, QFormLayout::LabelRole, f.checkBox_tagName);
  f.checkBox_comment = partslist_check_box(f.groupBox_column, "checkBox_comment", "comment");
  columns->setWidget(2, QFormLayout::LabelRole, f.checkBox_comment);
  f.checkBox_quantity = partslist_check_box(f.groupBox_column, "checkBox_quantity", "item count");
  columns->setWidget(3, QFormLayout::LabelRole, f.checkBox_quantity);
  f.label_itemColumns = new QLabel("item columns", f.groupBox_column);
  f.label_itemColumns->setObjectName("label_itemColumns");
  f.comboBox_itemColumns = new QComboBox(f.groupBox_column);
  f.comboBox_itemColumns->setObjectName("comboBox_itemColumns");
  columns->setWidget(4, QFormLayout::LabelRole, f.label_itemColumns);
  columns->setWidget(4, QFormLayout::FieldRole, f.comboBox_itemColumns);
  f.checkBox_customColumnTitles =
      partslist_check_box(f.groupBox_column, "checkBox_customColumnTitles", "custom column titles");
  columns->setWidget(5, QFormLayout::FieldRole, f.checkBox_customColumnTitles);
  columns->setItem(6, QFormLayout::FieldRole, new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  layout->addWidget(f.groupBox_column, 1);
  layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

  f.groupBox_rows = new QGroupBox("table rows", this);
  f.groupBox_rows->setObjectName("groupBox_rows");
  auto* rows = new QVBoxLayout(f.groupBox_rows);
  rows->setObjectName("verticalLayout_2");
  f.checkBox_showRowsWithImageNames =
      partslist_check_box(f.groupBox_rows, "checkBox_showRowsWithImageNames", "show rows with image names");
  f.checkBox_independentItemNumbering = partslist_check_box(f.groupBox_rows, "checkBox_independentItemNumbering",
                                                            "independent item numbering for each image");
  f.checkBox_combineCountersInOneRow = partslist_check_box(f.groupBox_rows, "checkBox_combineCountersInOneRow",
                                                           "combine counters in one row for each tag");
  f.checkBox_showFooterRow = partslist_check_box(f.groupBox_rows, "checkBox_showFooterRow", "show footer row");
  rows->addWidget(f.checkBox_showRowsWithImageNames);
  rows->addWidget(f.checkBox_independentItemNumbering);
  rows->addWidget(f.checkBox_combineCountersInOneRow);
  rows->addWidget(f.checkBox_showFooterRow);
  rows->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  layout->addWidget(f.groupBox_rows, 1);

  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  f.buttonBox->setObjectName("buttonBox");
  layout->addWidget(f.buttonBox);

  setWindowTitle(partslist_dialog_text("prefs:template:partslist:tablespec:dialog-title"));
  f.label_tableName->setText(partslist_dialog_text("prefs:template:partslist:tablespec:table-name"));
  f.groupBox_column->setTitle(partslist_dialog_text("prefs:template:partslist:tablespec:column-config:title"));
  f.label_itemNumber->setText(partslist_dialog_text("prefs:template:partslist:tablespec:item-number"));
  f.checkBox_tagName->setText(partslist_dialog_text("prefs:template:partslist:tablespec:tag-name"));
  f.checkBox_comment->setText(partslist_dialog_text("prefs:template:partslist:tablespec:comment"));
  f.checkBox_quantity->setText(partslist_dialog_text("prefs:template:partslist:tablespec:quantity"));
  f.label_itemColumns->setText(partslist_dialog_text("prefs:template:partslist:tablespec:item-columns"));
  f.checkBox_customColumnTitles->setText(partslist_dialog_text("prefs:template:partslist:tablespec:use-custom-titles"));
  f.groupBox_rows->setTitle(partslist_dialog_text("prefs:template:partslist:tablespec:row-config:title"));
  f.checkBox_showRowsWithImageNames->setText(
      partslist_dialog_text("prefs:template:partslist:tablespec:row-config:show-image-name"));
  f.checkBox_independentItemNumbering->setText(
      partslist_dialog_text("prefs:template:partslist:tablespec:row-config:item-numbering-for-each-image"));
  f.checkBox_combineCountersInOneRow->setText(
      partslist_dialog_text("prefs:template:partslist:tablespec:row-config:combine-counters-into-one-row"));
  f.checkBox_showFooterRow->setText(partslist_dialog_text("prefs:template:partslist:tablespec:row-config:show-footer"));

  f.lineEdit_tableName->setText(QString::fromUtf8(spec->get_name().c_str()));
  item_number_box = f.comboBox_itemNumber;
  for (int32_t value : TableSpec_PartsList::item_numbering_choices())
    item_number_choices.emplace_back(value, TableSpec_PartsList::item_numbering_name(value));
  fill_partslist_choice_box(item_number_box, item_number_choices, spec->item_numbering);
  f.checkBox_tagName->setChecked(spec->show_tag_name_column);
  f.checkBox_comment->setChecked(spec->show_comment_column);
  f.checkBox_quantity->setChecked(spec->show_quantity_column);
  column_items_box = f.comboBox_itemColumns;
  for (int32_t value : TableSpec_PartsList::column_items_choices())
    column_items_choices.emplace_back(value, TableSpec_PartsList::column_items_choice_name(value));
  fill_partslist_choice_box(column_items_box, column_items_choices, spec->column_items);
  f.checkBox_customColumnTitles->setChecked(spec->use_custom_column_titles);
  f.checkBox_showRowsWithImageNames->setChecked(spec->show_image_name_row);
  f.checkBox_independentItemNumbering->setChecked(spec->reset_item_numbering_for_each_image);
  f.checkBox_showFooterRow->setChecked(spec->show_footer_row);
  f.checkBox_combineCountersInOneRow->setChecked(spec->combine_counters_into_one_row);

  connect(f.buttonBox, &QDialogButtonBox::accepted, this, &Dialog_Template_PartsList_TableSpec::on_accepted);
  connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Opens at the smallest size the layout allows.
  resize(0, 0);
}

Dialog_Template_PartsList_TableSpec::~Dialog_Template_PartsList_TableSpec() = default;

void Dialog_Template_PartsList_TableSpec::on_accepted() {
  const Form& f = *form;
  spec->name = f.lineEdit_tableName->text().toUtf8().toStdString();
  spec->item_numbering = chosen_partslist_value(item_number_box, item_number_choices);
  spec->show_tag_name_column = f.checkBox_tagName->isChecked();
  spec->show_comment_column = f.checkBox_comment->isChecked();
  spec->show_quantity_column = f.checkBox_quantity->isChecked();
  spec->column_items = chosen_partslist_value(column_items_box, column_items_choices);
  spec->use_custom_column_titles = f.checkBox_customColumnTitles->isChecked();
  spec->show_image_name_row = f.checkBox_showRowsWithImageNames->isChecked();
  spec->reset_item_numbering_for_each_image = f.checkBox_independentItemNumbering->isChecked();
  spec->show_footer_row = f.checkBox_showFooterRow->isChecked();
  spec->combine_counters_into_one_row = f.checkBox_combineCountersInOneRow->isChecked();
  accept();
}
