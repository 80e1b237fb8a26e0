/*
 * Splits a file name at its last dot on request, keeping the full name unchanged.
 */
#include "library/script/ScriptObject_Filename.h"

#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"

std::shared_ptr<ScriptObject> ScriptObject_Filename::get_member(const std::string& name) {
  if (!name_ || (name != "stem" && name != "suffix")) return make_undefined_script_object();
  // "a.tar.gz" gives stem "a.tar" and suffix "gz"; ".cfg" gives an empty stem and suffix "cfg".
  const size_t dot = name_->rfind('.');
  if (dot == std::string::npos) return std::make_shared<ScriptObject_String>(*name_);
  return std::make_shared<ScriptObject_String>(name == "stem" ? name_->substr(0, dot) : name_->substr(dot + 1));
}

std::string ScriptObject_Filename::get_text() {
  return name_ ? *name_ : ScriptObject_Undefined().get_text();
}
