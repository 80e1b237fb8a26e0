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

bool FileBrowserEntry::is_deleted() const {
  if (is_unreadable()) return unreadable_deletion_time != 0;
  const std::shared_ptr<DataEntity> entity = get_entity();
  return entity && entity->get_deletion_timestamp() != 0;
}
