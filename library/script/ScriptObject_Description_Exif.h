#pragma once
// The help's description of the EXIF data of a photo.

#include "library/script/ScriptObject_Description.h"

class ScriptObject_Description_Exif : public ScriptObject_Description {
 public:
  // A new description of the member's type; empty for names that are no member.
  std::shared_ptr<ScriptObject_Description> get_member_description(const std::string& name) const override;
  // "exif".
  std::string get_type_key() const override { return "exif"; }
  bool has_members() const override { return true; }
  // "gps", "date", "make", "model", in the order of the help.
  std::vector<std::string> get_member_names() const override;
};
