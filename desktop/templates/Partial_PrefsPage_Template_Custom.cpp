/*
 * Runs the preferences page for a custom template, with one table of tags and one of table
 * layouts. Row i of each table belongs to entry i of the page's list, tags or table_specs, and the
 * append and remove methods keep each pair in step. Tag names and filters are written into the
 * shared tag objects as the user edits them, and a tag edit also refreshes the layout rows, whose
 * summaries can contain tag names. Layouts are changed in a modal dialog, after which their row is
 * read again. apply finally gives the template both lists in the page's order.
 */
#include "desktop/templates/Partial_PrefsPage_Template_Custom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "base/i18n/TranslationPool.h"
#include "desktop/templates/Dialog_Template_Custom_TableSpec.h"
#include "desktop/widgets/TableWidgetHelper.h"
#include "library/templates/CustomTagFilter.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_Custom_ElementTag.h"
#include "library/templates/TableSpec_Custom.h"

namespace {

// Position i of every filter combo box means entry i; filled once.
std::vector<CustomTagFilter>& offered_tag_filters() {
  // A function-local static gives one vector shared by all pages of this class. It is returned by
  // reference so that the constructor can fill it.
  static std::vector<CustomTagFilter> filters;
  return filters;
}

}  // namespace

Partial_PrefsPage_Template_Custom::Partial_PrefsPage_Template_Custom(QWidget* parent)
    : Partial_PrefsPage_Template(parent), form(std::make_unique<Form>()) {
  tag_helper = new TableWidgetHelper(this);
  table_spec_helper = new TableWidgetHelper(this);
  set_up_page("Partial_PrefsPage_Template_Custom");
  Form& f = *form;
  f.horizontalLayout = new QHBoxLayout(this);
  f.horizontalLayout->setObjectName("horizontalLayout");
  // Both columns must be built before the code below uses their tables and buttons.
  build_tag_column(f.horizontalLayout, f, 0);
  build_table_spec_column(f.horizontalLayout, f);

  std::vector<CustomTagFilter>& filters = offered_tag_filters();
  // Entries 0 to 7 go in by rising value, so entry 3 is the filter with value 3. The emptiness
  // test stops a second page from appending the same eight again. This has to happen before
  // append_tag_row fills a combo box.
  if (filters.empty())
    for (int v = 0; v <= 7; ++v) filters.push_back(static_cast<CustomTagFilter>(v));

  static const char* const kTagHeaders[2][2] = {
      {"prefs:template:tags:list-header:name", "prefs:template:tags:list-header:name:tooltip"},
      {"prefs:template:custom:tag:list-header:content-type",
       "prefs:template:custom:tag:list-header:content-type:tooltip"}};
  set_up_list_table(f.tableWidget_tag, 2, kTagHeaders, QHeaderView::Stretch);
  connect_list(
      tag_helper, f.tableWidget_tag, f.pushButton_tag_add, f.pushButton_tag_remove, [this] { on_add_tag(); },
      [this] { on_remove_tags(); }, [this] { update_tag_buttons(); });
  connect(f.tableWidget_tag, &QTableWidget::itemChanged, this,
          &Partial_PrefsPage_Template_Custom::on_tag_item_changed);
  update_tag_buttons();

  static const char* const kTableSpecHeaders[2][2] = {
      {"prefs:template:tablespec:list-header:name", "prefs:template:tablespec:list-header:name:tooltip"},
      {"prefs:template:tablespec:list-header:columns", "prefs:template:tablespec:list-header:columns:tooltip"}};
  set_up_list_table(f.tableWidget_tablespec, 2, kTableSpecHeaders, QHeaderView::Stretch);
  connect_list(
      table_spec_helper, f.tableWidget_tablespec, f.pushButton_tablespec_add, f.pushButton_tablespec_remove,
      [this] { on_add_table_spec(); }, [this] { on_remove_table_specs(); }, [this] { update_table_spec_buttons(); });
  connect(f.pushButton_tablespec_edit, &QPushButton::clicked, this,
          &Partial_PrefsPage_Template_Custom::on_edit_table_spec);
  // A double click takes the same path as the edit button. The clicked item is ignored because
  // on_edit_table_spec looks up the selected row itself.
  connect(f.tableWidget_tablespec, &QTableWidget::itemDoubleClicked, this,
          [this](QTableWidgetItem*) { on_edit_table_spec(); });
  update_table_spec_buttons();
}

Partial_PrefsPage_Template_Custom::~Partial_PrefsPage_Template_Custom() = default;

