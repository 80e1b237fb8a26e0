#pragma once
// What kind of value a column of a custom table holds. Stored by the names of
// custom_table_content_type().

#include <cstdint>

enum class CustomColumnContentType : int32_t {
  label_type = 0,    // the measured values of the column's label types
  width_height = 1,  // two columns: the widths, then the heights
  text = 2,          // texts of text boxes
  counter = 3,       // counter numbers
};
