#include "library/script/ScriptObject_Float.h"

#include <cstdio>
#include <vector>

std::string ScriptObject_Float::get_text() {
  // Large magnitudes need more than a small buffer: ask for the length first.
  const int size = std::snprintf(nullptr, 0, "%f", value_);
  if (size <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%f", value_);
  return std::string(buffer.data(), static_cast<size_t>(size));
}
