#pragma once
// The clipboard the program installs: its stored values live in memory
// only, while the private copy's folder stays on disk until the next copy
// or clear.

#include <map>
#include <string>

#include "editcore/clipboard/Clipboard.h"

class Clipboard_CXX : public Clipboard {
 public:
  Clipboard_CXX() = default;
  ~Clipboard_CXX() override;

  void set_value(const std::string& key, const std::string& value) override;
  std::string get_value(const std::string& key) override;

 private:
  std::map<std::string, std::string> values_;
};
