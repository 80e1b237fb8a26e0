#include "library/browsing/Sort_wrapEntitySorter.h"

#include "library/storage/DataEntity.h"
#include "library/storage/EntitySortingPredicate.h"

bool Sort_wrapEntitySorter::less(const FileBrowserEntry& a, const FileBrowserEntry& b) {
  if (a.kind == 0) return b.kind != 0;
  if (b.kind == 0) return false;
  std::shared_ptr<DataEntity> ea = a.get_entity();
  std::shared_ptr<DataEntity> eb = b.get_entity();
  // A parent link without folder has no entity to ask.
  if (!ea || !eb) return ea == nullptr && eb != nullptr;
  return predicate_->less(ea, eb);
}
