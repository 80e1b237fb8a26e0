// The table helper as its owners use it: rows clicked, the buttons it
// enables, the rows a move exchanges and what a removal leaves selected.

#include <QList>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/widgets/TableWidgetHelper.h"

namespace TableWidgetHelperTest {

// A dialog's table of rows "0", "1", … with the four buttons, the helper
// wired as an owner wires it: the owner's data follows the moves and removals.
struct Owner {
  explicit Owner(int rows, bool with_buttons = true) : helper(&window) {
    table = new QTableWidget(rows, 2, &window);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < rows; ++r) {
      // Only column 0 gets items. The cells of column 1 stay without one, which the tests of
      // selected cells rely on.
      table->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
      data.push_back(r);
    }
    table->resize(300, 400);
    if (with_buttons) {
      add = new QPushButton("add", &window);
      remove = new QPushButton("remove", &window);
      up = new QPushButton("up", &window);
      down = new QPushButton("down", &window);
    }
    // With with_buttons false the four pointers are still null here, and the helper has to cope
    // with that.
    helper.set_widgets(table, add, remove, up, down);
    // The lambdas hold this, so an Owner must stay where it was built. The connections end with
    // their senders, which are children of window.
    QObject::connect(table, &QTableWidget::itemSelectionChanged, [this] { helper.update_buttons(); });
    if (with_buttons) {
      QObject::connect(up, &QPushButton::clicked, [this] { swap(helper.select_row_above()); });
      QObject::connect(down, &QPushButton::clicked, [this] { swap(helper.select_row_below()); });
      QObject::connect(remove, &QPushButton::clicked, [this] {
        // The rows come highest first, so each removeAt() leaves the smaller indexes valid.
        // Removing 3 and then 1 from {0, 1, 2, 3, 4} leaves {0, 2, 4}; in the other order the
        // second step would hit the value 4.
        for (int r : helper.remove_selected_rows()) data.removeAt(r);
        // The moves depend on the number of rows as well as on the selection, so the buttons are
        // worked out again when the rows are gone.
        helper.update_buttons();
      });
    }
    window.show();
  }
  // The helper moves only the selection and returns the upper row of the pair, for both
  // directions: going up from row 2 and going down from row 1 both give 1. The contents are
  // exchanged here. Its answer for no move, -1, is no valid i.
  void swap(int i) {
    data.swapItemsAt(i, i + 1);
    for (int r : {i, i + 1}) table->item(r, 0)->setText(QString::number(data[r]));
  }
  void click_row(int row) {
    // The click goes to the viewport because visualItemRect() is in its coordinates and a scroll
    // area takes its mouse events there. The row has to be visible in the table for the click to
    // hit it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, 0)).center());
  }
  void ctrl_click_row(int row) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      table->visualItemRect(table->item(row, 0)).center());
  }
  QList<int> selected_rows() const {
    QList<int> rows;
    // selectedRows() lists only rows selected in full and promises no order, hence the sort.
    for (const QModelIndex& i : table->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  QList<int> shown() const {
    QList<int> values;
    for (int r = 0; r < table->rowCount(); ++r) values.push_back(table->item(r, 0)->text().toInt());
    return values;
  }

  // Declared before helper, which takes its address on construction. Members are destroyed in
  // reverse, so the helper goes before the window that owns the table and buttons.
  QWidget window;
  TableWidgetHelper helper;
  QTableWidget* table;
  QPushButton* add = nullptr;
  QPushButton* remove = nullptr;
  QPushButton* up = nullptr;
  QPushButton* down = nullptr;
  QList<int> data;
};

TEST(TableWidgetHelper, ButtonsFollowTheSelection) {
  struct Case {
    const char* what;
    int rows;
    QList<int> clicked;  // rows clicked, the first plainly, the others with Ctrl
    bool remove, up, down;
  };
  const Case cases[] = {
      {"nothing selected", 3, {}, false, false, false},
      {"first row", 3, {0}, true, false, true},
      {"middle row", 3, {1}, true, true, true},
      {"last row", 3, {2}, true, true, false},
      {"only row", 1, {0}, true, false, false},
      // The current row (the last clicked) decides the moves.
      {"two rows, current last", 3, {0, 2}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner(c.rows);
    // Everything starts disabled, so an enabled button is the helper's work, and add staying
    // disabled shows that the helper does not touch it.
    owner.remove->setEnabled(false);
    owner.up->setEnabled(false);
    owner.down->setEnabled(false);
    owner.add->setEnabled(false);
    for (int i = 0; i < c.clicked.size(); ++i)
      i == 0 ? owner.click_row(c.clicked[i]) : owner.ctrl_click_row(c.clicked[i]);
    // Without a click no selection signal is sent, so the case with nothing selected depends on
    // this call.
    owner.helper.update_buttons();
    EXPECT_EQ(owner.remove->isEnabled(), c.remove);
    EXPECT_EQ(owner.up->isEnabled(), c.up);
    EXPECT_EQ(owner.down->isEnabled(), c.down);
    EXPECT_FALSE(owner.add->isEnabled());  // left alone
  }
}

TEST(TableWidgetHelper, MovesAndRemovals) {
  enum Press { Up, Down, Remove };
  struct Case {
    const char* what;
    int rows;
    QList<int> clicked;
    Press press;
    QList<int> shown;     // the values in the rows afterwards
    QList<int> selected;  // the selected rows afterwards
  };
  // The row selected after a removal is the one that followed the highest removed row, at its new
  // place, or else the last row. Removing 1 and 3 of five: row 4 moves up by two and becomes row
  // 2. Removing 3 of four: nothing follows, so row 2 is taken.
  const Case cases[] = {
      {"up", 4, {2}, Up, {0, 2, 1, 3}, {1}},
      {"down", 4, {1}, Down, {0, 2, 1, 3}, {2}},
      {"down from the first", 4, {0}, Down, {1, 0, 2, 3}, {1}},
      {"remove the middle: the next row follows", 4, {1}, Remove, {0, 2, 3}, {1}},
      {"remove the last: the new last row", 4, {3}, Remove, {0, 1, 2}, {2}},
      {"remove two: the row after the higher", 5, {1, 3}, Remove, {0, 2, 4}, {2}},
      {"remove the first two", 5, {0, 1}, Remove, {2, 3, 4}, {0}},
      {"remove all", 2, {0, 1}, Remove, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner(c.rows);
    for (int i = 0; i < c.clicked.size(); ++i)
      i == 0 ? owner.click_row(c.clicked[i]) : owner.ctrl_click_row(c.clicked[i]);
    QPushButton* button = c.press == Up ? owner.up : c.press == Down ? owner.down : owner.remove;
    // A click on a disabled button does nothing, so a case that cannot act is stopped here instead
    // of failing later in the comparisons.
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(owner.shown(), c.shown);
    EXPECT_EQ(owner.data, c.shown);  // the owner's data kept in step
    EXPECT_EQ(owner.selected_rows(), c.selected);
  }
}

TEST(TableWidgetHelper, RemovalReturnsRowsHighestFirst) {
  Owner owner(6, false);
  // Selected in mixed order and one cell at a time: setSelected() on an item does not extend to
  // the row. The sorted result is therefore the helper's doing.
  for (int r : {1, 4, 2}) owner.table->item(r, 0)->setSelected(true);
  owner.table->item(4, 1) ? void() : owner.table->setItem(4, 1, new QTableWidgetItem("x"));
  // Row 4 now has two selected items but must be returned and removed once; a second removal at
  // index 4 would take another row.
  owner.table->item(4, 1)->setSelected(true);  // a second item of row 4
  EXPECT_EQ(owner.helper.remove_selected_rows(), (QList<int>{4, 2, 1}));
  EXPECT_EQ(owner.shown(), (QList<int>{0, 3, 5}));
}

// Nothing to work on: no table, no rows, cells without items, no buttons.
TEST(TableWidgetHelper, NothingToWorkOn) {
  TableWidgetHelper alone(nullptr);
  alone.update_buttons();
  EXPECT_TRUE(alone.remove_selected_rows().isEmpty());
  EXPECT_EQ(alone.select_row_above(), -1);
  EXPECT_EQ(alone.select_row_below(), -1);

  // Buttons but no rows: a table without anything to select leaves remove disabled.
  Owner empty(0);
  empty.helper.update_buttons();
  EXPECT_FALSE(empty.remove->isEnabled());
  EXPECT_TRUE(empty.helper.remove_selected_rows().isEmpty());

  // Selected cells that hold no item: nothing is removed and the selection goes.
  Owner bare(3);
  bare.table->setCurrentCell(1, 1);
  bare.table->selectionModel()->select(bare.table->model()->index(1, 1), QItemSelectionModel::Select);
  // Making the cell current selected its whole row, so the item in column 0 is deselected again.
  // What remains is the selected cell (1, 1), which holds no item: the selection model has a
  // selection while selectedItems() is empty.
  bare.table->item(1, 0)->setSelected(false);
  ASSERT_TRUE(bare.table->selectedItems().isEmpty());
  EXPECT_TRUE(bare.helper.remove_selected_rows().isEmpty());
  EXPECT_EQ(bare.table->rowCount(), 3);
  EXPECT_FALSE(bare.table->selectionModel()->hasSelection());
  EXPECT_EQ(bare.helper.select_row_above(), -1);

  // Without buttons the helper still removes and selects.
  Owner buttonless(3, false);
  buttonless.click_row(0);
  buttonless.helper.update_buttons();
  // Returns 0, the upper row of the pair, while the selection moves on to row 1.
  EXPECT_EQ(buttonless.helper.select_row_below(), 0);
  EXPECT_EQ(buttonless.selected_rows(), (QList<int>{1}));
  EXPECT_EQ(buttonless.helper.remove_selected_rows(), (QList<int>{1}));
}

}  // namespace TableWidgetHelperTest
