#pragma once
// Rows compared by their entities (bundle, else folder) through an entity
// sorting predicate; rows of kind 0 first.

#include "library/browsing/EntrySorter.h"

class EntitySortingPredicate;

class Sort_wrapEntitySorter : public EntrySorter {
 public:
  explicit Sort_wrapEntitySorter(EntitySortingPredicate* predicate) : predicate_(predicate) {}
  bool less(const FileBrowserEntry& a, const FileBrowserEntry& b) override;

 private:
  EntitySortingPredicate* predicate_;  // not owned
};
