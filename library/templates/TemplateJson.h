#pragma once
// The JSON form the area-sum and parts-list templates share: the base
// members, "class", and "derived" with the lists "tags" and "table-specs".

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNResult.h"

class EntityTemplate;

// The objects' JSON in order, null entries left out.
template <typename T>
nlohmann::json objects_to_json(const std::vector<std::shared_ptr<T>>& objects) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& object : objects)
    if (object) list.push_back(object->to_json());
  return list;
}

// "id" and "name" of tmpl, "class" class_name, "derived" with the two lists.
nlohmann::json template_to_json(const EntityTemplate& tmpl, const char* class_name, nlohmann::json tags,
                                nlohmann::json table_specs);

// Reads "derived" of json after the base members: read_tag for each entry of
// "tags", then clear_specs and read_spec for each entry of "table-specs"; the
// first error ends the reading. A missing "derived", "tags" or "table-specs"
// ("no derived entry", "no tags entry", "no table specs") and a list that is
// neither an array nor null are VNError_TableSpec_ParseError.
VNResult<void> read_template_lists(const nlohmann::json& json,
                                   const std::function<VNResult<void>(const nlohmann::json&)>& read_tag,
                                   const std::function<void()>& clear_specs,
                                   const std::function<VNResult<void>(const nlohmann::json&)>& read_spec);
