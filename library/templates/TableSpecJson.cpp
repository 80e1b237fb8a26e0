#include "library/templates/TableSpecJson.h"

#include "editcore/document/VNError_TableSpec_ParseError.h"

VNResult<void> read_table_spec_string(const nlohmann::json& json, const char* key, std::string& out) {
  out.clear();
  auto found = json.find(key);
  if (found == json.end()) return VNResult<void>();
  if (!found->is_string())
    return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>(std::string("'") + key + "' is not a string"));
  out = found->get<std::string>();
  return VNResult<void>();
}
