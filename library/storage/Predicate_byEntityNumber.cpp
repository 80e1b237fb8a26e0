/*
 * Orders by number, so 3 precedes 7 whatever the tie-break says; it is asked on equality alone.
 */
#include "library/storage/Predicate_byEntityNumber.h"

#include "library/storage/DataEntity.h"

bool Predicate_byEntityNumber::less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
  const int32_t na = a->get_number();
  const int32_t nb = b->get_number();
  if (na != nb) return na < nb;
  return tie_break ? tie_break->less(a, b) : false;
}
