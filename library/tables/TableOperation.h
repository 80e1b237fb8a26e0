#pragma once
// How several values become one: the combination of values that meet in one
// cell, and the value a footer cell shows for its column. Stored by the names
// of footer_operation().

#include <cstdint>

enum class TableOperation : int32_t {
  none = 0,
  sum = 1,
  avg = 2,
  min = 3,
  max = 4,
  median = 5,
  count = 6,
};
