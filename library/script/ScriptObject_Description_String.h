#pragma once
// The help's description of a text value: type key "string", no members.

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_String : public ScriptObject_Description {
 public:
  // "string".
  std::string get_type_key() const override { return "string"; }
};
