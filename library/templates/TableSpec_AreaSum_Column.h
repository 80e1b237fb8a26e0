#pragma once
// One column of an area-sum table layout: its type and header. Types 3
// (width/height) and 7 (plus/minus area) fill two table columns and hold
// two headers separated by the first ";".

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"

class TableSpec_AreaSum_Column {
 public:
  // The column types; their stored names are area_sum_column_type.
  enum Type : int32_t {
    item = 0,
    description = 1,
    count = 2,
    width_height = 3,
    measured_area = 4,
    factor = 5,
    calculated_area = 6,
    plus_minus_area = 7,
    image_area_sum = 8,
  };

  // A calculated-area column with its default header, as a column read from JSON starts.
  TableSpec_AreaSum_Column();

  // The translated default header of type; "" for a type outside 0 to 8.
  static std::string default_header(int32_t type);
  // Sets type, clears the custom-header flag and sets the default header.
  void set_type(int32_t type);
  // Sets type and clears the custom-header flag, keeping the header text.
  void set_type_keep_header(int32_t type);

  // "type" and, for a custom header only, "header".
  nlohmann::json to_json() const;
  // Reads an object whose "type" is one of the stored names; anything else is
  // "unknown column type", a "header" that is no string is refused.
  VNResult<void> read_json(const nlohmann::json& json);

  int32_t type = calculated_area;  // what the column shows
  bool has_custom_header = false;  // header was set by the user
  std::string header;              // shown in the header row
};
