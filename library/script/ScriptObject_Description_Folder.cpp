/*
 * Maps the members of a folder to descriptions, one of which is of this same class.
 */
#include "library/script/ScriptObject_Description_Folder.h"

#include "library/script/ScriptObject_Description_Int.h"
#include "library/script/ScriptObject_Description_String.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description_Folder::get_member_description(
    const std::string& name) const {
  if (name == "title") return std::make_shared<ScriptObject_Description_String>();
  // Made only on request: creating it together with its owner would recurse without end, as each
  // parent has a parent.
  if (name == "parent") return std::make_shared<ScriptObject_Description_Folder>();
  if (name == "number") return std::make_shared<ScriptObject_Description_Int>();
  return nullptr;
}

std::vector<std::string> ScriptObject_Description_Folder::get_member_names() const {
  return {"title", "parent", "number"};
}
