#pragma once
// How user-visible strings compare; the user interface installs its own.

#include <string>

class StringSortingPredicate {
 public:
  virtual ~StringSortingPredicate();
  // True when a sorts before b.
  virtual bool less(const std::string& a, const std::string& b) = 0;
  // True when part occurs in text; an empty part always does.
  virtual bool contains(const std::string& text, const std::string& part) = 0;
};
