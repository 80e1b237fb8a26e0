#pragma once
// The help's description of a map of named values, usually the root that
// lists the top-level variables of one place. Members are kept in
// byte-wise order of their names with help texts translated when added.
// Every such map gets a section of its own: it is never the same type as
// another description.

#include <map>
#include <utility>

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_KeyValuePairs : public ScriptObject_Description {
 public:
  // "keyvaluepairs".
  std::string get_type_key() const override { return "keyvaluepairs"; }
  // False for every description, this one included.
  bool is_same_type(const ScriptObject_Description& other) const override;
  bool has_members() const override { return true; }
  // One entry per member in name order, with the stored help text and description.
  std::vector<ScriptMemberInfo> list_members() const override;
  // The member names in byte-wise order.
  std::vector<std::string> get_member_names() const override;

  // Inserts or replaces member name with its description and translated help text.
  void set_member(const std::string& name, std::shared_ptr<ScriptObject_Description> description,
                  const std::string& help_text);

 private:
  std::map<std::string, std::pair<std::shared_ptr<ScriptObject_Description>, std::string>> members_;
};
