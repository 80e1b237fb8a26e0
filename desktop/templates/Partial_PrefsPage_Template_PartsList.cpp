/*
 * Runs the preferences page for a parts-list template: a table of tags with name, type and column
 * title, and a table of layout names. The lists tags and table_specs mirror the rows of the two
 * tables by position, and each append or remove method changes the list and the table together.
 * Cell and combo box edits are written at once into the shared tag objects. A new layout is handed
 * to the template immediately, whereas a new tag lives on the page until apply. apply empties both
 * lists of the template and refills them from the page.
 */
#include "desktop/templates/Partial_PrefsPage_Template_PartsList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "base/i18n/TranslationPool.h"
#include "desktop/templates/Dialog_Template_PartsList_TableSpec.h"
#include "desktop/widgets/TableWidgetHelper.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/EntityTemplate_PartsList_Tag.h"
#include "library/templates/TableSpec_PartsList.h"

Partial_PrefsPage_Template_PartsList::Partial_PrefsPage_Template_PartsList(QWidget* parent)
    : Partial_PrefsPage_Template(parent), form(std::make_unique<Form>()) {
  tag_helper = new TableWidgetHelper(this);
  table_spec_helper = new TableWidgetHelper(this);
  set_up_page("Partial_PrefsPage_Template_PartsList");
  Form& f = *form;
  f.horizontalLayout = new QHBoxLayout(this);
  f.horizontalLayout->setObjectName("horizontalLayout");
  // The tables and buttons used further down come from these two calls, so they have to stay ahead
  // of the set-up code.
  build_tag_column(f.horizontalLayout, f, 0);
  build_table_spec_column(f.horizontalLayout, f);

  static const char* const kTagHeaders[3][2] = {
      {"prefs:template:tags:list-header:name", "prefs:template:tags:list-header:name:tooltip"},
      {"prefs:template:custom:tag:list-header:content-type",
       "prefs:template:custom:tag:list-header:content-type:tooltip"},
      {"prefs:template:partlist:tags:list-header:column-title",
       "prefs:template:partlist:tags:list-header:column-title:tooltip"}};
  set_up_list_table(f.tableWidget_tag, 3, kTagHeaders, QHeaderView::Stretch);
  connect_list(
      tag_helper, f.tableWidget_tag, f.pushButton_tag_add, f.pushButton_tag_remove, [this] { on_add_tag(); },
      [this] { on_remove_tags(); }, [this] { update_tag_buttons(); });
  // One handler serves both text columns, 0 and 2, and tells them apart by the item's column. Type
  // changes do not come this way but through each combo box.
  connect(f.tableWidget_tag, &QTableWidget::itemChanged, this,
          &Partial_PrefsPage_Template_PartsList::on_tag_item_changed);
  update_tag_buttons();

  static const char* const kTableSpecHeaders[1][2] = {
      {"prefs:template:tablespec:list-header:name", "prefs:template:tablespec:list-header:name:tooltip"}};
  set_up_list_table(f.tableWidget_tablespec, 1, kTableSpecHeaders, QHeaderView::Stretch);
  connect_list(
      table_spec_helper, f.tableWidget_tablespec, f.pushButton_tablespec_add, f.pushButton_tablespec_remove,
      [this] { on_add_table_spec(); }, [this] { on_remove_table_specs(); }, [this] { update_table_spec_buttons(); });
  connect(f.pushButton_tablespec_edit, &QPushButton::clicked, this,
          &Partial_PrefsPage_Template_PartsList::on_edit_table_spec);
  connect(f.tableWidget_tablespec, &QTableWidget::itemDoubleClicked, this,
          [this](QTableWidgetItem*) { on_edit_table_spec(); });
  update_table_spec_buttons();
}

Partial_PrefsPage_Template_PartsList::~Partial_PrefsPage_Template_PartsList() = default;

