#pragma once
// Numbers a folder's content afresh in a chosen order, removes all numbers,
// and tells whether anything is numbered. Each number written is announced
// as metadata_changed. Keeps no state; takes no path lock.

#include <memory>

#include "base/core/VNResult.h"
#include "library/storage/SortCriterion.h"

class ProjectFolder;
class StringSortingPredicate;

class RenumberFolderLogic {
 public:
  // Numbers the bundles (and subfolders when the folder numbers folders) not
  // marked deleted from the folder's start on by its increment. Numbers that
  // would leave the 32-bit range stop it before anything is written.
  static VNResult<void> renumber(const std::shared_ptr<ProjectFolder>& folder, bool ignore_old_numbers,
                                 EntitySortCriterion criterion, EntitySortDirection direction,
                                 StringSortingPredicate* comparator);
  // Removes the number of every folder and bundle inside, deleted ones included.
  static VNResult<void> remove_all_numbers(const std::shared_ptr<ProjectFolder>& folder);
  // True when a folder or bundle inside, deleted ones included, has a number.
  static VNResult<bool> has_numbered_content(const std::shared_ptr<ProjectFolder>& folder);
};
