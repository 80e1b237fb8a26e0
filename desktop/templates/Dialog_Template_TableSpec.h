#pragma once
// The base of the table-layout dialogs that edit a list of columns: it
// builds their shared form (name, columns table, +/- and move buttons, OK
// and Cancel), ties the table to its buttons and keeps the rows' ids. The
// dialog keeps its working columns; each names its row by a row id unique
// within the dialog. GUI thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include <QDialog>
#include <QVariant>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TableWidgetHelper;

class Dialog_Template_TableSpec : public QDialog {
  Q_OBJECT

 public:
  // The dialog's widgets; children of the dialog.
  struct Form {
    QLabel* label_tableName_title = nullptr;
    QLineEdit* lineEdit_tableName = nullptr;
    QLabel* label_tableColumns_title = nullptr;
    QTableWidget* tableWidget_tableColumns = nullptr;
    QPushButton* pushButton_tableColumns_add = nullptr;
    QPushButton* pushButton_tableColumns_remove = nullptr;
    QPushButton* pushButton_tableColumns_up = nullptr;
    QPushButton* pushButton_tableColumns_down = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };

  // Names the dialog class_name and builds the form with untranslated texts.
  Dialog_Template_TableSpec(const char* class_name, QWidget* parent);
  ~Dialog_Template_TableSpec() override;

  // The widgets, for the dialog's tests.
  const Form& get_form() const { return *form; }

 protected:
  // Gives the columns table its columns (header text id and tooltip id, the
  // tooltip may be null), single row selection and stretched sections.
  void set_up_columns_table(int count, const char* const (*headers)[2]);
  // Calls the handlers below on the buttons' clicks and the table's changes,
  // then ties the table to its buttons.
  void connect_column_list();

  // Appends a new column and its row.
  virtual void on_add_clicked() = 0;
  // Takes over an edited title cell.
  virtual void on_item_changed(QTableWidgetItem* item) = 0;
  // Shows the working column of row in its cells.
  virtual void update_row(int row) = 0;
  // The number of working columns.
  virtual size_t column_count() const = 0;
  // Exchanges the working columns of rows i and i + 1.
  virtual void swap_columns(size_t i) = 0;
  // Drops the working column of row i.
  virtual void erase_column(size_t i) = 0;

  // Enables remove and the move buttons for the current selection.
  void update_buttons();

  // The column whose row id is id; null when none has it.
  template <class C>
  static C* column_by_id(std::vector<C>& columns, int id) {
    for (C& column : columns)
      if (column.row_id == id) return &column;
    return nullptr;
  }
  // The column whose row id a cell widget carries; null when none.
  template <class C>
  static C* column_for_widget(std::vector<C>& columns, QObject* widget) {
    const QVariant id = widget ? widget->property("id") : QVariant();
    return id.isValid() ? column_by_id(columns, id.toInt()) : nullptr;
  }
  // The row of the column with row id id; -1 when none has it.
  template <class C>
  static int row_of_id(const std::vector<C>& columns, int id) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].row_id == id) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<Form> form;
  TableWidgetHelper* helper = nullptr;
  int next_row_id = 0;  // the row id of the next row added

 private:
  void on_remove_clicked();
  // Exchanges rows upper and upper + 1 after the helper selected the new row.
  void move_rows(int upper);
};
