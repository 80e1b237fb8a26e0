#pragma once
// A map of named script values, the usual root of a script: its members are
// the top-level variables ("folder", "now", ...), ordered by the bytes of
// their names.

#include <map>
#include <string>

#include "library/script/ScriptObject.h"

class ScriptObject_KeyValuePairs : public ScriptObject {
 public:
  // The value stored under exactly that name; Undefined when there is none.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The fixed text "[.k.v.]".
  std::string get_text() override { return "[.k.v.]"; }

  // Stores value (non-empty) under name, replacing what was there.
  void set_member(const std::string& name, std::shared_ptr<ScriptObject> value);
  // Stores value under name unless the name is taken; whether it stored.
  bool add_member(const std::string& name, std::shared_ptr<ScriptObject> value);

  // The stored values by name.
  const std::map<std::string, std::shared_ptr<ScriptObject>>& get_members() const { return members_; }

 private:
  std::map<std::string, std::shared_ptr<ScriptObject>> members_;
};
