#include "desktop/templates/Dialog_Template_Custom_TableSpec.h"

#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "library/tables/TableOperation.h"
#include "library/templates/CustomTagFilter.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_Custom_ElementTag.h"
#include "library/templates/TableSpec_Custom.h"

namespace {

QString tablespec_dialog_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

QComboBox* tablespec_dialog_combo(const std::vector<std::string>& texts) {
  auto* box = new QComboBox();
  for (const std::string& text : texts) box->addItem(QString::fromUtf8(text.c_str()));
  return box;
}

}  // namespace

Dialog_Template_Custom_TableSpec::Dialog_Template_Custom_TableSpec(const std::shared_ptr<EntityTemplate_Custom>& tmpl_,
                                                                   const std::shared_ptr<TableSpec_Custom>& spec_,
                                                                   QWidget* parent)
    : Dialog_Template_TableSpec("Dialog_Template_Custom_TableSpec", parent), tmpl(tmpl_), spec(spec_) {
  content_choices = TableSpec_Custom::column_content_choices(tmpl);
  measure_choices = TableSpec_Custom::content_type_choices();

  Form& f = *form;

  setWindowTitle(tablespec_dialog_text("prefs:template:custom:tablespec:dialog-title"));
  f.label_tableName_title->setText(tablespec_dialog_text("prefs:template:custom:tablespec:table-name-label"));
  f.label_tableColumns_title->setText(tablespec_dialog_text("prefs:template:custom:tablespec:columns-list-label"));
  f.pushButton_tableColumns_add->setText(tablespec_dialog_text("ui:list:add-entry"));
  f.pushButton_tableColumns_remove->setText(tablespec_dialog_text("ui:list:remove-entry"));
  f.pushButton_tableColumns_up->setText(tablespec_dialog_text("ui:list:move-entry-up"));
  f.pushButton_tableColumns_down->setText(tablespec_dialog_text("ui:list:move-entry-down"));

  static const char* const kHeaders[6][2] = {
      {"prefs:template:generic:tablespec:columns:list-header:column-header", nullptr},
      {"prefs:template:generic:tablespec:columns:list-header:content",
       "prefs:template:custom:tablespec:columns:content:tooltip"},
      {"prefs:template:custom:tablespec:columns:list-header:measure",
       "prefs:template:custom:tablespec:columns:measure-info:tooltip"},
      {"prefs:template:custom:tablespec:columns:list-header:multiple-values",
       "prefs:template:custom:tablespec:columns:multiple-values:tooltip"},
      {"prefs:template:custom:tablespec:columns:list-header:num-columns",
       "prefs:template:custom:tablespec:columns:num-columns:tooltip"},
      {"prefs:template:custom:tablespec:columns:list-header:footer-row",
       "prefs:template:custom:tablespec:columns:footer-row:tooltip"}};
  set_up_columns_table(6, kHeaders);
  connect_column_list();
  connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(f.buttonBox, &QDialogButtonBox::accepted, this, &Dialog_Template_Custom_TableSpec::on_accepted);
  connect(f.lineEdit_tableName, &QLineEdit::textChanged, this, &Dialog_Template_Custom_TableSpec::update_ok_button);

  f.lineEdit_tableName->setText(QString::fromUtf8(spec->get_name().c_str()));
  for (const std::shared_ptr<TableSpec_Custom_Column>& column : spec->columns) add_column_row(*column);
  update_buttons();
  update_ok_button();
}

Dialog_Template_Custom_TableSpec::~Dialog_Template_Custom_TableSpec() = default;

