#pragma once
// One row of a table: its kind and one cell per column.

#include <vector>

#include "library/tables/TableCell.h"
#include "library/tables/TableRowKind.h"

struct TableRow {
  TableRowKind kind = TableRowKind::data;
  std::vector<TableCell> cells;  // exactly one per column
};
