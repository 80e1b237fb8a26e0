#include "library/storage/Predicate_byEntityTitle.h"

#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/StringSortingPredicate.h"

bool Predicate_byEntityTitle::less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
  const std::string ta = a->get_title();
  const std::string tb = b->get_title();
  const int32_t r = natural_compare(ta, tb);
  if (r != 0) return r < 0;
  // Before start-up installs the user interface's comparator, bytes decide.
  if (!comparator) return ta < tb;
  return comparator->less(ta, tb);
}
