#include "library/templates/ReadEnumMember.h"

#include <nlohmann/json.hpp>

int32_t read_enum_member_value(const nlohmann::json& value, const char* name, const NameTable& table,
                               int32_t fallback) {
  if (!value.is_object()) return fallback;
  auto found = value.find(name);
  if (found == value.end() || !found->is_string()) return fallback;
  return enum_from_string(table, found->get_ref<const std::string&>(), fallback);
}
