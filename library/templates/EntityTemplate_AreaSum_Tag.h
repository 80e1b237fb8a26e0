#pragma once
// One category of an area-sum template: a name and the factor its areas are
// added with (negative: subtracted). Elements store the tag's id.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"

class EntityTemplate_AreaSum_Tag {
 public:
  // A tag named by the user (kind 0) with an id of 8 random letters and digits, factor 1.
  EntityTemplate_AreaSum_Tag();

  // The user's name for kind 0, the translation of name_id for kind 1.
  std::string get_display_name() const;
  // "id", then "name" (kind 0) or "name-id" (kind 1), and "factor" unless it is exactly 1.
  nlohmann::json to_json() const;
  // Reads an object (anything else leaves the tag as it is): "name" wins over
  // "name-id", neither is "Unknown tag name"; members of the wrong type and a
  // factor beyond the 32-bit float range are refused by name.
  VNResult<void> read_json(const nlohmann::json& json);

  int32_t kind = 0;     // 0: named by name, 1: by the message id name_id
  std::string id;       // stored on the elements
  std::string name;     // the user's name (kind 0)
  std::string name_id;  // message id of the name (kind 1)
  float factor = 1;     // > 0 adds the area, otherwise subtracts it
};