void Dialog_Template_Custom_TableSpec::add_column_row(TableSpec_Custom_Column column) {
  QTableWidget* table = form->tableWidget_tableColumns;
  const QSignalBlocker block(table);
  column.row_id = next_row_id;
  columns.push_back(column);
  const int r = table->rowCount();
  table->insertRow(r);
  table->setRowHeight(r, 30);
  auto* title = new QTableWidgetItem();
  title->setFlags(title->flags() | Qt::ItemIsEditable);
  table->setItem(r, 0, title);

  std::vector<std::string> content_texts;
  for (const TableSpec_Custom_ContentChoice& choice : content_choices) content_texts.push_back(choice.display_text);
  QComboBox* content = tablespec_dialog_combo(content_texts);
  std::vector<std::string> measure_texts;
  for (const auto& [type, measure] : measure_choices)
    measure_texts.push_back(TableSpec_Custom_Column::content_type_name(type, measure));
  QComboBox* measure = tablespec_dialog_combo(measure_texts);
  QComboBox* multiple = tablespec_dialog_combo(footer_operation_names(true, std::string()));
  auto* num = new QSpinBox();
  num->setRange(1, TableSpec_Custom::kMaxColumnCopies);
  num->setValue(column.num_columns);
  QComboBox* footer =
      tablespec_dialog_combo(footer_operation_names(false, translate("prefs:template:custom:tablespec:columns:footer:empty")));
  connect(content, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this, content](int i) { on_content_changed(content, i); });
  connect(measure, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this, measure](int i) { on_measure_changed(measure, i); });
  connect(multiple, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this, multiple](int i) { on_multiple_values_changed(multiple, i); });
  connect(num, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, num](int v) { on_num_columns_changed(num, v); });
  connect(footer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this, footer](int i) { on_footer_changed(footer, i); });
  table->setCellWidget(r, 1, content);
  table->setCellWidget(r, 2, measure);
  table->setCellWidget(r, 3, multiple);
  table->setCellWidget(r, 4, num);
  table->setCellWidget(r, 5, footer);
  update_row(r);
  ++next_row_id;
}

void Dialog_Template_Custom_TableSpec::show_title(QTableWidgetItem* item, const TableSpec_Custom_Column& column) {
  if (!column.title.empty()) {
    item->setText(QString::fromUtf8(column.title.c_str()));
    item->setForeground(QBrush(Qt::black));
  } else {
    item->setText(QString::fromUtf8(column.get_content_display_name(tmpl).c_str()));
    item->setForeground(QBrush(Qt::lightGray));
  }
}

void Dialog_Template_Custom_TableSpec::update_row(int r) {
  if (r < 0 || r >= static_cast<int>(columns.size())) return;
  QTableWidget* table = form->tableWidget_tableColumns;
  {
    const QSignalBlocker block(table);
    const TableSpec_Custom_Column& column = columns[static_cast<size_t>(r)];
    if (QTableWidgetItem* title = table->item(r, 0)) {
      show_title(title, column);
      title->setData(Qt::UserRole, column.row_id);
    }
  }
  // The boxes report what a refresh changes, so the column follows what they show;
  // a handler may thus change the column while this runs: read it by id each time.
  const int id = columns[static_cast<size_t>(r)].row_id;
  bool measurable = false;
  bool counter = false;
  {
    const std::string& expr = columns[static_cast<size_t>(r)].expr;
    if (!expr.empty() && expr[0] != '$' && tmpl) {
      if (std::shared_ptr<EntityTemplate_Custom_ElementTag> tag = tmpl->find_tag(expr)) {
        counter = tag->filter_element == CustomTagFilter::counter;
        measurable = tag->filter_element != CustomTagFilter::text && !counter;
      }
    }
  }
  for (int c = 1; c <= 5; ++c)
    if (QWidget* w = table->cellWidget(r, c)) w->setProperty("id", id);
  auto* content = qobject_cast<QComboBox*>(table->cellWidget(r, 1));
  auto* measure = qobject_cast<QComboBox*>(table->cellWidget(r, 2));
  auto* multiple = qobject_cast<QComboBox*>(table->cellWidget(r, 3));
  auto* num = qobject_cast<QSpinBox*>(table->cellWidget(r, 4));
  auto* footer = qobject_cast<QComboBox*>(table->cellWidget(r, 5));
  if (!content || !measure || !multiple || !num || !footer) return;
  for (size_t k = 0; k < content_choices.size(); ++k)
    if (column_by_id(columns, id) && content_choices[k].value == column_by_id(columns, id)->expr) {
      content->setCurrentIndex(static_cast<int>(k));
      break;
    }
  if (!column_by_id(columns, id)) return;
  std::pair<CustomColumnContentType, LabelType> wanted{CustomColumnContentType::text, kLabelTypeAny};
  if (counter)
    wanted = {CustomColumnContentType::counter, kLabelTypeAny};
  else if (measurable)
    wanted = {column_by_id(columns, id)->content_type, column_by_id(columns, id)->measure};
  for (size_t k = 0; k < measure_choices.size(); ++k)
    if (measure_choices[k] == wanted) {
      measure->setCurrentIndex(static_cast<int>(k));
      break;
    }
  measure->setEnabled(measurable);
  if (!column_by_id(columns, id)) return;
  multiple->setCurrentIndex(footer_operation_to_index(column_by_id(columns, id)->conflict_resolution, true));
  multiple->setEnabled(measurable);
  if (!column_by_id(columns, id)) return;
  {
    // The box shows the stored number within its range; the column keeps it.
    const QSignalBlocker block(num);
    num->setValue(column_by_id(columns, id)->num_columns);
  }
  num->setEnabled(measurable && column_by_id(columns, id)->conflict_resolution == TableOperation::none);
  footer->setCurrentIndex(footer_operation_to_index(column_by_id(columns, id)->footer_operation, false));
  footer->setEnabled(measurable || counter);
}

