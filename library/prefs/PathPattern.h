#pragma once
// One rule of a company policy list: whether the action is allowed at the
// library paths its pattern matches. In the pattern "**" stands for any
// characters ("/" included), "*" for one or more characters other than "/",
// and every other character keeps its meaning in an ECMAScript regular
// expression ("." is any character). Used on the GUI thread.

#include <optional>
#include <regex>
#include <string>
#include <utility>

class PathPattern {
 public:
  PathPattern(bool allowed, std::string pattern) : allowed(allowed), pattern(std::move(pattern)) {}

  // The compiled expression, compiled at the first call and kept; null when
  // the pattern does not compile (reported to the crash log once), so that
  // the rule can refuse instead of deciding nothing.
  const std::regex* get_regex();
  // The answer of this rule for path: allowed when the whole of path
  // matches, none when it does not. A pattern that does not compile, or that
  // cannot be matched, refuses every path it is asked about.
  std::optional<bool> decide(const std::string& path);

  // The regular expression text of a pattern.
  static std::string translate(const std::string& pattern);

  bool allowed;         // the answer when this rule decides
  std::string pattern;  // "**" when the policy gave none

 private:
  bool compiled_ = false;
  bool valid_ = false;
  std::regex expression_;
};
