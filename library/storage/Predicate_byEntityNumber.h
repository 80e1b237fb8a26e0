#pragma once
// Smaller number first; equal numbers go to the tie-break predicate.

#include "library/storage/EntitySortingPredicate.h"

class Predicate_byEntityNumber : public EntitySortingPredicate {
 public:
  // Compares get_number whether or not the entities are numbered.
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;

  // Decides equal numbers (not owned; equal numbers are not less when null).
  EntitySortingPredicate* tie_break = nullptr;
};
