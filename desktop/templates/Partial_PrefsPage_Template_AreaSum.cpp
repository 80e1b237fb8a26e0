/*
 * Fills and runs the preferences page on which a user edits the tags of one area-sum template. The
 * page keeps its own list, tags, whose position i belongs to table row i; append_tag_row adds to
 * both and on_remove_tags takes from both, so code that adds or removes rows must change the two
 * together. Name edits go straight into the shared tag objects, while box edits just mark the tag
 * in factor_edited. apply then rebuilds the template's tag list from the page and turns the boxes
 * of marked rows back into signed factors. The single table layout is edited in a modal dialog.
 */
#include "desktop/templates/Partial_PrefsPage_Template_AreaSum.h"

#include <cmath>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/templates/Dialog_Template_AreaSum_TableSpec.h"
#include "desktop/widgets/TableWidgetHelper.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/EntityTemplate_AreaSum_Tag.h"
#include "library/templates/TableSpec_AreaSum.h"

namespace {

// The kind selects the source of the text: 0 shows the literal name, 1 looks up name_id in the
// translations, and other kinds show "undef". That text is for display and reaches the tag only if
// the user edits the cell.
QString areasum_tag_row_text(const EntityTemplate_AreaSum_Tag& tag) {
  if (tag.kind == 0) return QString::fromUtf8(tag.name.c_str());
  if (tag.kind == 1) return QString::fromUtf8(translate(tag.name_id).c_str());
  return QString("undef");
}

}  // namespace

Partial_PrefsPage_Template_AreaSum::Partial_PrefsPage_Template_AreaSum(QWidget* parent)
    : Partial_PrefsPage_Template(parent), form(std::make_unique<Form>()) {
  tag_helper = new TableWidgetHelper(this);
  set_up_page("Partial_PrefsPage_Template_AreaSum");
  Form& f = *form;
  f.horizontalLayout = new QHBoxLayout(this);
  f.horizontalLayout->setObjectName("horizontalLayout");
  // Has to come before the table and buttons of f are used below, as they belong to the tag column
  // built here.
  build_tag_column(f.horizontalLayout, f, 1);
  // One layout only: its title and the button opening its dialog.
  f.verticalLayout_2 = new QVBoxLayout();
  f.verticalLayout_2->setObjectName("verticalLayout_2");
  f.label_tablespec_title = new QLabel(page_text("prefs:template:table-layouts:list-title"), this);
  f.label_tablespec_title->setObjectName("label_tablespec_title");
  f.verticalLayout_2->addWidget(f.label_tablespec_title);
  f.horizontalLayout_3 = new QHBoxLayout();
  f.horizontalLayout_3->setObjectName("horizontalLayout_3");
  f.pushButton_tablespec_edit = new QPushButton(page_text("prefs:template:table-layouts:edit-button"), this);
  f.pushButton_tablespec_edit->setObjectName("pushButton_tablespec_edit");
  f.horizontalLayout_3->addWidget(f.pushButton_tablespec_edit);
  f.verticalLayout_2->addLayout(f.horizontalLayout_3);
  f.verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.horizontalLayout->addLayout(f.verticalLayout_2);

  static const char* const kHeaders[3][2] = {
      {"prefs:template:tags:list-header:name", "prefs:template:tags:list-header:name:tooltip"},
      {"prefs:template:areasum:tags:list-header:subtract", "prefs:template:areasum:tags:list-header:subtract:tooltip"},
      {"prefs:template:areasum:tags:list-header:factor", "prefs:template:areasum:tags:list-header:factor:tooltip"}};
  QTableWidget* table = f.tableWidget_tag;
  set_up_list_table(table, 3, kHeaders, QHeaderView::ResizeToContents);
  connect_list(
      tag_helper, table, f.pushButton_tag_add, f.pushButton_tag_remove, [this] { on_add_tag(); },
      [this] { on_remove_tags(); }, [this] { update_tag_buttons(); });
  // Name edits arrive through this signal. Code that fills cells must block it, as append_tag_row
  // does, or its own writes would count as user input.
  connect(table, &QTableWidget::itemChanged, this, &Partial_PrefsPage_Template_AreaSum::on_tag_item_changed);
  update_tag_buttons();
  connect(f.pushButton_tablespec_edit, &QPushButton::clicked, this,
          &Partial_PrefsPage_Template_AreaSum::on_edit_table_spec);
  // Nothing to edit until a template with a table layout arrives.
  f.pushButton_tablespec_edit->setEnabled(false);
}

