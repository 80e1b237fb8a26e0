#pragma once
// The help's description of a project folder value.

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_Folder : public ScriptObject_Description {
 public:
  // A new description of the member's type; empty for names that are no member.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "folder".
  std::string get_type_key() const override { return "folder"; }
  bool has_members() const override { return true; }
  // "title", "parent", "number", in the order of the help.
  std::vector<std::string> get_member_names() const override;
};
