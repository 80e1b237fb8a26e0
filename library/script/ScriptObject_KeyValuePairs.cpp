/*
 * Keeps named script values in an ordered map and answers a name it does not hold with a new
 * Undefined value, not a null pointer.
 */
#include "library/script/ScriptObject_KeyValuePairs.h"

#include "library/script/ScriptObject_Undefined.h"

std::shared_ptr<ScriptObject> ScriptObject_KeyValuePairs::get_member(const std::string& name) {
  const auto it = members_.find(name);
  return it == members_.end() ? make_undefined_script_object() : it->second;
}

void ScriptObject_KeyValuePairs::set_member(const std::string& name, std::shared_ptr<ScriptObject> value) {
  members_[name] = std::move(value);
}

bool ScriptObject_KeyValuePairs::add_member(const std::string& name, std::shared_ptr<ScriptObject> value) {
  // emplace leaves an existing entry as it is.
  return members_.emplace(name, std::move(value)).second;
}
