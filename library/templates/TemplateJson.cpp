#include "library/templates/TemplateJson.h"

#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNError_TableSpec_ParseError.h"

nlohmann::json template_to_json(const EntityTemplate& tmpl, const char* class_name, nlohmann::json tags,
                                nlohmann::json table_specs) {
  nlohmann::json json{{"id", tmpl.get_id()}, {"name", tmpl.get_name()}, {"class", class_name}};
  json["derived"] = nlohmann::json{{"tags", std::move(tags)}, {"table-specs", std::move(table_specs)}};
  return json;
}

VNResult<void> read_template_lists(const nlohmann::json& json,
                                   const std::function<VNResult<void>(const nlohmann::json&)>& read_tag,
                                   const std::function<void()>& clear_specs,
                                   const std::function<VNResult<void>(const nlohmann::json&)>& read_spec) {
  auto refused = [](std::string detail) {
    return VNErrorPtr(std::make_shared<VNError_TableSpec_ParseError>(std::move(detail)));
  };
  if (!json.is_object() || !json.contains("derived")) return refused("no derived entry");
  const nlohmann::json& derived = json.at("derived");
  if (!derived.is_object() || !derived.contains("tags")) return refused("no tags entry");
  auto each = [&](const char* key, const std::function<VNResult<void>(const nlohmann::json&)>& read) -> VNResult<void> {
    const nlohmann::json& list = derived.at(key);
    if (list.is_null()) return VNResult<void>();
    if (!list.is_array()) return refused(std::string("'") + key + "' is not an array");
    for (const nlohmann::json& entry : list) {
      VNResult<void> done = read(entry);
      if (done.get_error()) return done;
    }
    return VNResult<void>();
  };
  VNResult<void> tags = each("tags", read_tag);
  if (tags.get_error()) return tags;
  if (!derived.contains("table-specs")) return refused("no table specs");
  clear_specs();
  return each("table-specs", read_spec);
}
