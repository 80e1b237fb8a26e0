#include "library/browsing/Sort_rowTitles.h"

#include "library/storage/DataEntity.h"
#include "library/storage/Predicate_byEntityTitle.h"

Sort_rowTitles::Sort_rowTitles(const std::vector<FileBrowserEntry>& rows, StringSortingPredicate* comparator,
                               bool descending)
    : first_(rows.data()), comparator_(comparator), descending_(descending) {
  titles_.reserve(rows.size());
  has_entity_.reserve(rows.size());
  for (const FileBrowserEntry& row : rows) {
    std::shared_ptr<DataEntity> entity = row.get_entity();
    titles_.push_back(entity ? entity->get_title() : std::string());
    has_entity_.push_back(entity ? 1 : 0);
  }
}

bool Sort_rowTitles::less(const FileBrowserEntry& a, const FileBrowserEntry& b) {
  if (a.kind == 0) return b.kind != 0;
  if (b.kind == 0) return false;
  const size_t ia = static_cast<size_t>(&a - first_), ib = static_cast<size_t>(&b - first_);
  // A parent link without folder has no entity to ask.
  if (!has_entity_[ia] || !has_entity_[ib]) return !has_entity_[ia] && has_entity_[ib];
  return descending_ ? Predicate_byEntityTitle::titles_less(titles_[ib], titles_[ia], comparator_)
                     : Predicate_byEntityTitle::titles_less(titles_[ia], titles_[ib], comparator_);
}
