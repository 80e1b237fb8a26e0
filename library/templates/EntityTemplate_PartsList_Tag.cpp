#include "library/templates/EntityTemplate_PartsList_Tag.h"

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/enums/EnumNames_Library.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "library/templates/ReadEnumMember.h"

namespace {

VNErrorPtr parts_tag_refused(const std::string& member) {
  return std::make_shared<VNError_Template_ParseError>("tag '" + member + "' has the wrong type");
}

}  // namespace

EntityTemplate_PartsList_Tag::EntityTemplate_PartsList_Tag() : id(random_alphanumeric_string(8)) {}

std::string EntityTemplate_PartsList_Tag::get_display_name() const { return kind == 0 ? name : "undef"; }

bool EntityTemplate_PartsList_Tag::same_as(const EntityTemplate_PartsList_Tag& other) const {
  // The type counts: a stale copy whose tags count what the store's now sum is another template.
  return kind == other.kind && id == other.id && name == other.name && column_title == other.column_title &&
         type == other.type;
}

nlohmann::json EntityTemplate_PartsList_Tag::to_json() const {
  nlohmann::json json{{"id", id}};
  if (kind == 0) json["name"] = name;
  json["type"] = enum_to_string(enum_names::parts_list_column_type(), type);
  if (!summed) json["summed"] = false;
  if (!column_title.empty()) json["column-title"] = column_title;
  return json;
}

VNResult<void> EntityTemplate_PartsList_Tag::read_json(const nlohmann::json& json) {
  if (json.is_array()) return VNResult<void>();
  if (!json.is_object() || !json.contains("name"))
    return VNErrorPtr(std::make_shared<VNError_Template_ParseError>("Unknown tag name"));
  std::string read_id, read_name, read_title;
  bool read_summed = true;
  for (auto [key, out] : {std::pair<const char*, std::string*>{"id", &read_id}, {"name", &read_name},
                          {"column-title", &read_title}}) {
    auto found = json.find(key);
    if (found == json.end()) continue;
    if (!found->is_string()) return parts_tag_refused(key);
    *out = found->get<std::string>();
  }
  auto found_summed = json.find("summed");
  if (found_summed != json.end()) {
    if (!found_summed->is_boolean()) return parts_tag_refused("summed");
    read_summed = found_summed->get<bool>();
  }
  id = std::move(read_id);
  name = std::move(read_name);
  column_title = std::move(read_title);
  summed = read_summed;
  kind = 0;
  type = read_enum_member(json, "type", enum_names::parts_list_column_type(), PartsListTagType_Count);
  return VNResult<void>();
}
