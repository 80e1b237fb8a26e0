/*
 * Answers each member lookup with another Undefined value, so a dotted path that fails early can
 * still be followed to its end.
 */
#include "library/script/ScriptObject_Undefined.h"

#include "base/core/TextLookup.h"

std::shared_ptr<ScriptObject> ScriptObject_Undefined::get_member(const std::string& /*name*/) {
  return make_undefined_script_object();
}

std::string ScriptObject_Undefined::get_text() { return lookup_text("scriptobject:undefined:value"); }

std::shared_ptr<ScriptObject> make_undefined_script_object() { return std::make_shared<ScriptObject_Undefined>(); }
