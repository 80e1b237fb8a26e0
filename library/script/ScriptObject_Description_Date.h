#pragma once
// The help's description of a date and time value.

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_Date : public ScriptObject_Description {
 public:
  // A new integer description for "m", "d" and "h", a new text description for every other name.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "date".
  std::string get_type_key() const override { return "date"; }
  bool has_members() const override { return true; }
  // "yyyy", "yy", "m", "mm", "M", "MM", "d", "dd", "h", "hh", "h12", "min", "sec", "time", "hhmm", in the order of the help.
  std::vector<std::string> get_member_names() const override;
};
