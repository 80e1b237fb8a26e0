#pragma once
// Drives the template editors' tables and buttons as a user does: clicks,
// typing into a cell and choosing a box entry with the keyboard.

#include <QString>
#include <QStringList>
#include <Qt>

class QAbstractButton;
class QComboBox;
class QTableWidget;

struct TemplateTableUser {
  // Clicks the middle of button.
  static void click(QAbstractButton* button);
  // Clicks row's first cell, scrolled into view first, with keys held.
  static void click_row(QTableWidget* table, int row, Qt::KeyboardModifiers keys = {});
  // Opens the cell's editor, replaces its text with text and presses Return.
  static void type_into_cell(QTableWidget* table, int row, int column, const QString& text);
  // type_into_cell on the row's first cell.
  static void rename_row(QTableWidget* table, int row, const QString& text);
  // Picks entry index of box with the arrow keys.
  static void choose(QComboBox* box, int index);
  // The texts of column c, top to bottom.
  static QStringList column_texts(QTableWidget* table, int c);
};
