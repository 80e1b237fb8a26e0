#pragma once
// An ordered list of text pairs with a line-based form: "#version=1", then
// one "key=value" line per pair, every line ended by "\n".

#include <string>
#include <utility>
#include <vector>

class KeyValueFile {
 public:
  // True when key can be written and read back: not empty, not starting
  // with '#', without '=' or "\n".
  static bool is_valid_key(const std::string& key);
  // True when value can be written and read back: without "\n".
  static bool is_valid_value(const std::string& value);

  // Replaces the whole list by the pairs read from text.
  void parse(const std::string& text);
  // The text form of the list.
  std::string write() const;
  // The value of the first pair with key; empty when there is none.
  std::string get(const std::string& key) const;
  // Sets the value of the first pair with key, or appends the pair. False
  // when nothing changed: the value was already stored, or the key or value
  // would not survive a write and parse (then the list is left as it was).
  bool set(const std::string& key, const std::string& value);
  // Removes the first pair with key; the last pair takes its place.
  void remove(const std::string& key);

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};
