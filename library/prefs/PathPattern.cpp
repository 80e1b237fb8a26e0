/*
 * Turns a wildcard pattern into a regular expression at first use, keeps it, and answers for a
 * path with allowed, refused or no decision.
 */
#include "library/prefs/PathPattern.h"

#include "base/core/CrashLog.h"

std::string PathPattern::translate(const std::string& pattern) {
  std::string out;
  out.reserve(pattern.size() + 8);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '*') {
      out += pattern[i];
    } else if (i + 1 < pattern.size() && pattern[i + 1] == '*') {
      out += ".*";
      ++i;
    } else {
      out += "[^/]+";
    }
  }
  return out;
}

const std::regex* PathPattern::get_regex() {
  if (!compiled_) {
    // Set before the attempt, so a failure is not retried or reported again; changing pattern
    // afterwards has no effect either.
    compiled_ = true;
    try {
      expression_ = std::regex(translate(pattern), std::regex::ECMAScript);
      valid_ = true;
    } catch (const std::regex_error& e) {
      crash_log_message("warn PathPattern", "policy pattern does not compile: " + pattern + ": " + e.what());
    }
  }
  return valid_ ? &expression_ : nullptr;
}

std::optional<bool> PathPattern::decide(const std::string& path) {
  const std::regex* expression = get_regex();
  if (!expression) return false;
  try {
    if (std::regex_match(path, *expression)) return allowed;
    return std::nullopt;
  } catch (const std::regex_error& e) {
    crash_log_message("warn PathPattern", "policy pattern cannot be matched: " + pattern + ": " + e.what());
    return false;
  }
}
