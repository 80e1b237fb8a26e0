#pragma once
// A text as a script value; it has no members.

#include <string>
#include <utility>

#include "library/script/ScriptObject.h"

class ScriptObject_String : public ScriptObject {
 public:
  explicit ScriptObject_String(std::string text) : text_(std::move(text)) {}

  // The text unchanged.
  std::string get_text() override { return text_; }

 private:
  std::string text_;
};
