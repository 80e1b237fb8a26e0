#include "library/browsing/Sort_wrapEntitySorter.h"

#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/EntitySortingPredicate.h"
#include "library/storage/ProjectFolder.h"

namespace {

// The row's entity as FileBrowserEntry::get_entity gives it, without a copy
// when the row holds it already (every row but the parent link); spare
// keeps a copy alive otherwise.
const std::shared_ptr<DataEntity>& entity_of(const FileBrowserEntry& row, std::shared_ptr<DataEntity>& spare) {
  const DataEntity* wanted = row.bundle ? static_cast<const DataEntity*>(row.bundle.get()) : row.folder.get();
  if (row.entity && row.entity.get() == wanted) return row.entity;
  spare = row.get_entity();
  return spare;
}

}  // namespace

bool Sort_wrapEntitySorter::less(const FileBrowserEntry& a, const FileBrowserEntry& b) {
  if (a.kind == 0) return b.kind != 0;
  if (b.kind == 0) return false;
  std::shared_ptr<DataEntity> spare_a, spare_b;
  const std::shared_ptr<DataEntity>& ea = entity_of(a, spare_a);
  const std::shared_ptr<DataEntity>& eb = entity_of(b, spare_b);
  // A parent link without folder has no entity to ask.
  if (!ea || !eb) return ea == nullptr && eb != nullptr;
  return predicate_->less(ea, eb);
}