// Adds rows to whatever the page already holds, so it expects empty tables. With a null template
// no rows are added and just the buttons are updated.
void Partial_PrefsPage_Template_Custom::set_template(const std::shared_ptr<EntityTemplate_Custom>& tmpl) {
  edited = tmpl;
  if (edited) {
    // Walking copies of the two lists keeps the loops independent of any change to the template's
    // own lists.
    for (const auto& tag : std::vector<std::shared_ptr<EntityTemplate_Custom_ElementTag>>(edited->tags))
      append_tag_row(tag);
    for (const auto& spec : std::vector<std::shared_ptr<TableSpec_Custom>>(edited->table_specs))
      append_table_spec_row(spec);
  }
  update_tag_buttons();
  update_table_spec_buttons();
}

void Partial_PrefsPage_Template_Custom::append_tag_row(const std::shared_ptr<EntityTemplate_Custom_ElementTag>& tag) {
  QTableWidget* table = form->tableWidget_tag;
  // Keeps setItem from emitting itemChanged, which would write the name back into the tag and
  // refresh the layout rows while this row is still being built.
  const QSignalBlocker block_table(table);
  tags.push_back(tag);
  const int r = table->rowCount();
  auto* name = new QTableWidgetItem(QString::fromUtf8(tag->name.c_str()));
  name->setFlags(name->flags() | Qt::ItemIsEditable);
  table->insertRow(r);
  table->setRowHeight(r, 30);
  auto* combo = new QComboBox();
  const std::vector<CustomTagFilter>& filters = offered_tag_filters();
  for (CustomTagFilter filter : filters) combo->addItem(QString::fromUtf8(tag_filter_display_name(filter).c_str()));
  // Connected after the entries are in, because adding the first entry to an empty combo box
  // already moves its index from -1 to 0. The box is the context object, so the connection ends
  // with it.
  connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, [this](int) { on_tag_filter_changed(); },
          Qt::DirectConnection);
  {
    // Showing the stored filter is not a user change, so the signal is held back; it would
    // otherwise make on_tag_filter_changed rewrite the tags of all rows.
    const QSignalBlocker block_combo(combo);
    // A filter that is not among the entries leaves 0, so the box shows the first entry. The tag
    // itself keeps its value until a change in some filter box makes all rows write theirs.
    int current = 0;
    for (size_t i = 0; i < filters.size(); ++i)
      if (filters[i] == tag->filter_element) current = static_cast<int>(i);
    combo->setCurrentIndex(current);
  }
  // insertRow had to come first, since a cell can take an item or a widget only in an existing
  // row. The table owns both from here on.
  table->setItem(r, 0, name);
  table->setCellWidget(r, 1, combo);
}

void Partial_PrefsPage_Template_Custom::on_add_tag() {
  if (!edited) return;
  // The template creates the tag and the page shows the very object it returns, so later edits in
  // the row act on the template's tag.
  append_tag_row(edited->add_tag());
  form->tableWidget_tag->selectRow(static_cast<int>(tags.size()) - 1);
  update_tag_buttons();
}

void Partial_PrefsPage_Template_Custom::on_remove_tags() {
  // The helper's result tells erase_rows which entries to drop from tags, so that row i and
  // tags[i] match again. The template's own list is left alone until apply.
  erase_rows(tags, tag_helper->remove_selected_rows());
  update_tag_buttons();
}

void Partial_PrefsPage_Template_Custom::on_tag_item_changed(QTableWidgetItem* item) {
  const int row = item ? item->row() : -1;
  // The column is not tested because append_tag_row puts an item just in column 0; the filter
  // column holds a combo box.
  if (row < 0 || row >= static_cast<int>(tags.size())) return;
  tags[static_cast<size_t>(row)]->name = item->text().toUtf8().toStdString();
  // A title-less column shows its tag's current name in the summary.
  refresh_table_spec_rows();
}

// The signal carries the new index but not the row, so all rows are read again. Rows that did not
// change normally write the value they already had.
void Partial_PrefsPage_Template_Custom::on_tag_filter_changed() {
  const std::vector<CustomTagFilter>& filters = offered_tag_filters();
  for (size_t i = 0; i < tags.size(); ++i) {
    auto* combo = qobject_cast<QComboBox*>(form->tableWidget_tag->cellWidget(static_cast<int>(i), 1));
    const int current = combo ? combo->currentIndex() : -1;
    // A missing box or one without a choice gives -1 and leaves the tag's filter as it was.
    if (current >= 0 && current < static_cast<int>(filters.size()))
      tags[i]->filter_element = filters[static_cast<size_t>(current)];
  }
}

