#pragma once
// How a table becomes CSV text: which rows are written and the separators.
// Kept by the export preferences as a JSON object.

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

class JsonParser;

class CsvFormat {
 public:
  // All six fields equal.
  bool operator==(const CsvFormat& other) const;
  bool operator!=(const CsvFormat& other) const { return !(*this == other); }

  // "with-header-row", "with-footer-row", "cell-separator", "multi-value-separator".
  nlohmann::json to_json() const;
  // Updates the fields whose members the object on the parser holds; a
  // member of another type is the parser's problem and keeps the field.
  void from_json(JsonParser& parser);

  bool with_header_row = true;
  bool with_footer_row = true;
  char cell_separator = ';';
  char multi_value_separator = ',';           // between the values of one cell
  bool space_after_multi_value_separator = true;  // not stored
  int32_t quoting_mode = 0;                   // 1 quotes every field; not stored
};
