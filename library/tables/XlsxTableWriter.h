#pragma once
// A filled table written as an XLSX workbook of one worksheet: table cell
// (i, j) goes to row i + 1, column j + 1; spanning cells become merged
// ranges, header rows stay in view when the sheet scrolls.

#include <optional>
#include <string>

#include "base/core/VNResult.h"

class Table;

// Writes table to path (a safe write: a failure keeps the older file). A
// failure is a VNError_CannotGenerateXlsx caused by the file error or by
// libxlsxwriter's own.
VNResult<void> write_table_xlsx(const Table& table, const std::string& path);

// The number a measured value's display text stands for: one decimal number
// ("." or "," before its decimals), then at most blanks and a unit symbol
// without digits ("12.5 cm", "1,25 m"). None for any other text ("5' 3 3/8\"",
// "?", "1 m 20 cm"), which a spreadsheet keeps as text.
std::optional<double> xlsx_number_of_display_text(const std::string& text);

// The app version of the package's extended properties: major "." minor as
// four digits, the form spreadsheet programs require of it.
std::string xlsx_app_version();
