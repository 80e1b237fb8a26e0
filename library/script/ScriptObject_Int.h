#pragma once
// A 32-bit integer as a script value.

#include <cstdint>

#include "library/script/ScriptObject.h"

class ScriptObject_Int : public ScriptObject {
 public:
  explicit ScriptObject_Int(int32_t value) : value_(value) {}

  // "2", "3" and "4": the decimal text with zeros put in front up to that
  // many characters (a minus sign counts as one, so -5 at 3 reads "0-5");
  // every other name is Undefined.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The decimal text: a minus sign for negative values, no leading zeros.
  std::string get_text() override;

  int32_t get_value() const { return value_; }

 private:
  int32_t value_;
};
