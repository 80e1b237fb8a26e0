#include "base/files/KeyValueFile.h"

#include <algorithm>

namespace {

const char kHeader[] = "#version=1\n";

}  // namespace

bool KeyValueFile::is_valid_key(const std::string& key) {
  return !key.empty() && key[0] != '#' && key.find_first_of("=\n") == std::string::npos;
}

bool KeyValueFile::is_valid_value(const std::string& value) { return value.find('\n') == std::string::npos; }

void KeyValueFile::parse(const std::string& text) {
  pairs_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const size_t eq = text.find('=', start);
    if (eq != std::string::npos && eq < end && eq > start && text[start] != '#')
      pairs_.emplace_back(text.substr(start, eq - start), text.substr(eq + 1, end - eq - 1));
    start = end + 1;
  }
}

std::string KeyValueFile::write() const {
  std::string text = kHeader;
  for (const auto& p : pairs_) {
    text += p.first;
    text += '=';
    text += p.second;
    text += '\n';
  }
  return text;
}

std::string KeyValueFile::get(const std::string& key) const {
  for (const auto& p : pairs_)
    if (p.first == key) return p.second;
  return {};
}

bool KeyValueFile::set(const std::string& key, const std::string& value) {
  // A line break in a value would start a line of its own in the file, which
  // reads back as a pair the caller never set.
  if (!is_valid_key(key) || !is_valid_value(value)) return false;
  for (auto& p : pairs_) {
    if (p.first == key) {
      if (p.second == value) return false;
      p.second = value;
      return true;
    }
  }
  pairs_.emplace_back(key, value);
  return true;
}

void KeyValueFile::remove(const std::string& key) {
  auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& p) { return p.first == key; });
  if (it == pairs_.end()) return;
  if (it != pairs_.end() - 1) *it = std::move(pairs_.back());
  pairs_.pop_back();
}
