#include "desktop/templates/PreferencesPage_Templates.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/templates/DialogNewTemplate.h"
#include "desktop/templates/Partial_PrefsPage_Template.h"
#include "desktop/templates/Partial_PrefsPage_Template_AreaSum.h"
#include "desktop/templates/Partial_PrefsPage_Template_Custom.h"
#include "desktop/templates/Partial_PrefsPage_Template_PartsList.h"
#include "desktop/widgets/TableWidgetHelper.h"
#include "editcore/document/EntityTemplate.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TemplateStore.h"

namespace {

QString templates_page_text(const char* id) { return QString::fromUtf8(translate(id).c_str()); }

// The editor of tmpl's kind; null for a kind without one.
Partial_PrefsPage_Template* make_template_editor(const std::shared_ptr<EntityTemplate>& tmpl) {
  if (std::shared_ptr<EntityTemplate_Custom> custom = EntityTemplate_Custom::cast(tmpl)) {
    auto* editor = new Partial_PrefsPage_Template_Custom(nullptr);
    editor->set_template(custom);
    return editor;
  }
  if (std::shared_ptr<EntityTemplate_PartsList> parts_list = EntityTemplate_PartsList::cast(tmpl)) {
    auto* editor = new Partial_PrefsPage_Template_PartsList(nullptr);
    editor->set_template(parts_list);
    return editor;
  }
  if (std::shared_ptr<EntityTemplate_AreaSum> area_sum = EntityTemplate_AreaSum::cast(tmpl)) {
    auto* editor = new Partial_PrefsPage_Template_AreaSum(nullptr);
    editor->set_template(area_sum);
    return editor;
  }
  return nullptr;
}

}  // namespace

PreferencesPage_Templates::PreferencesPage_Templates(QWidget* parent) : QWidget(parent), form(std::make_unique<Form>()) {
  if (objectName().isEmpty()) setObjectName("PreferencesPage_Templates");
  resize(998, 597);
  Form& f = *form;
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  f.groupBox_templates = new QGroupBox(this);
  f.groupBox_templates->setObjectName("groupBox_templates");
  f.groupBox_templates->setMaximumSize(16777215, 200);
  auto* list_row = new QHBoxLayout(f.groupBox_templates);
  list_row->setObjectName("horizontalLayout");
  f.tableWidget_templates = new QTableWidget(f.groupBox_templates);
  f.tableWidget_templates->setObjectName("tableWidget_templates");
  list_row->addWidget(f.tableWidget_templates);
  auto* buttons = new QVBoxLayout();
  buttons->setObjectName("verticalLayout_2");
  f.pushButton_addTemplate = new QPushButton(f.groupBox_templates);
  f.pushButton_addTemplate->setObjectName("pushButton_addTemplate");
  f.pushButton_removeTemplate = new QPushButton(f.groupBox_templates);
  f.pushButton_removeTemplate->setObjectName("pushButton_removeTemplate");
  buttons->addWidget(f.pushButton_addTemplate);
  buttons->addWidget(f.pushButton_removeTemplate);
  buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  list_row->addLayout(buttons);
  layout->addWidget(f.groupBox_templates);
  f.groupBox_configuration = new QGroupBox(this);
  f.groupBox_configuration->setObjectName("groupBox_configuration");
  auto* config = new QVBoxLayout(f.groupBox_configuration);
  config->setObjectName("verticalLayout_3");
  layout->addWidget(f.groupBox_configuration);

  f.groupBox_templates->setTitle(templates_page_text("prefs:template:list:group-title(pc)"));
  f.groupBox_configuration->setTitle(templates_page_text("prefs:template:config:group-title(pc)"));
  f.pushButton_addTemplate->setText(templates_page_text("prefs:template:add-template(capital)"));
  f.pushButton_removeTemplate->setText(templates_page_text("prefs:template:remove-template(capital)"));
  QTableWidget* table = f.tableWidget_templates;
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setColumnCount(2);
  table->setShowGrid(false);
  table->verticalHeader()->setVisible(false);
  table->setHorizontalHeaderLabels({templates_page_text("prefs:template:list-header:name(pc)"),
                                    templates_page_text("prefs:template:list-header:type(pc)")});
  table->horizontalHeader()->setVisible(true);
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->horizontalHeader()->setMinimumSectionSize(100);
  f.pushButton_removeTemplate->setEnabled(false);

  connect(f.pushButton_addTemplate, &QPushButton::clicked, this, [this] { on_add_template(); });
  connect(f.pushButton_removeTemplate, &QPushButton::clicked, this, [this] { on_remove_template(); });
  helper = new TableWidgetHelper(this);
  helper->set_widgets(table, f.pushButton_addTemplate, f.pushButton_removeTemplate, nullptr, nullptr);

  for (const std::shared_ptr<EntityTemplate>& tmpl : TemplateStore::get()->get_templates())
    add_template_row(tmpl->clone());

  // Connected only now, so that loading the rows renames nothing.
  connect(table, &QTableWidget::cellChanged, this, [this](int row, int column) { on_cell_changed(row, column); });
  connect(table, &QTableWidget::clicked, this, [this](const QModelIndex& index) { on_table_clicked(index); });
}

