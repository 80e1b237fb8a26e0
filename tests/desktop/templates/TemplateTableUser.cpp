#include "desktop/templates/TemplateTableUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

void TemplateTableUser::click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void TemplateTableUser::click_row(QTableWidget* table, int row, Qt::KeyboardModifiers keys) {
  table->scrollToItem(table->item(row, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, keys, table->visualItemRect(table->item(row, 0)).center());
}

void TemplateTableUser::type_into_cell(QTableWidget* table, int row, int column, const QString& text) {
  table->scrollToItem(table->item(row, column));
  table->setCurrentCell(row, column);
  table->editItem(table->item(row, column));
  // An earlier editor may wait for its deferred deletion, and a factor box
  // holds a line edit of its own; take the open cell editor.
  QLineEdit* edit = nullptr;
  for (QLineEdit* candidate : table->viewport()->findChildren<QLineEdit*>())
    if (candidate->isVisible() && !qobject_cast<QDoubleSpinBox*>(candidate->parentWidget())) edit = candidate;
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits from the event loop
}

void TemplateTableUser::rename_row(QTableWidget* table, int row, const QString& text) {
  type_into_cell(table, row, 0, text);
}

void TemplateTableUser::choose(QComboBox* box, int index) {
  box->setFocus();
  for (int step = 0; step < 40 && box->currentIndex() < index; ++step) QTest::keyClick(box, Qt::Key_Down);
  for (int step = 0; step < 40 && box->currentIndex() > index; ++step) QTest::keyClick(box, Qt::Key_Up);
}

QStringList TemplateTableUser::column_texts(QTableWidget* table, int c) {
  QStringList texts;
  for (int r = 0; r < table->rowCount(); ++r) texts << table->item(r, c)->text();
  return texts;
}
