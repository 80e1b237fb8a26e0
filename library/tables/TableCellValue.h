#pragma once
// One value of a table cell; only the member of its kind is meaningful.

#include <cstdint>
#include <memory>
#include <string>

#include "base/core/DateTime.h"
#include "library/tables/TableValueKind.h"

class Dimension;

struct TableCellValue {
  TableValueKind kind = TableValueKind::text;
  std::string text;
  int32_t integer = 0;
  double real = 0;
  bool boolean = false;
  DateTime date_time;  // 2017-01-01 00:00:00 by default
  std::shared_ptr<const Dimension> dimension;  // shared with the table's source, never changed through it
};
