#include "library/storage/EntitySortingPredicate_Combined.h"

bool EntitySortingPredicate_Combined::less(const std::shared_ptr<DataEntity>& a,
                                           const std::shared_ptr<DataEntity>& b) {
  return active->less(a, b);
}
