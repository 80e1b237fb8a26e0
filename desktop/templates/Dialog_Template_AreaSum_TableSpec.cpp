#include "desktop/templates/Dialog_Template_AreaSum_TableSpec.h"

#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/widgets/TableWidgetHelper.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/TableSpec_AreaSum.h"

std::vector<std::pair<std::string, int32_t>> area_sum_column_choices;

namespace {

QString areasum_dialog_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

}  // namespace

Dialog_Template_AreaSum_TableSpec::Dialog_Template_AreaSum_TableSpec(const std::shared_ptr<EntityTemplate_AreaSum>& tmpl_,
                                                                     const std::shared_ptr<TableSpec_AreaSum>& spec_,
                                                                     QWidget* parent)
    : QDialog(parent), form(std::make_unique<Form>()), tmpl(tmpl_), spec(spec_) {
  helper = new TableWidgetHelper(this);
  if (objectName().isEmpty()) setObjectName("Dialog_Template_AreaSum_TableSpec");
  resize(842, 517);
  Form& f = *form;
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  f.label_tableName_title = new QLabel("Table layout name", this);
  f.label_tableName_title->setObjectName("label_tableName_title");
  layout->addWidget(f.label_tableName_title);
  f.lineEdit_tableName = new QLineEdit(this);
  f.lineEdit_tableName->setObjectName("lineEdit_tableName");
  layout->addWidget(f.lineEdit_tableName);
  layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.label_tableColumns_title = new QLabel("Table columns", this);
  f.label_tableColumns_title->setObjectName("label_tableColumns_title");
  layout->addWidget(f.label_tableColumns_title);
  f.tableWidget_tableColumns = new QTableWidget(this);
  f.tableWidget_tableColumns->setObjectName("tableWidget_tableColumns");
  layout->addWidget(f.tableWidget_tableColumns, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName("horizontalLayout");
  f.pushButton_tableColumns_add = new QPushButton("+", this);
  f.pushButton_tableColumns_add->setObjectName("pushButton_tableColumns_add");
  f.pushButton_tableColumns_remove = new QPushButton("-", this);
  f.pushButton_tableColumns_remove->setObjectName("pushButton_tableColumns_remove");
  f.pushButton_tableColumns_up = new QPushButton("up", this);
  f.pushButton_tableColumns_up->setObjectName("pushButton_tableColumns_up");
  f.pushButton_tableColumns_down = new QPushButton("down", this);
  f.pushButton_tableColumns_down->setObjectName("pushButton_tableColumns_down");
  buttons->addWidget(f.pushButton_tableColumns_add);
  buttons->addWidget(f.pushButton_tableColumns_remove);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  buttons->addWidget(f.pushButton_tableColumns_up);
  buttons->addWidget(f.pushButton_tableColumns_down);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  layout->addLayout(buttons);
  layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  f.buttonBox->setObjectName("buttonBox");
  layout->addWidget(f.buttonBox);
  setWindowTitle(areasum_dialog_text("prefs:template:areasum:tablespec:dialog-title"));

  // Translated once per program run, by the first dialog.
  if (area_sum_column_choices.empty())
    for (int32_t type = TableSpec_AreaSum_Column::item; type <= TableSpec_AreaSum_Column::image_area_sum; ++type)
      area_sum_column_choices.emplace_back(TableSpec_AreaSum::column_type_name(type), type);

  f.label_tableName_title->hide();
  f.lineEdit_tableName->hide();

  QTableWidget* table = f.tableWidget_tableColumns;
  table->setColumnCount(2);
  table->setHorizontalHeaderItem(
      0, new QTableWidgetItem(areasum_dialog_text("prefs:template:generic:tablespec:columns:list-header:column-header")));
  auto* content_header =
      new QTableWidgetItem(areasum_dialog_text("prefs:template:generic:tablespec:columns:list-header:content"));
  content_header->setData(Qt::ToolTipRole,
                          wrap_in_font_tag(translate("prefs:template:custom:tablespec:columns:content:tooltip")));
  table->setHorizontalHeaderItem(1, content_header);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setShowGrid(false);
  table->verticalHeader()->setVisible(false);
  table->setStyleSheet("QTableWidget::item { padding: 4px }");
  table->horizontalHeader()->setVisible(true);
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->horizontalHeader()->setMinimumSectionSize(100);

  connect(f.pushButton_tableColumns_add, &QPushButton::clicked, this,
          &Dialog_Template_AreaSum_TableSpec::on_add_clicked);
  connect(f.pushButton_tableColumns_remove, &QPushButton::clicked, this,
          &Dialog_Template_AreaSum_TableSpec::on_remove_clicked);
  connect(f.pushButton_tableColumns_up, &QPushButton::clicked, this,
          &Dialog_Template_AreaSum_TableSpec::on_move_up_clicked);
  connect(f.pushButton_tableColumns_down, &QPushButton::clicked, this,
          &Dialog_Template_AreaSum_TableSpec::on_move_down_clicked);
  connect(table, &QTableWidget::itemSelectionChanged, this, &Dialog_Template_AreaSum_TableSpec::update_buttons);
  connect(table, &QTableWidget::itemChanged, this, &Dialog_Template_AreaSum_TableSpec::on_item_changed);
  connect(f.buttonBox, &QDialogButtonBox::accepted, this, &Dialog_Template_AreaSum_TableSpec::on_accepted);
  connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  helper->set_widgets(table, f.pushButton_tableColumns_add, f.pushButton_tableColumns_remove,
                      f.pushButton_tableColumns_up, f.pushButton_tableColumns_down);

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

Dialog_Template_AreaSum_TableSpec::WorkingColumn* Dialog_Template_AreaSum_TableSpec::column_by_id(int id) {
  for (WorkingColumn& working : columns)
    if (working.row_id == id) return &working;
  return nullptr;
}

Dialog_Template_AreaSum_TableSpec::WorkingColumn* Dialog_Template_AreaSum_TableSpec::column_for_widget(
    QObject* widget) {
  const QVariant id = widget ? widget->property("id") : QVariant();
  return id.isValid() ? column_by_id(id.toInt()) : nullptr;
}

int Dialog_Template_AreaSum_TableSpec::row_of_id(int id) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].row_id == id) return static_cast<int>(i);
  return -1;
}

