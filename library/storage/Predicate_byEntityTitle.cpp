#include "library/storage/Predicate_byEntityTitle.h"

#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/StringSortingPredicate.h"

namespace {

// entity's title from titles when it is there, else its own, kept in spare.
const std::string& title_of(DataEntity& entity, const EntityTitles* titles, std::string& spare) {
  if (titles) {
    auto found = titles->find(&entity);
    if (found != titles->end()) return found->second;
  }
  spare = entity.get_title();
  return spare;
}

}  // namespace

bool Predicate_byEntityTitle::less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
  std::string spare_a, spare_b;
  const std::string& ta = title_of(*a, titles, spare_a);
  const std::string& tb = title_of(*b, titles, spare_b);
  const int32_t r = natural_compare(ta, tb);
  if (r != 0) return r < 0;
  // Before start-up installs the user interface's comparator, bytes decide.
  if (!comparator) return ta < tb;
  return comparator->less(ta, tb);
}
