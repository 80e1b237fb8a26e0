#pragma once
// The help's description of an image value (a data bundle).

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_DataBundle : public ScriptObject_Description {
 public:
  // A new description of the member's type; empty for names that are no member.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "databundle".
  std::string get_type_key() const override { return "databundle"; }
  bool has_members() const override { return true; }
  // "title", "parent", "number", "capture_date", "exif", in the order of the help.
  std::vector<std::string> get_member_names() const override;
};
