/*
 * Describes each zero-filled form of an integer as text, whatever name is asked for.
 */
#include "library/script/ScriptObject_Description_Int.h"

#include "library/script/ScriptObject_Description_String.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description_Int::get_member_description(
    const std::string& /*name*/) const {
  return std::make_shared<ScriptObject_Description_String>();
}
