#pragma once
// The value of every lookup that finds nothing; its members are Undefined too.

#include "library/script/ScriptObject.h"

class ScriptObject_Undefined : public ScriptObject {
 public:
  // A new Undefined value for every name.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The translation of "scriptobject:undefined:value", looked up at each call.
  std::string get_text() override;
};

// A new Undefined value.
std::shared_ptr<ScriptObject> make_undefined_script_object();
