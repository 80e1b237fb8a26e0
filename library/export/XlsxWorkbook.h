#pragma once
// A workbook of one worksheet, written with libxlsxwriter into a temporary
// directory of its own and put in place with a safe write, so that a failed
// export keeps the older file and leaves nothing half-written. Rows and
// columns count from 0 (row 0, column 0 is A1). The first failing step is
// kept; later steps do nothing and save returns it.

#include <memory>
#include <string>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

struct lxw_workbook;
struct lxw_worksheet;
class TemporaryDirectory;

class XlsxWorkbook {
 public:
  // The most characters (UTF-16 units) a cell text holds in a spreadsheet.
  static constexpr std::size_t kMaxCellTextUnits = 32767;

  // Creates the temporary directory and the workbook with its default sheet.
  XlsxWorkbook();
  ~XlsxWorkbook();
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // The creator of the core properties (libxlsxwriter's author).
  void set_creator(const std::string& creator);
  // The application and its version in "docProps/app.xml".
  void set_application(const std::string& application, const std::string& app_version);

  // A string cell, never a formula; a text over kMaxCellTextUnits is cut at a
  // character boundary (with a soft warning).
  void write_string(int row, int column, const std::string& text);
  void write_number(int row, int column, double value);
  void write_boolean(int row, int column, bool value);
  // Merges the range of cells, both corners included; a range of one cell is no merge.
  void merge(int first_row, int first_column, int last_row, int last_column);
  // Keeps rows 0 to rows - 1 in view when the sheet scrolls.
  void freeze_rows(int rows);

  // Closes the workbook, writes the application into its package and puts
  // the file at target. Only once; the first failure of any step.
  VNResult<void> save(const Path& target);

  // The first failure so far; empty while every step succeeded.
  VNErrorPtr get_error() const { return error_; }

 private:
  void check(int lxw_result);
  VNErrorPtr rewrite_app_properties(const Path& file) const;

  std::unique_ptr<TemporaryDirectory> directory_;
  Path file_;
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  std::string creator_, application_, app_version_;
  VNErrorPtr error_;
};
