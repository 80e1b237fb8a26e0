#pragma once
// What a parts-list tag does with its elements; stored by the names of
// parts_list_column_type.

#include <cstdint>

enum PartsListTagType : int32_t {
  PartsListTagType_Count = 0,   // counts the elements
  PartsListTagType_Length = 1,  // sums their measured lengths
  PartsListTagType_Area = 2,    // sums their measured areas
};
