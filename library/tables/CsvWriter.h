#pragma once
// Tables as CSV text: one line feed per row, fields quoted only where a
// reader would otherwise split or trim them, no byte order mark.

#include <string>

class CsvFormat;
class Table;

// The whole text of table under format (UTF-8 as the table's texts).
std::string write_csv(const Table& table, const CsvFormat& format);
// Whether field must be quoted: a line feed, a double quote, either separator,
// or a blank at its start or end.
bool csv_needs_quotes(const std::string& field, const CsvFormat& format);
// field in double quotes, its own double quotes doubled.
std::string csv_quote(const std::string& field);
