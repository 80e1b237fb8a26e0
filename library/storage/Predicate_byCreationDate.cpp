/*
 * Compares creation times strictly, so neither of two equal entities precedes the other.
 */
#include "library/storage/Predicate_byCreationDate.h"

#include "library/storage/DataEntity.h"

bool Predicate_byCreationDate::less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
  return a->get_creation_time() < b->get_creation_time();
}
