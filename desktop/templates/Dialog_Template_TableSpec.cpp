#include "desktop/templates/Dialog_Template_TableSpec.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/widgets/TableWidgetHelper.h"

Dialog_Template_TableSpec::Dialog_Template_TableSpec(const char* class_name, QWidget* parent)
    : QDialog(parent), form(std::make_unique<Form>()) {
  setObjectName(class_name);
  resize(842, 517);
  helper = new TableWidgetHelper(this);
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
}

Dialog_Template_TableSpec::~Dialog_Template_TableSpec() = default;

void Dialog_Template_TableSpec::set_up_columns_table(int count, const char* const (*headers)[2]) {
  QTableWidget* table = form->tableWidget_tableColumns;
  table->setColumnCount(count);
  for (int c = 0; c < count; ++c) {
    auto* item = new QTableWidgetItem(QString::fromUtf8(translate(headers[c][0]).c_str()));
    if (headers[c][1]) item->setData(Qt::ToolTipRole, wrap_in_font_tag(translate(headers[c][1])));
    table->setHorizontalHeaderItem(c, item);
  }
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setShowGrid(false);
  table->verticalHeader()->setVisible(false);
  table->setStyleSheet("QTableWidget::item { padding: 4px }");
  table->horizontalHeader()->setVisible(true);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setMinimumSectionSize(100);
}

void Dialog_Template_TableSpec::connect_column_list() {
  const Form& f = *form;
  QTableWidget* table = f.tableWidget_tableColumns;
  connect(f.pushButton_tableColumns_add, &QPushButton::clicked, this, [this] { on_add_clicked(); });
  connect(f.pushButton_tableColumns_remove, &QPushButton::clicked, this, &Dialog_Template_TableSpec::on_remove_clicked);
  connect(f.pushButton_tableColumns_up, &QPushButton::clicked, this, [this] { move_rows(helper->select_row_above()); });
  connect(f.pushButton_tableColumns_down, &QPushButton::clicked, this,
          [this] { move_rows(helper->select_row_below()); });
  connect(table, &QTableWidget::itemSelectionChanged, this, &Dialog_Template_TableSpec::update_buttons);
  connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { on_item_changed(item); });
  helper->set_widgets(table, f.pushButton_tableColumns_add, f.pushButton_tableColumns_remove,
                      f.pushButton_tableColumns_up, f.pushButton_tableColumns_down);
}

void Dialog_Template_TableSpec::update_buttons() { helper->update_buttons(); }

void Dialog_Template_TableSpec::on_remove_clicked() {
  for (int index : helper->remove_selected_rows())
    if (index >= 0 && static_cast<size_t>(index) < column_count()) erase_column(static_cast<size_t>(index));
  update_buttons();
}

void Dialog_Template_TableSpec::move_rows(int upper) {
  if (upper < 0 || static_cast<size_t>(upper) + 1 >= column_count()) return;
  swap_columns(static_cast<size_t>(upper));
  update_row(upper);
  update_row(upper + 1);
  update_buttons();
}