Partial_PrefsPage_Template_AreaSum::~Partial_PrefsPage_Template_AreaSum() = default;

// Rows are appended and earlier ones are not cleared, so the page is expected to be empty when a
// template arrives. A null template adds no rows and leaves the edit button disabled.
void Partial_PrefsPage_Template_AreaSum::set_template(const std::shared_ptr<EntityTemplate_AreaSum>& tmpl) {
  edited = tmpl;
  // The loop walks a copy of the list, so its iterators do not depend on edited->tags staying
  // unchanged while rows are added.
  if (edited)
    for (const auto& tag : std::vector<std::shared_ptr<EntityTemplate_AreaSum_Tag>>(edited->tags)) append_tag_row(tag);
  update_tag_buttons();
  // A template read without a table layout has none to edit.
  form->pushButton_tablespec_edit->setEnabled(edited && edited->table_spec);
}

void Partial_PrefsPage_Template_AreaSum::append_tag_row(const std::shared_ptr<EntityTemplate_AreaSum_Tag>& tag) {
  QTableWidget* table = form->tableWidget_tag;
  // Without the block, setItem would emit itemChanged and on_tag_item_changed would store the
  // shown text as a literal name, turning a translated tag of kind 1 into kind 0 just by
  // displaying it.
  const QSignalBlocker block_table(table);
  tags.push_back(tag);
  auto* name = new QTableWidgetItem(areasum_tag_row_text(*tag));
  name->setFlags(name->flags() | Qt::ItemIsEditable);
  const int r = table->rowCount();
  table->insertRow(r);
  table->setRowHeight(r, 30);
  auto* subtract = new QCheckBox();
  // One signed factor is split over two widgets: -2.5 shows as a ticked box and 2.50, while 2.5
  // shows as an empty box and 2.50.
  subtract->setChecked(tag->factor < 0);
  auto* factor = new QDoubleSpinBox();
  factor->setDecimals(2);
  // The range must be set before the value, because the spin box clamps to its current range and
  // its default maximum is 99.99; a factor of 250 would otherwise show as 99.99.
  factor->setRange(0.0, kMaxFactor);
  factor->setValue(std::fabs(static_cast<double>(tag->factor)));
  // Connected after the boxes show the stored factor: only the user's
  // changes mark the row, and only marked rows write their factor back.
  const EntityTemplate_AreaSum_Tag* key = tag.get();
  // Marks are keyed by the tag's address and not by row number, since removing a row shifts the
  // numbers of those below it. Repeated changes leave a single entry in the set.
  connect(subtract, &QCheckBox::toggled, this, [this, key](bool) { factor_edited.insert(key); });
  connect(factor, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          [this, key](double) { factor_edited.insert(key); });
  // The table takes ownership of the item and of both cell widgets, so they go away with their
  // row.
  table->setItem(r, 0, name);
  table->setCellWidget(r, 1, subtract);
  table->setCellWidget(r, 2, factor);
}

// The new tag goes into both the template and the page list. Its factor of 1 shows as an empty
// subtract box and 1.00, and stays unmarked until a box changes.
void Partial_PrefsPage_Template_AreaSum::on_add_tag() {
  if (!edited) return;
  auto tag = std::make_shared<EntityTemplate_AreaSum_Tag>();
  tag->name = translate("templ:custom:new-tag");
  tag->kind = 0;
  tag->factor = 1.0f;
  edited->add_tag(tag);
  append_tag_row(tag);
  form->tableWidget_tag->selectRow(static_cast<int>(tags.size()) - 1);
  update_tag_buttons();
}

