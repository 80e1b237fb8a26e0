#include "library/script/ScriptReferences.h"

bool contains_script_reference(const std::string& text) {
  const auto open = text.find('{');
  if (open == std::string::npos) return false;
  const auto close = text.find('}');
  return close == std::string::npos || open < close;
}

std::string strip_spaces_in_script_references(const std::string& text, bool strip) {
  if (!strip) return text;
  std::string out;
  out.reserve(text.size());
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      out += c;
      out += text[++i];
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    if (depth > 0 && (c == ' ' || c == '\t')) continue;
    out += c;
  }
  return out;
}
