#pragma once
// What the help says about one type of script value: its display name, a
// line about it and its members with their help texts and types. On its
// own it describes the Undefined kind. The texts are message identifiers
// built from the type key: "scriptobject:" + key + ":type", ":description"
// and ":member:" + member name.

#include <memory>
#include <string>
#include <vector>

class ScriptObject_Description;

// One documented member: its name, its translated help text and the
// description of its value (may be empty).
struct ScriptMemberInfo {
  std::string name;
  std::string help_text;
  std::shared_ptr<ScriptObject_Description> description;
};

class ScriptObject_Description {
 public:
  virtual ~ScriptObject_Description() = default;

  // The description of member name; empty here.
  virtual std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const;
  // The type's name inside message identifiers; "undefined" here.
  virtual std::string get_type_key() const;
  // Whether other is of this very class, so that each type is documented once.
  virtual bool is_same_type(const ScriptObject_Description& other) const;
  // Whether the type gets a help section of its own; false here.
  virtual bool has_members() const;
  // The members to document in display order: each name of
  // get_member_names with its translated help text and description.
  virtual std::vector<ScriptMemberInfo> list_members() const;
  // The member names in display order; none here.
  virtual std::vector<std::string> get_member_names() const;
};
