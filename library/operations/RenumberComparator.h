#pragma once
// The renumbering order: entries that keep their old numbers come first in
// ascending old order, then the others in the sort predicate's order.

#include <memory>

#include "library/storage/EntitySortingPredicate.h"

class RenumberComparator : public EntitySortingPredicate {
 public:
  RenumberComparator(bool ignore_old_numbers, std::shared_ptr<EntitySortingPredicate> predicate);
  // True when a is numbered before b.
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;

  bool ignore_old_numbers;
  std::shared_ptr<EntitySortingPredicate> predicate;
};
