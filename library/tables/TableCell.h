#pragma once
// One cell of a table: a short list of typed values, a text of its own (a
// link address, or what plain exports write instead of the values) and the
// layout hints the writers follow.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "editcore/units/DimensionFormat.h"
#include "library/tables/TableCellValue.h"

class DateTime;
class Dimension;

class TableCell {
 public:
  // Appends one value of the kind; never looks at the kinds present.
  void add_text(std::string text);
  void add_integer(int32_t value);
  void add_real(double value);
  void add_boolean(bool value);
  void add_date_time(const DateTime& value);
  void add_dimension(std::shared_ptr<const Dimension> dimension);
  // Appends a value of any kind as it is.
  void add_value(TableCellValue value);
  // Empties the error and the values; text, flags, spans and format stay.
  void clear();

  // empty without values (an error notwithstanding), error with an error,
  // else the first value's kind, mixed when a later value differs.
  TableValueKind get_value_kind() const;
  // The values joined by separator (and a blank when space_after is set).
  std::string to_display_text(char separator, bool space_after) const;
  // The dimensions among the values, in value order.
  std::vector<std::shared_ptr<const Dimension>> get_dimensions() const;
  const std::vector<TableCellValue>& get_values() const { return values_; }

  // Sets the cell's own text; with replaces_values the plain exports write it
  // in place of the values.
  void set_text(std::string text, bool replaces_values);
  bool has_text() const { return !text_.empty(); }
  std::string get_text() const { return text_; }
  bool text_replaces_values() const { return text_replaces_values_; }

  // The cell's own format from now on.
  void set_number_format(const DimensionFormat& format);
  // The cell's own format, else the preferences' format for tables.
  DimensionFormat get_number_format() const;
  bool has_number_format() const { return has_number_format_; }

  VNErrorPtr error;             // why the cell has no proper value; empty
  uint16_t column_span = 1;      // table columns covered, this one included
  uint16_t row_span = 1;         // table rows covered, this one included
  uint8_t alignment = 2;         // 0 left, 1 centre, 2 right
  uint8_t vertical_alignment = 0;  // 0 top, 1 centre, 2 bottom
  int32_t right_border = 0;      // 0 solid, 1 dashed

 private:
  std::vector<TableCellValue> values_;
  std::string text_;
  bool text_replaces_values_ = false;
  DimensionFormat number_format_;
  bool has_number_format_ = false;
};
