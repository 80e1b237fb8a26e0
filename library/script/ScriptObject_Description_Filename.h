#pragma once
// The help's description of a file name value.

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_Filename : public ScriptObject_Description {
 public:
  // A new text description for every name, listed or not.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "filename".
  std::string get_type_key() const override { return "filename"; }
  bool has_members() const override { return true; }
  // "stem", "suffix", in the order of the help.
  std::vector<std::string> get_member_names() const override;
};
