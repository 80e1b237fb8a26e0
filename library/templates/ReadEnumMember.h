#pragma once
// Reads an enumerated member of a JSON object by its stored name. Files from
// outside may hold anything there: every failure gives the fallback.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/enums/NameTable.h"

// The value of the first entry (ascending) of table whose name equals member
// name of value byte for byte; fallback when value is no object, the member
// is missing or no string, or no entry has that name.
int32_t read_enum_member_value(const nlohmann::json& value, const char* name, const NameTable& table,
                               int32_t fallback);

template <typename E>
E read_enum_member(const nlohmann::json& value, const char* name, const NameTable& table, E fallback) {
  return static_cast<E>(read_enum_member_value(value, name, table, static_cast<int32_t>(fallback)));
}