void Partial_PrefsPage_Template_AreaSum::on_remove_tags() {
  // Each index applies to the list left by the erasures before it, so the helper's order matters.
  // Taking rows 3 and 1 out of A, B, C, D in that order leaves A, C; with 1 first, index 3 would
  // be out of range and D would stay.
  for (int index : tag_helper->remove_selected_rows())
    if (index >= 0 && index < static_cast<int>(tags.size())) {
      // The mark is erased while tags can still supply the address. A leftover address could later
      // match a new tag allocated at the same place.
      factor_edited.erase(tags[static_cast<size_t>(index)].get());
      tags.erase(tags.begin() + index);
    }
  update_tag_buttons();
}

void Partial_PrefsPage_Template_AreaSum::on_tag_item_changed(QTableWidgetItem* item) {
  const int row = item ? item->row() : -1;
  // A null item gives row -1 and returns before item->column() is evaluated. Other columns hold
  // widgets whose changes are tracked by their own signals.
  if (row < 0 || row >= static_cast<int>(tags.size()) || item->column() != 0) return;
  EntityTemplate_AreaSum_Tag& tag = *tags[static_cast<size_t>(row)];
  tag.name = item->text().toUtf8().toStdString();
  // Typed text replaces a translated name for good: with the id cleared and kind 0,
  // areasum_tag_row_text reads the name from now on.
  tag.name_id.clear();
  tag.kind = 0;
}

void Partial_PrefsPage_Template_AreaSum::update_tag_buttons() {
  enable_on_selection(form->tableWidget_tag, {form->pushButton_tag_remove});
}

void Partial_PrefsPage_Template_AreaSum::on_edit_table_spec() {
  if (!edited) return;
  const std::vector<std::shared_ptr<TableSpec>> specs = edited->get_table_specs();
  if (specs.empty()) return;
  // Just the first layout is offered, and a failed cast opens nothing. The dialog's result is
  // dropped because no row here shows anything of the layout that would need refreshing.
  if (std::shared_ptr<TableSpec_AreaSum> spec = TableSpec_AreaSum::cast(specs.front())) (void)edit_table_spec(spec);
}

bool Partial_PrefsPage_Template_AreaSum::edit_table_spec(const std::shared_ptr<TableSpec_AreaSum>& spec) {
  // exec blocks until the dialog closes, so a local object is enough; it is destroyed on return
  // despite having a parent.
  Dialog_Template_AreaSum_TableSpec dialog(edited, spec, this);
  return dialog.exec() == QDialog::Accepted;
}

void Partial_PrefsPage_Template_AreaSum::apply() {
  if (!edited) return;
  // Clearing does not destroy the tags shown, because the page's list shares ownership of them. It
  // also prevents duplicates, as tags from on_add_tag are already in the template.
  edited->tags.clear();
  QTableWidget* table = form->tableWidget_tag;
  for (size_t i = 0; i < tags.size(); ++i) {
    const std::shared_ptr<EntityTemplate_AreaSum_Tag>& tag = tags[i];
    auto* subtract = qobject_cast<QCheckBox*>(table->cellWidget(static_cast<int>(i), 1));
    auto* factor = qobject_cast<QDoubleSpinBox*>(table->cellWidget(static_cast<int>(i), 2));
    // Both boxes are read for a marked row: ticked with 2.50 gives -2.5. A stored 0.333 shows as
    // 0.33 and stays 0.333 if untouched, but ticking subtract alone writes -0.33.
    if (factor_edited.count(tag.get()) && subtract && factor) {
      const double value = subtract->isChecked() ? -factor->value() : factor->value();
      tag->factor = static_cast<float>(value);
    }
    edited->add_tag(tag);
  }
}
