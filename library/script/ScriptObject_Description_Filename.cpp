/*
 * Describes both parts of a file name as plain text; the name asked for is ignored, so the result
 * is never empty.
 */
#include "library/script/ScriptObject_Description_Filename.h"

#include "library/script/ScriptObject_Description_String.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description_Filename::get_member_description(
    const std::string& /*name*/) const {
  return std::make_shared<ScriptObject_Description_String>();
}

std::vector<std::string> ScriptObject_Description_Filename::get_member_names() const { return {"stem", "suffix"}; }
