#include "library/script/ScriptObject_Description_GPS.h"

#include "library/script/ScriptObject_Description_GPSAngle.h"
#include "library/script/ScriptObject_Description_String.h"

std::shared_ptr<ScriptObject_Description> ScriptObject_Description_GPS::get_member_description(
    const std::string& name) const {
  if (name == "latitude" || name == "longitude") return std::make_shared<ScriptObject_Description_GPSAngle>();
  if (name == "altitude") return std::make_shared<ScriptObject_Description_String>();
  return nullptr;
}

// The position's "numeric" answers in expressions but is not offered in the
// help; each angle's "numeric" is.
std::vector<std::string> ScriptObject_Description_GPS::get_member_names() const {
  return {"latitude", "longitude", "altitude"};
}