PreferencesPage_Templates::~PreferencesPage_Templates() = default;

void PreferencesPage_Templates::add_template_row(const std::shared_ptr<EntityTemplate>& tmpl) {
  templates.push_back(tmpl);
  QTableWidget* table = form->tableWidget_templates;
  const int r = table->rowCount();
  auto* name = new QTableWidgetItem(QString::fromUtf8(tmpl->get_name().c_str()));
  name->setFlags(name->flags() | Qt::ItemIsEditable);
  auto* kind = new QTableWidgetItem(QString::fromUtf8(tmpl->get_class_display_name().c_str()));
  kind->setFlags(kind->flags() & ~Qt::ItemIsEditable);
  // The smallest height asked; the header raises it to its minimum section
  // size, which fits the text.
  table->insertRow(r);
  table->setRowHeight(r, 1);
  table->setItem(r, 0, name);
  table->setItem(r, 1, kind);
  update_buttons();
}

void PreferencesPage_Templates::show_selected_template() {
  const QModelIndexList rows = form->tableWidget_templates->selectionModel()->selectedRows(0);
  const int i = rows.isEmpty() ? -1 : rows.last().row();
  if (i < 0 && !editor) return;
  if (editor) {
    editor->apply();
    editor->deleteLater();
    editor = nullptr;
  }
  if (i < 0 || i >= static_cast<int>(templates.size())) return;
  editor = make_template_editor(templates[static_cast<size_t>(i)]);
  if (editor) form->groupBox_configuration->layout()->addWidget(editor);
}

void PreferencesPage_Templates::update_buttons() { helper->update_buttons(); }

void PreferencesPage_Templates::on_table_clicked(const QModelIndex&) {
  show_selected_template();
  update_buttons();
}

void PreferencesPage_Templates::on_add_template() {
  DialogNewTemplate dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  std::shared_ptr<EntityTemplate> tmpl = dialog.create_template();
  if (!tmpl) return;
  add_template_row(tmpl);
  form->tableWidget_templates->selectRow(form->tableWidget_templates->rowCount() - 1);
  show_selected_template();
  // The new row is selected now, so remove applies to it.
  update_buttons();
}

void PreferencesPage_Templates::on_remove_template() {
  for (int index : helper->remove_selected_rows())
    if (index >= 0 && index < static_cast<int>(templates.size())) templates.erase(templates.begin() + index);
  update_buttons();
  show_selected_template();
}

void PreferencesPage_Templates::on_cell_changed(int row, int column) {
  if (column != 0 || row < 0 || row >= static_cast<int>(templates.size())) return;
  QTableWidgetItem* item = form->tableWidget_templates->item(row, column);
  if (!item) return;
  templates[static_cast<size_t>(row)]->set_name(item->text().toStdString());
}

void PreferencesPage_Templates::apply() {
  if (editor) editor->apply();
  TemplateStore* store = TemplateStore::get();
  store->clear();
  for (const std::shared_ptr<EntityTemplate>& tmpl : templates) store->add_template(tmpl);
  // The store keeps the page's list even when the file cannot be written.
  VNResult<void> saved = store->save();
  if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
}
