#include "library/tables/Table.h"

#include <algorithm>
#include <limits>
#include <utility>

void Table::reset(int32_t column_count) {
  column_count_ = std::max<int32_t>(0, column_count);
  rows_.clear();
  column_widths_.assign(static_cast<std::size_t>(column_count_), 1.0f);
  width_sum_ = static_cast<float>(column_count_);
}

int Table::add_row(TableRowKind kind) {
  TableRow row;
  row.kind = kind;
  row.cells.resize(static_cast<std::size_t>(column_count_));
  rows_.push_back(std::move(row));
  return static_cast<int>(rows_.size()) - 1;
}

void Table::remove_row(int row) {
  if (rows_.empty()) return;
  const std::size_t at = std::min(static_cast<std::size_t>(std::max(row, 0)), rows_.size() - 1);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
}

TableCell& Table::cell(int row, int column) {
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

const TableCell& Table::cell_const(int row, int column) const {
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

void Table::add_text(int row, int column, std::string text) { cell(row, column).add_text(std::move(text)); }

void Table::add_integer(int row, int column, int32_t value) { cell(row, column).add_integer(value); }

void Table::add_real(int row, int column, double value) { cell(row, column).add_real(value); }

void Table::add_dimension(int row, int column, std::shared_ptr<const Dimension> dimension) {
  cell(row, column).add_dimension(std::move(dimension));
}

void Table::set_span(int row, int column, int row_span, int column_span) {
  constexpr int kMaxSpan = std::numeric_limits<uint16_t>::max();
  TableCell& c = cell(row, column);
  c.row_span = static_cast<uint16_t>(std::clamp(row_span, 1, kMaxSpan));
  const int columns_left = std::max(1, column_count_ - column);
  c.column_span = static_cast<uint16_t>(std::clamp(column_span, 1, std::min(columns_left, kMaxSpan)));
}

void Table::set_alignment(int row, int column, uint8_t alignment) { cell(row, column).alignment = alignment; }

void Table::set_vertical_alignment(int row, int column, uint8_t alignment) {
  cell(row, column).vertical_alignment = alignment;
}

void Table::set_right_border(int row, int column, int32_t style) { cell(row, column).right_border = style; }

void Table::set_number_format(int row, int column, const DimensionFormat& format) {
  cell(row, column).set_number_format(format);
}

void Table::set_column_width(int column, float weight) {
  column_widths_[static_cast<std::size_t>(column)] = weight;
  width_sum_ = 0;
  for (float w : column_widths_) width_sum_ += w;
}

float Table::get_relative_column_width(int column) const {
  if (width_sum_ == 0) return 0;
  return column_widths_[static_cast<std::size_t>(column)] / width_sum_;
}
