#include "library/script/ScriptObject.h"

#include "library/script/ScriptObject_Undefined.h"

std::shared_ptr<ScriptObject> ScriptObject::get_member(const std::string& /*name*/) {
  return make_undefined_script_object();
}
