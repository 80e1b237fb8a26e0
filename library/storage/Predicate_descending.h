#pragma once
// Another predicate's order reversed.

#include "library/storage/EntitySortingPredicate.h"

class Predicate_descending : public EntitySortingPredicate {
 public:
  // The inner predicate's less(b, a).
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;

  // The reversed predicate (not owned; nothing is less when null).
  EntitySortingPredicate* inner = nullptr;
};
