#include "desktop/templates/Dialog_Template_AreaSum_TableSpec.h"

#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/TableSpec_AreaSum.h"

std::vector<std::pair<std::string, int32_t>> area_sum_column_choices;

namespace {

QString areasum_dialog_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

}  // namespace

Dialog_Template_AreaSum_TableSpec::Dialog_Template_AreaSum_TableSpec(const std::shared_ptr<EntityTemplate_AreaSum>& tmpl_,
                                                                     const std::shared_ptr<TableSpec_AreaSum>& spec_,
                                                                     QWidget* parent)
    : Dialog_Template_TableSpec("Dialog_Template_AreaSum_TableSpec", parent), tmpl(tmpl_), spec(spec_) {
  Form& f = *form;
  setWindowTitle(areasum_dialog_text("prefs:template:areasum:tablespec:dialog-title"));

  // Translated once per program run, by the first dialog.
  if (area_sum_column_choices.empty())
    for (int32_t type = TableSpec_AreaSum_Column::item; type <= TableSpec_AreaSum_Column::image_area_sum; ++type)
      area_sum_column_choices.emplace_back(TableSpec_AreaSum::column_type_name(type), type);

  f.label_tableName_title->hide();
  f.lineEdit_tableName->hide();

  static const char* const kHeaders[2][2] = {
      {"prefs:template:generic:tablespec:columns:list-header:column-header", nullptr},
      {"prefs:template:generic:tablespec:columns:list-header:content",
       "prefs:template:custom:tablespec:columns:content:tooltip"}};
  set_up_columns_table(2, kHeaders);
  connect_column_list();
  connect(f.buttonBox, &QDialogButtonBox::accepted, this, &Dialog_Template_AreaSum_TableSpec::on_accepted);
  connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  f.lineEdit_tableName->setText(QString::fromUtf8(spec->get_name().c_str()));
  for (const std::shared_ptr<TableSpec_AreaSum_Column>& column : spec->columns)
    if (column) add_column_row(*column);
  update_buttons();
}

Dialog_Template_AreaSum_TableSpec::~Dialog_Template_AreaSum_TableSpec() = default;

void Dialog_Template_AreaSum_TableSpec::add_column_row(const TableSpec_AreaSum_Column& column) {
  QTableWidget* table = form->tableWidget_tableColumns;
  const QSignalBlocker block(table);
  columns.push_back(WorkingColumn{next_row_id, column});
  const int r = table->rowCount();
  table->insertRow(r);
  table->setRowHeight(r, 30);
  auto* header = new QTableWidgetItem();
  header->setFlags(header->flags() | Qt::ItemIsEditable);
  table->setItem(r, 0, header);
  auto* content = new QComboBox();
  for (const auto& [text, type] : area_sum_column_choices) {
    content->addItem(QString::fromUtf8(text.c_str()));
    content->setItemData(content->count() - 1, wrap_in_font_tag(TableSpec_AreaSum::column_type_description(type)),
                         Qt::ToolTipRole);
  }
  // Connected once filled, so that filling reports nothing.
  connect(content, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this, content](int i) { on_content_changed(content, i); });
  table->setCellWidget(r, 1, content);
  update_row(r);
  ++next_row_id;
}

void Dialog_Template_AreaSum_TableSpec::update_row(int r) {
  if (r < 0 || r >= static_cast<int>(columns.size())) return;
  QTableWidget* table = form->tableWidget_tableColumns;
  const QSignalBlocker block(table);
  const WorkingColumn& working = columns[static_cast<size_t>(r)];
  if (QTableWidgetItem* header = table->item(r, 0)) {
    header->setText(QString::fromUtf8(working.column.header.c_str()));
    header->setData(Qt::UserRole, working.row_id);
  }
  if (auto* content = qobject_cast<QComboBox*>(table->cellWidget(r, 1))) {
    content->setProperty("id", working.row_id);
    content->setProperty("row", r);
    // A type no entry offers keeps the box's entry and the column's type.
    const QSignalBlocker block_box(content);
    for (size_t k = 0; k < area_sum_column_choices.size(); ++k)
      if (area_sum_column_choices[k].second == working.column.type) {
        content->setCurrentIndex(static_cast<int>(k));
        break;
      }
  }
}

void Dialog_Template_AreaSum_TableSpec::on_add_clicked() {
  TableSpec_AreaSum_Column column;
  column.set_type(TableSpec_AreaSum_Column::calculated_area);
  add_column_row(column);
  form->tableWidget_tableColumns->selectRow(form->tableWidget_tableColumns->rowCount() - 1);
  update_buttons();
}

void Dialog_Template_AreaSum_TableSpec::on_item_changed(QTableWidgetItem* item) {
  if (!item || item->column() != 0) return;
  const QSignalBlocker block(form->tableWidget_tableColumns);
  WorkingColumn* working = column_by_id(columns, item->data(Qt::UserRole).toInt());
  if (!working) return;
  working->column.header = item->text().toUtf8().toStdString();
  working->column.has_custom_header = true;
}

void Dialog_Template_AreaSum_TableSpec::on_content_changed(QObject* sender, int index) {
  WorkingColumn* working = column_for_widget(columns, sender);
  if (!working || index < 0 || index >= static_cast<int>(area_sum_column_choices.size())) return;
  working->column.set_type_keep_header(area_sum_column_choices[static_cast<size_t>(index)].second);
  update_row(row_of_id(columns, working->row_id));
}

void Dialog_Template_AreaSum_TableSpec::on_accepted() {
  spec->columns.clear();
  for (const WorkingColumn& working : columns)
    spec->add_column(std::make_shared<TableSpec_AreaSum_Column>(working.column));
  accept();
}
