/*
 * Orders titles in two stages: natural_compare decides first, and only its 0 passes the pair on to
 * the comparator or the bytes.
 */
#include "library/storage/Predicate_byEntityTitle.h"

#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/StringSortingPredicate.h"

bool Predicate_byEntityTitle::less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
  return titles_less(a->get_title(), b->get_title(), comparator);
}

// Needs no entities, so bare strings can be sorted in the same order.
bool Predicate_byEntityTitle::titles_less(const std::string& ta, const std::string& tb,
                                          StringSortingPredicate* comparator) {
  const int32_t r = natural_compare(ta, tb);
  if (r != 0) return r < 0;
  // Before start-up installs the user interface's comparator, bytes decide.
  if (!comparator) return ta < tb;
  return comparator->less(ta, tb);
}
