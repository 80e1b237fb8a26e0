#include "desktop/templates/Partial_PrefsPage_Template_PartsList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/templates/Dialog_Template_PartsList_TableSpec.h"
#include "desktop/widgets/TableWidgetHelper.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/EntityTemplate_PartsList_Tag.h"
#include "library/templates/TableSpec_PartsList.h"

namespace {

QString partslist_page_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

// Columns, headers and selection shared by both tables.
void set_up_partslist_page_table(QTableWidget* table, int columns, const char* const (*headers)[2]) {
  table->setColumnCount(columns);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setShowGrid(false);
  table->verticalHeader()->setVisible(false);
  for (int c = 0; c < columns; ++c) {
    auto* item = new QTableWidgetItem(partslist_page_text(headers[c][0]));
    item->setData(Qt::ToolTipRole, wrap_in_font_tag(translate(headers[c][1])));
    table->setHorizontalHeaderItem(c, item);
  }
  QHeaderView* header = table->horizontalHeader();
  header->setVisible(true);
  header->setStretchLastSection(true);
  header->setSectionResizeMode(QHeaderView::Stretch);
  header->setMinimumSectionSize(100);
}

}  // namespace

Partial_PrefsPage_Template_PartsList::Partial_PrefsPage_Template_PartsList(QWidget* parent)
    : Partial_PrefsPage_Template(parent), form(std::make_unique<Form>()) {
  tag_helper = new TableWidgetHelper(this);
  table_spec_helper = new TableWidgetHelper(this);
  if (objectName().isEmpty()) setObjectName("Partial_PrefsPage_Template_PartsList");
  resize(1074, 712);
  setWindowTitle("Partial_PrefsPage_Template_PartsList");
  Form& f = *form;
  f.horizontalLayout = new QHBoxLayout(this);
  f.horizontalLayout->setObjectName("horizontalLayout");
  f.verticalLayout = new QVBoxLayout();
  f.verticalLayout->setObjectName("verticalLayout");
  f.label_tag_title = new QLabel("Tags", this);
  f.label_tag_title->setObjectName("label_tag_title");
  f.verticalLayout->addWidget(f.label_tag_title);
  f.tableWidget_tag = new QTableWidget(this);
  f.tableWidget_tag->setObjectName("tableWidget_tag");
  f.tableWidget_tag->setStyleSheet("QTableWidget::item { padding: 4px }");
  f.verticalLayout->addWidget(f.tableWidget_tag);
  f.horizontalLayout_2 = new QHBoxLayout();
  f.horizontalLayout_2->setObjectName("horizontalLayout_2");
  f.pushButton_tag_add = new QPushButton("+", this);
  f.pushButton_tag_add->setObjectName("pushButton_tag_add");
  f.pushButton_tag_remove = new QPushButton("-", this);
  f.pushButton_tag_remove->setObjectName("pushButton_tag_remove");
  f.horizontalLayout_2->addWidget(f.pushButton_tag_add);
  f.horizontalLayout_2->addWidget(f.pushButton_tag_remove);
  f.horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.verticalLayout->addLayout(f.horizontalLayout_2);
  f.horizontalLayout->addLayout(f.verticalLayout);
  f.verticalLayout_2 = new QVBoxLayout();
  f.verticalLayout_2->setObjectName("verticalLayout_2");
  f.label_tablespec_title = new QLabel("Table layouts", this);
  f.label_tablespec_title->setObjectName("label_tablespec_title");
  f.verticalLayout_2->addWidget(f.label_tablespec_title);
  f.tableWidget_tablespec = new QTableWidget(this);
  f.tableWidget_tablespec->setObjectName("tableWidget_tablespec");
  f.tableWidget_tablespec->setSelectionMode(QAbstractItemView::SingleSelection);
  f.verticalLayout_2->addWidget(f.tableWidget_tablespec);
  f.horizontalLayout_3 = new QHBoxLayout();
  f.horizontalLayout_3->setObjectName("horizontalLayout_3");
  f.pushButton_tablespec_add = new QPushButton("+", this);
  f.pushButton_tablespec_add->setObjectName("pushButton_tablespec_add");
  f.pushButton_tablespec_remove = new QPushButton("-", this);
  f.pushButton_tablespec_remove->setObjectName("pushButton_tablespec_remove");
  f.pushButton_tablespec_edit = new QPushButton("edit", this);
  f.pushButton_tablespec_edit->setObjectName("pushButton_tablespec_edit");
  f.horizontalLayout_3->addWidget(f.pushButton_tablespec_add);
  f.horizontalLayout_3->addWidget(f.pushButton_tablespec_remove);
  f.horizontalLayout_3->addWidget(f.pushButton_tablespec_edit);
  f.horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.verticalLayout_2->addLayout(f.horizontalLayout_3);
  f.verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.horizontalLayout->addLayout(f.verticalLayout_2);

  f.label_tag_title->setText(partslist_page_text("prefs:template:tags:list-title"));
  f.label_tablespec_title->setText(partslist_page_text("prefs:template:table-layouts:list-title"));
  f.pushButton_tablespec_edit->setText(partslist_page_text("prefs:template:table-layouts:edit-button"));
  f.pushButton_tag_add->setText(partslist_page_text("ui:list:add-entry"));
  f.pushButton_tablespec_add->setText(partslist_page_text("ui:list:add-entry"));
  f.pushButton_tag_remove->setText(partslist_page_text("ui:list:remove-entry"));
  f.pushButton_tablespec_remove->setText(partslist_page_text("ui:list:remove-entry"));

  static const char* const kTagHeaders[3][2] = {
      {"prefs:template:tags:list-header:name", "prefs:template:tags:list-header:name:tooltip"},
      {"prefs:template:custom:tag:list-header:content-type",
       "prefs:template:custom:tag:list-header:content-type:tooltip"},
      {"prefs:template:partlist:tags:list-header:column-title",
       "prefs:template:partlist:tags:list-header:column-title:tooltip"}};
  set_up_partslist_page_table(f.tableWidget_tag, 3, kTagHeaders);
  tag_helper->set_widgets(f.tableWidget_tag, f.pushButton_tag_add, f.pushButton_tag_remove, nullptr, nullptr);
  connect(f.pushButton_tag_add, &QPushButton::clicked, this, &Partial_PrefsPage_Template_PartsList::on_add_tag);
  connect(f.pushButton_tag_remove, &QPushButton::clicked, this,
          &Partial_PrefsPage_Template_PartsList::on_remove_tags);
  connect(f.tableWidget_tag, &QTableWidget::itemSelectionChanged, this,
          &Partial_PrefsPage_Template_PartsList::update_tag_buttons);
  connect(f.tableWidget_tag, &QTableWidget::itemChanged, this,
          &Partial_PrefsPage_Template_PartsList::on_tag_item_changed);
  update_tag_buttons();

  static const char* const kTableSpecHeaders[1][2] = {
      {"prefs:template:tablespec:list-header:name", "prefs:template:tablespec:list-header:name:tooltip"}};
  set_up_partslist_page_table(f.tableWidget_tablespec, 1, kTableSpecHeaders);
  table_spec_helper->set_widgets(f.tableWidget_tablespec, f.pushButton_tablespec_add, f.pushButton_tablespec_remove,
                                 nullptr, nullptr);
  connect(f.pushButton_tablespec_add, &QPushButton::clicked, this,
          &Partial_PrefsPage_Template_PartsList::on_add_table_spec);
  connect(f.pushButton_tablespec_remove, &QPushButton::clicked, this,
          &Partial_PrefsPage_Template_PartsList::on_remove_table_specs);
  connect(f.pushButton_tablespec_edit, &QPushButton::clicked, this,
          &Partial_PrefsPage_Template_PartsList::on_edit_table_spec);
  connect(f.tableWidget_tablespec, &QTableWidget::itemSelectionChanged, this,
          &Partial_PrefsPage_Template_PartsList::update_table_spec_buttons);
  connect(f.tableWidget_tablespec, &QTableWidget::itemDoubleClicked, this,
          [this](QTableWidgetItem*) { on_edit_table_spec(); });
  update_table_spec_buttons();
}

