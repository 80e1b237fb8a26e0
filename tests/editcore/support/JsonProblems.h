#pragma once
// The problems a JsonParser recorded, as "path: kind words", for comparing in tests.

#include <string>
#include <vector>

#include "base/json/JsonParser.h"

inline std::vector<std::string> json_problems(const JsonParser& parser) {
  std::vector<std::string> out;
  for (const auto& p : parser.get_problems()) out.push_back(p.path + ": " + JsonParser::kind_words(p.kind));
  return out;
}
