#pragma once
// Edits one table layout of a custom template: its name and its columns.
// The dialog works on copies of the columns; only OK writes the name and the
// columns into the layout. OK stays disabled while the name is empty, since
// a layout without a name makes its whole template unreadable. GUI thread only.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "desktop/templates/Dialog_Template_TableSpec.h"
#include "editcore/units/LabelType.h"
#include "library/templates/CustomColumnContentType.h"
#include "library/templates/TableSpec_Custom_Column.h"
#include "library/templates/TableSpec_Custom_ContentChoice.h"

class EntityTemplate_Custom;
class QTableWidgetItem;
class TableSpec_Custom;

class Dialog_Template_Custom_TableSpec : public Dialog_Template_TableSpec {
  Q_OBJECT

 public:
  // Shows spec's name and copies of its columns; tmpl's tags are the contents offered.
  Dialog_Template_Custom_TableSpec(const std::shared_ptr<EntityTemplate_Custom>& tmpl,
                                   const std::shared_ptr<TableSpec_Custom>& spec, QWidget* parent);
  ~Dialog_Template_Custom_TableSpec() override;

  // The working columns, in row order.
  const std::vector<TableSpec_Custom_Column>& get_columns() const { return columns; }

 private:
  void add_column_row(TableSpec_Custom_Column column);
  void on_add_clicked() override;
  void on_item_changed(QTableWidgetItem* item) override;
  void update_row(int row) override;
  size_t column_count() const override { return columns.size(); }
  void swap_columns(size_t i) override { std::swap(columns[i], columns[i + 1]); }
  void erase_column(size_t i) override { columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i)); }
  void update_ok_button();
  void show_title(QTableWidgetItem* item, const TableSpec_Custom_Column& column);
  void on_content_changed(QObject* sender, int index);
  void on_measure_changed(QObject* sender, int index);
  void on_multiple_values_changed(QObject* sender, int index);
  void on_num_columns_changed(QObject* sender, int value);
  void on_footer_changed(QObject* sender, int index);
  void on_accepted();

  std::shared_ptr<EntityTemplate_Custom> tmpl;
  std::shared_ptr<TableSpec_Custom> spec;
  std::vector<TableSpec_Custom_ContentChoice> content_choices;
  std::vector<std::pair<CustomColumnContentType, LabelType>> measure_choices;
  std::vector<TableSpec_Custom_Column> columns;
};
