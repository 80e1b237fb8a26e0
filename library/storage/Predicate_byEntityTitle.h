#pragma once
// Titles in natural order where they first differ in digits, in the string
// comparator's order otherwise.

#include <string>

#include "library/storage/EntitySortingPredicate.h"

class StringSortingPredicate;

class Predicate_byEntityTitle : public EntitySortingPredicate {
 public:
  // natural_compare of the titles; when it cannot decide, the comparator (bytes when none is set).
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;
  // The same comparison of two titles.
  static bool titles_less(const std::string& ta, const std::string& tb, StringSortingPredicate* comparator);

  // The string comparator to use (not owned; may be null).
  StringSortingPredicate* comparator = nullptr;
};
