#pragma once
// The JSON members the table layouts of all kinds read and write alike.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNResult.h"

// The columns' objects in order, null columns left out.
template <typename Column>
nlohmann::json table_columns_to_json(const std::vector<std::shared_ptr<Column>>& columns) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& column : columns)
    if (column) list.push_back(column->to_json());
  return list;
}

// out = the string member key of json, "" when it is missing; a member of
// another type is a VNError_TableSpec_ParseError naming it.
VNResult<void> read_table_spec_string(const nlohmann::json& json, const char* key, std::string& out);
