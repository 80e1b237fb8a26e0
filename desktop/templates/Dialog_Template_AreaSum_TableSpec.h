#pragma once
// Edits the columns of an area-sum template's table layout: their order,
// content and headers. The dialog works on copies; OK replaces the layout's
// columns with new ones, Cancel leaves it untouched. The layout's name is
// not edited here. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "library/templates/TableSpec_AreaSum_Column.h"

class EntityTemplate_AreaSum;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TableSpec_AreaSum;
class TableWidgetHelper;

// The entries of every content box: (translated text, column type) for the
// types 0 to 8, filled by the first dialog and kept for the program's run.
extern std::vector<std::pair<std::string, int32_t>> area_sum_column_choices;

class Dialog_Template_AreaSum_TableSpec : public QDialog {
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

  // One row's column while the dialog runs.
  struct WorkingColumn {
    int row_id = 0;                   // unique within the dialog, names the row's cells
    TableSpec_AreaSum_Column column;  // type, custom-header flag and header text
  };

  // Shows copies of spec's columns; tmpl is held while the dialog lives.
  Dialog_Template_AreaSum_TableSpec(const std::shared_ptr<EntityTemplate_AreaSum>& tmpl,
                                    const std::shared_ptr<TableSpec_AreaSum>& spec, QWidget* parent);
  ~Dialog_Template_AreaSum_TableSpec() override;

  // The widgets, for the dialog's tests.
  const Form& get_form() const { return *form; }
  // The working columns, in row order.
  const std::vector<WorkingColumn>& get_columns() const { return columns; }

 private:
  void add_column_row(const TableSpec_AreaSum_Column& column);
  void update_row(int row);
  WorkingColumn* column_by_id(int id);
  WorkingColumn* column_for_widget(QObject* widget);
  int row_of_id(int id) const;
  void update_buttons();
  void on_add_clicked();
  void on_remove_clicked();
  void on_move_up_clicked();
  void on_move_down_clicked();
  void on_item_changed(QTableWidgetItem* item);
  void on_content_changed(QObject* sender, int index);
  void on_accepted();

  std::unique_ptr<Form> form;
  std::shared_ptr<EntityTemplate_AreaSum> tmpl;
  std::shared_ptr<TableSpec_AreaSum> spec;
  TableWidgetHelper* helper = nullptr;
  std::vector<WorkingColumn> columns;
  int next_row_id = 0;
};
