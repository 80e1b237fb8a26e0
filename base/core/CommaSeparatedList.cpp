#include "base/core/CommaSeparatedList.h"

#include <memory>

#include "base/core/StringUtils.h"
#include "base/core/VNError_CommaSeparatedList_EmptyString.h"

VNResult<std::vector<std::string>> CommaSeparatedList::parse(const std::string& text, const Options& options) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(options.separator, start);
    const bool last = end == std::string::npos;
    std::string item = text.substr(start, last ? std::string::npos : end - start);
    if (options.trim_items) item = trim_whitespace(item);
    if (item.empty()) {
      if (last && items.empty()) break;
      if (!options.allow_empty_items) return VNErrorPtr(std::make_shared<VNError_CommaSeparatedList_EmptyString>());
    }
    items.push_back(std::move(item));
    if (last) break;
    start = end + 1;
  }
  return items;
}
