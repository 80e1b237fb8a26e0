#pragma once
// Titles in natural order where they first differ in digits, in the string
// comparator's order otherwise.

#include "library/storage/EntitySortingPredicate.h"

class StringSortingPredicate;

class Predicate_byEntityTitle : public EntitySortingPredicate {
 public:
  // natural_compare of the titles; when it cannot decide, the comparator (bytes when none is set).
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;

  // The string comparator to use (not owned; may be null).
  StringSortingPredicate* comparator = nullptr;
};
