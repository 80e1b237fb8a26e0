#pragma once
// Edits the columns of an area-sum template's table layout: their order,
// content and headers. The dialog works on copies; OK replaces the layout's
// columns with new ones, Cancel leaves it untouched. The layout's name is
// not edited here. GUI thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/templates/Dialog_Template_TableSpec.h"
#include "library/templates/TableSpec_AreaSum_Column.h"

class EntityTemplate_AreaSum;
class QTableWidgetItem;
class TableSpec_AreaSum;

// The entries of every content box: (translated text, column type) for the
// types 0 to 8, filled by the first dialog and kept for the program's run.
extern std::vector<std::pair<std::string, int32_t>> area_sum_column_choices;

class Dialog_Template_AreaSum_TableSpec : public Dialog_Template_TableSpec {
  Q_OBJECT

 public:
  // One row's column while the dialog runs.
  struct WorkingColumn {
    int row_id = 0;                   // unique within the dialog, names the row's cells
    TableSpec_AreaSum_Column column;  // type, custom-header flag and header text
  };

  // Shows copies of spec's columns; tmpl is held while the dialog lives.
  Dialog_Template_AreaSum_TableSpec(const std::shared_ptr<EntityTemplate_AreaSum>& tmpl,
                                    const std::shared_ptr<TableSpec_AreaSum>& spec, QWidget* parent);
  ~Dialog_Template_AreaSum_TableSpec() override;

  // The working columns, in row order.
  const std::vector<WorkingColumn>& get_columns() const { return columns; }

 private:
  void add_column_row(const TableSpec_AreaSum_Column& column);
  void on_add_clicked() override;
  void on_item_changed(QTableWidgetItem* item) override;
  void update_row(int row) override;
  size_t column_count() const override { return columns.size(); }
  void swap_columns(size_t i) override { std::swap(columns[i], columns[i + 1]); }
  void erase_column(size_t i) override { columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i)); }
  void on_content_changed(QObject* sender, int index);
  void on_accepted();

  std::shared_ptr<EntityTemplate_AreaSum> tmpl;
  std::shared_ptr<TableSpec_AreaSum> spec;
  std::vector<WorkingColumn> columns;
};
