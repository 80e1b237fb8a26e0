/*
 * Gives an integer's decimal text and, for a one-digit width asked for as a member, the same text
 * padded with zeros.
 */
#include "library/script/ScriptObject_Int.h"

#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"

std::shared_ptr<ScriptObject> ScriptObject_Int::get_member(const std::string& name) {
  if (name != "2" && name != "3" && name != "4") return make_undefined_script_object();
  const size_t width = static_cast<size_t>(name[0] - '0');
  std::string text = get_text();
  // 7 at "3" becomes "007"; 12345 at "4" is longer already and is not cut.
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return std::make_shared<ScriptObject_String>(text);
}

std::string ScriptObject_Int::get_text() { return std::to_string(value_); }