// Expects a page without rows, since it appends and does not clear. A null template leaves the
// tables as they are and updates the buttons.
void Partial_PrefsPage_Template_PartsList::set_template(const std::shared_ptr<EntityTemplate_PartsList>& tmpl) {
  edited = tmpl;
  if (edited) {
    // Copies of the template's lists are walked, so the loops would survive a change to the
    // originals.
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
  // Blocking matters most for a tag whose kind is not 0: setItem would emit itemChanged, and
  // on_tag_item_changed would store the placeholder "undef" as its name and set its kind to 0.
  const QSignalBlocker block_table(table);
  tags.push_back(tag);
  const int r = table->rowCount();
  // Just kind 0 has a literal name to show. Others appear as "undef", which stays a display text
  // unless the user edits the cell.
  auto* name = new QTableWidgetItem(tag->kind == 0 ? QString::fromUtf8(tag->name.c_str()) : QString("undef"));
  name->setFlags(name->flags() | Qt::ItemIsEditable);
  table->insertRow(r);
  table->setRowHeight(r, 30);
  auto* combo = new QComboBox();
  // The order of the entries is part of the logic: the tag's type number is used as the box
  // position below, and on_tag_type_changed casts the position back to a type. A new type must
  // keep the two equal.
  for (int32_t type : {PartsListTagType_Count, PartsListTagType_Length, PartsListTagType_Area})
    combo->addItem(QIcon(), QString::fromUtf8(EntityTemplate_PartsList::tag_type_name(type).c_str()));
  // Made after the entries are added, as the first one moves the index from -1 to 0 and would
  // trigger the handler. The direct connection runs the handler before the index change returns,
  // so the tags are up to date at once.
  connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, [this](int) { on_tag_type_changed(); },
          Qt::DirectConnection);
  {
    // A type outside the three shows "Count" and stays until a type box changes.
    const QSignalBlocker block_combo(combo);
    const int32_t type = tag->type;
    // Type 2 selects entry 2. Type 7 selects entry 0 while tag->type remains 7, because the
    // blocked signal writes nothing back.
    combo->setCurrentIndex(type >= 0 && type <= 2 ? type : 0);
  }
  // The new row already exists at this point, which setItem and setCellWidget need. Ownership of
  // the items and the box passes to the table.
  table->setItem(r, 0, name);
  table->setCellWidget(r, 1, combo);
  auto* title = new QTableWidgetItem(QString::fromUtf8(tag->column_title.c_str()));
  title->setFlags(title->flags() | Qt::ItemIsEditable);
  table->setItem(r, 2, title);
}

// Needs no template, because the tag goes into the page's list alone; apply hands it over later.
// Until then the template does not know the tag.
void Partial_PrefsPage_Template_PartsList::on_add_tag() {
  auto tag = std::make_shared<EntityTemplate_PartsList_Tag>();
  tag->name = translate("templ:custom:new-tag");
  tag->kind = 0;
  append_tag_row(tag);
  // The new row is the last one, so its index is the size of tags minus 1: with three tags after
  // the append, row 2 is selected.
  form->tableWidget_tag->selectRow(static_cast<int>(tags.size()) - 1);
  update_tag_buttons();
}

void Partial_PrefsPage_Template_PartsList::on_remove_tags() {
  // Rows leave the table through the helper, and the result is used to drop the matching entries
  // from tags. If the two got out of step, later edits would reach the wrong tag.
  erase_rows(tags, tag_helper->remove_selected_rows());
  update_tag_buttons();
}

// The changed row is not known from the signal, so the types of all tags are set from their boxes.
// This is also the moment when a type outside the three, shown as the first entry, is replaced by
// Count.
void Partial_PrefsPage_Template_PartsList::on_tag_type_changed() {
  for (size_t i = 0; i < tags.size(); ++i) {
    auto* combo = qobject_cast<QComboBox*>(form->tableWidget_tag->cellWidget(static_cast<int>(i), 1));
    const int current = combo ? combo->currentIndex() : -1;
    // Positions 1 and 2 are cast to the type of the same number. Position 0, and -1 for a missing
    // or empty box, give Count.
    tags[i]->type = current == 1 || current == 2 ? static_cast<PartsListTagType>(current) : PartsListTagType_Count;
  }
}

void Partial_PrefsPage_Template_PartsList::on_tag_item_changed(QTableWidgetItem* item) {
  const int row = item ? item->row() : -1;
  // A null item becomes row -1 and fails this test, so item is not dereferenced in the block.
  if (row >= 0 && row < static_cast<int>(tags.size())) {
    EntityTemplate_PartsList_Tag& tag = *tags[static_cast<size_t>(row)];
    if (item->column() == 0) {
      tag.name = item->text().toUtf8().toStdString();
      // A typed name makes the tag a literal one, so a row that showed "undef" shows its real name
      // the next time it is built.
      tag.kind = 0;
    } else if (item->column() == 2) {
      tag.column_title = item->text().toUtf8().toStdString();
    }
  }
  // Stands outside the row test, so the layout names are read again after each item change,
  // whichever column it came from.
  refresh_table_spec_rows();
}

