/*
 * Swaps the arguments rather than negating, so equal entities stay equal.
 */
#include "library/storage/Predicate_descending.h"

bool Predicate_descending::less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
  return inner ? inner->less(b, a) : false;
}
