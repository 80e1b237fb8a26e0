#pragma once
// Ties a table to its add, remove, move-up and move-down buttons: enables the
// buttons, selects the rows a move exchanges and removes the selected rows;
// the owner keeps its data in step. Every pointer may be absent and is then
// left alone; none is owned. A child of its dialog, placed in no layout.

#include <QList>
#include <QWidget>

class QAbstractButton;
class QTableWidget;

class TableWidgetHelper : public QWidget {
  Q_OBJECT

 public:
  // All pointers absent.
  explicit TableWidgetHelper(QWidget* parent);

  void set_widgets(QTableWidget* table, QAbstractButton* add, QAbstractButton* remove, QAbstractButton* up,
                   QAbstractButton* down);
  // Remove needs a selection; up also a current row below the first, down
  // one above the last. The add button is not touched.
  void update_buttons();
  // Selects the row above the first selected item's; returns that row r - 1,
  // the upper of the two rows the owner exchanges. -1 without a selection.
  int select_row_above();
  // Selects the row below the first selected item's; returns the item's row
  // r, the upper of the two rows the owner exchanges. -1 without a selection.
  int select_row_below();
  // Removes every row holding a selected item and selects the row that
  // followed the highest removed one (or the new last row); the removed row
  // numbers, highest first.
  QList<int> remove_selected_rows();

 private:
  // The row of the first selected item; -1 when no item is selected.
  int first_selected_row() const;

  QTableWidget* table_ = nullptr;
  QAbstractButton* add_ = nullptr;
  QAbstractButton* remove_ = nullptr;
  QAbstractButton* up_ = nullptr;
  QAbstractButton* down_ = nullptr;
};
