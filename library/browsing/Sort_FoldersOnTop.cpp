#include "library/browsing/Sort_FoldersOnTop.h"

#include "library/storage/FolderContentEntry.h"

bool Sort_FoldersOnTop::less(const FileBrowserEntry& a, const FileBrowserEntry& b) {
  const bool a_folder = a.kind == static_cast<int32_t>(DirectoryKind::Folder);
  const bool b_folder = b.kind == static_cast<int32_t>(DirectoryKind::Folder);
  if (a_folder != b_folder) return a_folder;
  return next_->less(a, b);
}