void Partial_PrefsPage_Template_Custom::append_table_spec_row(const std::shared_ptr<TableSpec_Custom>& spec) {
  QTableWidget* table = form->tableWidget_tablespec;
  const QSignalBlocker block_table(table);
  table_specs.push_back(spec);
  const int r = table->rowCount();
  auto* name = new QTableWidgetItem(QString::fromUtf8(spec->name.c_str()));
  // Name and summary are read-only here, so that a double click opens the dialog instead of a cell
  // editor.
  name->setFlags(name->flags() & ~Qt::ItemIsEditable);
  auto* summary = new QTableWidgetItem(QString::fromUtf8(spec->get_summary_text().c_str()));
  summary->setFlags(summary->flags() & ~Qt::ItemIsEditable);
  table->insertRow(r);
  // The smallest height asked; the header raises it to its minimum section
  // size, which fits the text.
  table->setRowHeight(r, 1);
  table->setItem(r, 0, name);
  table->setItem(r, 1, summary);
}

void Partial_PrefsPage_Template_Custom::on_add_table_spec() {
  if (!edited) return;
  // The layout is built with the template it belongs to, which is why nothing can be added without
  // one. It joins the template before its row is shown, and apply later rebuilds the list without
  // doubling it.
  auto spec = std::make_shared<TableSpec_Custom>(edited);
  edited->add_table_spec(spec);
  append_table_spec_row(spec);
  form->tableWidget_tablespec->selectRow(static_cast<int>(table_specs.size()) - 1);
  update_table_spec_buttons();
}

void Partial_PrefsPage_Template_Custom::on_remove_table_specs() {
  erase_rows(table_specs, table_spec_helper->remove_selected_rows());
  update_table_spec_buttons();
}

void Partial_PrefsPage_Template_Custom::on_edit_table_spec() {
  // A negative row means there is no layout to edit. Passing the list size ties the row to the
  // entries that table_specs really has.
  const int row = selected_row(form->tableWidget_tablespec, table_specs.size());
  if (row < 0) return;
  // Rereads the row only after the dialog was accepted; a cancelled dialog leaves its texts alone.
  if (edit_table_spec(table_specs[static_cast<size_t>(row)])) refresh_table_spec_row(row);
}

bool Partial_PrefsPage_Template_Custom::edit_table_spec(const std::shared_ptr<TableSpec_Custom>& spec) {
  Dialog_Template_Custom_TableSpec dialog(edited, spec, this);
  return dialog.exec() == QDialog::Accepted;
}

// Updates the existing items in place, so the selection and row order stay. A row outside the list
// or a cell without an item is skipped.
void Partial_PrefsPage_Template_Custom::refresh_table_spec_row(int row) {
  if (row < 0 || row >= static_cast<int>(table_specs.size())) return;
  const TableSpec_Custom& spec = *table_specs[static_cast<size_t>(row)];
  QTableWidget* table = form->tableWidget_tablespec;
  if (QTableWidgetItem* name = table->item(row, 0)) name->setText(QString::fromUtf8(spec.name.c_str()));
  if (QTableWidgetItem* summary = table->item(row, 1))
    summary->setText(QString::fromUtf8(spec.get_summary_text().c_str()));
}

// Renaming one tag can alter the summaries of several layouts, so all rows are refreshed instead
// of searching for those affected.
void Partial_PrefsPage_Template_Custom::refresh_table_spec_rows() {
  for (int r = 0; r < static_cast<int>(table_specs.size()); ++r) refresh_table_spec_row(r);
}

void Partial_PrefsPage_Template_Custom::update_tag_buttons() {
  enable_on_selection(form->tableWidget_tag, {form->pushButton_tag_remove});
}

// Remove and edit both act on selected rows, so they are enabled and disabled together.
void Partial_PrefsPage_Template_Custom::update_table_spec_buttons() {
  enable_on_selection(form->tableWidget_tablespec,
                      {form->pushButton_tablespec_remove, form->pushButton_tablespec_edit});
}

// Tags are assigned as a whole list, while layouts go one by one through add_table_spec. Clearing
// first matters: with A and B loaded and C added on the page, the template already holds C and
// would otherwise end up with A, B, C, A, B, C.
void Partial_PrefsPage_Template_Custom::apply() {
  if (!edited) return;
  edited->tags = tags;
  edited->table_specs.clear();
  for (const std::shared_ptr<TableSpec_Custom>& spec : table_specs) edited->add_table_spec(spec);
}
