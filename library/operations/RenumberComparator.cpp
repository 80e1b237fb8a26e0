/*
 * Orders entries for renumbering by old number where both have one, and falls back to the wrapped
 * predicate otherwise.
 */
#include "library/operations/RenumberComparator.h"

#include <utility>

#include "library/storage/DataEntity.h"

RenumberComparator::RenumberComparator(bool ignore, std::shared_ptr<EntitySortingPredicate> p)
    : ignore_old_numbers(ignore), predicate(std::move(p)) {}

bool RenumberComparator::less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
  if (!ignore_old_numbers) {
    const bool na = a->has_numbering_number();
    const bool nb = b->has_numbering_number();
    // Equal old numbers compare as neither before the other; the predicate is not asked. Old
    // numbers 7, none and 3 give 3, 7, none.
    if (na && nb) return a->get_number() < b->get_number();
    if (na != nb) return na;
  }
  return predicate->less(a, b);
}
