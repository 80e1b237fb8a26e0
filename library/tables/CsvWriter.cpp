#include "library/tables/CsvWriter.h"

#include "library/export/CsvFormat.h"
#include "library/tables/Table.h"

bool csv_needs_quotes(const std::string& field, const CsvFormat& format) {
  for (char c : field)
    if (c == '\n' || c == '"' || c == format.cell_separator || c == format.multi_value_separator) return true;
  return !field.empty() && (field.front() == ' ' || field.back() == ' ');
}

std::string csv_quote(const std::string& field) {
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string write_csv(const Table& table, const CsvFormat& format) {
  std::string text;
  for (int row = 0; row < table.get_row_count(); ++row) {
    const TableRowKind kind = table.get_row_kind(row);
    if (kind == TableRowKind::header && !format.with_header_row) continue;
    if (kind == TableRowKind::footer && !format.with_footer_row) continue;
    for (int column = 0; column < table.get_column_count(); ++column) {
      if (column > 0) text += format.cell_separator;
      const TableCell& cell = table.cell_const(row, column);
      const std::string field =
          cell.has_text() && cell.text_replaces_values()
              ? cell.get_text()
              : cell.to_display_text(format.multi_value_separator, format.space_after_multi_value_separator);
      text += format.quoting_mode == 1 || csv_needs_quotes(field, format) ? csv_quote(field) : field;
    }
    text += '\n';
  }
  return text;
}