void Dialog_Template_Custom_TableSpec::update_ok_button() {
  form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!form->lineEdit_tableName->text().isEmpty());
}

void Dialog_Template_Custom_TableSpec::on_add_clicked() {
  add_column_row(TableSpec_Custom_Column());
  form->tableWidget_tableColumns->selectRow(form->tableWidget_tableColumns->rowCount() - 1);
  update_buttons();
}

void Dialog_Template_Custom_TableSpec::on_item_changed(QTableWidgetItem* item) {
  if (!item || item->column() != 0) return;
  const QSignalBlocker block(form->tableWidget_tableColumns);
  TableSpec_Custom_Column* column = column_by_id(columns, item->data(Qt::UserRole).toInt());
  if (!column) return;
  column->title = item->text().toUtf8().toStdString();
  show_title(item, *column);
}

void Dialog_Template_Custom_TableSpec::on_content_changed(QObject* sender, int index) {
  TableSpec_Custom_Column* column = column_for_widget(columns, sender);
  if (!column || index < 0 || index >= static_cast<int>(content_choices.size())) return;
  const TableSpec_Custom_ContentChoice& choice = content_choices[static_cast<size_t>(index)];
  column->expr = choice.value;
  if (choice.is_counter)
    column->content_type = CustomColumnContentType::counter;
  else if (!choice.has_measure)
    column->content_type = CustomColumnContentType::text;
  update_row(row_of_id(columns, column->row_id));
}

void Dialog_Template_Custom_TableSpec::on_measure_changed(QObject* sender, int index) {
  TableSpec_Custom_Column* column = column_for_widget(columns, sender);
  if (!column || index < 0 || index >= static_cast<int>(measure_choices.size())) return;
  column->content_type = measure_choices[static_cast<size_t>(index)].first;
  column->measure = measure_choices[static_cast<size_t>(index)].second;
}

void Dialog_Template_Custom_TableSpec::on_multiple_values_changed(QObject* sender, int index) {
  TableSpec_Custom_Column* column = column_for_widget(columns, sender);
  if (!column || index < 0) return;
  column->conflict_resolution = footer_operation_from_index(index, true);
  update_row(row_of_id(columns, column->row_id));
}

void Dialog_Template_Custom_TableSpec::on_num_columns_changed(QObject* sender, int value) {
  if (TableSpec_Custom_Column* column = column_for_widget(columns, sender)) column->num_columns = value;
}

void Dialog_Template_Custom_TableSpec::on_footer_changed(QObject* sender, int index) {
  TableSpec_Custom_Column* column = column_for_widget(columns, sender);
  if (!column || index < 0) return;
  column->footer_operation = footer_operation_from_index(index, false);
}

void Dialog_Template_Custom_TableSpec::on_accepted() {
  // An empty name would make the template unreadable on the next start.
  if (form->lineEdit_tableName->text().isEmpty()) return;
  spec->columns.clear();
  for (const TableSpec_Custom_Column& working : columns) {
    auto column = std::make_shared<TableSpec_Custom_Column>(working);
    if (!column->has_dimension_format) column->dimension_format = DimensionFormat();
    spec->add_column(column);
  }
  spec->name = form->lineEdit_tableName->text().toUtf8().toStdString();
  accept();
}
