// Bytes as a script text -> StringScriptFormatter::format over a root of
// nested pairs, an Int, a date and a file name, and the blank stripping:
// formatting either fails with the syntax error or gives a text (the text
// itself when it holds no "{" and no backslash), and stripping twice gives
// what stripping once gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/core/DateTime.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_Filename.h"
#include "library/script/ScriptObject_Int.h"
#include "library/script/ScriptObject_KeyValuePairs.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptReferences.h"
#include "library/script/StringScriptFormatter.h"
#include "library/script/VNError_StringScriptFormatter_SyntaxError.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

StringScriptFormatter make_formatter() {
  StringScriptFormatter formatter;
  auto inner = std::make_shared<ScriptObject_KeyValuePairs>();
  inner->set_member("title", std::make_shared<ScriptObject_String>("Inner"));
  inner->set_member("n", std::make_shared<ScriptObject_Int>(-5));
  auto outer = std::make_shared<ScriptObject_KeyValuePairs>();
  outer->set_member("inner", inner);
  outer->set_member("", std::make_shared<ScriptObject_String>("empty"));
  formatter.set_member("a", outer);
  formatter.set_member("n", std::make_shared<ScriptObject_Int>(7));
  DateTime date(5, 3, 2021);
  date.set_time(14, 7, 9);
  formatter.set_member("now", std::make_shared<ScriptObject_Date>(date));
  formatter.set_member("filename", std::make_shared<ScriptObject_Filename>(std::string("DSC_0042.JPG")));
  return formatter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const StringScriptFormatter formatter = make_formatter();
  for (const std::string& script : {text, strip_spaces_in_script_references(text, true)}) {
    VNResult<std::string> result = formatter.format(script);
    if (const VNErrorPtr& error = result.get_error()) {
      check(!result.has_value());
      check(std::dynamic_pointer_cast<const VNError_StringScriptFormatter_SyntaxError>(error) != nullptr);
    } else {
      check(result.has_value());
      if (script.find_first_of("{\\") == std::string::npos) check(result.value() == script);
    }
  }
  const std::string once = strip_spaces_in_script_references(text, true);
  check(strip_spaces_in_script_references(once, true) == once);
  check(strip_spaces_in_script_references(text, false) == text);
  return 0;
}
