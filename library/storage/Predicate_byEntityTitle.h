#pragma once
// Titles in natural order where they first differ in digits, in the string
// comparator's order otherwise.

#include <string>
#include <unordered_map>

#include "library/storage/EntitySortingPredicate.h"

class StringSortingPredicate;

// Titles read once for one sort, by entity: a sort asks each title many times.
using EntityTitles = std::unordered_map<const DataEntity*, std::string>;

class Predicate_byEntityTitle : public EntitySortingPredicate {
 public:
  // natural_compare of the titles; when it cannot decide, the comparator (bytes when none is set).
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;

  // The string comparator to use (not owned; may be null).
  StringSortingPredicate* comparator = nullptr;
  // The titles to compare (not owned; may be null); an entity not in them is asked for its own.
  const EntityTitles* titles = nullptr;
};
