#pragma once
// The help's description of an integer value: type key "integer", with the
// zero-filled members "2", "3" and "4".

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_Int : public ScriptObject_Description {
 public:
  // A new text description for every name.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "integer".
  std::string get_type_key() const override { return "integer"; }
  bool has_members() const override { return true; }
  // "2", "3", "4".
  std::vector<std::string> get_member_names() const override { return {"2", "3", "4"}; }
};
