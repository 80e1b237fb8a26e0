#include "library/tables/XlsxTableWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "base/core/AppConfig.h"
#include "library/export/VNError_CannotGenerateXlsx.h"
#include "library/export/XlsxWorkbook.h"
#include "library/tables/Table.h"

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

void write_cell(XlsxWorkbook& book, int row, int column, const TableCell& cell) {
  if (cell.has_text() && cell.text_replaces_values()) {
    book.write_string(row, column, cell.get_text());
    return;
  }
  const auto& values = cell.get_values();
  if (values.size() > 1) {
    book.write_string(row, column, cell.to_display_text(';', true));
    return;
  }
  if (values.empty()) return;
  const TableCellValue& value = values.front();
  switch (cell.get_value_kind()) {
    case TableValueKind::dimension: {
      const std::string text = cell.to_display_text(';', true);
      if (const auto number = xlsx_number_of_display_text(text))
        book.write_number(row, column, *number);
      else
        book.write_string(row, column, text);
      break;
    }
    case TableValueKind::text: book.write_string(row, column, value.text); break;
    case TableValueKind::integer: book.write_number(row, column, value.integer); break;
    case TableValueKind::real:
      // A spreadsheet has no number for these; its reader refuses "nan".
      if (std::isfinite(value.real))
        book.write_number(row, column, value.real);
      else
        book.write_string(row, column, cell.to_display_text(';', true));
      break;
    case TableValueKind::boolean: book.write_boolean(row, column, value.boolean); break;
    case TableValueKind::date_time: book.write_string(row, column, cell.to_display_text(';', true)); break;
    default: break;
  }
}

}  // namespace

std::optional<double> xlsx_number_of_display_text(const std::string& text) {
  std::string number;
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') number += text[at++];
  const std::size_t first_digit = at;
  while (at < text.size() && is_ascii_digit(text[at])) number += text[at++];
  if (at == first_digit) return std::nullopt;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    number += '.';
    ++at;
    while (at < text.size() && is_ascii_digit(text[at])) number += text[at++];
  }
  // The rest is a unit symbol at most: a second number means several units
  // or a fraction, which no one number stands for.
  if (std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), is_ascii_digit)) return std::nullopt;
  double value = 0;
  const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
  if (parsed.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string xlsx_app_version() { return fmt::format("{}.{:04}", get_version_major(), get_version_minor()); }

VNResult<void> write_table_xlsx(const Table& table, const std::string& path) {
  XlsxWorkbook book;
  book.set_creator("Vindral " + get_version_string() + " (" + get_platform_name(false) + ")");
  book.set_application("Vindral (" + get_platform_name(false) + ")", xlsx_app_version());
  const int rows = table.get_row_count(), columns = table.get_column_count();
  int header_rows = 0;
  for (int row = 0; row < rows && !book.get_error(); ++row) {
    for (int column = 0; column < columns; ++column) {
      const TableCell& cell = table.cell_const(row, column);
      write_cell(book, row, column, cell);
      // Cut at the table's edges, as the report's table box does.
      const int last_row = std::min(row + std::max<int>(cell.row_span, 1) - 1, rows - 1);
      const int last_column = std::min(column + std::max<int>(cell.column_span, 1) - 1, columns - 1);
      book.merge(row, column, last_row, last_column);
    }
    if (table.get_row_kind(row) == TableRowKind::header) header_rows = row + 1;
  }
  book.freeze_rows(header_rows);
  auto saved = book.save(Path(path));
  if (!saved.ok())
    return VNErrorPtr(
        VNError_CannotGenerateXlsx::with_cause(std::make_shared<VNError_CannotGenerateXlsx>(), saved.get_error()));
  return saved;
}