void Dialog_Template_AreaSum_TableSpec::update_buttons() { helper->update_buttons(); }

void Dialog_Template_AreaSum_TableSpec::on_add_clicked() {
  TableSpec_AreaSum_Column column;
  column.set_type(TableSpec_AreaSum_Column::calculated_area);
  add_column_row(column);
  form->tableWidget_tableColumns->selectRow(form->tableWidget_tableColumns->rowCount() - 1);
  update_buttons();
}

void Dialog_Template_AreaSum_TableSpec::on_remove_clicked() {
  for (int index : helper->remove_selected_rows())
    if (index >= 0 && index < static_cast<int>(columns.size())) columns.erase(columns.begin() + index);
  update_buttons();
}

void Dialog_Template_AreaSum_TableSpec::on_move_up_clicked() {
  const int i = helper->select_row_above();
  if (i < 0 || i + 1 >= static_cast<int>(columns.size())) return;
  std::swap(columns[static_cast<size_t>(i)], columns[static_cast<size_t>(i) + 1]);
  update_row(i);
  update_row(i + 1);
  update_buttons();
}

void Dialog_Template_AreaSum_TableSpec::on_move_down_clicked() {
  const int i = helper->select_row_below();
  if (i < 0 || i + 1 >= static_cast<int>(columns.size())) return;
  std::swap(columns[static_cast<size_t>(i)], columns[static_cast<size_t>(i) + 1]);
  update_row(i);
  update_row(i + 1);
  update_buttons();
}

void Dialog_Template_AreaSum_TableSpec::on_item_changed(QTableWidgetItem* item) {
  if (!item || item->column() != 0) return;
  const QSignalBlocker block(form->tableWidget_tableColumns);
  WorkingColumn* working = column_by_id(item->data(Qt::UserRole).toInt());
  if (!working) return;
  working->column.header = item->text().toUtf8().toStdString();
  working->column.has_custom_header = true;
}

void Dialog_Template_AreaSum_TableSpec::on_content_changed(QObject* sender, int index) {
  WorkingColumn* working = column_for_widget(sender);
  if (!working || index < 0 || index >= static_cast<int>(area_sum_column_choices.size())) return;
  working->column.set_type_keep_header(area_sum_column_choices[static_cast<size_t>(index)].second);
  update_row(row_of_id(working->row_id));
}

void Dialog_Template_AreaSum_TableSpec::on_accepted() {
  spec->columns.clear();
  for (const WorkingColumn& working : columns)
    spec->add_column(std::make_shared<TableSpec_AreaSum_Column>(working.column));
  accept();
}
