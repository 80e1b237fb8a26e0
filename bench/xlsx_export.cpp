// The XLSX table export of a 10,000 x 12 table: two header rows with merged
// cells, then rows of measured values, integers, reals and texts.
//
// BM_WriteTableXlsx runs write_table_xlsx into a file. Its floor, in the same
// iteration, is a bare libxlsxwriter loop that writes the same cells (the
// same numbers and strings, the same merges and frozen rows) into a workbook
// of its own and closes it. Counter "ratio", aim <= 1.3.
#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "library/tables/XlsxTableWriter.h"
#include "library/support/LengthDimension.h"
#include "library/tables/Table.h"

namespace {

// Counts the two header rows as well: make_table fills up to this total, which leaves 9,998 data
// rows.
constexpr int kRows = 10000;
// Has to stay a multiple of 4, because the header groups are merged four columns at a time; 12
// gives three groups.
constexpr int kColumns = 12;

// One cell as the floor writes it.
struct PlainCell {
  // A cell left at these defaults, no number and no text, is one that write_floor skips.
  bool is_number = false;
  double number = 0;
  std::string text;
};

Table make_table() {
  Table table;
  table.reset(kColumns);
  // The group row and the title row must be the first two added: write_floor merges in row 0 and
  // freezes two rows.
  const int groups = table.add_row(TableRowKind::header);
  for (int column = 0; column < kColumns; column += 4) {
    table.add_text(groups, column, "Group " + std::to_string(column / 4 + 1));
    table.set_span(groups, column, 1, 4);
  }
  const int titles = table.add_row(TableRowKind::header);
  for (int column = 0; column < kColumns; ++column) table.add_text(titles, column, "Column " + std::to_string(column));
  while (table.get_row_count() < kRows) {
    const int row = table.add_row(TableRowKind::data);
    for (int column = 0; column < kColumns; ++column) {
      // The four kinds repeat across the columns. Row 2 holds the integer 2 * 12 + 1 = 25 in
      // column 1, 2 / 7.0 in column 2 and "Room 2" in column 3, which row 99 repeats.
      switch (column % 4) {
        case 0: table.add_dimension(row, column, length_dimension(row * 1.25 + column)); break;
        case 1: table.add_integer(row, column, row * kColumns + column); break;
        case 2: table.add_real(row, column, row / 7.0); break;
        default: table.add_text(row, column, "Room " + std::to_string(row % 97)); break;
      }
    }
  }
  return table;
}

// What the export writes into each cell, worked out once outside the timing.
std::vector<PlainCell> plain_cells(const Table& table) {
  // Filled row by row, so that write_floor can get the position back from the index alone: cell 29
  // is row 2, column 5.
  std::vector<PlainCell> cells;
  for (int row = 0; row < table.get_row_count(); ++row)
    for (int column = 0; column < kColumns; ++column) {
      const TableCell& cell = table.cell_const(row, column);
      PlainCell plain;
      const auto& values = cell.get_values();
      // An empty cell, such as columns 1 to 3 of row 0, still gets its entry below; leaving it out
      // would shift each later cell.
      if (values.empty()) {
      } else if (values.front().kind == TableValueKind::integer) {
        plain.is_number = true;
        plain.number = values.front().integer;
      } else if (values.front().kind == TableValueKind::real) {
        plain.is_number = true;
        plain.number = values.front().real;
      } else if (values.front().kind == TableValueKind::dimension) {
        plain.is_number = true;
        // The number is read back from the display text, not taken from the stored dimension; a
        // text that yields no number counts as 0.
        plain.number = xlsx_number_of_display_text(cell.to_display_text(';', true)).value_or(0);
      } else {
        plain.text = values.front().text;
      }
      cells.push_back(std::move(plain));
    }
  return cells;
}

bool write_floor(const std::vector<PlainCell>& cells, const Path& file, const Path& scratch) {
  std::string tmpdir = scratch.to_string();
  lxw_workbook_options options = {};
  // libxlsxwriter puts its temporary files into the benchmark's own folder, which is removed at
  // the end.
  options.tmpdir = tmpdir.data();
  lxw_workbook* book = workbook_new_opt(file.to_string().c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  // The merges carry an empty string; the group names come from the loop below, as cells 0, 4 and
  // 8.
  for (int column = 0; column < kColumns; column += 4)
    worksheet_merge_range(sheet, 0, static_cast<lxw_col_t>(column), 0, static_cast<lxw_col_t>(column + 3), "", nullptr);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto row = static_cast<lxw_row_t>(i / kColumns);
    const auto column = static_cast<lxw_col_t>(i % kColumns);
    if (cells[i].is_number)
      worksheet_write_number(sheet, row, column, cells[i].number, nullptr);
    else if (!cells[i].text.empty())
      worksheet_write_string(sheet, row, column, cells[i].text.c_str(), nullptr);
  }
  worksheet_freeze_panes(sheet, 2, 0);
  // Closing is what assembles and writes the file, so it belongs to the floor's time; it also
  // frees the workbook.
  return workbook_close(book) == LXW_NO_ERROR;
}

void BM_WriteTableXlsx(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Table table = make_table();
  const std::vector<PlainCell> cells = plain_cells(table);
  const Path root(create_temporary_directory("vindral-bench-xlsx"));
  const Path ours = root / "ours.xlsx", floor_file = root / "floor.xlsx";
  Clock::duration writing{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const VNResult<void> written = write_table_xlsx(table, ours.to_string());
    const auto middle = Clock::now();
    const bool floor_written = write_floor(cells, floor_file, root);
    const auto end = Clock::now();
    // Both results are checked only after the last clock reading, so the checks cost neither side
    // time.
    writing += middle - start;
    floor += end - middle;
    if (!written.ok() || !floor_written) {
      state.SkipWithError("a workbook could not be written");
      break;
    }
  }
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(writing.count()) / floor.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / state.iterations();
  state.counters["limit"] = 1.3;
  // Reached after a failed write too, since the loop is left with break and not return.
  delete_directory_recursive(root, true).get_error();
}

}  // namespace

// The time reported for an iteration spans both writers; only the counters tell them apart.
BENCHMARK(BM_WriteTableXlsx)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
