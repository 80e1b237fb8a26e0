#pragma once
// One item kind of a parts-list template. Elements store the tag's id.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "library/templates/PartsListTagType.h"

class EntityTemplate_PartsList_Tag {
 public:
  // A named tag (kind 0) with an id of 8 random letters and digits, counting, summed.
  EntityTemplate_PartsList_Tag();

  // name for kind 0, "undef" for any other kind.
  std::string get_display_name() const;
  // Same kind, id, name, column title and type (summed is compared by nobody).
  bool same_as(const EntityTemplate_PartsList_Tag& other) const;
  // "id", "name" (kind 0), "type", and "summed" and "column-title" when not the defaults.
  nlohmann::json to_json() const;
  // Reads an object with a "name" (kind 0); an array leaves the tag as it is;
  // anything else, or an object without "name", is "Unknown tag name". A
  // member of the wrong type is refused by name.
  VNResult<void> read_json(const nlohmann::json& json);

  int32_t kind = 0;                             // 0 named; 1 a separator; others unnamed
  std::string id;                               // stored on the elements
  std::string name;                             // shown for the tag
  std::string column_title;                     // the custom column title; "" for none
  bool summed = true;                           // kept through JSON only
  PartsListTagType type = PartsListTagType_Count;  // what the tag's column shows
};
