/*
 * Detects script references in raw text and strips the blanks inside them, without evaluating
 * anything.
 */
#include "library/script/ScriptReferences.h"

#include "library/script/ScriptTextReader.h"

bool contains_script_reference(const std::string& text) {
  const auto open = text.find('{');
  if (open == std::string::npos) return false;
  const auto close = text.find('}');
  // "}{" gives false, "{a" and "{a}" give true.
  return close == std::string::npos || open < close;
}

std::string strip_spaces_in_script_references(std::string text, bool strip) {
  if (!strip) return text;
  // A new reader starts outside a reference, as each text does.
  ScriptTextReader reader;
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Only blanks of member names go; tabs and everything else stay.
    if (reader.next(c) == ScriptByte::segment && c == ' ') continue;
    out += c;
  }
  return out;
}
