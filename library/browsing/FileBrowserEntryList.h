#pragma once
// The shown rows of a browser listing: deleted entries dropped unless shown,
// folders and images kept by flag, the name filter applied, then sorted with
// the parent link first and, optionally, folders before images.
// GUI thread only; every change of a setting is followed by rebuild().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/browsing/FileBrowserEntry.h"
#include "library/storage/SortCriterion.h"

class DataEntity;
class FileBrowserContent;
class StringSortingPredicate;

class FileBrowserEntryList {
 public:
  // content and predicate are not owned and must outlive the list.
  FileBrowserEntryList(FileBrowserContent* content, StringSortingPredicate* predicate);

  // Recomputes the rows from the content; touches no file beyond the entities' cached data.
  void rebuild();
  // Stores the flag, then rebuilds.
  void set_show_deleted(bool show);
  // True when entity's title, or a folder title above it (scope), contains the filter text.
  bool matches_filter(const std::shared_ptr<DataEntity>& entity);

  std::vector<FileBrowserEntry> entries;
  bool show_folders = true;
  bool show_images = true;
  bool show_deleted = false;
  SortCriterion sort_criterion = SortCriterion_Name;
  SortDirection sort_direction = SortDirection_Ascending;
  bool folders_on_top = true;
  std::string filter_text;
  // 1 own or parent folder's title, 2 own or any folder title below the root, else own title only.
  int32_t filter_scope = 2;

 private:
  FileBrowserContent* content_;
  StringSortingPredicate* predicate_;
};
