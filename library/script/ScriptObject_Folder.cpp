#include "library/script/ScriptObject_Folder.h"

#include "library/script/ScriptObject_Undefined.h"

std::shared_ptr<ScriptObject> ScriptObject_Folder::get_member(const std::string& /*name*/) {
  return make_undefined_script_object();
}

std::string ScriptObject_Folder::get_text() { return get_member("title")->get_text(); }
