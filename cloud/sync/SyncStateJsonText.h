#pragma once
// The JSON text of strings as the state file stores them, written straight
// into the text of a whole state (a state of many thousand items is saved
// after every upload, so no document tree is built for it). The bytes are
// those nlohmann's compact writer gives: UTF-8 unescaped, '"', '\\' and the
// control characters escaped.
#include <string>

// Appends text as a JSON string (quotes included) to out; false, with out
// unchanged, when text is not valid UTF-8.
bool append_json_string(std::string& out, const std::string& text);
