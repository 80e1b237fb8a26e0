#include "editcore/clipboard/Clipboard_CXX.h"

Clipboard_CXX::~Clipboard_CXX() = default;

void Clipboard_CXX::set_value(const std::string& key, const std::string& value) { values_[key] = value; }

std::string Clipboard_CXX::get_value(const std::string& key) {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}
