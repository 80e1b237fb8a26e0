#pragma once
// How several values become one: the combination of values that meet in one
// cell, and the value a footer cell shows for its column. Stored by the names
// of footer_operation().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editcore/units/DimensionValue.h"

class Dimension;

enum class TableOperation : int32_t {
  none = 0,
  sum = 1,
  avg = 2,
  min = 3,
  max = 4,
  median = 5,
  count = 6,
};

// The values folded by op in base units, of the first value's unit class;
// undefined for an empty list and for none, count and unknown operations.
DimensionValue compute_table_operation(const std::vector<std::shared_ptr<const Dimension>>& values,
                                       TableOperation op);
// The translated entry of op in the footer list, or in the multiple-values
// list when multiple_values; "table-operation:none" for one in neither.
std::string footer_operation_name(TableOperation op, bool multiple_values);
// op's position in that list (0 to 5), -1 when it is not there.
int footer_operation_to_index(TableOperation op, bool multiple_values);
// The operation at a position of that list; none outside 0 to 5.
TableOperation footer_operation_from_index(int index, bool multiple_values);
// The six translated entries in list order, none's replaced by none_text
// when that is not empty.
std::vector<std::string> footer_operation_names(bool multiple_values, const std::string& none_text);
