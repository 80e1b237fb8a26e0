#pragma once
// One tag of a custom template: a named category of elements. Elements store
// the tag's id as the value of the template's tag property.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "library/templates/CustomTagFilter.h"

class EntityTemplate_Custom_ElementTag {
 public:
  // A tag with this id, the default name and the filter "any".
  explicit EntityTemplate_Custom_ElementTag(std::string tag_id);
  // A new tag with an id of 8 random letters and digits.
  static std::shared_ptr<EntityTemplate_Custom_ElementTag> create();

  // "id", "name" and, unless the filter is "any", "filter-element".
  nlohmann::json to_json() const;
  // Reads an object whose "id" is a string; anything else leaves the tag as it
  // is. A "name" that is present but not a string is refused.
  VNResult<void> read_json(const nlohmann::json& json);

  std::string id;                                   // stored on the elements; columns name the tag by it
  std::string name;                                 // shown for the tag
  CustomTagFilter filter_element = CustomTagFilter::any;  // the elements the tag may be given to
};
