#pragma once
// The neutral result of a table layout: rows of cells with typed values and
// layout hints, read by the CSV, XLSX and PDF writers. A plain value, filled
// and read by one thread at a time; the dimensions inside stay shared.
//
// Cells carry spans, alignment, border style and relative column widths, and
// their values have display texts. TableOperation and compute_table_operation
// combine values for the footer lists. CSV output is write_csv with CsvFormat
// and its JSON form.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/tables/TableRow.h"

class Table {
 public:
  // No rows, column_count columns of weight 1.
  void reset(int32_t column_count);
  // Appends a row of kind with a new cell per column; its index.
  int add_row(TableRowKind kind);
  // Removes row (the last one for an index past it); no-op without rows.
  void remove_row(int row);
  TableRowKind get_row_kind(int row) const { return rows_[static_cast<std::size_t>(row)].kind; }

  TableCell& cell(int row, int column);
  const TableCell& cell_const(int row, int column) const;

  // Append one value to the cell.
  void add_text(int row, int column, std::string text);
  void add_integer(int row, int column, int32_t value);
  void add_real(int row, int column, double value);
  void add_dimension(int row, int column, std::shared_ptr<const Dimension> dimension);

  // Both spans at least 1; the column span ends at the last column, so every
  // cell a writer sees covers at least itself and nothing past the table.
  void set_span(int row, int column, int row_span, int column_span);
  void set_alignment(int row, int column, uint8_t alignment);
  void set_vertical_alignment(int row, int column, uint8_t alignment);
  // 0 solid, 1 dashed.
  void set_right_border(int row, int column, int32_t style);
  void set_number_format(int row, int column, const DimensionFormat& format);

  // Stores a column's weight and sums the weights again.
  void set_column_width(int column, float weight);
  // The column's share of the width sum; 0 when the sum is 0.
  float get_relative_column_width(int column) const;

  int get_row_count() const { return static_cast<int>(rows_.size()); }
  int get_column_count() const { return column_count_; }

 private:
  int32_t column_count_ = 0;
  std::vector<TableRow> rows_;
  std::vector<float> column_widths_;
  float width_sum_ = 0;
};
