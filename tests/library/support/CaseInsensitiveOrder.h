#pragma once
// Strings compared without regard to ASCII letter case, like the user
// interface's comparator.

#include <algorithm>
#include <cctype>
#include <string>

#include "library/storage/StringSortingPredicate.h"

class CaseInsensitiveOrder : public StringSortingPredicate {
 public:
  bool less(const std::string& a, const std::string& b) override {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
      return std::tolower(static_cast<unsigned char>(l)) < std::tolower(static_cast<unsigned char>(r));
    });
  }
  bool contains(const std::string& text, const std::string& part) override {
    return part.empty() || text.find(part) != std::string::npos;
  }
};
