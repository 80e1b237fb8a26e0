#pragma once
// The help's description of a GPS position ("numeric" is not documented).

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_GPS : public ScriptObject_Description {
 public:
  // A new description of the member's type; empty for other names, "numeric" included.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "gps".
  std::string get_type_key() const override { return "gps"; }
  bool has_members() const override { return true; }
  // "latitude", "longitude", "altitude", in the order of the help.
  std::vector<std::string> get_member_names() const override;
};
