/*
 * Maps the members of EXIF data to the descriptions of their types, from which the inherited
 * list_members builds the help entries.
 */
#include "library/script/ScriptObject_Description_Exif.h"

#include "library/script/ScriptObject_Description_Date.h"
#include "library/script/ScriptObject_Description_GPS.h"
#include "library/script/ScriptObject_Description_String.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description_Exif::get_member_description(
    const std::string& name) const {
  if (name == "gps") return std::make_shared<ScriptObject_Description_GPS>();
  if (name == "date") return std::make_shared<ScriptObject_Description_Date>();
  // Both are plain texts without members, so the nesting ends here, unlike at "gps" and "date".
  if (name == "make" || name == "model") return std::make_shared<ScriptObject_Description_String>();
  return nullptr;
}

std::vector<std::string> ScriptObject_Description_Exif::get_member_names() const {
  return {"gps", "date", "make", "model"};
}
