#pragma once
// The kind of one value of a table cell; empty, error and mixed only
// summarise a whole cell.

#include <cstdint>

enum class TableValueKind : uint32_t {
  dimension = 0,
  text = 1,
  integer = 2,
  real = 3,
  boolean = 4,
  date_time = 5,
  empty = 6,
  error = 7,
  mixed = 8,
};
