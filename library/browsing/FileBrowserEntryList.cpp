#include "library/browsing/FileBrowserEntryList.h"

#include <optional>

#include "library/browsing/FileBrowserContent.h"
#include "library/browsing/Sort_FoldersOnTop.h"
#include "library/browsing/Sort_parentFolderOnTop.h"
#include "library/browsing/Sort_rowTitles.h"
#include "library/browsing/Sort_wrapEntitySorter.h"
#include "library/storage/DataEntity.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/EntitySortingPredicate.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/SafeMergeSort.h"
#include "library/storage/StringSortingPredicate.h"

FileBrowserEntryList::FileBrowserEntryList(FileBrowserContent* content, StringSortingPredicate* predicate)
    : content_(content), predicate_(predicate) {}

void FileBrowserEntryList::rebuild() {
  entries.clear();
  if (content_->get_state() != FileBrowserContent::FolderSet) return;
  const int32_t folder_kind = static_cast<int32_t>(DirectoryKind::Folder);
  const int32_t bundle_kind = static_cast<int32_t>(DirectoryKind::Bundle);
  for (const FileBrowserEntry& entry : content_->get_entries()) {
    if (entry.kind != folder_kind && entry.kind != bundle_kind) continue;
    if (entry.parent_link != 1 && entry.is_deleted() && !show_deleted) continue;
    if (entry.kind == folder_kind) {
      if (!show_folders) continue;
      if (entry.parent_link != 1 && !matches_filter(entry.get_entity())) continue;
    } else if (entry.is_unreadable()) {
      // No title to read: the directory name stands for it.
      if (!show_images || (!filter_text.empty() && !predicate_->contains(entry.name, filter_text))) continue;
    } else {
      if (!show_images || !matches_filter(entry.get_entity())) continue;
    }
    entries.push_back(entry);
  }
  std::shared_ptr<EntitySortingPredicate> predicate =
      make_entity_sorting_predicate(sort_criterion, sort_direction, predicate_);
  Sort_wrapEntitySorter by_entity(predicate.get());
  // By name, the default, each title is read once here rather than at every comparison.
  const bool by_title = sort_criterion == SortCriterion_None || sort_criterion == SortCriterion_Name;
  std::optional<Sort_rowTitles> by_row_title;
  if (by_title) by_row_title.emplace(entries, predicate_, sort_direction == SortDirection_Descending);
  Sort_parentFolderOnTop parent_first(by_row_title ? static_cast<EntrySorter*>(&*by_row_title) : &by_entity);
  Sort_FoldersOnTop folders_first(&parent_first);
  EntrySorter* order = folders_on_top ? static_cast<EntrySorter*>(&folders_first) : &parent_first;
  // The rows' indices are sorted, not the rows: a row is moved once, not at every pass.
  std::vector<uint32_t> sorted(entries.size());
  for (uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  safe_merge_sort(sorted, [this, order](uint32_t a, uint32_t b) { return order->less(entries[a], entries[b]); });
  std::vector<FileBrowserEntry> rows;
  rows.reserve(entries.size());
  for (uint32_t i : sorted) rows.push_back(std::move(entries[i]));
  entries = std::move(rows);
}

void FileBrowserEntryList::set_show_deleted(bool show) {
  show_deleted = show;
  rebuild();
}

bool FileBrowserEntryList::matches_filter(const std::shared_ptr<DataEntity>& entity) {
  if (filter_text.empty()) return true;
  if (!entity) return false;
  if (predicate_->contains(entity->get_title(), filter_text)) return true;
  if (filter_scope != 1 && filter_scope != 2) return false;
  ImageLibrary* library = ImageLibrary::get_instance();
  const Path root = library ? library->get_root_directory() : Path();
  std::shared_ptr<DataEntity> current = entity;
  while (true) {
    auto parent = current->get_parent_folder();
    if (!parent.ok() || !parent.value()) return false;
    std::shared_ptr<ProjectFolder> folder = parent.value();
    const Path path = folder->get_path();
    // Folders at or above the root are not the library's: the walk ends there.
    if (path.empty() || root.empty() || !path.is_below(root)) return false;
    if (predicate_->contains(folder->get_title(), filter_text)) return true;
    if (filter_scope == 1) return false;
    current = folder;
  }
}
