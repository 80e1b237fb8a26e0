#pragma once
// Rows of one list compared by titles read once for the sort, as
// Sort_wrapEntitySorter compares them through the title predicate (rows of
// kind 0 first, then rows without an entity; descending turns only the
// titles' order round): a sort asks each title many times.

#include <string>
#include <vector>

#include "library/browsing/EntrySorter.h"

class StringSortingPredicate;

class Sort_rowTitles : public EntrySorter {
 public:
  // rows: the list being sorted, which stays in place while the sort runs;
  // comparator: the string comparator (not owned, may be null).
  Sort_rowTitles(const std::vector<FileBrowserEntry>& rows, StringSortingPredicate* comparator, bool descending);
  bool less(const FileBrowserEntry& a, const FileBrowserEntry& b) override;

 private:
  const FileBrowserEntry* first_;
  std::vector<std::string> titles_;  // by row index; empty for a row without an entity
  std::vector<char> has_entity_;     // by row index
  StringSortingPredicate* comparator_;
  bool descending_;
};
