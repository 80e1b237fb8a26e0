#pragma once
// The predicates of all criteria in one object, one of them active. Its
// members point at each other, so it is never copied or moved.

#include "library/storage/EntitySortingPredicate.h"
#include "library/storage/Predicate_byCreationDate.h"
#include "library/storage/Predicate_byEntityNumber.h"
#include "library/storage/Predicate_byEntityTitle.h"
#include "library/storage/Predicate_descending.h"

class EntitySortingPredicate_Combined : public EntitySortingPredicate {
 public:
  EntitySortingPredicate_Combined() = default;
  EntitySortingPredicate_Combined(const EntitySortingPredicate_Combined&) = delete;
  EntitySortingPredicate_Combined& operator=(const EntitySortingPredicate_Combined&) = delete;

  // The active predicate's less(a, b).
  bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) override;

  Predicate_descending descending;
  Predicate_byCreationDate by_creation_date;
  Predicate_byEntityTitle by_title;
  Predicate_byEntityNumber by_number;
  // One of the four above.
  EntitySortingPredicate* active = &by_title;
};
