#pragma once
// The definition of a tag property, as a template gives it for an element:
// the key the value is stored under and how a stored text is shown.

#include <string>

class MetaPropertySpec {
 public:
  virtual ~MetaPropertySpec() = default;
  // The property id elements store the value under.
  virtual std::string get_id() const = 0;
  // The text shown for a stored property text (an enumeration value's display text).
  virtual std::string get_display_text(const std::string& value) const = 0;
};
