#include "desktop/templates/Partial_PrefsPage_Template.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/widgets/TableWidgetHelper.h"

QString Partial_PrefsPage_Template::page_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

void Partial_PrefsPage_Template::set_up_page(const char* class_name) {
  if (objectName().isEmpty()) setObjectName(class_name);
  resize(1074, 712);
  setWindowTitle(class_name);
}

void Partial_PrefsPage_Template::build_tag_column(QHBoxLayout* outer, TagColumn& c, int stretch) {
  c.verticalLayout = new QVBoxLayout();
  c.verticalLayout->setObjectName("verticalLayout");
  c.label_tag_title = new QLabel(page_text("prefs:template:tags:list-title"), this);
  c.label_tag_title->setObjectName("label_tag_title");
  c.verticalLayout->addWidget(c.label_tag_title);
  c.tableWidget_tag = new QTableWidget(this);
  c.tableWidget_tag->setObjectName("tableWidget_tag");
  c.tableWidget_tag->setStyleSheet("QTableWidget::item { padding: 4px }");
  c.verticalLayout->addWidget(c.tableWidget_tag);
  c.horizontalLayout_2 = new QHBoxLayout();
  c.horizontalLayout_2->setObjectName("horizontalLayout_2");
  c.pushButton_tag_add = new QPushButton(page_text("ui:list:add-entry"), this);
  c.pushButton_tag_add->setObjectName("pushButton_tag_add");
  c.pushButton_tag_remove = new QPushButton(page_text("ui:list:remove-entry"), this);
  c.pushButton_tag_remove->setObjectName("pushButton_tag_remove");
  c.horizontalLayout_2->addWidget(c.pushButton_tag_add);
  c.horizontalLayout_2->addWidget(c.pushButton_tag_remove);
  c.horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  c.verticalLayout->addLayout(c.horizontalLayout_2);
  outer->addLayout(c.verticalLayout, stretch);
}

void Partial_PrefsPage_Template::build_table_spec_column(QHBoxLayout* outer, TableSpecColumn& c) {
  c.verticalLayout_2 = new QVBoxLayout();
  c.verticalLayout_2->setObjectName("verticalLayout_2");
  c.label_tablespec_title = new QLabel(page_text("prefs:template:table-layouts:list-title"), this);
  c.label_tablespec_title->setObjectName("label_tablespec_title");
  c.verticalLayout_2->addWidget(c.label_tablespec_title);
  c.tableWidget_tablespec = new QTableWidget(this);
  c.tableWidget_tablespec->setObjectName("tableWidget_tablespec");
  c.tableWidget_tablespec->setSelectionMode(QAbstractItemView::SingleSelection);
  c.verticalLayout_2->addWidget(c.tableWidget_tablespec);
  c.horizontalLayout_3 = new QHBoxLayout();
  c.horizontalLayout_3->setObjectName("horizontalLayout_3");
  c.pushButton_tablespec_add = new QPushButton(page_text("ui:list:add-entry"), this);
  c.pushButton_tablespec_add->setObjectName("pushButton_tablespec_add");
  c.pushButton_tablespec_remove = new QPushButton(page_text("ui:list:remove-entry"), this);
  c.pushButton_tablespec_remove->setObjectName("pushButton_tablespec_remove");
  c.pushButton_tablespec_edit = new QPushButton(page_text("prefs:template:table-layouts:edit-button"), this);
  c.pushButton_tablespec_edit->setObjectName("pushButton_tablespec_edit");
  c.horizontalLayout_3->addWidget(c.pushButton_tablespec_add);
  c.horizontalLayout_3->addWidget(c.pushButton_tablespec_remove);
  c.horizontalLayout_3->addWidget(c.pushButton_tablespec_edit);
  c.horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  c.verticalLayout_2->addLayout(c.horizontalLayout_3);
  c.verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  outer->addLayout(c.verticalLayout_2);
}

void Partial_PrefsPage_Template::set_up_list_table(QTableWidget* table, int columns, const char* const (*headers)[2],
                                                   QHeaderView::ResizeMode mode) {
  table->setColumnCount(columns);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setShowGrid(false);
  table->verticalHeader()->setVisible(false);
  for (int c = 0; c < columns; ++c) {
    auto* item = new QTableWidgetItem(page_text(headers[c][0]));
    item->setData(Qt::ToolTipRole, wrap_in_font_tag(translate(headers[c][1])));
    table->setHorizontalHeaderItem(c, item);
  }
  QHeaderView* header = table->horizontalHeader();
  header->setVisible(true);
  header->setStretchLastSection(true);
  header->setSectionResizeMode(mode);
  header->setMinimumSectionSize(100);
}

void Partial_PrefsPage_Template::connect_list(TableWidgetHelper* helper, QTableWidget* table, QPushButton* add,
                                              QPushButton* remove, const std::function<void()>& on_add,
                                              const std::function<void()>& on_remove,
                                              const std::function<void()>& on_selection) {
  helper->set_widgets(table, add, remove, nullptr, nullptr);
  connect(add, &QPushButton::clicked, this, [on_add](bool) { on_add(); });
  connect(remove, &QPushButton::clicked, this, [on_remove](bool) { on_remove(); });
  connect(table, &QTableWidget::itemSelectionChanged, this, on_selection);
}

void Partial_PrefsPage_Template::enable_on_selection(QTableWidget* table, std::initializer_list<QPushButton*> buttons) {
  const bool selected = table->selectionModel()->hasSelection();
  for (QPushButton* button : buttons) button->setEnabled(selected);
}

int Partial_PrefsPage_Template::selected_row(QTableWidget* table, size_t count) {
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  if (selected.isEmpty()) return -1;
  const int row = selected.first()->row();
  return row >= 0 && row < static_cast<int>(count) ? row : -1;
}
