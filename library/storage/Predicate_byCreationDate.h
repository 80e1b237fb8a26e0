#pragma once
// Older creation time first; equal times are not less either way.

#include "library/storage/EntitySortingPredicate.h"

class Predicate_byCreationDate : public EntitySortingPredicate {
 public:
  // Whether a's get_creation_time is smaller than b's.
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;
};