Partial_PrefsPage_Template_PartsList::~Partial_PrefsPage_Template_PartsList() = default;

void Partial_PrefsPage_Template_PartsList::set_template(const std::shared_ptr<EntityTemplate_PartsList>& tmpl) {
  edited = tmpl;
  if (edited) {
    for (const auto& tag : std::vector<std::shared_ptr<EntityTemplate_PartsList_Tag>>(edited->tags))
      append_tag_row(tag);
    for (const auto& spec : std::vector<std::shared_ptr<TableSpec_PartsList>>(edited->table_specs))
      append_table_spec_row(spec);
  }
  update_tag_buttons();
  update_table_spec_buttons();
}

void Partial_PrefsPage_Template_PartsList::append_tag_row(const std::shared_ptr<EntityTemplate_PartsList_Tag>& tag) {
  QTableWidget* table = form->tableWidget_tag;
  const QSignalBlocker block_table(table);
  tags.push_back(tag);
  const int r = table->rowCount();
  auto* name = new QTableWidgetItem(tag->kind == 0 ? QString::fromUtf8(tag->name.c_str()) : QString("undef"));
  name->setFlags(name->flags() | Qt::ItemIsEditable);
  table->insertRow(r);
  table->setRowHeight(r, 30);
  auto* combo = new QComboBox();
  for (int32_t type : {PartsListTagType_Count, PartsListTagType_Length, PartsListTagType_Area})
    combo->addItem(QIcon(), QString::fromUtf8(EntityTemplate_PartsList::tag_type_name(type).c_str()));
  connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, [this](int) { on_tag_type_changed(); },
          Qt::DirectConnection);
  {
    // A type outside the three shows "Count" and stays until a type box changes.
    const QSignalBlocker block_combo(combo);
    const int32_t type = tag->type;
    combo->setCurrentIndex(type >= 0 && type <= 2 ? type : 0);
  }
  table->setItem(r, 0, name);
  table->setCellWidget(r, 1, combo);
  auto* title = new QTableWidgetItem(QString::fromUtf8(tag->column_title.c_str()));
  title->setFlags(title->flags() | Qt::ItemIsEditable);
  table->setItem(r, 2, title);
}

