/*
 * Describes date parts as either integers or texts and fixes the order in which the help shows
 * them.
 */
#include "library/script/ScriptObject_Description_Date.h"

#include "library/script/ScriptObject_Description_Int.h"
#include "library/script/ScriptObject_Description_String.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description_Date::get_member_description(
    const std::string& name) const {
  // As integers these three bring the members "2", "3" and "4" with them; the rest have none.
  if (name == "m" || name == "d" || name == "h") return std::make_shared<ScriptObject_Description_Int>();
  return std::make_shared<ScriptObject_Description_String>();
}

std::vector<std::string> ScriptObject_Description_Date::get_member_names() const {
  return {"yyyy", "yy", "m", "mm", "M", "MM", "d", "dd", "h", "hh", "h12", "min", "sec", "time", "hhmm"};
}
