/*
 * Keeps the row buttons and the selection of a table consistent while its owner edits the data
 * behind it. The move methods only shift the selection and return the upper row of the pair, so
 * the owner has to exchange the contents itself. Removal does delete table rows and returns their
 * numbers for the owner to repeat on its data. No method here calls update_buttons, so the owner
 * calls it when the selection or the row count changes.
 */
#include "desktop/widgets/TableWidgetHelper.h"

#include <algorithm>

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QTableWidget>

TableWidgetHelper::TableWidgetHelper(QWidget* parent) : QWidget(parent) { hide(); }

void TableWidgetHelper::set_widgets(QTableWidget* table, QAbstractButton* add, QAbstractButton* remove,
                                    QAbstractButton* up, QAbstractButton* down) {
  table_ = table;
  add_ = add;
  remove_ = remove;
  up_ = up;
  down_ = down;
}

void TableWidgetHelper::update_buttons() {
  if (!table_) return;
  const bool selected = table_->selectionModel() && table_->selectionModel()->hasSelection();
  const int row = table_->currentRow();
  const int rows = table_->rowCount();
  if (remove_) remove_->setEnabled(selected);
  if (up_) up_->setEnabled(row > 0 && selected);
  if (down_) down_->setEnabled(row < rows - 1 && selected);
}

int TableWidgetHelper::first_selected_row() const {
  if (!table_) return -1;
  const QList<QTableWidgetItem*> items = table_->selectedItems();
  return items.isEmpty() ? -1 : items.first()->row();
}

int TableWidgetHelper::select_row_above() {
  // The move buttons are enabled only with a selection; a call without one moves nothing.
  const int row = first_selected_row();
  if (row < 0) return -1;
  table_->selectRow(row - 1);
  return row - 1;
}

int TableWidgetHelper::select_row_below() {
  const int row = first_selected_row();
  if (row < 0) return -1;
  table_->selectRow(row + 1);
  return row;
}

QList<int> TableWidgetHelper::remove_selected_rows() {
  QList<int> rows;
  if (!table_) return rows;
  const int before = table_->rowCount();
  for (QTableWidgetItem* item : table_->selectedItems()) rows.push_back(item->row());
  std::sort(rows.begin(), rows.end(), [](int a, int b) { return a > b; });
  // Several selected cells of one row give that row several times; sorting has made the duplicates
  // adjacent, as std::unique needs.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.isEmpty()) {
    table_->clearSelection();
    return rows;
  }
  // Going from the highest row down keeps the remaining numbers valid, since a removal shifts only
  // the rows below it.
  for (int row : rows) table_->removeRow(row);
  if (rows.size() == before) {
    table_->clearSelection();
  } else {
    // Removing rows 3 and 1 of six gives c = 3 - 2 = 1 and m = 4, so row 2 is selected, which was
    // row 4 before. Removing only row 5 gives c = 4 and m = 5; c + 1 is past the end, so the new
    // last row 4 is selected.
    const int c = rows.first() - rows.size();
    const int m = table_->rowCount();
    table_->selectRow(c + 1 != m ? c + 1 : c);
  }
  return rows;
}