void Partial_PrefsPage_Template_PartsList::on_add_tag() {
  auto tag = std::make_shared<EntityTemplate_PartsList_Tag>();
  tag->name = translate("templ:custom:new-tag");
  tag->kind = 0;
  append_tag_row(tag);
  form->tableWidget_tag->selectRow(static_cast<int>(tags.size()) - 1);
  update_tag_buttons();
}

void Partial_PrefsPage_Template_PartsList::on_remove_tags() {
  for (int index : tag_helper->remove_selected_rows())
    if (index >= 0 && index < static_cast<int>(tags.size())) tags.erase(tags.begin() + index);
  update_tag_buttons();
}

void Partial_PrefsPage_Template_PartsList::on_tag_type_changed() {
  for (size_t i = 0; i < tags.size(); ++i) {
    auto* combo = qobject_cast<QComboBox*>(form->tableWidget_tag->cellWidget(static_cast<int>(i), 1));
    const int current = combo ? combo->currentIndex() : -1;
    tags[i]->type = current == 1 || current == 2 ? static_cast<PartsListTagType>(current) : PartsListTagType_Count;
  }
}

void Partial_PrefsPage_Template_PartsList::on_tag_item_changed(QTableWidgetItem* item) {
  const int row = item ? item->row() : -1;
  if (row >= 0 && row < static_cast<int>(tags.size())) {
    EntityTemplate_PartsList_Tag& tag = *tags[static_cast<size_t>(row)];
    if (item->column() == 0) {
      tag.name = item->text().toUtf8().toStdString();
      tag.kind = 0;
    } else if (item->column() == 2) {
      tag.column_title = item->text().toUtf8().toStdString();
    }
  }
  refresh_table_spec_rows();
}

