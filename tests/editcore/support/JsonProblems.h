#pragma once
// The problems a JsonParser recorded, as "path: kind words" (a reader's own
// problem as "detail: its message"), for comparing in tests.

#include <string>
#include <vector>

#include "base/json/JsonErrors.h"
#include "base/json/JsonParser.h"

inline std::vector<std::string> json_problems(const JsonParser& parser) {
  std::vector<std::string> out;
  for (const auto& p : parser.get_problems()) {
    const auto* detail = dynamic_cast<const VNError_JsonParseError_Detail*>(p.detail.get());
    if (p.kind == JsonParser::kind_detail && detail) out.push_back("detail: " + detail->text);
    else out.push_back(p.path + ": " + JsonParser::kind_words(p.kind));
  }
  return out;
}
