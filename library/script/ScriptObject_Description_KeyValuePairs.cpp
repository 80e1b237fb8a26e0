/*
 * Keeps a map of described members filled through set_member and lists it directly, without the
 * message lookup of the base class. Descriptions are reached through list_members, since the
 * lookup by name is inherited unchanged.
 */
#include "library/script/ScriptObject_Description_KeyValuePairs.h"

bool ScriptObject_Description_KeyValuePairs::is_same_type(const ScriptObject_Description& /*other*/) const {
  return false;
}

std::vector<ScriptMemberInfo> ScriptObject_Description_KeyValuePairs::list_members() const {
  std::vector<ScriptMemberInfo> members;
  // The stored pair holds the description first, while ScriptMemberInfo wants the help text before
  // it.
  for (const auto& entry : members_) members.push_back({entry.first, entry.second.second, entry.second.first});
  return members;
}

std::vector<std::string> ScriptObject_Description_KeyValuePairs::get_member_names() const {
  std::vector<std::string> names;
  for (const auto& entry : members_) names.push_back(entry.first);
  return names;
}

void ScriptObject_Description_KeyValuePairs::set_member(const std::string& name,
                                                        std::shared_ptr<ScriptObject_Description> description,
                                                        const std::string& help_text) {
  // A second call with the same name overwrites both parts, so a name is listed once.
  members_[name] = {std::move(description), help_text};
}
