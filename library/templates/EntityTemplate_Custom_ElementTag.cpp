#include "library/templates/EntityTemplate_Custom_ElementTag.h"

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/enums/EnumNames_Library.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_Template_ParseError.h"

EntityTemplate_Custom_ElementTag::EntityTemplate_Custom_ElementTag(std::string tag_id)
    : id(std::move(tag_id)), name(translate("templ:custom:new-tag")) {}

std::shared_ptr<EntityTemplate_Custom_ElementTag> EntityTemplate_Custom_ElementTag::create() {
  return std::make_shared<EntityTemplate_Custom_ElementTag>(random_alphanumeric_string(8));
}

nlohmann::json EntityTemplate_Custom_ElementTag::to_json() const {
  nlohmann::json json{{"id", id}, {"name", name}};
  if (filter_element != CustomTagFilter::any)
    json["filter-element"] = enum_to_string(enum_names::custom_table_filter_element(), filter_element);
  return json;
}

VNResult<void> EntityTemplate_Custom_ElementTag::read_json(const nlohmann::json& json) {
  if (!json.is_object()) return VNResult<void>();
  auto found_id = json.find("id");
  if (found_id == json.end() || !found_id->is_string()) return VNResult<void>();
  std::string read_name;
  auto found_name = json.find("name");
  if (found_name != json.end()) {
    if (!found_name->is_string())
      return VNErrorPtr(std::make_shared<VNError_Template_ParseError>("tag 'name' is not a string"));
    read_name = found_name->get<std::string>();
  }
  CustomTagFilter filter = CustomTagFilter::any;
  auto found_filter = json.find("filter-element");
  if (found_filter != json.end() && found_filter->is_string())
    filter = enum_from_string(enum_names::custom_table_filter_element(), found_filter->get<std::string>(), CustomTagFilter::any);
  id = found_id->get<std::string>();
  name = std::move(read_name);
  filter_element = filter;
  return VNResult<void>();
}
