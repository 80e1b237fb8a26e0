#pragma once
// The help's description of a GPS latitude or longitude.

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_GPSAngle : public ScriptObject_Description {
 public:
  // A new text description for "numeric"; empty for other names.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "gps-angle".
  std::string get_type_key() const override { return "gps-angle"; }
  bool has_members() const override { return true; }
  // "numeric", in the order of the help.
  std::vector<std::string> get_member_names() const override;
};
