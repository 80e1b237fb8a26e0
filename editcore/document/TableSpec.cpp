/*
 * Holds what all table layouts share, the id, and its JSON form; kinds with more settings override
 * to_json and from_json.
 */
#include "editcore/document/TableSpec.h"

#include <nlohmann/json.hpp>

#include "editcore/document/VNError_TableSpec_ParseError.h"

TableSpec::~TableSpec() = default;

bool TableSpec::has_columns() const { return false; }

nlohmann::json TableSpec::to_json() const { return nlohmann::json{{"id", id_}}; }

VNResult<void> TableSpec::from_json(const nlohmann::json& json) {
  // This counts as success, so the result does not tell the caller that the old id was kept.
  if (!json.is_object()) return VNResult<void>();
  std::string id;
  auto found = json.find("id");
  if (found != json.end()) {
    // Layouts arrive inside files from outside: a wrong type is refused, not thrown.
    if (!found->is_string())
      return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("'id' is not a string"));
    id = found->get<std::string>();
  }
  // An absent "id" ends here too, before id_ is assigned, so a failed read keeps the old id.
  if (id.empty()) return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>("no id"));
  id_ = std::move(id);
  return VNResult<void>();
}
