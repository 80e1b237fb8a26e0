#include "library/script/ScriptReferences.h"

bool contains_script_reference(const std::string& text) {
  const auto open = text.find('{');
  if (open == std::string::npos) return false;
  const auto close = text.find('}');
  return close == std::string::npos || open < close;
}

std::string strip_spaces_in_script_references(std::string text, bool strip) {
  if (!strip) return text;
  enum class State { outside, inside, escaped };
  State state = State::outside;
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (state) {
      case State::escaped:
        out += c;
        state = State::outside;
        break;
      case State::outside:
        out += c;
        if (c == '\\') state = State::escaped;
        if (c == '{') state = State::inside;
        break;
      case State::inside:
        if (c == ' ') break;
        out += c;
        if (c == '}') state = State::outside;
        break;
    }
  }
  return out;
}