void Partial_PrefsPage_Template_PartsList::append_table_spec_row(const std::shared_ptr<TableSpec_PartsList>& spec) {
  QTableWidget* table = form->tableWidget_tablespec;
  const QSignalBlocker block_table(table);
  table_specs.push_back(spec);
  const int r = table->rowCount();
  auto* name = new QTableWidgetItem(QString::fromUtf8(spec->get_name().c_str()));
  name->setFlags(name->flags() & ~Qt::ItemIsEditable);
  table->insertRow(r);
  // The smallest height asked; the header raises it to its minimum section
  // size, which fits the text.
  table->setRowHeight(r, 1);
  table->setItem(r, 0, name);
}

void Partial_PrefsPage_Template_PartsList::on_add_table_spec() {
  if (!edited) return;
  auto spec = std::make_shared<TableSpec_PartsList>(edited);
  edited->add_table_spec(spec);
  append_table_spec_row(spec);
  form->tableWidget_tablespec->selectRow(static_cast<int>(table_specs.size()) - 1);
  update_table_spec_buttons();
}

void Partial_PrefsPage_Template_PartsList::on_remove_table_specs() {
  for (int index : table_spec_helper->remove_selected_rows())
    if (index >= 0 && index < static_cast<int>(table_specs.size())) table_specs.erase(table_specs.begin() + index);
  update_table_spec_buttons();
}

void Partial_PrefsPage_Template_PartsList::on_edit_table_spec() {
  const QList<QTableWidgetItem*> selected = form->tableWidget_tablespec->selectedItems();
  if (selected.isEmpty()) return;
  const int row = selected.first()->row();
  if (row < 0 || row >= static_cast<int>(table_specs.size())) return;
  if (edit_table_spec(table_specs[static_cast<size_t>(row)])) refresh_table_spec_row(row);
}

bool Partial_PrefsPage_Template_PartsList::edit_table_spec(const std::shared_ptr<TableSpec_PartsList>& spec) {
  Dialog_Template_PartsList_TableSpec dialog(edited, spec, this);
  return dialog.exec() == QDialog::Accepted;
}

void Partial_PrefsPage_Template_PartsList::refresh_table_spec_row(int row) {
  if (row < 0 || row >= static_cast<int>(table_specs.size())) return;
  if (QTableWidgetItem* name = form->tableWidget_tablespec->item(row, 0))
    name->setText(QString::fromUtf8(table_specs[static_cast<size_t>(row)]->get_name().c_str()));
}

void Partial_PrefsPage_Template_PartsList::refresh_table_spec_rows() {
  for (int r = 0; r < static_cast<int>(table_specs.size()); ++r) refresh_table_spec_row(r);
}

void Partial_PrefsPage_Template_PartsList::update_tag_buttons() {
  form->pushButton_tag_remove->setEnabled(form->tableWidget_tag->selectionModel()->hasSelection());
}

void Partial_PrefsPage_Template_PartsList::update_table_spec_buttons() {
  const bool selected = form->tableWidget_tablespec->selectionModel()->hasSelection();
  form->pushButton_tablespec_remove->setEnabled(selected);
  form->pushButton_tablespec_edit->setEnabled(selected);
}

void Partial_PrefsPage_Template_PartsList::apply() {
  if (!edited) return;
  edited->tags.clear();
  for (const std::shared_ptr<EntityTemplate_PartsList_Tag>& tag : tags) edited->add_tag(tag);
  edited->table_specs.clear();
  for (const std::shared_ptr<TableSpec_PartsList>& spec : table_specs) edited->add_table_spec(spec);
}