void Partial_PrefsPage_Template_PartsList::append_table_spec_row(const std::shared_ptr<TableSpec_PartsList>& spec) {
  QTableWidget* table = form->tableWidget_tablespec;
  const QSignalBlocker block_table(table);
  table_specs.push_back(spec);
  const int r = table->rowCount();
  auto* name = new QTableWidgetItem(QString::fromUtf8(spec->get_name().c_str()));
  // The name cannot be typed over in the table; a double click opens the layout dialog instead.
  name->setFlags(name->flags() & ~Qt::ItemIsEditable);
  table->insertRow(r);
  // The smallest height asked; the header raises it to its minimum section
  // size, which fits the text.
  table->setRowHeight(r, 1);
  table->setItem(r, 0, name);
}

// Unlike a tag, a layout needs the template for its construction, hence the early return. The same
// object is then held by the template and the page, so dialog changes show in both.
void Partial_PrefsPage_Template_PartsList::on_add_table_spec() {
  if (!edited) return;
  auto spec = std::make_shared<TableSpec_PartsList>(edited);
  edited->add_table_spec(spec);
  append_table_spec_row(spec);
  form->tableWidget_tablespec->selectRow(static_cast<int>(table_specs.size()) - 1);
  update_table_spec_buttons();
}

void Partial_PrefsPage_Template_PartsList::on_remove_table_specs() {
  // Takes the layouts off the page; the template keeps them in its list until apply rebuilds it.
  erase_rows(table_specs, table_spec_helper->remove_selected_rows());
  update_table_spec_buttons();
}

// Reached from the edit button and from a double click. Without a usable selected row it does
// nothing, and the shown name is read again just when the dialog was accepted.
void Partial_PrefsPage_Template_PartsList::on_edit_table_spec() {
  const int row = selected_row(form->tableWidget_tablespec, table_specs.size());
  if (row < 0) return;
  if (edit_table_spec(table_specs[static_cast<size_t>(row)])) refresh_table_spec_row(row);
}

bool Partial_PrefsPage_Template_PartsList::edit_table_spec(const std::shared_ptr<TableSpec_PartsList>& spec) {
  // The dialog lives on the stack and exec returns only after it is closed, so edited and spec
  // stay alive for as long as it uses them.
  Dialog_Template_PartsList_TableSpec dialog(edited, spec, this);
  return dialog.exec() == QDialog::Accepted;
}

// Changes the text of the existing item and keeps the row selected. An index outside table_specs
// or an absent item is ignored.
void Partial_PrefsPage_Template_PartsList::refresh_table_spec_row(int row) {
  if (row < 0 || row >= static_cast<int>(table_specs.size())) return;
  if (QTableWidgetItem* name = form->tableWidget_tablespec->item(row, 0))
    name->setText(QString::fromUtf8(table_specs[static_cast<size_t>(row)]->get_name().c_str()));
}

void Partial_PrefsPage_Template_PartsList::refresh_table_spec_rows() {
  for (int r = 0; r < static_cast<int>(table_specs.size()); ++r) refresh_table_spec_row(r);
}

void Partial_PrefsPage_Template_PartsList::update_tag_buttons() {
  enable_on_selection(form->tableWidget_tag, {form->pushButton_tag_remove});
}

// Editing and removing both need a selection, so the two buttons share one state; adding does not
// and is left out.
void Partial_PrefsPage_Template_PartsList::update_table_spec_buttons() {
  enable_on_selection(form->tableWidget_tablespec,
                      {form->pushButton_tablespec_remove, form->pushButton_tablespec_edit});
}

// The page's lists share ownership, so emptying the template's lists destroys none of the entries
// shown. Refilling in row order drops removed entries, brings in new tags and keeps layouts that
// were added earlier from appearing twice. Without a template there is nothing to write to and the
// page's edits stay on the page.
void Partial_PrefsPage_Template_PartsList::apply() {
  if (!edited) return;
  edited->tags.clear();
  for (const std::shared_ptr<EntityTemplate_PartsList_Tag>& tag : tags) edited->add_tag(tag);
  edited->table_specs.clear();
  for (const std::shared_ptr<TableSpec_PartsList>& spec : table_specs) edited->add_table_spec(spec);
}
