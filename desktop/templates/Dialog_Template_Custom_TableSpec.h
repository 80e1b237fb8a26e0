#pragma once
// Edits one table layout of a custom template: its name and its columns.
// The dialog works on copies of the columns; only OK writes the name and the
// columns into the layout. OK stays disabled while the name is empty, since
// a layout without a name makes its whole template unreadable. GUI thread only.

#include <memory>
#include <utility>
#include <vector>

#include <QDialog>

#include "editcore/units/LabelType.h"
#include "library/templates/CustomColumnContentType.h"
#include "library/templates/TableSpec_Custom_Column.h"
#include "library/templates/TableSpec_Custom_ContentChoice.h"

class EntityTemplate_Custom;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TableSpec_Custom;
class TableWidgetHelper;

class Dialog_Template_Custom_TableSpec : public QDialog {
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

  // Shows spec's name and copies of its columns; tmpl's tags are the contents offered.
  Dialog_Template_Custom_TableSpec(const std::shared_ptr<EntityTemplate_Custom>& tmpl,
                                   const std::shared_ptr<TableSpec_Custom>& spec, QWidget* parent);
  ~Dialog_Template_Custom_TableSpec() override;

  // The widgets, for the dialog's tests.
  const Form& get_form() const { return *form; }
  // The working columns, in row order.
  const std::vector<TableSpec_Custom_Column>& get_columns() const { return columns; }

 private:
  void add_column_row(TableSpec_Custom_Column column);
  void update_row(int row);
  TableSpec_Custom_Column* column_by_id(int id);
  TableSpec_Custom_Column* column_for_widget(QObject* widget);
  int row_of_id(int id) const;
  void update_buttons();
  void update_ok_button();
  void show_title(QTableWidgetItem* item, const TableSpec_Custom_Column& column);
  void on_add_clicked();
  void on_remove_clicked();
  void on_move_up_clicked();
  void on_move_down_clicked();
  void on_item_changed(QTableWidgetItem* item);
  void on_content_changed(QObject* sender, int index);
  void on_measure_changed(QObject* sender, int index);
  void on_multiple_values_changed(QObject* sender, int index);
  void on_num_columns_changed(QObject* sender, int value);
  void on_footer_changed(QObject* sender, int index);
  void on_accepted();

  std::unique_ptr<Form> form;
  std::shared_ptr<EntityTemplate_Custom> tmpl;
  std::shared_ptr<TableSpec_Custom> spec;
  std::vector<TableSpec_Custom_ContentChoice> content_choices;
  std::vector<std::pair<CustomColumnContentType, LabelType>> measure_choices;
  std::vector<TableSpec_Custom_Column> columns;
  int next_row_id = 0;
  TableWidgetHelper* helper = nullptr;
};
