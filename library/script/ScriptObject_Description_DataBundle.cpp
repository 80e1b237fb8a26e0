/*
 * Maps the members of an image value to the descriptions of their types for the inherited
 * list_members. Descriptions are made afresh per call and compared by class, not by address.
 */
#include "library/script/ScriptObject_Description_DataBundle.h"

#include "library/script/ScriptObject_Description_Date.h"
#include "library/script/ScriptObject_Description_Exif.h"
#include "library/script/ScriptObject_Description_Folder.h"
#include "library/script/ScriptObject_Description_Int.h"
#include "library/script/ScriptObject_Description_String.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description_DataBundle::get_member_description(
    const std::string& name) const {
  if (name == "title") return std::make_shared<ScriptObject_Description_String>();
  // A folder's "parent" is a folder again, so code that follows descriptions must stop at a type
  // already met; is_same_type tells.
  if (name == "parent") return std::make_shared<ScriptObject_Description_Folder>();
  if (name == "number") return std::make_shared<ScriptObject_Description_Int>();
  if (name == "capture_date") return std::make_shared<ScriptObject_Description_Date>();
  if (name == "exif") return std::make_shared<ScriptObject_Description_Exif>();
  return nullptr;
}

std::vector<std::string> ScriptObject_Description_DataBundle::get_member_names() const {
  // Keep in step with get_member_description: a name found only here is listed with an empty
  // description.
  return {"title", "parent", "number", "capture_date", "exif"};
}
