#pragma once
// Titles compared and searched ignoring case, the way Qt folds case. Start-up
// installs one as the process-wide string comparator.

#include "library/storage/StringSortingPredicate.h"

class Predicate_Alphabetically_Qt : public StringSortingPredicate {
 public:
  // True when a sorts before b, ignoring case (both UTF-8).
  bool less(const std::string& a, const std::string& b) override;
  // True when part is empty or occurs in text, ignoring case (both UTF-8).
  bool contains(const std::string& text, const std::string& part) override;
};
