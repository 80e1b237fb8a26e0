#include "library/templates/EntityTemplate_AreaSum_Tag.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/VNError_Template_ParseError.h"

namespace {

VNErrorPtr area_tag_refused(const std::string& member) {
  return std::make_shared<VNError_Template_ParseError>("tag '" + member + "' has the wrong type");
}

}  // namespace

EntityTemplate_AreaSum_Tag::EntityTemplate_AreaSum_Tag() : id(random_alphanumeric_string(8)) {}

std::string EntityTemplate_AreaSum_Tag::get_display_name() const { return kind == 1 ? translate(name_id) : name; }

nlohmann::json EntityTemplate_AreaSum_Tag::to_json() const {
  nlohmann::json json{{"id", id}};
  if (kind == 0) json["name"] = name;
  else if (kind == 1) json["name-id"] = name_id;
  if (!(factor == 1.0f)) json["factor"] = static_cast<double>(factor);
  return json;
}

VNResult<void> EntityTemplate_AreaSum_Tag::read_json(const nlohmann::json& json) {
  if (!json.is_object()) return VNResult<void>();
  std::string read_id;
  auto found_id = json.find("id");
  if (found_id != json.end()) {
    if (!found_id->is_string()) return area_tag_refused("id");
    read_id = found_id->get<std::string>();
  }
  int32_t read_kind = 0;
  std::string read_name;
  auto found_name = json.find("name");
  auto found_name_id = json.find("name-id");
  if (found_name != json.end()) {
    if (!found_name->is_string()) return area_tag_refused("name");
    read_name = found_name->get<std::string>();
  } else if (found_name_id != json.end()) {
    if (!found_name_id->is_string()) return area_tag_refused("name-id");
    read_kind = 1;
    read_name = found_name_id->get<std::string>();
  } else {
    return VNErrorPtr(std::make_shared<VNError_Template_ParseError>("Unknown tag name"));
  }
  float read_factor = 1;
  auto found_factor = json.find("factor");
  if (found_factor != json.end()) {
    if (found_factor->is_boolean()) {
      read_factor = found_factor->get<bool>() ? 1.0f : 0.0f;
    } else if (found_factor->is_number()) {
      // A value a float cannot hold would come back as infinity, which JSON cannot write.
      const double value = found_factor->get<double>();
      if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return area_tag_refused("factor");
      read_factor = static_cast<float>(value);
    } else {
      return area_tag_refused("factor");
    }
  }
  id = std::move(read_id);
  kind = read_kind;
  if (read_kind == 0) name = std::move(read_name);
  else name_id = std::move(read_name);
  factor = read_factor;
  return VNResult<void>();
}
