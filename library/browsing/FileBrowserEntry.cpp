#include "library/browsing/FileBrowserEntry.h"

#include "library/storage/DataBundle.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ProjectFolder.h"

std::shared_ptr<DataEntity> FileBrowserEntry::get_entity() const {
  if (bundle) return bundle;
  return folder;
}

bool FileBrowserEntry::is_unreadable() const {
  return kind == static_cast<int32_t>(DirectoryKind::Bundle) && parent_link == 0 && !bundle && error != nullptr;
}
