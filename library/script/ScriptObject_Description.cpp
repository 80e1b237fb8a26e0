/*
 * Supplies the defaults that describe the Undefined kind, and the shared way help entries are
 * built. list_members takes its names from get_member_names, asks get_member_description about
 * each and looks up the help text, so overriding those two and the type key changes the whole
 * list.
 */
#include "library/script/ScriptObject_Description.h"

#include <typeinfo>

#include "base/core/TextLookup.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description::get_member_description(
    const std::string& /*name*/) const {
  return nullptr;
}

std::string ScriptObject_Description::get_type_key() const { return "undefined"; }

bool ScriptObject_Description::is_same_type(const ScriptObject_Description& other) const {
  return typeid(*this) == typeid(other);
}

bool ScriptObject_Description::has_members() const { return false; }

std::vector<ScriptMemberInfo> ScriptObject_Description::list_members() const {
  std::vector<ScriptMemberInfo> members;
  // Key "folder" and name "title" give "scriptobject:folder:member:title".
  const std::string prefix = "scriptobject:" + get_type_key() + ":member:";
  for (const std::string& name : get_member_names())
    members.push_back({name, lookup_text(prefix + name), get_member_description(name)});
  return members;
}

std::vector<std::string> ScriptObject_Description::get_member_names() const { return {}; }
